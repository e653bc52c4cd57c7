// A diskette drive in memory, for tests: numbered volumes that are never on
// disk, each of which can be told to hold at most a number of bytes, so a
// volume can fill up before the count of a program says it should.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/drive.h"

namespace firelog {

class MemoryDrive : public Drive {
 public:
  // The files of one volume by name, as bytes.
  using Volume = std::map<std::string, std::string, std::less<>>;

  explicit MemoryDrive(char letter) : Drive(letter) {}

  // From now on every volume holds at most `bytes` bytes of files.
  void fill_at(std::uint64_t bytes) { capacity_ = bytes; }

  int volume() const override { return in_drive_; }
  Status insert(int n) override;
  std::string describe() const override;
  bool exists(std::string_view name) const override;
  std::uint64_t length(std::string_view name) const override;
  Status remove(std::string_view name) override;
  Status open(std::string_view name, int record_length, std::unique_ptr<DriveFile>* file) override;
  std::optional<std::uint64_t> space_left() const override;

  // The files of volume n (empty when nothing was written on it), for
  // tests to look at and to prepare.
  Volume& files(int n) { return volumes_[n]; }
  const Volume* find_volume(int n) const;

 private:
  friend class MemoryDriveFile;
  std::uint64_t used(int n) const;

  std::map<int, Volume> volumes_;
  int in_drive_ = 1;
  std::optional<std::uint64_t> capacity_;
};

}  // namespace firelog
