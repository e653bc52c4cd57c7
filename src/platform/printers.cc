#include "platform/printers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/pdf_document.h"

namespace firelog {
namespace {

constexpr std::string_view kDestinations =
    "file:PATH, dir:PATH, lp, lp:QUEUE or pdf:PATH (a bare PATH is file:PATH)";

// "20261224-063012-LOGPRINT": when the printout began and which program
// printed it, so that the names sort in the order the printouts were made.
std::string printout_name(const Clock& clock, std::string_view program) {
  ClockReading t = clock.now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return std::string(stamp) + "-" + std::string(program.empty() ? "FIRELOG" : program);
}

// `stem` + `extension` in `dir`, or with "-2", "-3", ... after the stem when
// that is taken: a printout never replaces another.
std::filesystem::path unused_name(const FileSystem& files, const std::filesystem::path& dir,
                                  const std::string& stem, const std::string& extension) {
  std::filesystem::path path = dir / (stem + extension);
  for (int n = 2; files.exists(path); ++n) {
    path = dir / (stem + "-" + std::to_string(n) + extension);
  }
  return path;
}

// Where a printout's name stands in the order the printouts were made: its
// name without the number unused_name added, then that number (1 for none),
// so that "...-LOGPRINT.txt" comes before "...-LOGPRINT-2.txt".
std::pair<std::string, long> made_order(const std::string& name) {
  std::string stem = std::filesystem::path(name).stem().string();
  size_t dash = stem.rfind('-');
  if (dash != std::string::npos && dash + 1 < stem.size() && dash + 7 > stem.size() &&
      stem.find_first_not_of("0123456789", dash + 1) == std::string::npos) {
    return {stem.substr(0, dash), std::stol(stem.substr(dash + 1))};
  }
  return {stem, 1};
}

// The spool folder of the data directory, refused where a link stands in
// its place: it would lead the printouts elsewhere.
Status own_folder(const FileSystem& files, const std::filesystem::path& dir) {
  if (files.kind_of(dir) == PathKind::kLink) {
    return Status::io_error("cannot use the spool folder " + dir.string() +
                            ": Is a link, which firelog does not follow");
  }
  return Status::ok();
}

Status make_folder(FileSystem& files, const std::filesystem::path& dir, std::string_view what) {
  if (Status s = files.create_directories(dir); !s.is_ok()) {
    return Status::io_error("cannot make the " + std::string(what) + " " + dir.string() + ": " +
                            reason_of(s));
  }
  return Status::ok();
}

// file:PATH for print-spool: each printout appended to the printer file.
class FileOutlet : public PrintoutOutlet {
 public:
  FileOutlet(FileSystem& files, std::filesystem::path path)
      : files_(files), path_(std::move(path)) {}
  Status send(const Printout& printout) override {
    if (Status s = files_.append_output(path_, printout.text); !s.is_ok()) {
      return Status::io_error("cannot write printer file " + path_.string() + ": " + reason_of(s));
    }
    return Status::ok();
  }

 private:
  FileSystem& files_;
  std::filesystem::path path_;
};

// dir:PATH, and pdf:PATH: each printout a file of its own.
class FolderOutlet : public PrintoutOutlet {
 public:
  // Printouts as text files named after them in `dir` (pdf: as PDFs), or,
  // given `file`, as that file in `dir` and those numbered after it.
  FolderOutlet(FileSystem& files, std::filesystem::path dir, bool pdf,
               std::optional<std::string> file = std::nullopt)
      : files_(files), dir_(std::move(dir)), pdf_(pdf), file_(std::move(file)) {}

  Status check() override {
    if (!file_) return make_folder(files_, dir_, "printout folder");
    if (files_.is_directory(dir_.empty() ? "." : dir_)) return Status::ok();
    return Status::not_found("no folder " + dir_.string() + " for the PDF " + *file_);
  }

