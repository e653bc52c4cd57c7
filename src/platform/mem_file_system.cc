/*
 * Keeps files in memory as shared nodes, and can make a chosen read or write fail, space run out,
 * or the process stop or lose power at a chosen write. A change passes begin_write, which counts
 * it and may refuse it, then alters nodes or names, then passes end_write, which may throw
 * ProcessStopped. Current names and bytes stand beside the durable ones that cut_power goes back
 * to; syncing carries the first over to the second, contents and names separately. Open files
 * share their nodes with the file system, and leases share its lock tables.
 */
#include "platform/mem_file_system.h"

#include <algorithm>

namespace firelog {
namespace {

using Path = std::filesystem::path;
using Node = MemFileSystem::Node;

// One spelling for each path: "a/./b" and "a/b/" are "a/b"; the empty
// path and "" as a parent are ".".
std::string key_of(const Path& path) {
  // Normalising is by spelling alone: a relative and an absolute path to one place stay two keys.
  // The loop stops at one character so that "/" survives.
  std::string key = path.lexically_normal().string();
  while (key.size() > 1 && key.ends_with('/')) key.pop_back();
  return key.empty() ? "." : key;
}

// The roots are their own parents: "/" gives "/", and "." gives "." by way of the empty path. "a"
// gives "." too.
std::string parent_of(const std::string& key) { return key_of(Path(key).parent_path()); }

Status no_file(const std::string& what, const std::string& key) {
  return Status::io_error(what + " " + key + ": No such file or directory");
}

using ChangeMap = std::map<std::string, MemFileSystem::ChangeLocks>;

Status changes_in_use(const std::string& key) {
  return Status::invalid("the data directory " + key + " is being changed or read");
}

// Takes the change lock of `key` in `changes`, shared or alone; fails when
// it would have to wait.
Status take_change_lock(ChangeMap& changes, const std::string& key, bool alone) {
  MemFileSystem::ChangeLocks& locks = changes[key];
  // With two shared holders a third is let in (shared becomes 3), while a taker alone is refused
  // until the count is back to 0. A holder alone shuts out both kinds.
  if (locks.alone || (alone && locks.shared > 0)) return changes_in_use(key);
  if (alone) {
    locks.alone = true;
  } else {
    ++locks.shared;
  }
  return Status::ok();
}

// `alone` must be what the lock was taken with, otherwise the wrong one of the two states is
// undone.
void drop_change_lock(ChangeMap& changes, const std::string& key, bool alone) {
  MemFileSystem::ChangeLocks& locks = changes[key];
  if (alone) {
    locks.alone = false;
  } else {
    --locks.shared;
  }
}

// Made only after the lock has been taken, since the destructor drops it unconditionally. Sharing
// the map lets the lease outlive the file system.
class MemChangeLease : public DirectoryLease {
 public:
  MemChangeLease(std::shared_ptr<ChangeMap> changes, std::string key, bool alone)
      : changes_(std::move(changes)), key_(std::move(key)), alone_(alone) {}
  ~MemChangeLease() override { drop_change_lock(*changes_, key_, alone_); }
  MemChangeLease(const MemChangeLease&) = delete;
  MemChangeLease& operator=(const MemChangeLease&) = delete;

 private:
  std::shared_ptr<ChangeMap> changes_;
  std::string key_;
  bool alone_;
};

// Holds a directory for one run, and within that can take and release the directory's change lock
// repeatedly; holding_ keeps the lock from being taken or dropped twice.
class MemLease : public DirectoryLease {
 public:
  MemLease(std::shared_ptr<std::set<std::string>> locked, std::shared_ptr<ChangeMap> changes,
           std::string key)
      : locked_(std::move(locked)), changes_(std::move(changes)), key_(std::move(key)) {}
  ~MemLease() override {
    release_changes();
    locked_->erase(key_);
  }
  MemLease(const MemLease&) = delete;
  MemLease& operator=(const MemLease&) = delete;

