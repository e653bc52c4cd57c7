#include "outside/kzsort.h"

#include <optional>

#include "platform/console.h"
#include "shared/common.h"
#include "shared/handover.h"
#include "shared/notices.h"
#include "shared/records/sort.h"

namespace firelog {
namespace {

// The reason part of a platform message ("cannot write PATH: reason"), as
// the message line says it.
std::string reason_of(const Status& s) {
  const std::string& m = s.message();
  std::size_t colon = m.rfind(": ");
  return brief_text(colon == std::string::npos ? m : m.substr(colon + 2));
}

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
    return give_up("KZSORT CANNOT READ " + std::string(kSortRequestFile) + ": " + reason_of(read),
                   read);
  }
  if (!request) return give_up("KZSORT: NO SORT REQUEST IS PENDING - NOTHING SORTED");
  if (request->sort_file == kSortRequestFile) {
    // Sorting the request would change the return point it carries on.
    return give_up("KZSORT: " + std::string(kSortRequestFile) +
                   " NAMES ITSELF AS THE FILE TO SORT - NOTHING SORTED");
  }
  if (Status s = sort_file(machine_.data(), request->sort_file, request->record_length);
      !s.is_ok()) {
    return give_up("KZSORT CANNOT SORT " + request->sort_file + ": " + reason_of(s), s);
  }
  return chain_to(machine_, request->next_program);
}

}  // namespace firelog
