/*
 * Wraps another file system and puts a lock step in front of calls that change files. Such a call
 * passes its path to before_change, which asks guarded whether the file lies in the data directory
 * or its purged folder and, if so, takes the session's change lock; when that fails, the error is
 * returned and the wrapped call is not made. Guarded files are opened as GuardedFile, which
 * repeats the step at each write. Nothing here releases the lock.
 */
#include "platform/change_guard.h"

#include <utility>

namespace firelog {
namespace {

// Works on the text alone, without the disk, so that spellings of one directory compare equal:
// "work/" and "work/./" both become "work", and an empty path becomes ".".
std::filesystem::path spelling(const std::filesystem::path& path) {
  std::filesystem::path normal = path.lexically_normal();
  if (normal.has_parent_path() && !normal.has_filename()) normal = normal.parent_path();
  return normal.empty() ? std::filesystem::path(".") : normal;
}

// An open file of the data directory whose writes take the change lock.
class GuardedFile : public OpenFile {
 public:
  // Keeps a reference to `files`, so the file system must outlive each file it opens.
  GuardedFile(std::unique_ptr<OpenFile> file, ChangeGuardedFileSystem& files,
              std::filesystem::path path)
      : file_(std::move(file)), files_(files), path_(std::move(path)) {}

  std::uint64_t length() const override { return file_->length(); }
  Status read_at(std::uint64_t offset, size_t size, std::string& out) const override {
    return file_->read_at(offset, size, out);
  }
  Status write_at(std::uint64_t offset, std::string_view bytes) override {
    // Asked at each write, not once at opening: the session may have given up the lock at a key
    // wait while the file stayed open.
    if (Status s = files_.before_change(path_); !s.is_ok()) return s;
    return file_->write_at(offset, bytes);
  }
  Status append(std::string_view bytes) override {
    if (Status s = files_.before_change(path_); !s.is_ok()) return s;
    return file_->append(bytes);
  }
  Status sync() override { return file_->sync(); }

 private:
  std::unique_ptr<OpenFile> file_;
  ChangeGuardedFileSystem& files_;
  std::filesystem::path path_;
};

}  // namespace

// purged_ is built from data_, so data_ must stay declared before it in the class.
ChangeGuardedFileSystem::ChangeGuardedFileSystem(FileSystem& files, std::filesystem::path data,
                                                 DirectoryLease& session)
    : files_(files), data_(spelling(data)), purged_(data_ / "purged"), session_(session) {}

bool ChangeGuardedFileSystem::guarded(const std::filesystem::path& path) const {
  const std::filesystem::path dir = spelling(path).parent_path();
  // A bare name such as "A.DAT" has no parent; it counts as in ".", which matches a data directory
  // given as "." or empty.
  const std::filesystem::path in = dir.empty() ? std::filesystem::path(".") : dir;
  // Only the direct parent counts: with data "work", "work/purged/A.DAT" is guarded and
  // "work/1/A.DAT" is not.
  return (in == data_ || in == purged_) && path.filename() != kLockFileName;
}

Status ChangeGuardedFileSystem::before_change(const std::filesystem::path& path) {
  return guarded(path) ? session_.take_changes() : Status::ok();
}

Status ChangeGuardedFileSystem::open(const std::filesystem::path& path,
                                     std::unique_ptr<OpenFile>& file) {
  // Opening makes a file that is not there yet: that is a change too.
  if (!guarded(path)) return files_.open(path, file);
  // A file already there opens without the lock, so one opened only to be read does not take it.
  if (!files_.exists(path)) {
    if (Status s = before_change(path); !s.is_ok()) return s;
  }
  std::unique_ptr<OpenFile> opened;
  if (Status s = files_.open(path, opened); !s.is_ok()) return s;
  file = std::make_unique<GuardedFile>(std::move(opened), *this, path);
  return Status::ok();
}

Status ChangeGuardedFileSystem::remove(const std::filesystem::path& path) {
  if (Status s = before_change(path); !s.is_ok()) return s;
  return files_.remove(path);
}

Status ChangeGuardedFileSystem::rename(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
  // Either end may lie outside the data directory, so a move into it and a move out of it each
  // need their own check.
  if (Status s = before_change(to); !s.is_ok()) return s;
  if (Status s = before_change(from); !s.is_ok()) return s;
  return files_.rename(from, to);
}

Status ChangeGuardedFileSystem::write_whole(const std::filesystem::path& path,
                                            std::string_view bytes) {
  if (Status s = before_change(path); !s.is_ok()) return s;
  return files_.write_whole(path, bytes);
}

Status ChangeGuardedFileSystem::append(const std::filesystem::path& path, std::string_view bytes) {
  if (Status s = before_change(path); !s.is_ok()) return s;
  return files_.append(path, bytes);
}

Status ChangeGuardedFileSystem::open_output(const std::filesystem::path& path,
                                            std::unique_ptr<OpenFile>& file) {
  if (!guarded(path)) return files_.open_output(path, file);
  // An output already there opens without the lock; writes through the returned GuardedFile take
  // it then.
  if (files_.kind_of(path) == PathKind::kNone) {
    if (Status s = before_change(path); !s.is_ok()) return s;
  }
  std::unique_ptr<OpenFile> opened;
  if (Status s = files_.open_output(path, opened); !s.is_ok()) return s;
  file = std::make_unique<GuardedFile>(std::move(opened), *this, path);
  return Status::ok();
}

Status ChangeGuardedFileSystem::check_output(const std::filesystem::path& path) {
  if (files_.kind_of(path) == PathKind::kNone) {
    if (Status s = before_change(path); !s.is_ok()) return s;
  }
  return files_.check_output(path);
}

Status ChangeGuardedFileSystem::write_output(const std::filesystem::path& path,
                                             std::string_view bytes) {
  if (Status s = before_change(path); !s.is_ok()) return s;
  return files_.write_output(path, bytes);
}

Status ChangeGuardedFileSystem::append_output(const std::filesystem::path& path,
                                              std::string_view bytes) {
  if (Status s = before_change(path); !s.is_ok()) return s;
  return files_.append_output(path, bytes);
}

}  // namespace firelog