  Status take_changes() override {
    // Without this a second call would meet the lease's own lock and be refused.
    if (holding_) return Status::ok();
    if (Status s = take_change_lock(*changes_, key_, true); !s.is_ok()) return s;
    holding_ = true;
    return Status::ok();
  }
  void release_changes() override {
    if (holding_) drop_change_lock(*changes_, key_, true);
    holding_ = false;
  }
  bool holds_changes() const override { return holding_; }

 private:
  std::shared_ptr<std::set<std::string>> locked_;
  std::shared_ptr<ChangeMap> changes_;
  std::string key_;
  bool holding_ = false;
};

// Works on the node, not the name: after a rename, a removal or a write_whole of its path it still
// reads and writes the node it opened. It refers to the file system directly, which must therefore
// outlive it. key_ stays the name given at opening, and failures and skipped syncs are matched
// against that.
class MemFile : public OpenFile {
 public:
  // `made`: the open made the file, whose name is not yet durable.
  MemFile(MemFileSystem& files, std::shared_ptr<Node> node, std::string key, bool made)
      : files_(files), node_(std::move(node)), key_(std::move(key)), made_(made) {}

  std::uint64_t length() const override { return node_->bytes.size(); }

  Status read_at(std::uint64_t offset, size_t size, std::string& out) const override {
    out.clear();
    if (Status s = files_.begin_read(key_); !s.is_ok()) return s;
    // The test keeps substr from throwing for an offset past the end; such a read is ok with `out`
    // empty. A read across the end gives just the bytes there are.
    if (offset < node_->bytes.size()) out = node_->bytes.substr(offset, size);
    return Status::ok();
  }

  Status write_at(std::uint64_t offset, std::string_view bytes) override {
    std::string& content = node_->bytes;
    // With 10 bytes held, 5 bytes at offset 8 end at 13, so growth is 3; at offset 2 they end at 7
    // and growth is 0.
    const std::uint64_t end = offset + bytes.size();
    const auto growth =
        static_cast<std::int64_t>(std::max<std::uint64_t>(end, content.size()) - content.size());
    // Asked before the content is touched, so a refused write leaves bytes and length as they
    // were.
    if (Status s = files_.begin_write(key_, growth); !s.is_ok()) return s;
    // replace needs an offset within the string; a gap between the old end and the offset becomes
    // zero bytes.
    if (content.size() < end) content.resize(end, '\0');
    content.replace(offset, bytes.size(), bytes);
    files_.end_write();
    return Status::ok();
  }

  Status append(std::string_view bytes) override { return write_at(node_->bytes.size(), bytes); }

  Status sync() override {
    // A skipped sync still answers ok, but made_ stays set, so the name remains to be made
    // durable.
    if (files_.sync(key_, node_, made_)) made_ = false;
    return Status::ok();
  }

