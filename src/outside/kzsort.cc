#include "outside/kzsort.h"

#include <optional>

#include "base/common.h"
#include "platform/console.h"
#include "program/handover.h"
#include "records/sort.h"
#include "screen/notices.h"

namespace firelog {
namespace {

// The reason of a failure of the file system, as the message line says it.
std::string reason_words(const Status& s) { return brief_text(reason_of(s)); }

}  // namespace

Chain KzSort::give_up(std::string notice, const Status& cause) {
  if (!cause.is_ok()) machine_.note("KZSORT: " + cause.message());
  machine_.set_notice(std::move(notice));
  return chain_to(machine_, kHomeMenuProgram);
}

Chain KzSort::run() {
  std::optional<SortRequest> request;
  Status read = read_request(machine_.data(), &request);
  if (!read.is_ok()) {
    if (read.code() == Status::Code::kCorruption) {
      return give_up("KZSORT: " + upper_case(read.message()) + " - NOTHING SORTED");
    }
    return give_up(
        "KZSORT CANNOT READ " + std::string(kSortRequestFile) + ": " + reason_words(read), read);
  }
  if (!request) return give_up("KZSORT: NO SORT REQUEST IS PENDING - NOTHING SORTED");
  // Only the suite's own indexes and sorted work files are sorted, each with
  // its own record length: a request naming anything else (the audit log,
  // the request itself) is removed unread.
  if (std::string refusal = sort_request_refusal(*request); !refusal.empty()) {
    (void)discard_request(machine_.data()).is_ok();
    return give_up("KZSORT: " + refusal + " - REQUEST REMOVED");
  }
  if (Status s = sort_file(machine_.data(), request->sort_file, request->record_length);
      !s.is_ok()) {
    return give_up("KZSORT CANNOT SORT " + request->sort_file + ": " + reason_words(s), s);
  }
  return chain_to(machine_, request->next_program);
}

}  // namespace firelog
