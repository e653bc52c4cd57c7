// Files of the suite whose names are spelled in other letters: a data
// directory copied from a DOS or Windows disk may hold "kzr25003.dat" for
// "KZR25003.DAT". The suite opens its files by their own names, which this
// file system tells apart from those, so such a file is not seen: a program
// would create an empty file of the suite's name beside it.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace firelog {

struct OtherCaseName {
  std::string found;  // the name as the directory holds it
  std::string suite;  // the name the suite gives the file
  // The suite's name is there too: two files for one. One that holds
  // nothing is what a program created beside the file it did not see.
  bool both = false;
  bool suite_empty = false;
};

// Every file of `dir` whose name in capitals is the name of a file of the
// suite (find_named_file) but which is not spelled so, in order of names.
std::vector<OtherCaseName> names_in_other_case(const Directory& dir);

// Whether `dir` holds any file of the suite, under its own name or in
// other letters.
bool holds_suite_files(const Directory& dir);

}  // namespace firelog
