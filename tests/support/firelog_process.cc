/*
 * Starts the built program with fork and execve, and gathers its exit status and output through
 * files in the object's own temporary folder. A separate helper reads a shell command's output
 * through a pipe.
 */
#include "support/firelog_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

extern char** environ;

namespace firelog::testing {

ProcessResult FirelogProcess::run(const std::vector<std::string>& args,
                                  const EnvChanges& env) const {
  std::vector<std::string> argv_text{FIRELOG_BIN};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // These pointers lead into argv_text, which must not change from here on; execve finds the end
  // by the null.
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  // A configuration file of the machine's user stays out of the tests
  // unless a test gives one.
  EnvChanges changes = env;
  if (!changes.contains("XDG_CONFIG_HOME")) changes["XDG_CONFIG_HOME"] = (io_ / "config").string();
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    // A changed name is dropped here and set at most once below: HOME with nullopt loses its
    // inherited entry and gets no new one.
    if (!changes.contains(entry.substr(0, entry.find('=')))) env_text.push_back(entry);
  }
  for (const auto& [name, value] : changes) {
    if (value) env_text.push_back(name + "=" + *value);
  }
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  // Files take any amount of output while the parent only waits; a later run on the same object
  // overwrites them.
  std::filesystem::path out_file = io_ / "stdout";
  std::filesystem::path err_file = io_ / "stderr";
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ProcessResult result;
  int wstatus = 0;
  // A failed fork or a child ended by a signal leaves -1, while a failed execve shows as 127.
  if (pid > 0 && ::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
    result.status = WEXITSTATUS(wstatus);
  }
  result.out = TempDir::read_file(out_file).value_or("");
  result.err = TempDir::read_file(err_file).value_or("");
  return result;
}

std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

}  // namespace firelog::testing
