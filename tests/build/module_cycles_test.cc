// The bottom of the house holds no circle: among the modules of the
// platform, base, records, screen and program folders (a module is a
// header and its source, records/journal.h with records/journal.cc), no
// module reaches itself through the modules it includes. A circle there
// would tie each of its modules to every other, so none could be built,
// tested or read alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace firelog {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = FIRELOG_SOURCE_DIR;

using Graph = std::map<std::string, std::set<std::string>>;

// The modules of `folders` under `root` and the modules of those folders
// each one includes ("records/journal" -> {"records/registry", ...}).
Graph includes_of(const fs::path& root, const std::vector<std::string>& folders) {
  const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+/[a-z_0-9]+)\.h")re");
  std::set<std::string> wanted(folders.begin(), folders.end());
  Graph graph;
  for (const std::string& folder : folders) {
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      const fs::path& path = entry.path();
      if (path.extension() != ".h" && path.extension() != ".cc") continue;
      const std::string module = folder + "/" + path.stem().string();
      graph[module];
      std::ifstream in(path);
      std::string line;
      while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string target = m[1];
        if (target == module || !wanted.count(target.substr(0, target.find('/')))) continue;
        graph[module].insert(target);
      }
    }
  }
  return graph;
}

// A circle of `graph` as "a -> b -> a", or empty when there is none.
std::string circle_in(const Graph& graph) {
  enum class Mark { kNew, kOnPath, kDone };
  std::map<std::string, Mark> marks;
  std::vector<std::string> path;
  std::string found;
  std::function<bool(const std::string&)> visit = [&](const std::string& module) {
    marks[module] = Mark::kOnPath;
    path.push_back(module);
    if (auto it = graph.find(module); it != graph.end()) {
      for (const std::string& next : it->second) {
        if (marks[next] == Mark::kOnPath) {
          std::ostringstream text;
          auto from = std::find(path.begin(), path.end(), next);
          for (; from != path.end(); ++from) text << *from << " -> ";
          text << next;
          found = text.str();
          return true;
        }
        if (marks[next] == Mark::kNew && visit(next)) return true;
      }
    }
    path.pop_back();
    marks[module] = Mark::kDone;
    return false;
  };
  for (const auto& [module, ignored] : graph) {
    if (marks[module] == Mark::kNew && visit(module)) return found;
  }
  return {};
}

TEST(ModuleCycles, TheLayersBelowTheProgramsHoldNoCircle) {
  const Graph graph =
      includes_of(kSource / "src", {"platform", "base", "records", "screen", "program"});
  ASSERT_GT(graph.size(), 50u) << "the layers were not found under " << kSource;
  EXPECT_EQ(circle_in(graph), "");
}

// The check itself finds a circle that goes through a source, not only
// through headers: journal.cc including purge_archive.h while
// purge_archive.cc includes journal.h.
TEST(ModuleCycles, ACircleThroughASourceIsFound) {
  const fs::path root = fs::path(::testing::TempDir()) / "module_cycles";
  fs::remove_all(root);
  fs::create_directories(root / "records");
  std::ofstream(root / "records/journal.h") << "#pragma once\n";
  std::ofstream(root / "records/journal.cc") << "#include \"records/journal.h\"\n"
                                                "#include \"records/purge_archive.h\"\n";
  std::ofstream(root / "records/purge_archive.h") << "#pragma once\n#include <string>\n";
  std::ofstream(root / "records/purge_archive.cc") << "#include \"records/purge_archive.h\"\n"
                                                      "#include \"records/journal.h\"\n";
  std::ofstream(root / "records/registry.h") << "#pragma once\n";
  EXPECT_EQ(circle_in(includes_of(root, {"records"})),
            "records/journal -> records/purge_archive -> records/journal");
  std::ofstream(root / "records/purge_archive.cc") << "#include \"records/purge_archive.h\"\n"
                                                      "#include \"records/registry.h\"\n";
  EXPECT_EQ(circle_in(includes_of(root, {"records"})), "");
  fs::remove_all(root);
}

}  // namespace
}  // namespace firelog