 private:
  MemFileSystem& files_;
  std::shared_ptr<Node> node_;
  std::string key_;
  bool made_;
};

}  // namespace

// The two roots exist from the start: going up from an absolute key ends at "/", from a relative
// one at ".", so parent checks and create_directories have somewhere to end.
MemFileSystem::MemFileSystem() : directories_{"/", "."} {}

MemFileSystem::~MemFileSystem() = default;

// Counted from now: after 5 writes, n = 1 fails the 6th. begin_write counts before it compares, so
// 0 does not mean the next write.
void MemFileSystem::fail_write(std::uint64_t n) { fail_at_ = writes_ + n; }

void MemFileSystem::fail_writes_of(const Path& path) { failing_file_ = key_of(path); }

void MemFileSystem::fail_read(std::uint64_t n) { fail_read_at_ = reads_ + n; }

void MemFileSystem::fill_up_at(std::uint64_t bytes) { capacity_ = bytes; }

// Unlike fail_write, write n takes effect in the current state before the stop.
void MemFileSystem::stop_after_write(std::uint64_t n, StopKind stop) {
  stop_at_ = writes_ + n;
  stop_ = stop;
}

void MemFileSystem::skip_syncs_of(const Path& path) { skipped_syncs_.insert(key_of(path)); }

// Clears the planned failures and the counters, but leaves the files and their durable state as
// the stop left them.
void MemFileSystem::restart() {
  fail_at_.reset();
  failing_file_.reset();
  stop_at_.reset();
  stop_ = StopKind::kProcess;
  capacity_.reset();
  fail_read_at_.reset();
  stopped_ = false;
  writes_ = 0;
  reads_ = 0;
}

void MemFileSystem::make_durable() {
  for (auto& [key, node] : files_) node->durable = node->bytes;
  // Copies the names only; both maps point to the same nodes, which is why each node carries its
  // durable bytes itself.
  durable_files_ = files_;
}

// Names go back first, then contents: a file created but never made durable by name vanishes, and
// a removed one whose directory was not synced returns.
void MemFileSystem::cut_power() {
  files_ = durable_files_;
  for (auto& [key, node] : files_) node->bytes = node->durable;
}

bool MemFileSystem::sync(const std::string& path, const std::shared_ptr<Node>& file, bool made) {
  if (skipped_syncs_.count(path)) return false;
  file->durable = file->bytes;
  if (made) sync_directory(parent_of(path));
  return true;
}

// Makes the names of one directory durable, not their contents. With a and b durable and a and c
// current, a and c are durable afterwards. It takes naming_ itself, so callers must have let go of
// that mutex first.
void MemFileSystem::sync_directory(const std::string& dir) {
  const std::lock_guard<std::mutex> naming(naming_);
  std::erase_if(durable_files_, [&](const auto& entry) { return parent_of(entry.first) == dir; });
  for (const auto& [key, node] : files_) {
    if (parent_of(key) == dir) durable_files_[key] = node;
  }
}

std::uint64_t MemFileSystem::used() const {
  std::uint64_t total = 0;
  for (const auto& [key, node] : files_) total += node->bytes.size();
  return total;
}

// Comes before each change and must be followed by end_write once the change is made. `growth` is
// the change in bytes held, negative when space is freed.
Status MemFileSystem::begin_write(const std::string& path, std::int64_t growth) {
  if (stopped_) return Status::io_error("cannot write " + path + ": the process has stopped");
  ++writes_;
  writing_ = path;
  // For a rename the path compared is the source, not the target.
  if ((fail_at_ && writes_ == *fail_at_) || (failing_file_ && path == *failing_file_)) {
    return Status::io_error("cannot write " + path + ": Input/output error");
  }
  // With a capacity of 100 and 90 in use, a growth of 10 passes and 11 is refused. Changes that do
  // not grow are let through even on a full disk.
  if (capacity_ && growth > 0 && used() + static_cast<std::uint64_t>(growth) > *capacity_) {
    return Status::volume_full("cannot write " + path + ": No space left on device");
  }
  return Status::ok();
}

// Called outside naming_ and after the change, so that a power cut discards what was not yet
// durable, this change included.
void MemFileSystem::end_write() {
  if (stop_at_ && writes_ == *stop_at_) {
    stopped_ = true;
    if (stop_ == StopKind::kPowerCut) cut_power();
    throw ProcessStopped{writes_, writing_};
  }
}

Status MemFileSystem::begin_read(const std::string& path) const {
  ++reads_;
  if (fail_read_at_ && reads_ == *fail_read_at_) {
    return Status::io_error("cannot read " + path + ": Input/output error");
  }
  return Status::ok();
}

std::shared_ptr<Node> MemFileSystem::find(const std::string& key) const {
  auto it = files_.find(key);
  return it == files_.end() ? nullptr : it->second;
}

bool MemFileSystem::parent_exists(const std::string& key) const {
  return directories_.count(parent_of(key)) > 0;
}

Status MemFileSystem::open(const Path& path, std::unique_ptr<OpenFile>& file) {
  const std::string key = key_of(path);
  std::shared_ptr<Node> node = find(key);
  if (!node) {
    if (directories_.count(key)) return Status::io_error("cannot open " + key + ": Is a directory");
    if (!parent_exists(key)) return no_file("cannot open", key);
    // Creating a file counts as a write of its own, so a failure or stop can fall between the
    // creation and the first bytes.
    if (Status s = begin_write(key, 0); !s.is_ok()) return s;
    node = std::make_shared<Node>();
    {
      const std::lock_guard<std::mutex> naming(naming_);
      files_[key] = node;
    }
    file = std::make_unique<MemFile>(*this, node, key, true);
    end_write();
    return Status::ok();
  }
  file = std::make_unique<MemFile>(*this, node, key, false);
  return Status::ok();
}

bool MemFileSystem::exists(const Path& path) const { return find(key_of(path)) != nullptr; }

bool MemFileSystem::is_directory(const Path& path) const {
  return directories_.count(key_of(path)) > 0;
}

Status MemFileSystem::length(const Path& path, std::uint64_t& bytes) const {
  bytes = 0;
  std::shared_ptr<Node> node = find(key_of(path));
  if (!node) return Status::not_found("no file " + key_of(path));
  bytes = node->bytes.size();
  return Status::ok();
}

Status MemFileSystem::remove(const Path& path) {
  const std::string key = key_of(path);
  std::shared_ptr<Node> node = find(key);
  // Nothing to remove is a success and does not count as a write.
  if (!node) return Status::ok();
  if (Status s = begin_write(key, -static_cast<std::int64_t>(node->bytes.size())); !s.is_ok()) {
    return s;
  }
  {
    const std::lock_guard<std::mutex> naming(naming_);
    files_.erase(key);
  }
  end_write();
  // Comes after end_write: a power cut at this write brings the file back.
  sync_directory(parent_of(key));
  return Status::ok();
}

Status MemFileSystem::rename(const Path& from, const Path& to) {
  const std::string source = key_of(from);
  const std::string target = key_of(to);
  std::shared_ptr<Node> node = find(source);
  if (!node || !parent_exists(target) || directories_.count(target)) {
    return no_file("cannot rename", source);
  }
  // Must return here, after the source is known to exist; going on would count a write and treat
  // the file as its own replacement.
  if (source == target) return Status::ok();
  std::shared_ptr<Node> replaced = find(target);
  const auto freed = static_cast<std::int64_t>(replaced ? replaced->bytes.size() : 0);
  if (Status s = begin_write(source, -freed); !s.is_ok()) return s;
  {
    const std::lock_guard<std::mutex> naming(naming_);
    files_.erase(source);
    files_[target] = node;
  }
  end_write();
  // As on the machine, the directory the file is renamed into is made
  // durable once the rename is done.
  sync_directory(parent_of(target));
  return Status::ok();
}

Status MemFileSystem::read_whole(const Path& path, std::string& out) const {
  out.clear();
  const std::string key = key_of(path);
  std::shared_ptr<Node> node = find(key);
  if (!node) {
    if (directories_.count(key)) return Status::io_error("cannot read " + key + ": Is a directory");
    return Status::not_found("no file " + key);
  }
  if (Status s = begin_read(key); !s.is_ok()) return s;
  out = node->bytes;
  return Status::ok();
}

Status MemFileSystem::read_piece(const Path& path, std::uint64_t offset, size_t size,
                                 std::string& out) const {
  out.clear();
  const std::string key = key_of(path);
  std::shared_ptr<Node> node = find(key);
  // read_whole is called just for its error: not_found, or io_error for a directory. Neither
  // counts as a read.
  if (!node) return read_whole(path, out);  // not there, or a directory
  if (Status s = begin_read(key); !s.is_ok()) return s;
  if (offset < node->bytes.size()) out = node->bytes.substr(offset, size);
  return Status::ok();
}

Status MemFileSystem::write_whole(const Path& path, std::string_view bytes) {
  const std::string key = key_of(path);
  if (directories_.count(key)) return Status::io_error("cannot write " + key + ": Is a directory");
  if (!parent_exists(key)) return no_file("cannot create", key);
  std::shared_ptr<Node> old = find(key);
  const auto growth = static_cast<std::int64_t>(bytes.size()) -
                      static_cast<std::int64_t>(old ? old->bytes.size() : 0);
  if (Status s = begin_write(key, growth); !s.is_ok()) return s;
  // A new node: a file that had the old content open keeps it, as a file
  // renamed over does on disk.
  auto node = std::make_shared<Node>();
  node->bytes = std::string(bytes);
  // The bytes are marked durable at once, but the new node's name is not until sync_directory
  // below. A power cut in end_write therefore restores the old node with its old durable content.
  node->durable = node->bytes;
  {
    const std::lock_guard<std::mutex> naming(naming_);
    files_[key] = node;
  }
  end_write();
  sync_directory(parent_of(key));
  return Status::ok();
}

// On an absent file this is two writes, the creation and the bytes: if the second fails, an empty
// file remains.
Status MemFileSystem::append(const Path& path, std::string_view bytes) {
  std::unique_ptr<OpenFile> file;
  if (Status s = open(path, file); !s.is_ok()) return s;
  return file->append(bytes);
}

Status MemFileSystem::list(const Path& dir, std::vector<std::string>& names) const {
  names.clear();
  const std::string key = key_of(dir);
  if (!directories_.count(key)) return no_file("cannot list", key);
  for (const auto& [path, node] : files_) {
    if (parent_of(path) == key) names.push_back(Path(path).filename().string());
  }
  std::sort(names.begin(), names.end());
  return Status::ok();
}

Status MemFileSystem::create_directories(const Path& dir) {
  const std::string key = key_of(dir);
  if (files_.count(key))
    return Status::io_error("cannot make the directory " + key + ": not a directory");
  std::string parent = parent_of(key);
  // A root is its own parent, which ends the recursion.
  if (parent != key && !directories_.count(parent)) {
    if (Status s = create_directories(parent); !s.is_ok()) return s;
  }
  directories_.insert(key);
  return Status::ok();
}

std::optional<std::uint64_t> MemFileSystem::space_left(const Path&) const {
  if (!capacity_) return std::nullopt;
  const std::uint64_t in_use = used();
  // The limit can be set below what is already held; the comparison keeps the unsigned difference
  // from wrapping.
  return in_use < *capacity_ ? *capacity_ - in_use : 0;
}

Status MemFileSystem::lock(const Path& dir, const LockHolder&,
                           std::unique_ptr<DirectoryLease>& lease) {
  const std::string key = key_of(dir);
  if (!directories_.count(key)) {
    return no_file("cannot open the lock file", key_of(dir / kLockFileName));
  }
  // insert reports false when the key is already in the set, so one step both tests and takes the
  // lock. The lease's destructor erases the key.
  if (!locked_->insert(key).second) {
    return Status::invalid("the data directory " + dir.string() +
                           " is in use by another firelog run");
  }
  lease = std::make_unique<MemLease>(locked_, changes_, key);
  return Status::ok();
}

Status MemFileSystem::lock_changes(const Path& dir, bool alone,
                                   std::unique_ptr<DirectoryLease>& lease) {
  const std::string key = key_of(dir);
  if (!directories_.count(key)) {
    return no_file("cannot open the lock file", key_of(dir / kLockFileName));
  }
  if (Status s = take_change_lock(*changes_, key, alone); !s.is_ok()) return s;
  lease = std::make_unique<MemChangeLease>(changes_, key, alone);
  return Status::ok();
}

}  // namespace firelog
