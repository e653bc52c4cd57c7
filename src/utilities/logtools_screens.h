// The screens of LOGTOOLS, in the order its ScreenSet numbers them.
#pragma once

#include <span>

#include "screen/screen.h"

namespace firelog {

enum LogToolsScreen {
  kUtilitiesMenuScreen = 1,  // KZS27000
  kMasterInfoScreen,         // KZS27001
  kEquipmentScreen,          // KZS27002
  kMutualAidScreen,          // KZS27003
  kPersonnelScreen,          // KZS27012
};

std::span<const ScreenTable> logtools_screens();

}  // namespace firelog
