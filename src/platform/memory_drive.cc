/*
 * Keeps numbered volumes as maps from file name to bytes and serves fixed-length records from
 * them. insert() chooses the volume that the drive's by-name calls work on, and open() hands out a
 * MemoryDriveFile for it. That handle holds no file bytes: each read or write looks them up in the
 * drive again, so the drive must outlive it.
 */
#include "platform/memory_drive.h"

namespace firelog {

// Bound to the volume that was in the drive at open(), so a later insert() does not redirect it.
class MemoryDriveFile : public DriveFile {
 public:
  MemoryDriveFile(MemoryDrive& drive, int volume, std::string name, int record_length)
      : drive_(drive), volume_(volume), name_(std::move(name)), record_length_(record_length) {}

  int record_length() const override { return record_length_; }
  std::uint64_t length() const override {
    const MemoryDrive::Volume* v = drive_.find_volume(volume_);
    if (!v) return 0;
    auto it = v->find(name_);
    return it == v->end() ? 0 : it->second.size();
  }

  bool read(std::int64_t r, std::string& out) const override {
    // Records count from 1: with 128-byte records, record 2 starts at byte 128. Outside the range,
    // `out` is left as it was.
    if (r < 1 || r > record_count()) return false;
    out = bytes().substr(static_cast<size_t>(r - 1) * record_length_, record_length_);
    return true;
  }

  Status sync() override { return Status::ok(); }

  Status write(std::int64_t r, std::string_view bytes_in) override {
    if (r < 1) return Status::invalid("record number below 1 in " + name_);
    std::string_view part = bytes_in.substr(0, static_cast<size_t>(record_length_));
    std::string& file = drive_.files(volume_)[name_];
    const size_t at = static_cast<size_t>(r - 1) * record_length_;
    size_t end = at + part.size();
    // A new record takes its full length even when `part` is shorter. With 10-byte records and 20
    // bytes in the file, writing 3 bytes as record 4 gives at = 30 and end = 40; the resize blanks
    // bytes 20 to 39 first, record 3 included.
    if (r > record_count()) end = at + record_length_;
    // Only growth is charged, so existing records can still be rewritten on a full volume.
    if (end > file.size() && drive_.capacity_ &&
        drive_.used(volume_) + (end - file.size()) > *drive_.capacity_) {
      return Status::volume_full("no room to write " + name_ + " on the diskette in drive " +
                                 drive_.letter());
    }
    if (end > file.size()) file.resize(end, ' ');
    file.replace(at, part.size(), part);
    return Status::ok();
  }

 private:
  const std::string& bytes() const { return drive_.files(volume_)[name_]; }

  MemoryDrive& drive_;
  int volume_;
  std::string name_;
  int record_length_;
};

Status MemoryDrive::insert(int n) {
  if (n < 1) return Status::invalid("no volume " + std::to_string(n));
  in_drive_ = n;
  return Status::ok();
}

std::string MemoryDrive::describe() const {
  return std::string("DRIVE ") + letter() + ": VOLUME " + std::to_string(in_drive_);
}

const MemoryDrive::Volume* MemoryDrive::find_volume(int n) const {
  auto it = volumes_.find(n);
  return it == volumes_.end() ? nullptr : &it->second;
}

bool MemoryDrive::exists(std::string_view name) const {
  const Volume* v = find_volume(in_drive_);
  return v && v->find(name) != v->end();
}

std::uint64_t MemoryDrive::length(std::string_view name) const {
  const Volume* v = find_volume(in_drive_);
  if (!v) return 0;
  auto it = v->find(name);
  return it == v->end() ? 0 : it->second.size();
}

Status MemoryDrive::remove(std::string_view name) {
  Volume& v = volumes_[in_drive_];
  if (auto it = v.find(name); it != v.end()) v.erase(it);
  return Status::ok();
}

Status MemoryDrive::open(std::string_view name, int record_length,
                         std::unique_ptr<DriveFile>* file) {
  // An existing file keeps its bytes; a new one starts empty.
  volumes_[in_drive_].try_emplace(std::string(name));
  *file = std::make_unique<MemoryDriveFile>(*this, in_drive_, std::string(name), record_length);
  return Status::ok();
}

std::optional<std::uint64_t> MemoryDrive::space_left() const {
  if (!capacity_) return std::nullopt;
  std::uint64_t u = used(in_drive_);
  // Compared first because the unsigned subtraction would wrap if the volume already holds more
  // than the capacity.
  return u >= *capacity_ ? 0 : *capacity_ - u;
}

std::uint64_t MemoryDrive::used(int n) const {
  std::uint64_t total = 0;
  if (const Volume* v = find_volume(n)) {
    for (const auto& [name, bytes] : *v) total += bytes.size();
  }
  return total;
}

}  // namespace firelog
