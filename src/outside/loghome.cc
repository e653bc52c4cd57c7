/*
 * Supplies the menu's screen, its selection field and the three programs it can run, and clears
 * away a leftover sort request at the start.
 */
#include "outside/loghome.h"

#include <iterator>

#include "program/handover.h"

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

constexpr MenuChoice kChoices[] = {
    {kEntryProgram},
    {kReportsProgram},
    {kUtilitiesProgram},
};

// The field lies on the "_" of the select line at row 20, column 31.
constexpr MenuDefinition kMenu{
    kScreens, number_field(20, 31, 1, 1, std::size(kChoices)), kChoices, {}};

constexpr std::string_view kCannotDelete = "CANNOT DELETE KZSORTK.DAT";

}  // namespace

LogHome::LogHome(Machine& machine) : MenuProgram(machine, kMenu) {}

std::optional<Chain> LogHome::start() {
  // A failed delete only sets the notice; the return value is the same either way.
  if (!discard_request(machine().data()).is_ok()) machine().set_notice(std::string(kCannotDelete));
  return std::nullopt;
}

}  // namespace firelog
