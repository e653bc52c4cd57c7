// The layers as the build keeps them: each library's sources find the
// headers of their own folder and of the layers the library links, and no
// others. A source is planted in a layer's folder with one include, and
// compiled with the very command the build gives that layer's sources (from
// compile_commands.json): an include that climbs, or that crosses from one
// program folder to another, must not compile, and one that goes down must.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace firelog {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

const fs::path kSource = FIRELOG_SOURCE_DIR;
const fs::path kBuild = FIRELOG_BUILD_DIR;

struct IncludeCase {
  const char* layer;    // the folder under src/ the planted source stands in
  const char* reached;  // the folder whose header it includes
  bool builds;
};

void PrintTo(const IncludeCase& c, std::ostream* out) {
  *out << "src/" << c.layer << (c.builds ? " reaches " : " must not reach ") << c.reached;
}

// A header of `folder`, the first by name, so that the cases hold as files
// come and go.
std::string header_of(const std::string& folder) {
  std::vector<std::string> headers;
  for (const auto& entry : fs::directory_iterator(kSource / "src" / folder)) {
    if (entry.path().extension() == ".h") headers.push_back(entry.path().filename().string());
  }
  std::sort(headers.begin(), headers.end());
  return headers.empty() ? "" : folder + "/" + headers.front();
}

// The words of a command line as the shell reads them.
std::vector<std::string> words_of(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (quote == '\'') {
      if (c == '\'')
        quote = 0;
      else
        word += c;
    } else if (c == '\\' && i + 1 < command.size() && quote != '\'') {
      word += command[++i];
      in_word = true;
    } else if (quote == '"') {
      if (c == '"')
        quote = 0;
      else
        word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      in_word = true;
    } else if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The build's command for a source of `layer`, with its source, its object
// and its dependency file taken out.
std::vector<std::string> compile_command_of(const std::string& layer) {
  std::ifstream in(kBuild / "compile_commands.json");
  const nlohmann::json commands = nlohmann::json::parse(in, nullptr, false);
  const std::string folder = (kSource / "src" / layer).string() + "/";
  for (const auto& entry : commands) {
    const std::string file = entry.value("file", "");
    if (file.rfind(folder, 0) != 0 || file.find('/', folder.size()) != std::string::npos) continue;
    std::vector<std::string> kept;
    const std::vector<std::string> words = words_of(entry.value("command", ""));
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string& w = words[i];
      if (w == "-o" || w == "-c" || w == "-MF" || w == "-MT" || w == "-MQ") {
        ++i;
      } else if (w != "-MD" && w != "-MMD") {
        kept.push_back(w);
      }
    }
    return kept;
  }
  return {};
}

class LayerIncludes : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(LayerIncludes, CompileOnlyDownward) {
  const IncludeCase& c = GetParam();
  const std::string header = header_of(c.reached);
  ASSERT_FALSE(header.empty()) << "src/" << c.reached << " has no header";
  std::vector<std::string> command = compile_command_of(c.layer);
  ASSERT_FALSE(command.empty()) << "no compile command for src/" << c.layer;

  TempDir tmp;
  const fs::path planted = tmp / "src" / c.layer / "planted.cc";
  fs::create_directories(planted.parent_path());
  std::ofstream(planted) << "#include \"" << header << "\"\n";
  command.push_back("-fsyntax-only");
  command.push_back(planted.string());
  std::string line;
  for (const std::string& word : command) line += quoted(word) + " ";
  line += "2>" + quoted((tmp / "errors").string());

  const bool built = std::system(line.c_str()) == 0;
  const std::string errors = tmp.read("errors");
  if (c.builds) {
    EXPECT_TRUE(built) << header << " is not reached from src/" << c.layer << ":\n" << errors;
  } else {
    EXPECT_FALSE(built) << header << " is reached from src/" << c.layer;
    // It fails at the planted include itself, not at something the header
    // includes in turn.
    const std::size_t at = errors.find("planted.cc:1:10: fatal error: ");
    EXPECT_TRUE(at != std::string::npos &&
                errors.substr(at, errors.find('\n', at) - at).find(header) != std::string::npos)
        << errors;
  }
}

const IncludeCase kCases[] = {
    // The platform stands on nothing of ours.
    {"platform", "base", false},
    {"base", "platform", true},
    {"base", "records", false},
    {"base", "screen", false},
    // Records and screens stand side by side over base and platform.
    {"records", "base", true},
    {"records", "platform", true},
    {"records", "screen", false},
    {"records", "program", false},
    {"screen", "base", true},
    {"screen", "records", false},
    {"screen", "program", false},
    {"program", "records", true},
    {"program", "screen", true},
    {"program", "entry", false},
    {"program", "app", false},
    // A program folder stands on the program layer and never on another.
    {"entry", "program", true},
    {"entry", "records", true},
    {"entry", "detail", false},
    {"entry", "app", false},
    {"outside", "reports", false},
    {"reports", "monthly", false},
    {"app", "entry", true},
    {"app", "outside", true},
    {"app", "program", true},
};

INSTANTIATE_TEST_SUITE_P(Layers, LayerIncludes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<IncludeCase>& info) {
                           return std::string(info.param.layer) +
                                  (info.param.builds ? "_reaches_" : "_not_") + info.param.reached;
                         });

}  // namespace
}  // namespace firelog