  Status send(const Printout& printout) override {
    if (!file_) {
      if (Status s = make_folder(files_, dir_, "printout folder"); !s.is_ok()) return s;
    }
    // A printout too long for one PDF is several, numbered on as printouts
    // are.
    std::vector<std::string> files;
    if (pdf_) {
      if (Status s = pdfs_of_text(printout.text, files); !s.is_ok()) return s;
    } else {
      files.push_back(printout.text);
    }
    for (const std::string& bytes : files) {
      std::filesystem::path path =
          file_ ? unused_name(files_, dir_, std::filesystem::path(*file_).stem().string(),
                              std::filesystem::path(*file_).extension().string())
                : unused_name(files_, dir_, printout.name, pdf_ ? ".pdf" : ".txt");
      if (Status s = files_.write_whole(path, bytes); !s.is_ok()) {
        return Status::io_error("cannot write printout " + path.string() + ": " + reason_of(s));
      }
    }
    return Status::ok();
  }

 private:
  FileSystem& files_;
  std::filesystem::path dir_;
  bool pdf_;
  std::optional<std::string> file_;
};

// lp and lp:QUEUE: each printout one job of the print spooler, as plain text.
class LpOutlet : public PrintoutOutlet {
 public:
  LpOutlet(Commands& commands, std::optional<std::string> queue)
      : commands_(commands), queue_(std::move(queue)) {}
  Status send(const Printout& printout) override {
    std::vector<std::string> argv{"lp"};
    if (queue_) argv.insert(argv.end(), {"-d", *queue_});
    argv.insert(argv.end(), {"-o", "document-format=text/plain", "-t", printout.name});
    return commands_.run(argv, printout.text);
  }

 private:
  Commands& commands_;
  std::optional<std::string> queue_;
};

// A print queue's name as the print spooler takes it: printable, without
// blanks, "/" or "#", and not read as an option.
bool valid_queue(std::string_view queue) {
  if (queue.empty() || queue.size() > 127 || queue.front() == '-') return false;
  for (char c : queue) {
    if (c <= ' ' || c > '~' || c == '/' || c == '#') return false;
  }
  return true;
}

// Whether `path` names a PDF file rather than a folder: it ends in ".pdf".
bool is_pdf_name(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".pdf";
}

// The printer of whole printouts: each program run's printout is spooled as
// it is printed and sent when the run ends.
class SpoolingPrinter : public BufferedPrinter {
 public:
  SpoolingPrinter(const PrinterPlaces& places, std::unique_ptr<PrintoutOutlet> outlet)
      : places_(places), outlet_(std::move(outlet)) {}

  Status check() override { return outlet_->check(); }
  void begin_run(std::string_view program) override { program_ = program; }

  // A spool file that cannot be written whole is kept as far as it was
  // written rather than sent cut short.
  Status end_run() override {
    if (!spooled_) return Status::ok();
    Status sent = close_output();
    std::filesystem::path path = *std::exchange(spooled_, std::nullopt);
    Printout printout{path.stem().string(), {}};
    if (sent.is_ok()) sent = places_.files.read_whole(path, printout.text);
    if (sent.is_ok()) sent = outlet_->send(printout);
    if (sent.is_ok()) sent = places_.files.remove(path);
    kept_ = sent.is_ok() ? std::nullopt : std::optional(path);
    return sent;
  }
  std::optional<std::filesystem::path> kept() const override { return kept_; }

 protected:
  Status open_output(std::unique_ptr<OpenFile>& file) override {
    const std::filesystem::path dir = places_.data / kSpoolFolder;
    if (Status s = own_folder(places_.files, dir); !s.is_ok()) return s;
    if (Status s = make_folder(places_.files, dir, "spool folder"); !s.is_ok()) return s;
    std::filesystem::path path =
        unused_name(places_.files, dir, printout_name(places_.clock, program_), ".txt");
    if (Status s = places_.files.open(path, file); !s.is_ok()) {
      return Status::io_error("cannot open spool file " + path.string() + ": " + reason_of(s));
    }
    spooled_ = path;
    return Status::ok();
  }

  std::string output_name() const override { return "spool file " + spooled_->string(); }

