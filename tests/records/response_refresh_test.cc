// Refreshing the response records from the incident records, on the entry
// fixture's directory: what is copied, what is left, and a refresh stopped
// by a failed read or write, which running it again makes right.
#include "records/response_refresh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/entry_fixture.h"
#include "platform/mem_file_system.h"

namespace firelog::testing {
namespace {

// The response and incident files opened as the entry program opens them:
// the searchable counts are E(3) of EOD25.DAT (4) and E(1) of EOD04.DAT (3).
struct OpenFiles {
  IndexedFile responses;
  IndexedFile incidents;

  explicit OpenFiles(const Directory& dir) {
    EXPECT_TRUE(responses.open(dir, kResponseFile, 4).is_ok());
    EXPECT_TRUE(incidents.open(dir, kIncidentFile, 3).is_ok());
  }
};

// Every file of the fixture put into the in-memory directory `dir`.
void put_entry_files(const Directory& dir) {
  TempDir disk;
  write_entry_files(disk);
  std::vector<std::string> names;
  ASSERT_TRUE(disk.dir().list(names).is_ok());
  for (const std::string& name : names) ASSERT_TRUE(dir.write_all(name, disk.read(name)).is_ok());
}

TEST(ResponseRefresh, CopiesCallDateTimeAndMutualAidFromEachReportsIncident) {
  TempDir dir;
  write_entry_files(dir);
  // B's incident record gives another date, time and mutual aid code.
  std::string incidents = dir.read("KZR04001.DAT");
  incidents.replace(450, 450, incident_record(kReportB, "05", "02", "88", "0945", 'G'));
  dir.write("KZR04001.DAT", incidents);
  {
    OpenFiles files(dir.dir());
    ASSERT_TRUE(refresh_from_incidents(dir.dir(), files.responses, files.incidents).is_ok());
  }
  const std::string file = dir.read("KZR25003.DAT");
  ASSERT_EQ(file.size(), 4u * 1145);
  auto field = [&file](int r, int position, int width) {
    return field_of(file, 1145, r, position, width);
  };
  // Call date (yymmdd) at 920, time of call at 926, mutual aid at 14.
  const struct {
    int record;
    const char* date_and_time;
    const char* mutual_aid;
  } cases[] = {
      {1, "8804131716", "R"},  // A, from incident positions 15-16, 11-12, 13-14, 18-21, 33
      {2, "8805020945", "G"},  // B
      {3, "8806022210", " "},  // C: its incident record is marked, but there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(field(c.record, 920, 10), c.date_and_time);
    EXPECT_EQ(field(c.record, 14, 1), c.mutual_aid);
  }
  // D has no incident record: left as it was, blanks and all.
  EXPECT_EQ(field(4, 1, 1145), response_d());
}

// A read or a write that fails is the answer, never taken for the end of
// the file; running the refresh again then gives the files a whole refresh
// gives.
TEST(ResponseRefresh, AFailedReadOrWriteIsTheAnswerAndARefreshAgainMakesItRight) {
  std::string refreshed;
  std::uint64_t reads = 0;
  std::uint64_t writes = 0;
  {
    MemFileSystem files;
    ASSERT_TRUE(files.create_directories("/data").is_ok());
    const Directory dir(files, "/data");
    put_entry_files(dir);
    OpenFiles open(dir);
    files.restart();
    ASSERT_TRUE(refresh_from_incidents(dir, open.responses, open.incidents).is_ok());
    reads = files.reads();
    writes = files.writes();
    refreshed = dir.read_all("KZR25003.DAT").value_or("");
  }
  ASSERT_GT(reads, 0u);
  ASSERT_GT(writes, 0u);

  const struct {
    const char* what;
    std::uint64_t count;
    void (MemFileSystem::*fail)(std::uint64_t);
  } faults[] = {
      {"read", reads, &MemFileSystem::fail_read},
      {"write", writes, &MemFileSystem::fail_write},
  };
  for (const auto& fault : faults) {
    for (std::uint64_t n = 1; n <= fault.count; ++n) {
      SCOPED_TRACE(std::string(fault.what) + " " + std::to_string(n) + " failed");
      MemFileSystem files;
      ASSERT_TRUE(files.create_directories("/data").is_ok());
      const Directory dir(files, "/data");
      put_entry_files(dir);
      OpenFiles open(dir);
      files.restart();
      (files.*fault.fail)(n);
      Status s = refresh_from_incidents(dir, open.responses, open.incidents);
      EXPECT_EQ(s.code(), Status::Code::kIOError) << s.message();
      files.restart();
      ASSERT_TRUE(refresh_from_incidents(dir, open.responses, open.incidents).is_ok());
      EXPECT_EQ(dir.read_all("KZR25003.DAT"), refreshed);
    }
  }
}

}  // namespace
}  // namespace firelog::testing
