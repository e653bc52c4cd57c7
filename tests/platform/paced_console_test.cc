#include "platform/paced_console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace firelog {
namespace {

using std::chrono::milliseconds;
using TimePoint = PacedConsole::TimePoint;

const TimePoint kStart{std::chrono::seconds(1000)};

long ms_since_start(TimePoint t) {
  return static_cast<long>(std::chrono::duration_cast<milliseconds>(t - kStart).count());
}

// What a terminal was sent: the text last written, at a time in
// milliseconds from the start.
struct Sent {
  long at_ms;
  std::string text;
  bool operator==(const Sent&) const = default;
};

// A terminal that records what was sent to it and when, on a clock the test
// moves. Each refresh sends the text last written; a wait for a key sends
// it too, and the key is Enter.
class RecordingTerminal : public PacedConsole {
 public:
  explicit RecordingTerminal(const TimePoint& clock)
      : PacedConsole([&clock] { return clock; }), clock_(clock) {}

  void clear() override {}
  void move(int, int) override {}
  void show_cursor(bool) override {}
  std::string text_at(int, int, int) const override { return written_; }

  const std::vector<Sent>& sent() const { return sent_; }

 protected:
  void put(std::string_view text, Attr) override { written_ = std::string(text); }
  void refresh() override { sent_.push_back({ms_since_start(clock_), written_}); }
  Key wait_for_key() override {
    refresh();
    return Key::character(kEnter);
  }

 private:
  const TimePoint& clock_;
  std::string written_;
  std::vector<Sent> sent_;
};

class PacedConsoleTest : public ::testing::Test {
 protected:
  void advance(milliseconds by) { clock_ += by; }
  // A copy that writes its record count after each record, a record every
  // `each`.
  void count_records(int records, milliseconds each) {
    for (int n = 1; n <= records; ++n) {
      advance(each);
      terminal_.write("RECORD COUNT = " + std::to_string(n));
    }
  }
  const std::vector<Sent>& sent() const { return terminal_.sent(); }

  TimePoint clock_ = kStart;
  RecordingTerminal terminal_{clock_};
};

// A record a millisecond for two seconds: the count reaches the terminal
// about ten times a second, never twice within a tenth, each time as it
// stands then, and no count written waits longer than a tenth to be sent
// while the copy goes on.
TEST_F(PacedConsoleTest, WorkThatWritesAsItGoesIsShownTenTimesASecond) {
  count_records(2000, milliseconds(1));
  ASSERT_GE(sent().size(), 19u);
  ASSERT_LE(sent().size(), 20u);
  for (size_t i = 0; i < sent().size(); ++i) {
    const Sent& s = sent()[i];
    EXPECT_EQ(s.text, "RECORD COUNT = " + std::to_string(s.at_ms)) << "sent at " << s.at_ms;
    if (i > 0) {
      EXPECT_GE(s.at_ms - sent()[i - 1].at_ms, 100) << "sent at " << s.at_ms;
      EXPECT_LE(s.at_ms - sent()[i - 1].at_ms, 101) << "sent at " << s.at_ms;
    }
  }
  EXPECT_LE(sent().front().at_ms, 100);
  EXPECT_GE(sent().back().at_ms, 2000 - 100);
}

// Writes slower than the interval are each sent as they are written.
TEST_F(PacedConsoleTest, WritesFarApartAreEachSentAtOnce) {
  count_records(3, milliseconds(250));
  EXPECT_EQ(sent(),
            (std::vector<Sent>{
                {250, "RECORD COUNT = 1"}, {500, "RECORD COUNT = 2"}, {750, "RECORD COUNT = 3"}}));
}

// A flush sends at once whatever the interval ("PLEASE WAIT" before work
// that writes nothing), and the interval counts from it; so does a wait
// for a key, after which what the key brings waits for the interval too,
// as a field's echo is sent by the next wait for a key.
TEST_F(PacedConsoleTest, AFlushOrAKeySendsAtOnceAndTheIntervalCountsFromIt) {
  advance(milliseconds(500));
  terminal_.write("MENU");  // sent: the interval since the start is gone
  advance(milliseconds(10));
  terminal_.write("PLEASE WAIT");
  terminal_.flush();
  advance(milliseconds(50));
  terminal_.write("RECORD COUNT = 1");  // within the interval of the flush
  advance(milliseconds(60));
  terminal_.write("RECORD COUNT = 2");  // past it
  advance(milliseconds(10));
  terminal_.read_key();
  advance(milliseconds(20));
  terminal_.write("5");  // the echo of the key
  terminal_.read_key();
  EXPECT_EQ(sent(), (std::vector<Sent>{{500, "MENU"},
                                       {510, "PLEASE WAIT"},
                                       {620, "RECORD COUNT = 2"},
                                       {630, "RECORD COUNT = 2"},
                                       {650, "5"}}));
}

}  // namespace
}  // namespace firelog
