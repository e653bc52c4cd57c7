// Diskette drives. A drive letter A-P stands for a directory: by default it
// holds numbered volume folders 1, 2, ..., each one diskette, and the
// volume "in the drive" is remembered in the directory, so it stays in
// across a hand-over as a diskette would. A removable drive is one directory
// that is itself the only volume (a mount the user swaps between prompts).
//
// A full volume is an answer, not an exception: a write that finds no room
// writes nothing and answers Status::volume_full.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace firelog {

// A file on the volume in a drive, opened for random access with a fixed
// record length; records count from 1, as in RecordFile.
class DriveFile {
 public:
  virtual ~DriveFile() = default;
  virtual int record_length() const = 0;
  virtual std::uint64_t length() const = 0;  // bytes
  std::int64_t record_count() const {
    return record_length() ? static_cast<std::int64_t>(length() / record_length()) : 0;
  }
  // Reads record r into `out`; false, reading nothing, beyond the last
  // whole record or where the read fails. Every copy reads only the records
  // it counted, so a false is a failure to its caller.
  virtual bool read(std::int64_t r, std::string& out) const = 0;
  // Writes `bytes` at the start of record r; a record beyond the end grows
  // the file, the rest of the record filled with blanks. A volume without
  // room for the write answers volume_full and the file stays as it was.
  virtual Status write(std::int64_t r, std::string_view bytes) = 0;
  // Makes what was written durable, before the diskette is taken out.
  virtual Status sync() = 0;
};

class Drive {
 public:
  explicit Drive(char letter) : letter_(letter) {}
  virtual ~Drive() = default;
  Drive(const Drive&) = delete;
  Drive& operator=(const Drive&) = delete;

  char letter() const { return letter_; }
  static bool valid_letter(char letter) { return letter >= 'A' && letter <= 'P'; }

  // The volume in the drive, from 1; 0 for a removable drive.
  virtual int volume() const = 0;
  // Puts volume n (1 or more) in the drive. A removable drive has only the
  // volume the user put in and ignores it.
  virtual Status insert(int n) = 0;
  // The drive and the volume in it, as the diskette prompts show them:
  // "DRIVE A: VOLUME 2", or "DRIVE A: " and the directory of a removable
  // drive.
  virtual std::string describe() const = 0;

  // Whether the volume in the drive lies on the same disk as the directory
  // `dir` of `files` (the data directory): a back-up there is lost with the
  // data to one disk failure or one removal. False when it is not, or
  // cannot be told.
  virtual bool on_same_disk_as(const FileSystem& files, const std::filesystem::path& dir) const {
    (void)files;
    (void)dir;
    return false;
  }

  // Files of the volume in the drive, by the names the suite gives them.
  virtual bool exists(std::string_view name) const = 0;
  virtual std::uint64_t length(std::string_view name) const = 0;  // 0 when absent
  // Removing a file that is not there is not an error.
  virtual Status remove(std::string_view name) = 0;
  // Opens `name`, creating it empty when absent.
  virtual Status open(std::string_view name, int record_length,
                      std::unique_ptr<DriveFile>* file) = 0;
  // The bytes that can still be written on the volume in the drive; nullopt
  // when the machine cannot tell.
  virtual std::optional<std::uint64_t> space_left() const = 0;

 private:
  char letter_;
};

// Whether a diskette of the drive kept in `drive_dir` (`removable` as for
// make_directory_drive) would be the directory `dir`: for a removable
// diskette the drive's directory itself, for numbered volumes one of its
// numbered subdirectories.
bool diskette_would_be(const FileSystem& files, const std::filesystem::path& drive_dir,
                       bool removable, const std::filesystem::path& dir);

// The drive of a directory of `files`: numbered volume folders, or with
// `removable` the directory itself as the one volume. The directory and the
// volume folders are made when something is first written.
std::unique_ptr<Drive> make_directory_drive(char letter, std::filesystem::path dir,
                                            bool removable = false,
                                            FileSystem& files = real_file_system());

}  // namespace firelog
