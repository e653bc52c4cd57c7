#include "outside/loghome.h"

#include <array>

#include "shared/common.h"

namespace firelog {
namespace {

constexpr ScreenEntry kMenuEntries[] = {
    {1, 1, "KZS00001"},
    {1, 30, "DAILY ACTIVITY RECORDS"},
    {1, 69, "F1=SIGN OFF"},
    {8, 31, "1 - ACTIVITY ENTRY"},
    {10, 31, "2 - ACTIVITY REPORTS"},
    {12, 31, "3 - UTILITIES"},
    {20, 31, "_ - SELECT FUNCTION"},
};

constexpr ScreenTable kScreens[] = {
    {1, kMenuEntries},
};

// The programs of the menu, by function number.
constexpr std::array<std::string_view, 3> kChoices = {"LOGPOST", "LOGPRINT", "LOGTOOLS"};

// A sort request or resume marker that no program took up.
constexpr std::string_view kSortRequestFile = "KZSORTK.DAT";

constexpr std::string_view kCannotDelete = "CANNOT DELETE KZSORTK.DAT";

}  // namespace

LogHome::LogHome(Machine& machine)
    : machine_(machine), screens_(machine.console(), kScreens), editors_(machine.console()) {}

Chain LogHome::run() {
  Console& console = machine_.console();
  program_function_keys(console);
  bool request_left = !machine_.data().remove(kSortRequestFile).is_ok();
  screens_.paint_screen(1);
  std::string notice = machine_.take_notice();
  if (request_left) notice = std::string(kCannotDelete);
  if (!notice.empty()) show_message(console, notice);

  editors_.number = 0;
  if (!run_field_loop(editors_, screens_.field_count(), [this] { return select_function(); })) {
    return sign_off();
  }
  int choice = static_cast<int>(editors_.number);
  return chain_to(machine_, kChoices[choice - 1]);
}

FieldStep LogHome::select_function() {
  editors_.edit_number(20, 31, 1, 1, kChoices.size(), editors_.number);
  if (editors_.exit_code == kExitF1) return FieldStep::kStop;
  float choice = editors_.number;
  if (editors_.exit_code > kExitBackOut || choice < 1 || choice > kChoices.size()) {
    --editors_.field_index;  // no meaning here: the field runs again
  }
  return FieldStep::kNext;
}

}  // namespace firelog
