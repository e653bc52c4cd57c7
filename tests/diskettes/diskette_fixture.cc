/*
 * Builds the test data for the diskette programs: fixed-length records with text placed at 1-based
 * positions, headers for back-up files and the paths of volumes. It also wraps a test's drive so
 * that a machine can own the wrapper while the drive stays with the test.
 */
#include "diskettes/diskette_fixture.h"

namespace firelog::testing {

std::string mutual_aid_record(std::string_view id, std::string_view name, std::string_view mark) {
  // "tail" fills bytes 27-30, exactly up to the record's end.
  return record_of(30, {{1, id}, {6, name}, {26, mark}, {27, "tail"}});
}

std::string attendance_record(std::string_view report, std::string_view id, std::string_view mark) {
  // Report and ID are adjacent, so "1     00" and "00042" give the index key "1     0000042" in
  // bytes 1-13.
  return record_of(60, {{1, report}, {9, id}, {14, "J SMITH"}, {34, "OD"}, {56, mark}});
}

std::string response_record(std::string_view report, std::string_view yymmdd,
                            std::string_view mark) {
  return record_of(1145, {{1, report}, {270, "FIRE IN KITCHEN"}, {920, yymmdd}, {930, mark}});
}

std::string ems_record(std::string_view report, std::string_view patient, std::string_view mark) {
  return record_of(120, {{1, report}, {9, patient}, {12, "JANE DOE"}, {118, mark}});
}

std::string backup_header(std::string_view date, std::string_view part, std::string_view last,
                          int length) {
  // Three 4-byte reals take bytes 1-12; `length` matches the file's records, so the header fills
  // one record slot.
  return record_of(length, {{1, date}, {5, part}, {9, last}});
}

namespace {

class LentDrive : public Drive {
 public:
  explicit LentDrive(Drive& drive) : Drive(drive.letter()), drive_(drive) {}
  int volume() const override { return drive_.volume(); }
  Status insert(int n) override { return drive_.insert(n); }
  std::string describe() const override { return drive_.describe(); }
  bool exists(std::string_view name) const override { return drive_.exists(name); }
  std::uint64_t length(std::string_view name) const override { return drive_.length(name); }
  Status remove(std::string_view name) override { return drive_.remove(name); }
  Status open(std::string_view name, int record_length, std::unique_ptr<DriveFile>* file) override {
    return drive_.open(name, record_length, file);
  }
  std::optional<std::uint64_t> space_left() const override { return drive_.space_left(); }

 private:
  // Not owned: the test's drive must outlive this wrapper.
  Drive& drive_;
};

}  // namespace

std::unique_ptr<Drive> lend(Drive& drive) { return std::make_unique<LentDrive>(drive); }

std::string on_volume(int volume, std::string_view file) {
  // Relative to the data directory, as in "diskettes/A/2/HST25003.DAT"; no directory is created
  // here.
  return "diskettes/A/" + std::to_string(volume) + "/" + std::string(file);
}

}  // namespace firelog::testing
