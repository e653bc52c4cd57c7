/*
 * Keeps one slot per drive letter, 'A' in slot 0 to 'P' in slot 15, and makes a default drive when
 * an empty slot is first asked for. Mapping or installing a drive destroys the one before it,
 * ending references that drive() gave out.
 */
#include "platform/machine.h"

#include <stdexcept>

namespace firelog {

Drive& Machine::drive(char letter) {
  if (!valid_drive(letter)) {
    throw std::invalid_argument(std::string("no diskette drive ") + letter);
  }
  std::unique_ptr<Drive>& slot = drives_[letter - 'A'];
  if (!slot) {
    slot = make_directory_drive(letter, data_.root() / "diskettes" / std::string(1, letter), false,
                                files());
  }
  return *slot;
}

void Machine::map_drive(char letter, std::filesystem::path dir, bool removable) {
  if (valid_drive(letter))
    drives_[letter - 'A'] = make_directory_drive(letter, std::move(dir), removable, files());
}

void Machine::install_drive(std::unique_ptr<Drive> drive) {
  if (drive && valid_drive(drive->letter())) drives_[drive->letter() - 'A'] = std::move(drive);
}

}  // namespace firelog
