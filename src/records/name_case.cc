#include "records/name_case.h"

#include <algorithm>

#include "records/registry.h"

namespace firelog {
namespace {

std::string in_capitals(std::string name) {
  std::ranges::transform(name, name.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return name;
}

std::vector<std::string> names_of(const Directory& dir) {
  std::vector<std::string> names;
  if (!dir.list(names).is_ok()) names.clear();
  return names;
}

}  // namespace

std::vector<OtherCaseName> names_in_other_case(const Directory& dir) {
  std::vector<OtherCaseName> found;
  const std::vector<std::string> names = names_of(dir);
  for (const std::string& name : names) {
    std::string suite = in_capitals(name);
    if (suite == name || !find_named_file(suite)) continue;
    OtherCaseName other{name, suite};
    other.both = std::ranges::find(names, suite) != names.end();
    // A file system that does not tell the letters apart opens the file by
    // the suite's name: the suite sees it as it is.
    if (!other.both && dir.exists(suite)) continue;
    other.suite_empty = other.both && dir.length(suite) == 0;
    found.push_back(std::move(other));
  }
  return found;
}

bool holds_suite_files(const Directory& dir) {
  return std::ranges::any_of(names_of(dir), [](const std::string& name) {
    return find_named_file(in_capitals(name)).has_value();
  });
}

}  // namespace firelog
