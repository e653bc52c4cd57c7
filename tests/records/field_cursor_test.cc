/*
 * Tests the layout checks and the two cursors that walk a layout, one decoding and one encoding. A
 * single transfer function lists a record's members once, and each call takes the next field, or
 * one field per element for an array. Nothing in a call names its field, so the order of calls
 * must match the order of the layout.
 */
#include "records/field_cursor.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace firelog {
namespace {

constexpr FieldKind kT = FieldKind::kText;
constexpr FieldKind kD = FieldKind::kDigits;

// A layout passes only if each field starts where the one before it ended, the first starts at 1
// and the last ends at the written length. The zero-width case would otherwise join up, as "c"
// also starts at 4, so width has to be checked by itself.
TEST(LayoutChecks, CoversExactlyWantsFieldsEndToEndFromOne) {
  struct {
    const char* name;
    std::vector<FieldDef> layout;
    int written_length;
    bool covers;
  } cases[] = {
      {"end to end", {{"a", 1, 3}, {"b", 4, 2}, {"c", 6, 1}}, 6, true},
      {"one field", {{"a", 1, 5}}, 5, true},
      {"gap", {{"a", 1, 3}, {"b", 5, 2}}, 6, false},
      {"overlap", {{"a", 1, 3}, {"b", 3, 4}}, 6, false},
      {"not from 1", {{"a", 2, 5}}, 6, false},
      {"stops short", {{"a", 1, 3}, {"b", 4, 2}}, 6, false},
      {"runs past", {{"a", 1, 3}, {"b", 4, 4}}, 6, false},
      {"zero width", {{"a", 1, 3}, {"b", 4, 0}, {"c", 4, 3}}, 6, false},
      {"empty", {}, 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(covers_exactly(c.layout, c.written_length), c.covers) << c.name;
  }
}

// The position just past the last field counts as a boundary too: the field at 6 is 4 wide, so 10
// is accepted and 11 is not.
TEST(LayoutChecks, StartsFieldAtEachBoundaryOnly) {
  constexpr FieldDef kLayout[] = {{"a", 1, 3}, {"b", 4, 2}, {"c", 6, 4}};
  static_assert(starts_field(kLayout, 4));
  struct {
    int position;
    bool starts;
  } cases[] = {{1, true}, {2, false}, {4, true},  {5, false},
               {6, true}, {9, false}, {10, true}, {11, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(starts_field(kLayout, c.position), c.starts) << c.position;
  }
}

// Two two-digit numbers, two three-character names and a mark.
constexpr FieldDef kPairs[] = {
    {"pair_1", 1, 2, kD}, {"pair_2", 3, 2, kD}, {"name_1", 5, 3, kT},
    {"name_2", 8, 3, kT}, {"mark", 11, 1, kT},
};
static_assert(covers_exactly(kPairs, 11));

struct Pairs {
  std::array<int, 2> pair{};
  std::array<std::string, 2> names;
  char mark = ' ';
};

// Both directions share this function, so a member added here is read and written at the same
// place. Swapping two calls would shift fields without any compile error if their types allow it.
template <typename Io, typename Record>
void transfer(Io& io, Record& r) {
  io.number(r.pair);
  io.text(r.names);
  io.character(r.mark);
}

Pairs decode(std::string_view bytes) {
  return decode_fields<Pairs>(kPairs, bytes, [](auto& io, auto& r) { transfer(io, r); });
}

std::string encode(const Pairs& pairs) {
  return encode_fields(kPairs, std::string(11, ' '), pairs,
                       [](auto& io, auto& r) { transfer(io, r); });
}

TEST(FieldCursor, ArraysTakeOneFieldPerElementAndRoundTripTheBytes) {
  // Splits as 07, -3, "AB ", " CD" and X. The sign takes one of the two positions of its field.
  const std::string bytes = "07-3AB  CDX";
  Pairs p = decode(bytes);
  EXPECT_EQ(p.pair, (std::array<int, 2>{7, -3}));
  EXPECT_EQ(p.names, (std::array<std::string, 2>{"AB ", " CD"}));
  EXPECT_EQ(p.mark, 'X');
  EXPECT_EQ(encode(p), bytes);
}

TEST(FieldCursor, ShortInputReadsBlanksAndWritesTheWholeLength) {
  // The second number field holds "5A" and reads as 5, so the A is lost and comes back as "05".
  // The names start at position 5, past the end of the input.
  Pairs p = decode("1 5A");
  EXPECT_EQ(p.pair, (std::array<int, 2>{1, 5}));
  EXPECT_EQ(p.names, (std::array<std::string, 2>{"   ", "   "}));
  EXPECT_EQ(p.mark, ' ');
  EXPECT_EQ(encode(p), "0105       ");
}

TEST(FieldCursor, PositionIsTheNextFieldToVisit) {
  FieldDecoder in(kPairs, "");
  FieldEncoder out(kPairs, std::string(11, ' '));
  EXPECT_EQ(in.position(), 1);
  EXPECT_EQ(out.position(), 1);

  Pairs p;
  in.number(p.pair);
  out.number(p.pair);
  EXPECT_EQ(in.position(), 5);
  EXPECT_EQ(out.position(), 5);

  in.text(p.names);
  in.character(p.mark);
  out.text(p.names);
  out.character(p.mark);
  // One past the mark at 11, which is where a finished cursor stands.
  EXPECT_EQ(in.position(), 12);
  EXPECT_EQ(out.position(), 12);
  EXPECT_TRUE(in.finished());
  EXPECT_TRUE(out.finished());
}

}  // namespace
}  // namespace firelog
