// A file system held in memory, for tests: it keeps the promises of the
// real one (the same contract cases run over both) and can be told to
// misbehave, to show what a failed write, a full disk or a crash in the
// middle of the work does to the suite's files.
//
// A write here is any change to the files: bytes written or appended, a
// file created by opening it, a whole file replaced, a file renamed or
// removed. Writes are counted as they are tried, failed ones included.
// A read is bytes read from an open file, a whole file or a piece of one
// read; reads are counted the same way.
//
// It keeps, as a disk does, what a power cut would leave: each file's bytes
// as of its last sync, and each directory's names as of the last time the
// directory was made durable. As on the machine's file system, a rename, a
// removal and a whole file written make their directory durable once they
// are done (so a power cut at that very write may still undo them), and so
// does the first sync of a file made by opening it; a file made and not yet
// synced, and bytes written in place, are durable only with a later sync of
// the file, or of its directory. A directory made stays.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/file_system.h"

namespace firelog {

// Thrown by a MemFileSystem told to stop the process after a write. It is
// no std::exception, so nothing in the suite takes it for a failure of its
// own: it goes up to the test, which then looks at what is on "disk" and
// may start the suite again on the same files.
struct ProcessStopped {
  std::uint64_t write;  // the number of the write after which it stopped
  std::string path;     // the file that write changed
};

// What a stop takes with it: the process alone (killed, it wrote what it
// wrote, and the machine keeps it all), or the power of the machine (what
// was not yet durable is gone as well).
enum class StopKind { kProcess, kPowerCut };

class MemFileSystem : public FileSystem {
 public:
  // Holds the directories "/" and "." and no files.
  MemFileSystem();
  ~MemFileSystem() override;
  MemFileSystem(const MemFileSystem&) = delete;
  MemFileSystem& operator=(const MemFileSystem&) = delete;

  // The n-th write from now fails with an io_error and changes nothing.
  void fail_write(std::uint64_t n);
  // From now every write of the file `path` fails with an io_error and
  // changes nothing, as on a file that can be read but not written.
  void fail_writes_of(const std::filesystem::path& path);
  // The n-th read from now fails with an io_error and reads nothing, as a
  // bad sector does.
  void fail_read(std::uint64_t n);
  // From now the files together hold at most `bytes`: a write that would
  // take them beyond fails with volume_full and changes nothing.
  void fill_up_at(std::uint64_t bytes);
  // The n-th write from now is done, then ProcessStopped is thrown. Every
  // write after it fails and changes nothing, as in a process that is gone,
  // until restart(). With StopKind::kPowerCut the power goes at that moment
  // (cut_power): the files are left as the disk has them.
  void stop_after_write(std::uint64_t n, StopKind stop = StopKind::kProcess);
  // From now a sync of the file `path` (as it was opened) makes nothing
  // durable, as where the code that should sync it does not: how a test
  // shows that a sync of the suite is needed.
  void skip_syncs_of(const std::filesystem::path& path);
  // Clears every fault, the stopped state and the counts of writes and
  // reads; the files stay as they are, and syncs skipped stay skipped.
  void restart();
  // Makes every file and every directory durable as they stand, as a disk
  // has them some while after the writes: files a test prepares are then
  // what a power cut goes back to.
  void make_durable();

  // The writes tried since the start or the last restart().
  std::uint64_t writes() const { return writes_; }
  // The reads tried since the start or the last restart().
  std::uint64_t reads() const { return reads_; }
  bool stopped() const { return stopped_; }
  // The bytes all files hold together.
  std::uint64_t used() const;

