// The progress lines of long work (a record count after every record, as
// the back-up and the monthly processing write them) on a console that
// shows them on a terminal while the work goes on, against the same lines
// on the virtual console of a headless run, which shows nothing until asked.
#include <string>

#include "base/masks.h"
#include "platform/paced_console.h"
#include "platform/screen_cells.h"
#include "platform/virtual_console.h"
#include "ratio_table.h"

namespace firelog {
namespace {

constexpr int kRecords = 1'000'000;

// A terminal whose screen is the cells in memory: it is brought up to date
// as PacedConsole says, by copying the cells as a refresh would look at
// them.
class PacedCells : public PacedConsole {
 public:
  void clear() override { cells_.clear(); }
  void move(int row, int column) override { cells_.move(row, column); }
  void show_cursor(bool visible) override { cells_.show_cursor(visible); }
  std::string text_at(int row, int column, int length) const override {
    return cells_.text(row, column, length);
  }
  long refreshes() const { return refreshes_; }

 protected:
  void put(std::string_view text, Attr attr) override { cells_.write(text, attr); }
  void refresh() override {
    shown_ = cells_.text(14, 31, 20);
    ++refreshes_;
  }
  Key wait_for_key() override { return Key::character(kEnter); }

 private:
  ScreenCells cells_;
  std::string shown_;
  long refreshes_ = 0;
};

// The time of one record count written at row 14, column 31.
double count_on(Console& console) {
  return bench::seconds_of([&console] {
           for (int n = 1; n <= kRecords; ++n) {
             console.move(14, 31);
             console.write("RECORD COUNT = " + format_mask("#####", n % 100000));
           }
         }) /
         kRecords;
}

const bool registered = bench::add_pair(
    {"progress-on-the-terminal", "a record count shown on the terminal as the work goes",
     "the same count on the virtual console of a headless run", "about 1",
     [] {
       PacedCells terminal;
       return count_on(terminal);
     },
     [] {
       VirtualConsole headless;
       return count_on(headless);
     }});

}  // namespace
}  // namespace firelog
