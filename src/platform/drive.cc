#include "platform/drive.h"

#include <sys/statvfs.h>

#include <charconv>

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
  bool read(std::int64_t r, std::string& out) const override { return file_.read(r, out); }
  Status write(std::int64_t r, std::string_view bytes) override { return file_.write(r, bytes); }

 private:
  RecordFile file_;
};

class DirectoryDrive : public Drive {
 public:
  DirectoryDrive(char letter, std::filesystem::path dir, bool removable)
      : Drive(letter), dir_(std::move(dir)), removable_(removable) {}

  int volume() const override {
    if (removable_) return 0;
    std::string text;
    if (!Directory(dir_).read_whole(kInDriveFile, text).is_ok()) return 1;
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
    if (Status s = make_directory(dir_); !s.is_ok()) return s;
    return Directory(dir_).write_all(kInDriveFile, std::to_string(n) + "\n");
  }

  std::string describe() const override {
    std::string out = std::string("DRIVE ") + letter() + ": ";
    return removable_ ? out + dir_.string() : out + "VOLUME " + std::to_string(volume());
  }

  bool exists(std::string_view name) const override { return in_drive().exists(name); }
  std::uint64_t length(std::string_view name) const override { return in_drive().length(name); }
  Status remove(std::string_view name) override { return in_drive().remove(name); }

  Status open(std::string_view name, int record_length, std::unique_ptr<DriveFile>* file) override {
    Directory volume = in_drive();
    if (Status s = make_directory(volume.root()); !s.is_ok()) return s;
    RecordFile opened;
    if (Status s = opened.open(volume.path(name), record_length); !s.is_ok()) return s;
    *file = std::make_unique<DirectoryDriveFile>(std::move(opened));
    return Status::ok();
  }

  std::optional<std::uint64_t> space_left() const override {
    // The volume folder may not be there yet; the disk it will be on is.
    std::filesystem::path probe = in_drive().root();
    std::error_code ec;
    while (!probe.empty() && !std::filesystem::exists(probe, ec)) probe = probe.parent_path();
    struct statvfs st;
    if (probe.empty() || ::statvfs(probe.c_str(), &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
  }

 private:
  Directory in_drive() const {
    return Directory(removable_ ? dir_ : dir_ / std::to_string(volume()));
  }

  static Status make_directory(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
      return Status::io_error("cannot make the directory " + dir.string() + ": " + ec.message());
    return Status::ok();
  }

  std::filesystem::path dir_;
  bool removable_;
};

}  // namespace

std::unique_ptr<Drive> make_directory_drive(char letter, std::filesystem::path dir,
                                            bool removable) {
  return std::make_unique<DirectoryDrive>(letter, std::move(dir), removable);
}

}  // namespace firelog
