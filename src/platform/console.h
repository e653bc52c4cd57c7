// The text display and keyboard of the workstation: 25 rows by 80 columns,
// one key at a time. Every character the suite shows goes through here.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace firelog {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// Colour attributes the suite writes in.
enum class Attr {
  kNormal,        // white on black
  kHidden,        // black on black: typed characters that must not be seen
  kReverseBlink,  // black on white, blinking: the "INSERT ON" indicator
};

// A key as the keyboard delivers it. An ordinary key is one character; a
// cursor or editing key is two characters, 00h and a code (kKeyUp ...).
struct Key {
  char first = 0;
  char second = 0;

  bool extended() const { return first == '\0'; }
  static Key character(char c) { return Key{c, 0}; }
  static Key extended_key(char code) { return Key{'\0', code}; }
  bool operator==(const Key&) const = default;
};

// Second characters of the extended keys.
inline constexpr char kKeyHome = 'G';
inline constexpr char kKeyUp = 'H';
inline constexpr char kKeyPgUp = 'I';
inline constexpr char kKeyLeft = 'K';
inline constexpr char kKeyRight = 'M';
inline constexpr char kKeyEnd = 'O';
inline constexpr char kKeyDown = 'P';
inline constexpr char kKeyPgDn = 'Q';
inline constexpr char kKeyIns = 'R';
inline constexpr char kKeyDel = 'S';

inline constexpr char kEnter = '\x0D';
inline constexpr char kBackspace = '\x08';
inline constexpr char kTab = '\x09';
inline constexpr char kEscape = '\x1B';

// The suite's own characters for F1..F10: 01h 02h 03h 04h 06h 0Eh 0Fh 11h
// 14h 15h (F5 is 06h, not 05h). Every program programs them at start-up; a
// key not programmed yet delivers its character from here too.
inline constexpr std::string_view kFunctionKeyCharacters =
    "\x01\x02\x03\x04\x06\x0E\x0F\x11\x14\x15";

// The character F`n` (n from 1 to 10) delivers when F1..F10 are programmed
// as `programmed`: its character there, or the suite's own when
// `programmed` does not reach it.
inline char function_key_character(std::string_view programmed, int n) {
  const auto k = static_cast<size_t>(n - 1);
  return k < programmed.size() ? programmed[k] : kFunctionKeyCharacters[k];
}

// Thrown by a console whose key script is used up while a program waits for
// a key; the launcher ends the run with its own exit status.
struct ScriptExhausted {};

// Thrown by a terminal that has gone away (reads failing again and again).
struct TerminalLost {};

// Thrown by a terminal whose user left with Ctrl-C while it was too small
// to show the suite; the run ends as it would had the terminal been closed.
struct TerminalLeft {};

// A letter "a"-"z" as its capital; any other character as it is.
inline char capital_letter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

class Console {
 public:
  virtual ~Console() = default;

  virtual void clear() = 0;
  // Rows and columns count from 1.
  virtual void move(int row, int column) = 0;
  virtual void show_cursor(bool visible) = 0;
  // Writes at the cursor without a line feed; the cursor ends after the
  // text. Text past column 80 is dropped; nothing ever scrolls.
  virtual void write(std::string_view text, Attr attr = Attr::kNormal) = 0;
  // What the screen shows of `length` columns of `row` from `column`, as a
  // person sees it (hidden characters as blanks); the programs read back a
  // field to put it back as it stood.
  virtual std::string text_at(int row, int column, int length) const = 0;
  // Waits for the next key. Function keys arrive as the characters that
  // program_function_keys gave them; letters as capitals unless lower case
  // is let through.
  virtual Key read_key() = 0;
  // Makes what was written visible (a terminal refreshes; others need not).
  virtual void flush() {}
  // True when keys come from a script rather than a person; pauses then
  // do not wait.
  virtual bool headless() const { return false; }
  // Keeps what is on the screen there for a while before the program goes
  // on (a closing remark); a headless run does not wait.
  void pause(std::chrono::milliseconds how_long) {
    flush();
    if (!headless()) std::this_thread::sleep_for(how_long);
  }
  // Told each time the console is about to wait for a key: a session gives
  // up its change lock there, as no program leaves a change half-made while
  // it asks the clerk for a key.
  void on_key_wait(std::function<void()> told) { key_wait_ = std::move(told); }

  // The characters F1..F10 deliver, as programmed at start-up.
  void program_function_keys(const std::string& characters) { function_keys_ = characters; }
  const std::string& function_keys() const { return function_keys_; }

  // The clerks' keyboards sent capitals: letters come as capitals unless
  // lower case is let through (for the free-text fields of those who want
  // it).
  void let_lower_case_through(bool on) { lower_case_ = on; }
  bool lower_case_let_through() const { return lower_case_; }

 protected:
  // Called by read_key before it waits.
  void waiting_for_key() const {
    if (key_wait_) key_wait_();
  }
  // `key` as the keyboard delivers it: a letter "a"-"z" as its capital,
  // unless lower case is let through.
  Key as_delivered(Key key) const {
    if (!lower_case_) key.first = capital_letter(key.first);
    return key;
  }

 private:
  std::string function_keys_;
  bool lower_case_ = false;
  std::function<void()> key_wait_;
};

}  // namespace firelog
