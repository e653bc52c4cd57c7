/*
 * Prints a table for each kind of value and loss and a closing table over the kinds. The file is
 * read whole, decoded into a vector and sorted, and MonthlyListing lays the rows out on the pages
 * of the ReportWriter. Read and print failures both end up in one notice, and each path leaves
 * through the same chain to the monthly processing.
 */
#include "outside/monthly_detail_printer.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/common.h"
#include "outside/monthly_listing.h"
#include "program/program_names.h"
#include "records/monthly_records.h"
#include "records/report_number.h"
#include "screen/notices.h"
#include "screen/report_writer.h"
#include "screen/screen.h"

namespace firelog {
namespace {

constexpr std::string_view kAmountHeadings[] = {"EST. VALUE", "EST. LOSS"};
// A report number (9), two blanks and the address (30) before the amounts.
constexpr TableColumns kAmounts{kAmountHeadings, "###,###,###", 41};

struct Kind {
  ValueKind kind;
  std::string_view title;
};
constexpr Kind kKinds[] = {
    {ValueKind::kStructure, "STRUCTURE"},
    {ValueKind::kContent, "CONTENT"},
    {ValueKind::kVehicle, "VEHICLE"},
};

}  // namespace

Chain MonthlyDetailPrinter::run() {
  Console& console = machine_.console();
  program_function_keys(console);
  show_please_wait(console);
  const Directory& data = machine_.data();
  std::string file;
  std::string notice;
  Status read = data.read_whole(kValueLossFile, file);
  if (read.is_not_found()) {
    notice = kNoMonthlyFile;
  } else if (!read.is_ok()) {
    notice = notice_text(machine_, kMonthlyReportPrinter, read);
  } else {
    std::vector<ValueLossDetail> details;
    const size_t length = static_cast<size_t>(kValueLossLength);
    // Steps by whole records; a shorter remainder at the end of the file is not decoded.
    for (size_t at = 0; at + length <= file.size(); at += length) {
      details.push_back(decode_value_loss(std::string_view(file).substr(at, length)));
    }
    std::stable_sort(details.begin(), details.end(), [](const auto& a, const auto& b) {
      // Each table below picks out its own kind, so on paper this order shows as ascending report
      // numbers. The stable sort keeps details of equal number in file order.
      return a.kind != b.kind ? a.kind < b.kind : a.report_number < b.report_number;
    });

    ReportWriter writer(machine_.printer());
    MonthlyListing listing(writer, kMonthlyReportPrinter, "MONTHLY VALUES AND LOSSES",
                           read_month_end(data));
    std::array<double, 2> all{};
    for (const Kind& kind : kKinds) {
      listing.start_table(kind.title, kAmounts);
      std::array<double, 2> total{};
      for (const ValueLossDetail& d : details) {
        // A detail of a kind not in kKinds is passed over here and so is missing from the grand
        // total too.
        if (d.kind != kind.kind) continue;
        total[0] += d.value;
        total[1] += d.loss;
        listing.row(show_report_number(d.report_number) + "  " + d.address,
                    std::array{d.value, d.loss});
      }
      // Printed for a kind without details as well, with zeros.
      listing.row("TOTAL " + std::string(kind.title), total);
      all[0] += total[0];
      all[1] += total[1];
    }
    listing.start_table("ALL KINDS", kAmounts);
    listing.row("TOTAL", all);
    writer.finish();
    // Asked after finish, so that a failure while ending the listing is reported too.
    if (!writer.status().is_ok()) {
      notice = notice_text(machine_, "MONTHLY VALUES AND LOSSES NOT PRINTED:", writer.status());
    }
  }
  if (!notice.empty()) machine_.set_notice(std::move(notice));
  console.clear();
  console.move(1, 1);
  return chain_to(machine_, kMonthlyProgram);
}

}  // namespace firelog
