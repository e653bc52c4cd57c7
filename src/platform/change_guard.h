// The file system of a session as its programs see it: every change to a
// file of the data directory takes the session's change lock alone first
// (waiting for the readers), and the session gives it up again when it next
// waits for a key (Console::on_key_wait). A change is so made whole under
// the lock, from its first write to the moment the screen moves on, and
// what the programs only read never takes it.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/file_system.h"

namespace firelog {

// Every other call goes to the file system underneath as it stands.
class ChangeGuardedFileSystem : public FileSystem {
 public:
  // Changes of the files in `data` and in its folder purged/ take the
  // change lock of `session` (the session lock of `data`); other paths (the
  // diskette drives, the spool, files elsewhere) are written as they are.
  ChangeGuardedFileSystem(FileSystem& files, std::filesystem::path data, DirectoryLease& session);

  Status open(const std::filesystem::path& path, std::unique_ptr<OpenFile>& file) override;
  bool exists(const std::filesystem::path& path) const override { return files_.exists(path); }
  bool is_directory(const std::filesystem::path& path) const override {
    return files_.is_directory(path);
  }
  bool same_place(const std::filesystem::path& a, const std::filesystem::path& b) const override {
    return files_.same_place(a, b);
  }
  bool same_disk(const std::filesystem::path& a, const std::filesystem::path& b) const override {
    return files_.same_disk(a, b);
  }
  Status length(const std::filesystem::path& path, std::uint64_t& bytes) const override {
    return files_.length(path, bytes);
  }
  Status remove(const std::filesystem::path& path) override;
  Status rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  Status read_whole(const std::filesystem::path& path, std::string& out) const override {
    return files_.read_whole(path, out);
  }
  Status read_whole(const std::filesystem::path& path, WholeFile& out) const override {
    return files_.read_whole(path, out);
  }
  Status view_whole(const std::filesystem::path& path, FileView& out) const override {
    return files_.view_whole(path, out);
  }
  Status write_whole(const std::filesystem::path& path, std::string_view bytes) override;
  Status append(const std::filesystem::path& path, std::string_view bytes) override;
  Status list(const std::filesystem::path& dir, std::vector<std::string>& names) const override {
    return files_.list(dir, names);
  }
  Status create_directories(const std::filesystem::path& dir) override {
    return files_.create_directories(dir);
  }
  std::optional<std::uint64_t> space_left(const std::filesystem::path& path) const override {
    return files_.space_left(path);
  }
  PathKind kind_of(const std::filesystem::path& path) const override {
    return files_.kind_of(path);
  }
  // The outputs a user names take the change lock too where they are in
  // the data directory.
  Status open_output(const std::filesystem::path& path, std::unique_ptr<OpenFile>& file) override;
  Status check_output(const std::filesystem::path& path) override;
  Status write_output(const std::filesystem::path& path, std::string_view bytes) override;
  Status append_output(const std::filesystem::path& path, std::string_view bytes) override;
  Status read_input(const std::filesystem::path& path, std::string& out,
                    std::uint64_t limit) const override {
    return files_.read_input(path, out, limit);
  }
  bool writes_files_at_once() const override { return files_.writes_files_at_once(); }
  using FileSystem::lock;
  Status lock(const std::filesystem::path& dir, const LockHolder& holder,
              std::unique_ptr<DirectoryLease>& lease) override {
    return files_.lock(dir, holder, lease);
  }
  Status lock_changes(const std::filesystem::path& dir, bool alone,
                      std::unique_ptr<DirectoryLease>& lease) override {
    return files_.lock_changes(dir, alone, lease);
  }
  // Within the session an append is one more change: it takes the
  // session's own change lock, never a second one that would wait for it.
  Status append_alone(const std::filesystem::path& path, std::string_view bytes) override {
    return append(path, bytes);
  }

  // Takes the change lock when `path` is a file the lock guards.
  Status before_change(const std::filesystem::path& path);

 private:
  bool guarded(const std::filesystem::path& path) const;

  FileSystem& files_;
  std::filesystem::path data_;
  std::filesystem::path purged_;
  DirectoryLease& session_;
};

}  // namespace firelog
