/*
 * Draws fixed screens from tables and drives the entry fields on them. Painting a screen sets
 * field_count_, which a program can hand to run_field_loop; the loop's counter lives in the shared
 * FieldEditors, so editors and handlers can move it.
 */
#include "screen/screen.h"

#include <stdexcept>
#include <string>

#include "base/common.h"

namespace firelog {

void program_function_keys(Console& console) {
  console.program_function_keys(std::string(kFunctionKeyCharacters));
}

void ScreenSet::paint_screen(int screen) {
  // Checked before anything is cleared or stored, so a wrong number leaves both the old screen and
  // field_count_ in place.
  if (screen < 1 || screen > screen_count()) {
    throw std::out_of_range("screen " + std::to_string(screen) + " is not one of the " +
                            std::to_string(screen_count()) + " screens of this program");
  }
  const ScreenTable& table = tables_[screen - 1];
  field_count_ = table.field_count;
  console_.clear();
  for (const ScreenEntry& entry : table.entries) {
    console_.move(entry.row, entry.column);
    console_.show_cursor(true);
    console_.write(entry.text);
  }
}

void show_message(Console& console, std::string_view text) { write_at(console, 24, 1, text); }

void write_at(Console& console, int row, int column, std::string_view text) {
  console.move(row, column);
  console.write(text);
}

void write_at(Console& console, const ScreenEntry& entry) {
  write_at(console, entry.row, entry.column, entry.text);
}

void write_entries(Console& console, std::span<const ScreenEntry> entries) {
  for (const ScreenEntry& entry : entries) write_at(console, entry);
}

void show_please_wait(Console& console) {
  console.clear();
  write_at(console, 12, 36, "PLEASE WAIT");
  console.flush();
}

bool run_field_loop(FieldEditors& editors, int field_count,
                    const std::function<FieldStep()>& handler) {
  // The increment follows every kNext, whatever the handler left in field_index: to return from
  // field 3 to field 2, it must stand at 1 when the handler ends.
  for (editors.field_index = 1; editors.field_index <= field_count; ++editors.field_index) {
    if (handler() == FieldStep::kStop) return false;
  }
  return true;
}

}  // namespace firelog
