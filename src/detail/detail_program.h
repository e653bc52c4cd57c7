// What the two detail programs have in common. Each keeps one detail file
// and takes one transaction at a time on its screen: the action letter
// (field 1), the report number in two parts (fields 2 and 3), checked
// against the response index, the number of the detail within the report
// (field 4, "ID NO"), the detail's own fields, and "DATA CORRECT (Y/N)" (the
// last field), whose "Y" stores the transaction. F1 in any field leaves
// through DetailFile::leave.
//
// The key number and the answer are taken here; a program takes its other
// fields itself, with the helpers below, and fills in the hooks: its own
// files, its screen, its part of the work state, a new detail, a stored
// one, and the record a transaction stores.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "detail/detail_file.h"
#include "platform/machine.h"
#include "platform/status.h"
#include "program/missing_files.h"
#include "program/program.h"
#include "records/registry.h"
#include "screen/editors.h"
#include "screen/entry_fields.h"
#include "screen/screen.h"

namespace firelog {

class DetailProgram : public Program {
 public:
  // What sets one detail program apart, as static data.
  struct Definition {
    std::string_view name;  // the program, as the notice of a file it cannot open names it
    std::span<const ScreenTable> screens;
    // By field number; entry 0 is no field, the last is "DATA CORRECT".
    std::span<const EntryField> fields;
    const FileDef* file;
    // The key of a detail: the report number and the number of field 4.
    std::string (*key)(std::string_view report_number, float number);
    // What the program reads besides its own file and the response index,
    // which are checked with it, as the first screen names what is missing.
    FileNeeds needs;
    // The columns of row 24 that messages may use: the screen's other texts
    // there start after them.
    int message_width;
  };

  // The fields every detail screen begins with, numbered as the field loop
  // visits them.
  enum KeyField {
    kAction = 1,
    kCall,  // the report number: its first part, then its second
    kSuffix,
    kKeyNumber,    // "ID NO": the detail within the report
    kFirstDetail,  // the detail's own fields; "N" to "DATA CORRECT" goes back here
  };

  Chain run() final;

 protected:
  // `definition` is static data that outlives the program.
  DetailProgram(Machine& machine, const Definition& definition);

  Machine& machine() { return machine_; }
  Console& console() { return machine_.console(); }
  FieldEditors& editors() { return editors_; }
  ScreenSet& screens() { return screens_; }
  const EntryField& field(int n) const { return definition_.fields[static_cast<size_t>(n)]; }
  int answer_field_number() const { return static_cast<int>(definition_.fields.size()) - 1; }

  // The work state of the transaction, by field number.
  float& number(int n) { return work_.numbers[static_cast<size_t>(n)]; }
  std::string& text(int n) { return work_.texts[static_cast<size_t>(n)]; }
  float number(int n) const { return work_.numbers[static_cast<size_t>(n)]; }
  const std::string& text(int n) const { return work_.texts[static_cast<size_t>(n)]; }
  const std::string& report_number() const { return work_.report_number; }
  bool adding() const { return work_.texts[kAction] == "A"; }
  bool deleting() const { return work_.texts[kAction] == "D"; }

  // Sends the field loop to field `n` next.
  FieldStep go_to(int n) { return firelog::go_to(editors_, n); }

  // Takes number field `n` as the report number and the key number are
  // taken: F1 stops, a backspace at the first position goes back a field,
  // and every other key takes the field again. Empty when the clerk
  // accepted the number; otherwise where entry goes on.
  std::optional<FieldStep> take_key_part(int n);

  // The first part of the report number, left-justified where it was
  // entered.
  void show_call();
  // After the second part: shows it, builds the report number and looks the
  // report up in the response index. Not on file: "REPORT NOT ON FILE", the
  // prompts of fields 2 to 4 again, and false.
  bool look_up_report();

  // Blanks over the messages of the screen.
  void clear_message();
  // The underscores of fields 2 to 4.
  void show_key_prompts();

 private:
  // One transaction, cleared when it ends.
  struct Work {
    std::vector<float> numbers;  // by field number
    std::vector<std::string> texts;
    std::string report_number;
    std::int64_t record_number = 0;  // the detail changed or deleted
  };

  // Opens the files the program reads besides the detail file, the response
  // index and EOD25.DAT, which are opened after them.
  virtual Status open_own_files() = 0;
  // Paints the screen at the start of a transaction.
  virtual void paint() { screens_.paint_screen(1); }
  // Clears the program's own part of the work state.
  virtual void clear_detail() = 0;
  // Takes field `n`: any field but the key number and the answer.
  virtual FieldStep take_field(int n) = 0;
  // A key that is not on file, on an addition: the new detail with its
  // fields cleared, shown; the step says where entry goes on.
  virtual FieldStep new_detail() = 0;
  // A key on file, on a change or deletion: the stored record decoded into
  // the work state and shown.
  virtual void show_stored(const std::string& record) = 0;
  // The record of the transaction as it will be written.
  virtual std::string encode_work() = 0;

  // What the first screen says about files missing or empty while they
  // should hold something; empty when there is nothing to say.
  std::string missing_files_notice();
  Status open_files();
  FieldStep field_step();
  FieldStep key_number_field();
  FieldStep answer_field();
  Status store();

  Machine& machine_;
  const Definition& definition_;
  ScreenSet screens_;
  FieldEditors editors_;
  DetailFile file_;
  Work work_;
};

}  // namespace firelog
