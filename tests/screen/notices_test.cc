#include "screen/notices.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/virtual_console.h"

namespace firelog {
namespace {

TEST(BriefText, FilesByTheirOwnNamesAndReasonsInTheSuitesWords) {
  const std::string no_file = std::strerror(ENOENT);
  const std::string full = std::strerror(ENOSPC);
  static const struct {
    std::string message;
    const char* brief;
  } cases[] = {
      {"cannot open printer file /nonexistent/x.prn: " + no_file,
       "CANNOT OPEN PRINTER FILE X.PRN: NOT FOUND"},
      {"cannot write /home/clerk/fire/KZR25002.DAT: " + full,
       "CANNOT WRITE KZR25002.DAT: DISK FULL"},
      // A data directory given as a relative path, and one ending in "/".
      {"cannot open demo/KZR25003.IDX: " + std::string(std::strerror(EISDIR)),
       "CANNOT OPEN KZR25003.IDX: IS A DIRECTORY"},
      {"cannot use the data directory /srv/fd/: " + std::string(std::strerror(EACCES)),
       "CANNOT USE THE DATA DIRECTORY FD: NO PERMISSION"},
      // Quotes and punctuation around a path stay where they stood.
      {"no file \"/a/b/EOD25.DAT\", none read", "NO FILE \"EOD25.DAT\", NONE READ"},
      // A reason the suite has no words for is kept, in capitals.
      {"cannot sync /x/KZR25003.DAT: odd failure", "CANNOT SYNC KZR25003.DAT: ODD FAILURE"},
      {"KZR25003.IDX holds fewer entries than records",
       "KZR25003.IDX HOLDS FEWER ENTRIES THAN RECORDS"},
      {"/", "/"},
      // Words with a slash that are no paths.
      {"status F/F, copy to D/C, on 09/01/87", "STATUS F/F, COPY TO D/C, ON 09/01/87"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(brief_text(c.message), c.brief);
  }
}

TEST(NoticeText, FitsTheRowAndNotesTheFullAccount) {
  VirtualConsole console;
  MemoryPrinter printer;
  Machine machine(console, printer, Directory("/tmp"));
  const std::string full = "cannot open printer file /a/very/long/path/of/the/printer/x.prn: " +
                           std::string(std::strerror(ENOENT));
  EXPECT_EQ(notice_text(machine, "INCIDENT REPORT NOT PRINTED:", Status::io_error(full)),
            "INCIDENT REPORT NOT PRINTED: CANNOT OPEN PRINTER FILE X.PRN: NOT FOUND");
  EXPECT_EQ(notice_text(machine, {}, Status::io_error(full)),
            "CANNOT OPEN PRINTER FILE X.PRN: NOT FOUND");
  // Text that does not fit keeps the last part of the reason; what comes
  // before it loses words from its end until both fit; a reason longer than
  // the row keeps its end. Each account is noted once.
  const std::string stopped = "FILE REORGANISATION STOPPED AT KZR25002.DAT:";
  EXPECT_EQ(notice_text(machine, stopped, Status::io_error(full)),
            "FILE REORGANISATION STOPPED AT KZR25002.DAT: NOT FOUND");
  const std::string words = "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE TEN ELEVEN";
  const std::string long_reason = "cannot open x: " + std::string(40, 'R');
  EXPECT_EQ(notice_text(machine, words, Status::io_error(long_reason)),
            "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT " + std::string(40, 'R'));
  const std::string wordy = std::string(20, 'V') + std::string(80, 'W');
  EXPECT_EQ(notice_text(machine, "STOPPED:", Status::corruption(wordy)), std::string(80, 'W'));
  notice_text(machine, {}, Status::io_error(full));
  EXPECT_EQ(machine.notes(), (std::vector<std::string>{
                                 "INCIDENT REPORT NOT PRINTED: " + full, full, stopped + " " + full,
                                 words + " " + long_reason, "STOPPED: " + wordy}));
}

}  // namespace
}  // namespace firelog
