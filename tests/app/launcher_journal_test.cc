// A change of several files left unfinished by one program of a run is
// finished before the next program of the same run starts, as the next
// start of the suite would finish it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/launcher.h"
#include "platform/mem_file_system.h"
#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "records/journal.h"

namespace firelog {
namespace {

// One 16-byte response index entry, as the file holds it.
constexpr std::string_view kEntry = "1     00000001  ";

// Leaves the journal the test put ready in LEFT.JNL, as a program does
// whose write failed after its journal was written, then chains on.
class LeavesAJournal : public Program {
 public:
  explicit LeavesAJournal(Machine& machine) : machine_(machine) {}
  Chain run() override {
    const std::string text = machine_.data().read_all("LEFT.JNL").value_or("");
    (void)machine_.data().write_all(std::string(kJournalFile), text);
    return chain_to(machine_, "LOOKS");
  }

 private:
  Machine& machine_;
};

// Shows on row 1 what KZR25003.IDX holds when it starts, and signs off.
class Looks : public Program {
 public:
  explicit Looks(Machine& machine) : machine_(machine) {}
  Chain run() override {
    machine_.console().move(1, 1);
    machine_.console().write(machine_.data().read_all("KZR25003.IDX").value_or("(missing)"));
    return sign_off();
  }

 private:
  Machine& machine_;
};

template <class P>
std::unique_ptr<Program> make(Machine& machine) {
  return std::make_unique<P>(machine);
}

constexpr ProgramEntry kPrograms[] = {
    {"LEAVES", make<LeavesAJournal>},
    {"LOOKS", make<Looks>},
};

// LEAVES then LOOKS on /data, with an empty KZR25003.IDX and the journal
// LEAVES leaves: one that appends kEntry to it, cut to `keep` bytes.
struct JournalRun {
  MemFileSystem files;
  VirtualConsole screen;
  MemoryPrinter printer;
  std::ostringstream err;
  int status = -1;

  explicit JournalRun(size_t keep = std::string::npos) {
    EXPECT_TRUE(files.create_directories("/data").is_ok());
    const Directory data(files, "/data");
    Journal journal;
    journal.append("KZR25003.IDX", 0, std::string(kEntry));
    EXPECT_TRUE(data.write_all("LEFT.JNL", format_journal(journal).substr(0, keep)).is_ok());
    EXPECT_TRUE(data.write_all("KZR25003.IDX", "").is_ok());
    Machine machine(screen, printer, data);
    LaunchSettings settings;
    settings.first_program = "LEAVES";
    settings.programs = kPrograms;
    status = run_suite(machine, settings, &screen, err);
  }
};

TEST(LauncherJournal, AJournalLeftByOneProgramIsFinishedBeforeTheNext) {
  JournalRun run;
  EXPECT_EQ(run.status, 0) << run.err.str();
  EXPECT_EQ(run.screen.row_text(1).substr(0, kEntry.size()), kEntry);
  EXPECT_FALSE(run.files.exists("/data/FIRELOG.JNL"));
}

TEST(LauncherJournal, AJournalThatCannotBeReadStopsTheRunBeforeTheNextProgram) {
  JournalRun run(10);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.str().find("FIRELOG.JNL"), std::string::npos) << run.err.str();
  EXPECT_TRUE(run.files.exists("/data/FIRELOG.JNL"));
  EXPECT_EQ(run.screen.row_text(1).find(kEntry), std::string::npos);
}

}  // namespace
}  // namespace firelog