 private:
  PrinterPlaces places_;
  std::unique_ptr<PrintoutOutlet> outlet_;
  std::string program_;
  std::optional<std::filesystem::path> spooled_;  // this run's printout so far
  std::optional<std::filesystem::path> kept_;     // the last run's, not sent
};

// A destination taken apart: its kind and what follows the colon.
struct Destination {
  std::string kind;  // "file", "dir", "lp", "pdf"
  std::string rest;
};

Status parse_destination(std::string_view text, Destination& d) {
  if (text == "lp") {
    d = {"lp", ""};
    return Status::ok();
  }
  size_t colon = text.find(':');
  std::string_view kind = colon == std::string_view::npos ? "" : text.substr(0, colon);
  const bool word = !kind.empty() &&
                    kind.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string_view::npos;
  if (!word) {
    if (text.empty())
      return Status::invalid("no printer named; the printer is " + std::string(kDestinations));
    d = {"file", std::string(text)};
    return Status::ok();
  }
  d = {std::string(kind), std::string(text.substr(colon + 1))};
  if (d.kind != "file" && d.kind != "dir" && d.kind != "lp" && d.kind != "pdf") {
    return Status::invalid("no printer \"" + std::string(text) + "\"; the printer is " +
                           std::string(kDestinations));
  }
  if (d.rest.empty()) {
    return Status::invalid("the printer " + d.kind + ": needs " +
                           (d.kind == "lp" ? "a queue name" : "a path"));
  }
  if (d.kind == "lp" && !valid_queue(d.rest)) {
    return Status::invalid("\"" + d.rest + "\" is no print queue name");
  }
  return Status::ok();
}

}  // namespace

Status make_outlet(std::string_view destination, const PrinterPlaces& places,
                   std::unique_ptr<PrintoutOutlet>& outlet) {
  Destination d;
  if (Status s = parse_destination(destination, d); !s.is_ok()) return s;
  std::filesystem::path path(d.rest);
  if (d.kind == "file") {
    outlet = std::make_unique<FileOutlet>(places.files, path);
  } else if (d.kind == "dir") {
    outlet = std::make_unique<FolderOutlet>(places.files, path, false);
  } else if (d.kind == "pdf" && is_pdf_name(path)) {
    outlet = std::make_unique<FolderOutlet>(places.files, path.parent_path(), true,
                                            path.filename().string());
  } else if (d.kind == "pdf") {
    outlet = std::make_unique<FolderOutlet>(places.files, path, true);
  } else {
    outlet = std::make_unique<LpOutlet>(places.commands,
                                        d.rest.empty() ? std::nullopt : std::optional(d.rest));
  }
  return Status::ok();
}

Status make_printer(std::string_view destination, const PrinterPlaces& places,
                    std::unique_ptr<Printer>& printer) {
  Destination d;
  if (Status s = parse_destination(destination, d); !s.is_ok()) return s;
  if (d.kind == "file") {
    printer = std::make_unique<FilePrinter>(places.files, d.rest);
    return Status::ok();
  }
  std::unique_ptr<PrintoutOutlet> outlet;
  if (Status s = make_outlet(destination, places, outlet); !s.is_ok()) return s;
  printer = std::make_unique<SpoolingPrinter>(places, std::move(outlet));
  return Status::ok();
}

Status send_spooled_printouts(const PrinterPlaces& places, PrintoutOutlet& outlet,
                              std::ostream& out) {
  const std::filesystem::path dir = places.data / kSpoolFolder;
  if (Status s = own_folder(places.files, dir); !s.is_ok()) return s;
  std::vector<std::string> names;
  if (places.files.is_directory(dir)) {
    if (Status s = places.files.list(dir, names); !s.is_ok()) return s;
  }
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return made_order(a) < made_order(b);
  });
  for (const std::string& name : names) {
    std::filesystem::path path = dir / name;
    Printout printout{path.stem().string(), {}};
    Status sent = places.files.read_whole(path, printout.text);
    if (sent.is_ok()) sent = outlet.send(printout);
    if (sent.is_ok()) sent = places.files.remove(path);
    if (!sent.is_ok()) {
      return Status::io_error("printout " + name + " not sent, still kept: " + sent.message());
    }
    out << "sent " << name << "\n";
  }
  return Status::ok();
}

}  // namespace firelog
