/*
 * Places text at chosen positions of a response record, decodes it and hands it with the facts of
 * its incident to call_summary, then checks the lines, columns and detail records that come back.
 * keys_of reduces a summary to its line keys in their order, so a test can compare the whole list,
 * search it or count in it. The tests share no state; each builds its own records.
 */
#include "monthly/summary_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"

namespace firelog {
namespace {

using testing::record_of;

std::vector<std::string> keys_of(const CallSummary& summary) {
  std::vector<std::string> keys;
  for (const SummaryLine& line : summary.lines) keys.push_back(line.key());
  return keys;
}

TEST(SummaryKeys, TheLinesOfACallComeInTheirOrder) {
  // KZR25003.DAT at its positions: alarm type 13, mutual aid 14,
  // departments 15-74, stations 75-94, units 95-154, equipment 186-215,
  // structure value 216-224, vehicle loss 261-269, time of call 926-929.
  ResponseRecord call = ResponseCodec::decode(record_of(1145, {{1, "9     00"},
                                                               {13, "4"},
                                                               {14, "R"},
                                                               {15, "AA   BB   "},
                                                               {75, " 2 5"},
                                                               {95, " E7"},
                                                               {186, "1"},
                                                               {216, "000000700"},
                                                               {261, "000000010"},
                                                               {926, "1130"}}));
  // The number 123456 and the text B7 come back inside keys below (02100123456, 01300B7, 04400B7),
  // while ELM shows up in none.
  IncidentFacts incident{3, 123456, "B7", "ELM"};
  CallSummary summary = call_summary(call, incident);
  // Keys are 13 characters, blank-filled on the right, and repeats count: " 2 5" holds stations 2
  // and 5, and each gives its own 04102 and 05102 instead of one merged line. Counted from 0,
  // entry 9 is the second 04102, so station 5 has its 1 in the fifth column.
  EXPECT_EQ(keys_of(summary),
            (std::vector<std::string>{
                "01101        ", "01300B7      ", "01201        ", "01203        ", "02100123456  ",
                "04101        ", "05101        ", "04102        ", "05102        ", "04102        ",
                "05102        ", "04203        ", "05203        ", "04304        ", "05304        ",
                "04400B7      ", "05400B7      ", "04400B7      ", "05400B7      ", "06112        ",
                "07112        ", "08101        ", "09100 E7     ", "11100AA      ", "11100BB      ",
            }));
  // The station lines count in the column of their station.
  EXPECT_EQ(summary.lines[9].columns, (SummaryColumns{0, 0, 0, 0, 1, 0}));
  // Entry 23 is the 11100AA line; the index has to move when the key list above gains or loses a
  // line.
  EXPECT_EQ(summary.lines[23].columns, (SummaryColumns{1, 0, 0, 0, 0, 0}));
  ASSERT_EQ(summary.details.size(), 2u);
  EXPECT_EQ(summary.details[0].kind, ValueKind::kStructure);
  EXPECT_EQ(summary.details[1].kind, ValueKind::kVehicle);
  EXPECT_EQ(summary.details[1].loss, 10);
}

// The whole list is compared, which shows that the hour line is dropped as well, although 2359 is
// a valid time.
TEST(SummaryKeys, AFirstStationOutsideOneToFiveCountsNoStationLine) {
  for (std::string_view station : {" 7", "  ", " 0", "10"}) {
    ResponseRecord call =
        ResponseCodec::decode(record_of(1145, {{13, "2"}, {75, station}, {926, "2359"}}));
    EXPECT_EQ(keys_of(call_summary(call, {4, 100, "A12", ""})),
              (std::vector<std::string>{"01101        ", "01300A12     ", "02100100     "}))
        << station;
  }
}

TEST(SummaryKeys, TheHourOfTheCallGivesItsKey) {
  // The key ends in the hour plus one: 0015 gives 01 and 2259 gives 23. 2400 stays at 24 with 2300
  // instead of going on to 25.
  struct Case {
    std::string_view time;
    std::string_view key;
  } cases[] = {
      {"0000", "06101"}, {"0015", "06101"}, {"0100", "06102"}, {"2259", "06123"},
      {"2300", "06124"}, {"2359", "06124"}, {"2400", "06124"},
  };
  for (const Case& c : cases) {
    // Station 1 is needed here: with a first station outside 1 to 5 no hour key would come,
    // whatever the time.
    ResponseRecord call = ResponseCodec::decode(record_of(1145, {{75, " 1"}, {926, c.time}}));
    std::vector<std::string> keys = keys_of(call_summary(call, {}));
    EXPECT_NE(std::find(keys.begin(), keys.end(), std::string(c.key) + "        "), keys.end())
        << c.time;
  }
}

TEST(SummaryKeys, AmountsGiveLinesAndDetailsOnlyWhenNotZero) {
  struct Case {
    std::string_view value;  // structure value, 9 digits
    std::string_view loss;   // structure loss
    // Lines with key 01201, which value and loss share, so either amount alone gives one.
    size_t amount_lines;
    size_t details;
  } cases[] = {
      {"000000000", "000000000", 0, 0},
      {"000000000", "000005000", 1, 1},
      {"000002500", "000000000", 1, 1},
      // A value and a loss that cancel out are summarised but leave no
      // detail record.
      {"000000100", "-00000100", 1, 0},
  };
  for (const Case& c : cases) {
    ResponseRecord call = ResponseCodec::decode(record_of(1145, {{216, c.value}, {243, c.loss}}));
    CallSummary summary = call_summary(call, {});
    std::vector<std::string> keys = keys_of(summary);
    EXPECT_EQ(static_cast<size_t>(std::count(keys.begin(), keys.end(), "01201        ")),
              c.amount_lines)
        << c.value << " " << c.loss;
    EXPECT_EQ(summary.details.size(), c.details) << c.value << " " << c.loss;
  }
}

}  // namespace
}  // namespace firelog