  Status open(const std::filesystem::path& path, std::unique_ptr<OpenFile>& file) override;
  bool exists(const std::filesystem::path& path) const override;
  bool is_directory(const std::filesystem::path& path) const override;
  Status length(const std::filesystem::path& path, std::uint64_t& bytes) const override;
  Status remove(const std::filesystem::path& path) override;
  Status rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  Status read_whole(const std::filesystem::path& path, std::string& out) const override;
  using FileSystem::read_whole;
  Status read_piece(const std::filesystem::path& path, std::uint64_t offset, size_t size,
                    std::string& out) const override;
  Status write_whole(const std::filesystem::path& path, std::string_view bytes) override;
  Status append(const std::filesystem::path& path, std::string_view bytes) override;
  Status list(const std::filesystem::path& dir, std::vector<std::string>& names) const override;
  Status create_directories(const std::filesystem::path& dir) override;
  // What fill_up_at leaves, or nullopt when no size was set.
  std::optional<std::uint64_t> space_left(const std::filesystem::path& path) const override;
  // Locks are kept here, so a second lock of a directory fails until the
  // first lease goes. The lock leaves no file. Nothing waits in memory: a
  // change lock that would wait fails with invalid instead.
  using FileSystem::lock;
  Status lock(const std::filesystem::path& dir, const LockHolder& holder,
              std::unique_ptr<DirectoryLease>& lease) override;
  Status lock_changes(const std::filesystem::path& dir, bool alone,
                      std::unique_ptr<DirectoryLease>& lease) override;

  // The change locks of a directory: how many share it, and whether it is
  // taken alone.
  struct ChangeLocks {
    int shared = 0;
    bool alone = false;
  };

  // A power cut: every directory goes back to the names it held when it
  // was last made durable, and every file to the bytes it held when it was
  // last synced (or written whole); what was changed since is gone: a file
  // made since is not there, a file renamed or removed since is back under
  // its old name. Open files keep the file they had.
  void cut_power();

  struct Node {
    std::string bytes;
    std::string durable;  // the bytes as of the last sync
  };

  // Makes the bytes of `file` (opened as `path`) durable and, where `made`
  // (its open made it), the names of its directory, as the machine's file
  // system does; false, doing nothing, where its syncs are skipped. Called
  // by the open files of this file system.
  bool sync(const std::string& path, const std::shared_ptr<Node>& file, bool made);

  // Counts a write of `path` that changes the bytes of all files by
  // `growth`: ok, or why it must not happen (it then changes nothing).
  // Called by the open files of this file system before each change.
  Status begin_write(const std::string& path, std::int64_t growth);
  // After the change is made: throws ProcessStopped when told to.
  void end_write();
  // Counts a read of `path`: ok, or the failure it was told to give.
  Status begin_read(const std::string& path) const;

 private:
  std::shared_ptr<Node> find(const std::string& key) const;
  bool parent_exists(const std::string& key) const;
  // The names of directory `dir` as they stand made durable.
  void sync_directory(const std::string& dir);

  std::map<std::string, std::shared_ptr<Node>> files_;
  // The files as a power cut leaves them: by whole path, the file each
  // durable name names.
  std::map<std::string, std::shared_ptr<Node>> durable_files_;
  std::set<std::string> skipped_syncs_;
  // Different files may be synced from several threads at once, beside one
  // other call: the names are changed and made durable one at a time.
  std::mutex naming_;
  std::set<std::string> directories_;
  std::shared_ptr<std::set<std::string>> locked_ = std::make_shared<std::set<std::string>>();
  std::shared_ptr<std::map<std::string, ChangeLocks>> changes_ =
      std::make_shared<std::map<std::string, ChangeLocks>>();
  std::uint64_t writes_ = 0;
  // Reads change no file, so they are counted from const members too.
  mutable std::uint64_t reads_ = 0;
  std::optional<std::uint64_t> fail_read_at_;
  std::optional<std::uint64_t> fail_at_;
  std::optional<std::string> failing_file_;
  std::optional<std::uint64_t> stop_at_;
  StopKind stop_ = StopKind::kProcess;
  std::optional<std::uint64_t> capacity_;
  std::string writing_;  // the file of the write under way
  bool stopped_ = false;
};

}  // namespace firelog
