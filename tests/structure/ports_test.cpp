// A lower layer reaches a higher one only through a port: a notice list for events, an
// interface or callable passed as a parameter, or, where a command of shell needs a window
// built above it, a port header of its own (named *_port.h) that shell fills at start-up.
// So a variable holding a function (a function pointer or a std::function at namespace
// scope) is found only in a port's files, and the list of ports is the list of those files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

bool IsPortFile(const std::string& file) {
  return file.ends_with("_port.h") || file.ends_with("_port.cpp");
}

TEST(Ports, FunctionVariablesLiveOnlyInPorts) {
  const fs::path root = VURN_SOURCE_DIR;
  // `void (*Name)(...)`, `extern bool (*Name)(`, `static int (*Name)(` at namespace scope.
  const std::regex pointer(R"(^(extern\s+)?(static\s+)?[A-Za-z_][\w:<>]*\s*\(\s*\*\s*\w+\s*\)\s*\()");
  // `std::function<...> Name;` / `= ...` / `{...}` at namespace scope.
  const std::regex function(R"(^(extern\s+)?(static\s+)?(inline\s+)?std::function<.*>\s+\w+\s*(;|=|\{))");
  std::string found;
  for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string file = fs::relative(entry.path(), root).generic_string();
    if (IsPortFile(file)) continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      if (std::regex_search(line, pointer) || std::regex_search(line, function))
        found += file + ":" + std::to_string(n) + ": " + line + "\n";
  }
  EXPECT_TRUE(found.empty()) << "function variables outside the ports:\n" << found;
}

// The finder itself: each form it must catch, and what it must let pass.
TEST(Ports, TheFinderTellsVariablesFromFunctions) {
  const std::regex pointer(R"(^(extern\s+)?(static\s+)?[A-Za-z_][\w:<>]*\s*\(\s*\*\s*\w+\s*\)\s*\()");
  const std::regex function(R"(^(extern\s+)?(static\s+)?(inline\s+)?std::function<.*>\s+\w+\s*(;|=|\{))");
  auto hit = [&](const std::string& s) { return std::regex_search(s, pointer) || std::regex_search(s, function); };
  EXPECT_TRUE(hit("extern void (*ChartHook)();"));
  EXPECT_TRUE(hit("static int (*g_dialog)(int mode) = nullptr;"));
  EXPECT_TRUE(hit("std::function<void(int)> g_listener;"));
  EXPECT_TRUE(hit("extern std::function<bool()> Ask;"));
  EXPECT_FALSE(hit("void Run(void (*step)(int), int n);"));  // a parameter
  EXPECT_FALSE(hit("  std::function<void()> done;"));        // a member
  EXPECT_FALSE(hit("std::function<void()> MakeStep(int n);"));  // a function returning one
}

}  // namespace
