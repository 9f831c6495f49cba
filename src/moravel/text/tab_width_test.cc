/*
 * Tests each source of the tab width by itself and then their precedence. Environments are faked
 * with FakeEnv, and TabWidthDirTest gives each of its tests a directory tree of its own, so the
 * functions under test see only what the test supplies, apart from what may lie above the
 * temporary directory. Most checks call the internal functions, where 0 means that a source had no
 * answer. TabWidth() itself is checked only for its range, because its value is fixed once per
 * process and depends on the machine.
 */
#include "moravel/text/tab_width.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "moravel/text/tab_width_internal.h"

namespace moravel::table::text {
namespace {

namespace fs = std::filesystem;

// The returned function owns the map, so it can outlive the caller's variables. A missing name
// gives an empty string, and std::less<> lets find take a string_view without building a string.
internal::EnvLookup FakeEnv(std::map<std::string, std::string, std::less<>> vars) {
  return [vars = std::move(vars)](std::string_view name) {
    auto it = vars.find(name);
    return it == vars.end() ? std::string() : it->second;
  };
}

// A fresh directory tree under the system's temporary directory.
class TabWidthDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart.
    root_ = fs::temp_directory_path() /
            ("moravel-tabwidth-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process id may have left behind.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Write(const fs::path& relative, const std::string& content) {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the content is in the file
    // before the path is returned. An existing file is truncated, which lets a test rewrite it.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  fs::path root_;
};

TEST(TabWidthTest, EnvironmentVariables) {
  struct Case {
    const char* name;
    std::map<std::string, std::string, std::less<>> env;
    int want;
  } cases[] = {
      {"TABWIDTH", {{"TABWIDTH", "4"}}, 4},
      {"capped", {{"TABWIDTH", "100"}}, 32},
      {"huge", {{"TABWIDTH", "99999999999999999999"}, {"TS", "3"}}, 3},
      {"zero moves on", {{"TABWIDTH", "0"}, {"TS", "3"}}, 3},
      {"negative moves on", {{"TABWIDTH", "-2"}, {"TS", "3"}}, 3},
      {"letters move on", {{"TABWIDTH", "four"}, {"TS", "3"}}, 3},
      {"spaces do not parse", {{"TABWIDTH", " 4"}, {"VIM_TABSTOP", "6"}}, 6},
      {"plus sign parses", {{"TABWIDTH", "+5"}}, 5},
      {"TS before VIM_TABSTOP", {{"TS", "2"}, {"VIM_TABSTOP", "6"}}, 2},
      {"variables before TERM", {{"VIM_TABSTOP", "6"}, {"TERM", "vt52"}}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The empty path switches off the .editorconfig and project sources, leaving just the
    // variables and TERM. In the "huge" row TABWIDTH yields no number at all, so TS answers with 3
    // instead of TABWIDTH being capped at 32.
    EXPECT_EQ(internal::detect(FakeEnv(c.env), fs::path()), c.want);
  }
}

TEST(TabWidthTest, TerminalTypes) {
  struct Case {
    const char* term;
    int want;
  } cases[] = {
      {"vt52", 2},  {"VT52", 2}, {"xterm-256color", 8}, {"screen", 8}, {"tmux-256color", 8},
      {"linux", 8}, {"ansi", 8}, {"rxvt-unicode", 8},   {"dumb", 0},   {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    // "dumb" and the empty name expect 0, not 8, since the default is applied only in TabWidth().
    EXPECT_EQ(internal::termHeuristic(FakeEnv({{"TERM", c.term}})), c.want);
  }
}

TEST(TabWidthTest, ParseDecimal) {
  EXPECT_EQ(internal::ParseDecimal("42"), 42);
  EXPECT_EQ(internal::ParseDecimal("-7"), -7);
  EXPECT_EQ(internal::ParseDecimal("+7"), 7);
  // The magnitude of INT64_MIN is one above INT64_MAX, so these digits parse with the minus sign
  // and are in the list of bad inputs without it.
  EXPECT_EQ(internal::ParseDecimal("-9223372036854775808"), INT64_MIN);
  for (const char* bad : {"", "+", "-", "4 ", " 4", "0x4", "4;", "9223372036854775808", "2 # c"}) {
    EXPECT_EQ(internal::ParseDecimal(bad), std::nullopt) << bad;
  }
}

TEST(TabWidthTest, ProcessValueIsInRange) {
  // The width depends on where and how the tests are run, so nothing narrower than the documented
  // range can be expected.
  EXPECT_GE(TabWidth(), 1);
  EXPECT_LE(TabWidth(), 32);
}

TEST_F(TabWidthDirTest, EditorConfigContents) {
  struct Case {
    const char* name;
    std::string content;
    int want;
  } cases[] = {
      {"star section", "[*]\nindent_size = 2\n", 2},
      {"only markdown", "[*.md]\nindent_size = 2\n", 0},
      {"json counts (substring .js)", "[*.json]\ntab_width = 6\n", 6},
      {"tsx counts", "[*.tsx]\nindent_size=3\n", 3},
      {"brace list of bare extensions", "[*.{go,py}]\nindent_size = 2\n", 0},
      {"indent_size tab defers", "[*]\nindent_size = tab\ntab_width = 3\n", 3},
      {"first valid key wins", "[*]\ntab_width = 3\nindent_size = 2\n", 3},
      {"key before any section", "indent_size = 5\n[*]\ntab_width = 7\n", 7},
      {"trailing comment does not parse", "[*]\nindent_size = 2 # two\ntab_width = 4\n", 4},
      {"zero skipped", "[*]\nindent_size = 0\ntab_width = 5\n", 5},
      {"keys are case sensitive", "[*]\nIndent_Size = 2\n", 0},
      {"capped", "[*]\ntab_width = 64\n", 32},
      {"irrelevant section ends", "[*]\n[*.md]\nindent_size = 2\n", 0},
      {"comments and blanks", "# c\n; c\n\n[*]\n  # indent_size = 9\n\ttab_width\t=\t6  \n", 6},
      {"CRLF lines", "[*]\r\nindent_size = 2\r\n", 2},
      {"no equals sign", "[*]\nindent_size 2\ntab_width=3\n", 3},
      {"no final newline", "[*.py]\nindent_size = 4", 4},
      {"line too long ends reading", "[*]\n# " + std::string(70000, 'x') + "\nindent_size = 2\n",
       0},
      {"long line within the buffer", "[*]\n# " + std::string(60000, 'x') + "\nindent_size = 2\n",
       2},
      {"unicode white space trimmed", "[*]\nindent_size =\u00A02\u3000\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row overwrites the same file, so no content carries over to the next.
    EXPECT_EQ(internal::parseEditorConfig(Write(".editorconfig", c.content)), c.want);
  }
}

TEST_F(TabWidthDirTest, EditorConfigUnreadable) {
  EXPECT_EQ(internal::parseEditorConfig(root_ / "missing"), 0);
  fs::create_directories(root_ / "dir" / ".editorconfig");
  // On Linux a directory can be opened with fopen, but reading from it fails, so the parser sees
  // an empty file.
  EXPECT_EQ(internal::parseEditorConfig(root_ / "dir" / ".editorconfig"), 0);
  // The fixed seed yields the same 65536 bytes on every run, so the expected 0 is repeatable.
  std::mt19937 rng(1);
  std::string garbage(1 << 16, '\0');
  for (char& c : garbage) c = static_cast<char>(rng());
  EXPECT_EQ(internal::parseEditorConfig(Write("garbage", garbage)), 0);
  const fs::path locked = Write("locked", "[*]\nindent_size = 2\n");
  // Without read permission fopen fails for an ordinary user. TearDown can still delete the file,
  // because that takes write permission on the directory, not on the file.
  chmod(locked.c_str(), 0);
  if (geteuid() != 0) {  // root reads it anyway
    EXPECT_EQ(internal::parseEditorConfig(locked), 0);
  }
}

TEST_F(TabWidthDirTest, EditorConfigSearchesAncestorsNearestFirst) {
  const fs::path inner = root_ / "a" / "b";
  fs::create_directories(inner);
  Write("a/.editorconfig", "[*]\nindent_size = 3\n");
  // The inner directory has no file of its own yet, so the 3 comes from its parent.
  EXPECT_EQ(internal::editorConfigTabWidth(inner), 3);
  // A nearer file that gives nothing, even one marked root, does not stop the search.
  Write("a/b/.editorconfig", "root = true\n[*.md]\nindent_size = 2\n");
  EXPECT_EQ(internal::editorConfigTabWidth(inner), 3);
  Write("a/b/.editorconfig", "[*]\nindent_size = 5\n");
  EXPECT_EQ(internal::editorConfigTabWidth(inner), 5);
  // With an empty path the climb never starts, and the real working directory is left alone.
  EXPECT_EQ(internal::editorConfigTabWidth(fs::path()), 0);
}

TEST_F(TabWidthDirTest, ProjectHeuristic) {
  EXPECT_EQ(internal::projectHeuristic(root_), 0);
  Write("notes.rst", "");
  Write("README.md", "");
  EXPECT_EQ(internal::projectHeuristic(root_), 0);
  Write("main.rs", "");
  EXPECT_EQ(internal::projectHeuristic(root_), 4);
  // Removed so that the next check depends on the package.json entry alone.
  fs::remove(root_ / "main.rs");
  fs::create_directories(root_ / "package.json");  // any kind of entry counts
  EXPECT_EQ(internal::projectHeuristic(root_), 4);
  fs::remove(root_ / "package.json");
  Write("sub/go.mod", "");  // only the directory itself is examined
  EXPECT_EQ(internal::projectHeuristic(root_), 0);
  EXPECT_EQ(internal::projectHeuristic(fs::path()), 0);
}

// Sources are added from the lowest rank to the highest, and each new one must change the answer:
// vt52 gives 2, the marker 4, .editorconfig 2.
TEST_F(TabWidthDirTest, DetectionOrder) {
  const auto vt52 = FakeEnv({{"TERM", "vt52"}});
  EXPECT_EQ(internal::detect(vt52, root_), 2);
  Write("package.json", "{}");
  EXPECT_EQ(internal::detect(vt52, root_), 4);
  Write(".editorconfig", "[*]\nindent_size = 2\n");
  EXPECT_EQ(internal::detect(vt52, root_), 2);
  // The 2 before this equals the answer for vt52; with 6 the result can come only from
  // .editorconfig.
  Write(".editorconfig", "[*]\nindent_size = 6\n");
  EXPECT_EQ(internal::detect(vt52, root_), 6);
  // TABWIDTH alone gives 3 here, with .editorconfig and package.json still in place.
  EXPECT_EQ(internal::detect(FakeEnv({{"TABWIDTH", "3"}}), root_), 3);
}

}  // namespace
}  // namespace moravel::table::text
