// firelog in a real terminal: an 80x25 tmux pane, keys sent with send-keys,
// the screen read back with capture-pane.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/firelog_process.h"

namespace {

namespace fs = std::filesystem;
using firelog::testing::output_of;

std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

bool tmux_installed() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// One tmux server of its own (its own socket and configuration) with one
// 80x25 pane without a status line, kept after its program ends so that its
// end can be seen. firelog runs under a small shell that notes the terminal
// settings before and after the run, the pid of firelog and its exit
// status, all in a temporary directory, and then waits for a line, so that
// the terminal can be looked at as firelog left it (a dead pane hides its
// cursor).
class TerminalInTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    char name[] = "/tmp/firelog-tmux-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    socket_ = dir_.filename().string();
    std::ofstream(dir_ / "tmux.conf") << "set -g status off\n"
                                         "set -g remain-on-exit on\n"
                                         "set -g default-terminal screen\n";
  }

  void TearDown() override {
    if (dir_.empty()) return;
    tmux("kill-server");
    // A firelog that failed to end must not outlive its test.
    if (pid_t pid = pid_in_file(); pid > 0 && file("status").empty()) kill(pid, SIGKILL);
    fs::remove_all(dir_);
  }

  std::string tmux(const std::string& args) {
    return output_of("env -u TMUX tmux -L " + socket_ + " -f " +
                     shell_quoted((dir_ / "tmux.conf").string()) + " " + args + " 2>/dev/null");
  }

  // `prelude`: shell lines run before firelog starts, in the same shell.
  void start(const std::string& prelude = "") {
    std::ofstream(dir_ / "run.sh") << "ulimit -c 0\n"
                                   << prelude << "\n"
                                   << "stty -g > before\n"
                                      "sh -c 'echo $$ > pid; exec \"$@\"' firelog \"$@\" 2> err\n"
                                      "s=$?\n"
                                      "stty -g > after\n"
                                      "echo $s > status\n"
                                      "read -r line\n"
                                      "exit $s\n";
    std::string command = "sh run.sh " + shell_quoted(FIRELOG_BIN) + " --data " +
                          shell_quoted((dir_ / "data").string());
    tmux("new-session -d -x 80 -y 25 -s firelog -c " + shell_quoted(dir_.string()) + " " +
         shell_quoted(command));
  }

  void send_keys(const std::string& keys) { tmux("send-keys -t firelog " + keys); }

  std::string pane(const std::string& format) {
    return trimmed(tmux("display-message -p -t firelog " + shell_quoted(format)));
  }

  // The pane as 25 lines, trailing blanks cut.
  std::vector<std::string> screen() {
    std::vector<std::string> lines;
    std::istringstream in(tmux("capture-pane -p -t firelog"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The text from (row, column), 1-based, or less where the line is short.
  std::string text_at(int row, int column, size_t length) {
    std::vector<std::string> lines = screen();
    if (row > static_cast<int>(lines.size())) return "";
    const std::string& line = lines[row - 1];
    if (column > static_cast<int>(line.size())) return "";
    return line.substr(column - 1, length);
  }

  // All lines of the pane joined by blanks.
  std::string screen_text() {
    std::string out;
    for (const std::string& line : screen()) out += trimmed(line) + " ";
    return out;
  }

  bool eventually(const std::function<bool()>& ready) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (ready()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
  }

  bool shows(int row, int column, const std::string& text) {
    return eventually([&] { return text_at(row, column, text.size()) == text; });
  }

  // firelog's exit status once it has ended ("" if it did not).
  std::string exit_status() {
    eventually([&] { return !file("status").empty(); });
    return file("status");
  }

  // Lets the shell end after firelog; true once the pane has died. (Its exit
  // status is the one in the status file: tmux can mark a pane dead before it
  // has collected the status, so #{pane_dead_status} may stay empty.)
  bool pane_dies() {
    send_keys("Enter");
    return eventually([&] { return pane("#{pane_dead}") == "1"; });
  }

  std::string file(const std::string& name) {
    std::ifstream in(dir_ / name);
    std::stringstream text;
    text << in.rdbuf();
    return trimmed(text.str());
  }

  pid_t pid_in_file() { return static_cast<pid_t>(std::stol("0" + file("pid"))); }

  pid_t firelog_pid() {
    eventually([&] { return !file("pid").empty(); });
    return pid_in_file();
  }

  // The terminal as the shell had it: same line settings, the shell's own
  // screen, a visible cursor, cursor keys in normal mode.
  void expect_terminal_restored() {
    EXPECT_FALSE(file("before").empty());
    EXPECT_EQ(file("after"), file("before")) << "terminal settings not restored";
    EXPECT_EQ(pane("#{alternate_on}"), "0") << "still on the alternate screen";
    EXPECT_EQ(pane("#{cursor_flag}"), "1") << "cursor left hidden";
    EXPECT_EQ(pane("#{keypad_cursor_flag}"), "0") << "cursor keys left in application mode";
  }

  fs::path dir_;
  std::string socket_;
};

TEST_F(TerminalInTmux, MenuTakesKeysAndSignsOffWithF1) {
  start();
  ASSERT_TRUE(shows(1, 1, "KZS00001")) << screen_text() << file("err");
  EXPECT_TRUE(shows(20, 31, "_ - SELECT FUNCTION"));

  send_keys("7");
  EXPECT_TRUE(shows(20, 31, "7")) << "a typed digit is echoed in the field";
  // The keyboard sends capitals: a letter, refused in the field, is echoed
  // as the key came.
  send_keys("x");
  EXPECT_TRUE(shows(20, 31, "X")) << screen_text();

  // Ctrl+C is the F3 character in raw mode, not an interrupt: the menu runs
  // its field again and takes the next key.
  send_keys("C-c");
  send_keys("8");
  EXPECT_TRUE(shows(20, 31, "8")) << screen_text();
  EXPECT_EQ(pane("#{pane_dead}"), "0");

  send_keys("F1");
  EXPECT_EQ(exit_status(), "0");
  expect_terminal_restored();
  EXPECT_TRUE(pane_dies());
}

TEST_F(TerminalInTmux, TooSmallTerminalShowsANoticeUntilResized) {
  start();
  ASSERT_TRUE(shows(1, 1, "KZS00001")) << screen_text() << file("err");
  send_keys("7");
  ASSERT_TRUE(shows(20, 31, "7"));

  tmux("resize-window -t firelog -x 60 -y 20");
  EXPECT_TRUE(eventually([&] {
    std::string text = screen_text();
    return text.find("at least 80 columns by 25 rows") != std::string::npos &&
           text.find("60 columns by 20 rows") != std::string::npos &&
           text.find("Make it larger to go on where you were") != std::string::npos &&
           text.find("press Ctrl-C to leave") != std::string::npos;
  })) << screen_text();

  tmux("resize-window -t firelog -x 80 -y 25");
  EXPECT_TRUE(shows(1, 1, "KZS00001")) << screen_text();
  EXPECT_TRUE(shows(20, 31, "7 - SELECT FUNCTION")) << "the screen comes back as it was left";
  EXPECT_EQ(screen_text().find("at least 80 columns"), std::string::npos);

  send_keys("F1");
  EXPECT_EQ(exit_status(), "0");
}

TEST_F(TerminalInTmux, CtrlCAtTheSmallTerminalNoticeEndsTheRun) {
  start();
  ASSERT_TRUE(shows(1, 1, "KZS00001")) << screen_text() << file("err");
  tmux("resize-window -t firelog -x 60 -y 20");
  ASSERT_TRUE(eventually([&] {
    return screen_text().find("press Ctrl-C to leave") != std::string::npos;
  })) << screen_text();
  // Other keys are ignored while the notice shows; Ctrl-C ends the run, as
  // closing the terminal would, and gives the terminal back.
  send_keys("7");
  send_keys("C-c");
  EXPECT_EQ(exit_status(), "1");
  EXPECT_NE(file("err").find("left with Ctrl-C"), std::string::npos) << file("err");
  expect_terminal_restored();
}

// A signal that ends the run gives the terminal back before the program
// dies of it.
class TerminalSignal : public TerminalInTmux, public testing::WithParamInterface<int> {};

TEST_P(TerminalSignal, RestoresTheTerminalAndDiesOfTheSignal) {
  int signal_number = GetParam();
  start();
  ASSERT_TRUE(shows(1, 1, "KZS00001")) << screen_text() << file("err");
  ASSERT_EQ(kill(firelog_pid(), signal_number), 0);
  EXPECT_EQ(exit_status(), std::to_string(128 + signal_number));
  expect_terminal_restored();
}

INSTANTIATE_TEST_SUITE_P(CrashAndEndSignals, TerminalSignal,
                         testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGSEGV, SIGABRT, SIGBUS,
                                         SIGFPE, SIGILL),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

TEST_F(TerminalInTmux, HangUpEndsTheRunInsteadOfSpinning) {
  // With SIGHUP ignored (as under nohup) only the failing reads tell that
  // the terminal has gone.
  start("trap '' HUP");
  ASSERT_TRUE(shows(1, 1, "KZS00001")) << screen_text() << file("err");
  tmux("kill-server");
  EXPECT_EQ(exit_status(), "1") << "firelog still running, or ended otherwise";
  EXPECT_NE(file("err").find("terminal has gone away"), std::string::npos) << file("err");
}

TEST_F(TerminalInTmux, UnknownTerminalTypeIsAClearError) {
  start("TERM=firelog-no-such-terminal; export TERM");
  EXPECT_EQ(exit_status(), "1");
  EXPECT_NE(file("err").find("firelog-no-such-terminal"), std::string::npos) << file("err");
  expect_terminal_restored();
}

}  // namespace
