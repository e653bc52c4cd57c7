/*
 * Builds the fixtures of the scenario tests and runs the suite in-process on them. The byte
 * helpers lay out records at 1-based positions and report a piece that does not fit as a test
 * failure, mostly without ending the test. A run parses the key script, puts a recording console
 * and a file printer into a Machine, launches the first program, then reads the chain log and
 * screen dumps back from the data directory into a RunResult.
 */
#include "support/scenario.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "app/launcher.h"
#include "platform/machine.h"
#include "platform/mem_file_system.h"
#include "platform/printer.h"

namespace firelog::testing {
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "firelog-test-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern and returns a pointer into that same string, so the
  // name is copied to path_ before pattern goes.
  char* made = ::mkdtemp(pattern.data());
  if (!made) std::abort();
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form reports a failed removal without throwing, which a destructor must not do.
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(std::string_view name) const { return get(name).value_or(""); }

std::optional<std::string> TempDir::get(std::string_view name) const {
  return read_file(path_ / name);
}

std::optional<std::string> TempDir::read_file(const std::filesystem::path& path) {
  // A directory of that name counts as absent: on some systems an ifstream opens one without an
  // error.
  if (!std::filesystem::is_regular_file(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::exists(std::string_view name) const { return std::filesystem::exists(path_ / name); }

RecordBytes& RecordBytes::put(int position, std::string_view text) {
  // A text may end exactly on the last byte: in a record of 10, two bytes fit at position 9 but
  // not at 10. On a misfit the record stays as it was and the chain of puts goes on.
  if (position < 1 || position - 1 + text.size() > bytes_.size()) {
    ADD_FAILURE() << "field at " << position << " of width " << text.size()
                  << " does not fit a record of " << bytes_.size();
    return *this;
  }
  bytes_.replace(position - 1, text.size(), text);
  return *this;
}

std::string record_of(int length, std::initializer_list<Put> puts) {
  std::string record(static_cast<size_t>(length), ' ');
  // A map of the record in which '.' is a free byte and '#' a taken one. The record itself cannot
  // tell, since a piece may hold blanks.
  std::string placed(static_cast<size_t>(length), '.');
  for (const Put& put : puts) {
    size_t start = static_cast<size_t>(put.position - 1);
    // The test for position < 1 comes first because start has already wrapped to a huge value for
    // position 0.
    if (put.position < 1 || start + put.bytes.size() > record.size()) {
      ADD_FAILURE() << "piece at " << put.position << " runs past the record";
      continue;
    }
    // An overlapping piece fails the test but is still written, over the earlier one.
    if (placed.compare(start, put.bytes.size(), std::string(put.bytes.size(), '.')) != 0) {
      ADD_FAILURE() << "piece at " << put.position << " overlaps another";
    }
    record.replace(start, put.bytes.size(), put.bytes);
    placed.replace(start, put.bytes.size(), std::string(put.bytes.size(), '#'));
  }
  return record;
}

std::string concat(const std::vector<std::string>& records) {
  std::string out;
  for (const std::string& r : records) out += r;
  return out;
}

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

std::string records(std::initializer_list<std::string_view> pieces, size_t length) {
  std::string out;
  for (std::string_view piece : pieces) {
    EXPECT_EQ(piece.size(), length) << "fixture piece of wrong length: [" << piece << "]";
    out += piece;
  }
  return out;
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string field_of(const std::string& file, int record_length, int r, int position, int width) {
  // With records of 4 bytes, record 2 and position 2 give 1 * 4 + 1 = 5, the sixth byte of the
  // file.
  size_t start = static_cast<size_t>(r - 1) * record_length + (position - 1);
  // substr throws when its start lies past the end, so a missing record gives an empty string
  // instead. A field cut off by the end of the file comes back shorter than width.
  if (start >= file.size()) return std::string();
  return file.substr(start, width);
}

std::string index_entry(std::string_view key, int record_number) {
  std::ostringstream digits;
  // The width is a minimum: 7 becomes 000007, but a number above 999999 would take more digits and
  // lengthen the entry.
  digits.width(6);
  digits.fill('0');
  digits << record_number;
  return std::string(key) + digits.str() + "  ";
}

std::string index_entries(const std::vector<std::pair<std::string, int>>& entries) {
  std::string out;
  for (const auto& [key, number] : entries) out += index_entry(key, number);
  return out;
}

std::string mbf4(float value) {
  // Worked out here, not by the codec under test: a whole number n with
  // 2^(e-1) <= n < 2^e has the exponent byte 128 + e and the mantissa n
  // shifted up to 24 bits, whose top bit is replaced by the sign (0).
  std::string out(4, '\0');
  auto n = static_cast<std::uint32_t>(value);
  // Zero has no top bit to normalize and is held as four zero bytes. A fraction also ends here,
  // with a failure; 0.5 truncates to n = 0, hence the second look at value.
  if (n == 0 || value != static_cast<float>(n)) {
    if (n != 0 || value != 0) ADD_FAILURE() << "mbf4 takes whole numbers of 0 or more";
    return out;
  }
  int e = 0;
  while ((n >> e) != 0) ++e;
  // For 24, e is 5 and m is 24 << 19 = C00000 hex. The low bytes are 00 00, the top byte C0 loses
  // its high bit and becomes 40, and the exponent is 128 + 5 = 85 hex. Above 24 bits the right
  // shift loses nothing, because a float that large has only zeros there.
  std::uint32_t m = e <= 24 ? n << (24 - e) : n >> (e - 24);
  out[0] = static_cast<char>(m & 0xFF);
  out[1] = static_cast<char>((m >> 8) & 0xFF);
  out[2] = static_cast<char>((m >> 16) & 0x7F);
  out[3] = static_cast<char>(128 + e);
  return out;
}

std::string sort_request(std::string_view next, char point, std::string_view file, float length) {
  return RecordBytes(50)
      .put(1, next)
      .put(11, std::string(1, point))
      .put(12, file)
      .put(26, mbf4(length))
      .str();
}

std::string control_record(const std::vector<float>& counters) {
  std::string out;
  // Missing counters are written as 0 and those after the tenth are ignored, so the record is 40 +
  // 35 = 75 bytes whatever the list holds.
  for (int i = 0; i < 10; ++i) out += mbf4(i < static_cast<int>(counters.size()) ? counters[i] : 0);
  return out + std::string(35, ' ');
}

std::string control_record(const std::vector<float>& counters, std::string_view tail) {
  std::string record = control_record(counters);
  // Index 40 is position 41, just after the ten reals. A tail of up to 35 bytes keeps the record
  // at 75; a longer one would lengthen it.
  record.replace(40, tail.size(), tail);
  return record;
}

std::string screen_row(std::initializer_list<At> texts) {
  std::string row(kScreenColumns, ' ');
  for (const At& at : texts) {
    if (at.column < 1 || at.column - 1 + at.text.size() > row.size()) {
      ADD_FAILURE() << "text at column " << at.column << " runs past column " << kScreenColumns
                    << ": [" << at.text << "]";
      continue;
    }
    row.replace(static_cast<size_t>(at.column - 1), at.text.size(), at.text);
  }
  return row;
}

void expect_please_wait_screen(const VirtualConsole& screen) {
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(screen.row_text(row), row == 12 ? screen_row({{36, "PLEASE WAIT"}}) : screen_row({}))
        << "row " << row;
  }
}

void expect_no_work_files(const TempDir& dir) {
  for (const auto& file : std::filesystem::directory_iterator(dir.path())) {
    std::string name = file.path().filename().string();
    EXPECT_FALSE(name.ends_with(".TMP")) << name << " left behind";
    EXPECT_NE(name, "KZSORTK.DAT") << "sort request left behind";
  }
}

std::map<std::string, std::string> files_in(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    // Folders get no entry of their own, so an empty folder does not show in the map.
    if (!entry.is_regular_file()) continue;
    const std::filesystem::path name = entry.path().lexically_relative(dir.path());
    files[name.string()] = TempDir::read_file(entry.path()).value_or("");
  }
  return files;
}

std::vector<ScriptStep> key_steps(std::string_view keys) {
  KeyScriptResult parsed = parse_key_script(keys);
  if (!parsed.error.empty()) ADD_FAILURE() << "bad key script [" << keys << "]: " << parsed.error;
  return std::move(parsed.steps);
}

namespace {

// The virtual screen, keeping every text written to it in order, so that
// what stood on the screen only between two keys can be looked at too.
class TranscribingConsole : public VirtualConsole {
 public:
  TranscribingConsole(std::vector<ScriptStep> steps, std::string& transcript)
      : VirtualConsole(std::move(steps)), transcript_(transcript) {}
  void write(std::string_view text, Attr attr = Attr::kNormal) override {
    // Recorded before the base class draws it, so text that is overwritten or cleared later is
    // still in the transcript.
    transcript_.append(text);
    transcript_ += '\n';
    VirtualConsole::write(text, attr);
  }

 private:
  // Not owned: the string must outlive every write to this console.
  std::string& transcript_;
};

}  // namespace

RunResult run_keys(const TempDir& data, std::string_view first_program, std::string_view keys) {
  return run_keys(data.dir(), first_program, keys);
}

RunResult run_keys(const TempDir& data, std::string_view first_program, std::string_view keys,
                   const std::function<void(Machine&)>& prepare) {
  return run_keys(data.dir(), first_program, keys, system_clock(), prepare);
}

RunResult run_keys(const Directory& data, std::string_view first_program, std::string_view keys,
                   const Clock& clock, const std::function<void(Machine&)>& prepare) {
  RunResult result;
  KeyScriptResult parsed = parse_key_script(keys);
  if (!parsed.error.empty()) {
    ADD_FAILURE() << "bad key script: " << parsed.error;
    return result;
  }
  // Held on the heap so that the console's reference stays good when the RunResult is moved to the
  // caller.
  result.transcript = std::make_unique<std::string>();
  result.screen =
      std::make_unique<TranscribingConsole>(std::move(parsed.steps), *result.transcript);
  FilePrinter printer(data.files(), data.path("PRINTER.TXT"));
  Machine machine(*result.screen, printer, data, clock);
  // The machine is complete but no program has started, so whatever prepare changes is in force
  // from the first one.
  if (prepare) prepare(machine);
  LaunchSettings settings;
  settings.first_program = std::string(first_program);
  constexpr std::string_view kChainLog = ".chain.log";
  constexpr std::string_view kScreens = ".screens.txt";
  // A stopped run leaves both files behind; they are removed so that its lines are not taken for
  // those of this run.
  EXPECT_TRUE(data.remove(kChainLog).is_ok());
  EXPECT_TRUE(data.remove(kScreens).is_ok());
  settings.chain_log = data.path(kChainLog);
  settings.screen = data.path(kScreens);
  std::ostringstream err;
  try {
    result.status = run_suite(machine, settings, result.screen.get(), err);
  } catch (const ProcessStopped&) {
    // The exception skips the assignment, so status keeps its -1.
    result.stopped = true;
  }
  result.error = err.str();
  result.chain = lines_of(data.read_all(kChainLog).value_or(""));
  std::istringstream dumps(data.read_all(kScreens).value_or(""));
  std::string snap;
  int lines = 0;
  for (std::string line; std::getline(dumps, line);) {
    snap += line + "\n";
    if (++lines % (kScreenRows + 1) == 0) {
      result.snaps.push_back(std::exchange(snap, std::string()));
    }
  }
  // Left for a stopped run: its file system takes no more writes.
  if (!result.stopped) {
    EXPECT_TRUE(data.remove(kChainLog).is_ok());
    EXPECT_TRUE(data.remove(kScreens).is_ok());
  }
  // The printer file stays in the directory, where a test can read it again after the run.
  result.printer = data.read_all("PRINTER.TXT").value_or("");
  return result;
}

}  // namespace firelog::testing
