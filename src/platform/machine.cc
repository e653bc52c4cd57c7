#include "platform/machine.h"

namespace firelog {

Directory Machine::drive(char letter) const {
  if (!valid_drive(letter)) return data_.at({});
  const std::filesystem::path& mapped = drives_[letter - 'A'];
  if (!mapped.empty()) return data_.at(mapped);
  return data_.at(data_.root() / "diskettes" / std::string(1, letter));
}

void Machine::map_drive(char letter, std::filesystem::path dir) {
  if (valid_drive(letter)) drives_[letter - 'A'] = std::move(dir);
}

}  // namespace firelog
