#include "platform/drive.h"

#include <charconv>
#include <optional>

#include "platform/files.h"

namespace firelog {
namespace {

// The file in a numbered drive's directory that names the volume in it.
constexpr std::string_view kInDriveFile = ".in-drive";
// Volume numbers a drive tells apart; a diskette box rarely holds more.
constexpr int kHighestVolume = 9999;

class DirectoryDriveFile : public DriveFile {
 public:
  explicit DirectoryDriveFile(RecordFile file) : file_(std::move(file)) {}
  int record_length() const override { return file_.record_length(); }
  std::uint64_t length() const override { return file_.length(); }
  bool read(std::int64_t r, std::string& out) const override { return file_.read(r, out).is_ok(); }
  Status write(std::int64_t r, std::string_view bytes) override { return file_.write(r, bytes); }
  Status sync() override { return file_.sync(); }

 private:
  RecordFile file_;
};

class DirectoryDrive : public Drive {
 public:
  DirectoryDrive(char letter, Directory dir, bool removable)
      : Drive(letter), dir_(std::move(dir)), removable_(removable) {}

  int volume() const override {
    if (removable_) return 0;
    if (in_drive_) return *in_drive_;
    std::string text;
    if (!dir_.read_whole(kInDriveFile, text).is_ok()) return 1;
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || n < 1 || n > kHighestVolume) return 1;
    return n;
  }

  Status insert(int n) override {
    if (removable_) return Status::ok();
    if (n < 1 || n > kHighestVolume) {
      return Status::invalid("no volume " + std::to_string(n) + " in drive " + letter());
    }
    // The volume is in the drive for as long as this drive lasts (the whole
    // run); noted in the directory it stays in for the next run too. A
    // directory that takes no note (read-only media) still has it in.
    in_drive_ = n;
    if (make_directory(dir_.root()).is_ok()) {
      (void)dir_.write_all(kInDriveFile, std::to_string(n) + "\n").is_ok();
    }
    return Status::ok();
  }

  std::string describe() const override {
    std::string out = std::string("DRIVE ") + letter() + ": ";
    return removable_ ? out + dir_.root().string() : out + "VOLUME " + std::to_string(volume());
  }

  bool on_same_disk_as(const FileSystem& files, const std::filesystem::path& dir) const override {
    // Directories of two file systems of the suite (one in memory) are two
    // stores, never one disk.
    return &files == &dir_.files() && files.same_disk(in_drive().root(), dir);
  }

  bool exists(std::string_view name) const override { return in_drive().exists(name); }
  std::uint64_t length(std::string_view name) const override { return in_drive().length(name); }
  Status remove(std::string_view name) override { return in_drive().remove(name); }

  Status open(std::string_view name, int record_length, std::unique_ptr<DriveFile>* file) override {
    Directory volume = in_drive();
    if (Status s = make_directory(volume.root()); !s.is_ok()) return s;
    RecordFile opened;
    if (Status s = volume.open(name, record_length, opened); !s.is_ok()) return s;
    *file = std::make_unique<DirectoryDriveFile>(std::move(opened));
    return Status::ok();
  }

  std::optional<std::uint64_t> space_left() const override {
    return dir_.files().space_left(in_drive().root());
  }

 private:
  Directory in_drive() const {
    return removable_ ? dir_ : dir_.at(dir_.root() / std::to_string(volume()));
  }

  Status make_directory(const std::filesystem::path& dir) const {
    return dir_.files().create_directories(dir);
  }

  Directory dir_;
  bool removable_;
  std::optional<int> in_drive_;  // the volume put in during this run
};

}  // namespace

bool diskette_would_be(const FileSystem& files, const std::filesystem::path& drive_dir,
                       bool removable, const std::filesystem::path& dir) {
  if (removable) return files.same_place(drive_dir, dir);
  std::filesystem::path normal = dir.lexically_normal();
  if (normal.filename().empty()) normal = normal.parent_path();  // "a/1/" is "a/1"
  const std::string name = normal.filename().string();
  int n = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  // A volume's directory is its number as written, with no leading zeros.
  if (ec != std::errc() || end != name.data() + name.size() || n < 1 || n > kHighestVolume ||
      std::to_string(n) != name) {
    return false;
  }
  const std::filesystem::path parent = normal.parent_path();
  return files.same_place(drive_dir, parent.empty() ? std::filesystem::path(".") : parent);
}

std::unique_ptr<Drive> make_directory_drive(char letter, std::filesystem::path dir, bool removable,
                                            FileSystem& files) {
  return std::make_unique<DirectoryDrive>(letter, Directory(files, std::move(dir)), removable);
}

}  // namespace firelog
