// LOGTOOLS, the utilities program: the menu KZS27000 with the master
// information screens, the mutual aid and personnel masters and their
// printed lists, and the programs of back-up, monthly reports and history,
// which run LOGTOOLS again when they end. F1 on the menu returns to
// LOGHOME.
//
// It resumes after its own sorts: return point 1, left after the sort of
// the personnel ID index, asks for the sort of the name index at once; any
// other return point, or none, shows the menu.
#pragma once

#include <optional>
#include <string>

#include "platform/files.h"
#include "program/menu.h"
#include "records/control_record.h"
#include "records/maintained_file.h"
#include "screen/report_writer.h"

namespace firelog {

class LogTools : public MenuProgram {
 public:
  explicit LogTools(Machine& machine);

 private:
  std::optional<Chain> start() override;
  std::optional<Chain> run_function(int n) override;
  // What the menu says first about files missing or empty while they
  // should hold something; empty when there is nothing to say.
  std::string missing_files_notice();
  Status open_files();

  RecordFile master_info_;
  MaintainedFile mutual_aid_{kMutualAidFile};
  MaintainedFile personnel_{kPersonnelFile};
  ReportWriter writer_;
};

}  // namespace firelog
