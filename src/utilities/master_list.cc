/*
 * Prints one list of masters. The heading is set on the writer before the first page starts; then
 * the file walks the chosen index and hands records to a callback that decodes, prints and counts
 * them. The total follows only after a complete read.
 */
#include "utilities/master_list.h"

#include <string>

#include "records/master_records.h"

namespace firelog {
namespace {

constexpr std::string_view kPageMask = "###";
constexpr std::string_view kCountMask = "###";
constexpr int kPageColumn = 71;
constexpr int kPageNumberColumn = 76;
constexpr int kIdColumn = 26;
constexpr int kNameHeadingColumn = 43;
constexpr int kNameColumn = 36;
constexpr int kCountColumn = 28;
constexpr int kMastersColumn = 32;
// The heading's lines as the page's line count starts.
constexpr int kHeadingLines = 4;

}  // namespace

Status print_master_list(ReportWriter& writer, const MaintainedFile& file, size_t list_index,
                         const MasterListTitle& title) {
  // The heading refers to title without copying it, so title must still exist whenever the heading
  // runs.
  writer.set_heading([&title](ReportWriter& w) {
    w.start_document();
    PrintLine line;
    w.print(line.at(title.column, title.text));
    w.print(line.at(kPageColumn, "PAGE").number(kPageNumberColumn, kPageMask, w.page_number()));
    w.blank();
    w.print(line.at(kIdColumn, "ID NO").at(kNameHeadingColumn, "NAME"));
    w.blank();
    w.set_line_count(kHeadingLines);
  });
  writer.new_page();
  int printed = 0;
  Status listed = file.list(list_index, [&](const std::string& record) {
    MasterRecord master = decode_master(record);
    PrintLine line;
    writer.print(line.at(kIdColumn, master.id_number).at(kNameColumn, master.name));
    ++printed;
    writer.count(1);
  });
  // A list cut short by a failed read gets no total: it would count only
  // the masters read.
  if (!listed.is_ok()) {
    // The page is ended here too, as later lists use the same writer.
    writer.form_feed();
    return listed;
  }
  writer.blank();
  PrintLine totals;
  writer.print(totals.number(kCountColumn, kCountMask, printed).at(kMastersColumn, "- MASTERS"));
  writer.form_feed();
  // Printer failures are not returned here; the caller asks writer.status() for them.
  return Status::ok();
}

}  // namespace firelog
