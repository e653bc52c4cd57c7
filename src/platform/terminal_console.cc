#include "platform/terminal_console.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/paced_console.h"
#include "platform/screen_cells.h"

// The curses macros (move, clear, erase ...) would collide with the names of
// the Console interface; the functions they stand for are used instead.
#define NCURSES_NOMACROS
#include <curses.h>

namespace firelog {
namespace {

// The signals after which the terminal must not be left in raw mode: the
// crash signals and the ones that end a program from outside. ncurses by
// itself looks after SIGINT and SIGTERM only.
constexpr std::array<int, 9> kRescuedSignals = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL, SIGABRT,
                                                SIGHUP,  SIGTERM, SIGINT, SIGQUIT};

// A terminal that has gone away answers every read at once with a failure;
// a person at a working terminal never causes this many in a row.
constexpr int kReadFailuresBeforeLost = 16;

// What Ctrl-C delivers in raw mode.
constexpr int kCtrlC = 0x03;

constexpr short kPairNormal = 1;  // white on black
constexpr short kPairHidden = 2;  // black on black

// The one file-wide mutable object of the platform layer, kept against the
// rule of no mutable globals because a signal handler can reach nothing
// else. It holds what the handler needs to give the terminal back: the
// terminal modes saved before ncurses changed them and the bytes that reset
// the display, both captured once when the console opens and before the
// handlers go in. `armed` is true only while a terminal console is open;
// opening and closing the console are the only writers.
struct TerminalRescue {
  volatile std::sig_atomic_t armed = 0;
  bool exit_hook_registered = false;
  termios modes{};
  std::array<char, 512> reset{};
  size_t reset_length = 0;
  // The dispositions found at start-up, put back when the console closes.
  std::array<struct sigaction, kRescuedSignals.size()> original{};
};

TerminalRescue terminal_rescue;

// Async-signal-safe only: this runs from a signal handler, perhaps in the
// middle of ncurses or of malloc.
void give_terminal_back() {
  if (!terminal_rescue.armed) return;
  terminal_rescue.armed = 0;
  int saved_errno = errno;
  tcsetattr(STDIN_FILENO, TCSANOW, &terminal_rescue.modes);
  size_t done = 0;
  while (done < terminal_rescue.reset_length) {
    ssize_t n = ::write(STDOUT_FILENO, terminal_rescue.reset.data() + done,
                        terminal_rescue.reset_length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  errno = saved_errno;
}

// The handler is installed with SA_RESETHAND, so the signal raised again is
// taken by its default action as soon as the handler returns.
void rescue_and_reraise(int signal_number) {
  give_terminal_back();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void rescue_at_exit() { give_terminal_back(); }

// A terminfo string as plain bytes: the padding delays ("$<5>") that only
// tputs understands are left out.
std::string terminfo_bytes(const char* capability) {
  char* value = tigetstr(capability);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  std::string out;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// Normal attributes, visible cursor, cursor keys back to normal mode, and
// the terminal's own screen again.
void capture_reset_sequence() {
  std::string bytes = terminfo_bytes("sgr0") + terminfo_bytes("cnorm") + terminfo_bytes("rmkx");
  std::string leave_screen = terminfo_bytes("rmcup");
  bytes += leave_screen.empty() ? "\r\n" : leave_screen;
  size_t length = std::min(bytes.size(), terminal_rescue.reset.size());
  std::memcpy(terminal_rescue.reset.data(), bytes.data(), length);
  terminal_rescue.reset_length = length;
}

void install_rescue_handlers() {
  struct sigaction action {};
  action.sa_handler = rescue_and_reraise;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < kRescuedSignals.size(); ++i) {
    // A signal ignored when the suite started (nohup) stays ignored.
    if (terminal_rescue.original[i].sa_handler == SIG_IGN) continue;
    sigaction(kRescuedSignals[i], &action, nullptr);
  }
}

void restore_original_handlers() {
  for (size_t i = 0; i < kRescuedSignals.size(); ++i) {
    sigaction(kRescuedSignals[i], &terminal_rescue.original[i], nullptr);
  }
}

// `text` in lines of at most `width` characters, broken between words where
// a word fits on a line.
std::vector<std::string> wrap_words(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    while (line.size() > width) {
      lines.push_back(line.substr(0, width));
      line.erase(0, width);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// The screen is brought up to date while a program works as PacedConsole
// says, and always before a key is waited for.
class TerminalConsole : public PacedConsole {
 public:
  explicit TerminalConsole(SCREEN* screen);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void clear() override;
  void move(int row, int column) override { cells_.move(row, column); }
  void show_cursor(bool visible) override { cells_.show_cursor(visible); }
  std::string text_at(int row, int column, int length) const override {
    return cells_.text(row, column, length);
  }

 protected:
  void put(std::string_view text, Attr attr) override;
  void refresh() override;
  Key wait_for_key() override;

 private:
  bool terminal_fits() const;
  chtype look(Attr attr) const;
  void draw_cell(int row, int column);
  // Paints the whole terminal afresh: the screen from the shadow, or the
  // notice when the terminal is too small.
  void repaint();
  void place_cursor();

  SCREEN* screen_;
  bool colours_ = false;
  bool fits_ = false;
  // What the programs have written: kept so that the screen can be painted
  // again after the terminal was too small or changed its size.
  ScreenCells cells_;
};

TerminalConsole::TerminalConsole(SCREEN* screen) : screen_(screen) {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(25);
  if (has_colors()) {
    start_color();
    init_pair(kPairNormal, COLOR_WHITE, COLOR_BLACK);
    init_pair(kPairHidden, COLOR_BLACK, COLOR_BLACK);
    wbkgdset(stdscr, COLOR_PAIR(kPairNormal));
    colours_ = true;
  }
  repaint();
  place_cursor();
  wrefresh(stdscr);
}

TerminalConsole::~TerminalConsole() {
  terminal_rescue.armed = 0;
  restore_original_handlers();
  endwin();
  delscreen(screen_);
}

bool TerminalConsole::terminal_fits() const {
  return getmaxy(stdscr) >= kScreenRows && getmaxx(stdscr) >= kScreenColumns;
}

chtype TerminalConsole::look(Attr attr) const {
  switch (attr) {
    case Attr::kNormal:
      return colours_ ? COLOR_PAIR(kPairNormal) : A_NORMAL;
    case Attr::kHidden:
      return colours_ ? COLOR_PAIR(kPairHidden) : A_NORMAL;
    case Attr::kReverseBlink:
      return (colours_ ? COLOR_PAIR(kPairNormal) : A_NORMAL) | A_REVERSE | A_BLINK;
  }
  return A_NORMAL;
}

void TerminalConsole::draw_cell(int row, int column) {
  const ScreenCells::Cell& cell = cells_.at(row, column);
  // Hidden text goes to the terminal as blanks, so that nothing (not even a
  // copy of the terminal's contents) can show it; control characters and
  // bytes beyond 7Eh have no glyph here and show as blanks too.
  unsigned char c = static_cast<unsigned char>(cell.ch);
  chtype glyph = (cell.attr == Attr::kHidden || c < 0x20 || c > 0x7E) ? ' ' : c;
  mvwaddch(stdscr, row - 1, column - 1, glyph | look(cell.attr));
}

void TerminalConsole::repaint() {
  fits_ = terminal_fits();
  werase(stdscr);
  if (fits_) {
    for (int r = 1; r <= kScreenRows; ++r) {
      for (int c = 1; c <= kScreenColumns; ++c) draw_cell(r, c);
    }
    return;
  }
  int width = getmaxx(stdscr);
  int height = getmaxy(stdscr);
  std::string notice = "firelog needs a terminal of at least 80 columns by 25 rows; this one is " +
                       std::to_string(width) + " columns by " + std::to_string(height) +
                       " rows. Make it larger to go on where you were, or press Ctrl-C to leave"
                       " (what is not saved is lost, as when the terminal is closed).";
  std::vector<std::string> lines = wrap_words(notice, static_cast<size_t>(std::max(width, 1)));
  for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(height); ++i) {
    mvwaddnstr(stdscr, static_cast<int>(i), 0, lines[i].c_str(), width);
  }
}

void TerminalConsole::place_cursor() {
  if (!fits_) {
    curs_set(0);
    return;
  }
  curs_set(cells_.cursor_visible() ? 1 : 0);
  wmove(stdscr, cells_.row() - 1, std::min(cells_.column(), kScreenColumns) - 1);
}

void TerminalConsole::clear() {
  cells_.clear();
  if (fits_) werase(stdscr);
}

void TerminalConsole::put(std::string_view text, Attr attr) {
  const int row = cells_.row();
  const int from = cells_.column();
  const int written = cells_.write(text, attr);
  if (!fits_) return;
  for (int column = from; column < from + written; ++column) draw_cell(row, column);
}

void TerminalConsole::refresh() {
  place_cursor();
  wrefresh(stdscr);
}

Key TerminalConsole::wait_for_key() {
  waiting_for_key();
  int failures = 0;
  for (;;) {
    place_cursor();
    int code = wgetch(stdscr);  // refreshes the screen first
    if (code == ERR) {
      if (++failures >= kReadFailuresBeforeLost) throw TerminalLost{};
      continue;
    }
    failures = 0;
    if (code == KEY_RESIZE) {
      repaint();
      continue;
    }
    // Keys typed while the screen cannot be seen are dropped, but for Ctrl-C,
    // which the notice offers as the way out.
    if (!fits_) {
      if (code == kCtrlC) throw TerminalLeft{};
      continue;
    }
    if (std::optional<Key> key = translate_terminal_key(code, function_keys())) {
      return as_delivered(*key);
    }
  }
}

}  // namespace

std::optional<Key> translate_terminal_key(int code, std::string_view function_keys) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) {
    return Key::character(function_key_character(function_keys, code - KEY_F(1) + 1));
  }
  switch (code) {
    case KEY_UP:
      return Key::extended_key(kKeyUp);
    case KEY_DOWN:
      return Key::extended_key(kKeyDown);
    case KEY_LEFT:
      return Key::extended_key(kKeyLeft);
    case KEY_RIGHT:
      return Key::extended_key(kKeyRight);
    case KEY_HOME:
    case KEY_A1:    // Home on the keypad
    case KEY_FIND:  // Home where the terminal sends the editing-pad code
      return Key::extended_key(kKeyHome);
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return Key::extended_key(kKeyEnd);
    case KEY_PPAGE:
    case KEY_A3:
      return Key::extended_key(kKeyPgUp);
    case KEY_NPAGE:
    case KEY_C3:
      return Key::extended_key(kKeyPgDn);
    case KEY_IC:
      return Key::extended_key(kKeyIns);
    case KEY_DC:
      return Key::extended_key(kKeyDel);
    case KEY_ENTER:
    case '\r':
    case '\n':
      return Key::character(kEnter);
    case KEY_BACKSPACE:
    case 0x7F:
    case 0x08:
      return Key::character(kBackspace);
    default:
      break;
  }
  // 00h would read as the first half of an extended key; it has no use.
  if (code >= 0x01 && code <= 0x7F) return Key::character(static_cast<char>(code));
  return std::nullopt;
}

std::unique_ptr<Console> open_terminal_console(std::string& error) {
  if (terminal_rescue.armed) {
    error = "the terminal is already in use";
    return nullptr;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error =
        "standard input and output must be a terminal (give the keys with --type or --keys to run "
        "without one)";
    return nullptr;
  }
  if (tcgetattr(STDIN_FILENO, &terminal_rescue.modes) != 0) {
    error = std::string("cannot read the terminal settings: ") + std::strerror(errno);
    return nullptr;
  }
  for (size_t i = 0; i < kRescuedSignals.size(); ++i) {
    sigaction(kRescuedSignals[i], nullptr, &terminal_rescue.original[i]);
  }
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    const char* type = std::getenv("TERM");
    error = "cannot use the terminal type \"" + std::string(type ? type : "") +
            "\" (is TERM set to a terminal this machine knows?)";
    return nullptr;
  }
  set_term(screen);
  capture_reset_sequence();
  terminal_rescue.armed = 1;
  install_rescue_handlers();
  if (!terminal_rescue.exit_hook_registered) {
    terminal_rescue.exit_hook_registered = std::atexit(rescue_at_exit) == 0;
  }
  return std::make_unique<TerminalConsole>(screen);
}

}  // namespace firelog
