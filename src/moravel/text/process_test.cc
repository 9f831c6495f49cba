// Checks the once-per-process wiring of the East Asian decision and the tab
// width in fresh processes: the probe program (process_probe.cc) runs with a
// chosen environment and working directory and reports what it measured.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// POSIX leaves the declaration of this array to the program. RunChild scans it for the sanitizer
// options that the probe should inherit.
extern char** environ;

namespace moravel::table::text {
namespace {

namespace fs = std::filesystem;

// The defaults stand for a run that never took place: a failed pipe or spawn leaves status at -1
// and result empty, so checks against 0 or against a RESULT text fail. Otherwise status is the raw
// waitpid value, and 0 means a normal exit with code 0.
struct Child {
  int status = -1;
  std::string result;  // the RESULT lines, joined by " "
};

// Runs the probe in `mode` with only `vars` (and any sanitizer options) in
// the environment, in `cwd` when given. The probe sits beside this binary.
Child RunChild(const std::string& mode, std::vector<std::string> vars, const fs::path& cwd = {}) {
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // The common tail matches ASAN_OPTIONS, UBSAN_OPTIONS and the like. The rest of the caller's
    // environment is dropped, so its locale or TERM cannot sway the probe.
    if (entry.find("SAN_OPTIONS=") != std::string::npos) vars.push_back(entry);
  }
  std::vector<char*> envp;
  // These pointers reach into the strings of vars, so vars must not grow or change from here until
  // the spawn. The null pointer pushed last marks the end of the array.
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  // The path comes out absolute, so it still names the probe after the child has changed to cwd.
  std::string probe =
      (fs::read_symlink("/proc/self/exe").parent_path() / "moravel_text_probe").string();
  std::string mode_arg = mode;
  char* argv[] = {probe.data(), mode_arg.data(), nullptr};

  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to be closed before the loop below: read reports the
  // end of the data only when no write end is open, so the loop would otherwise never finish.
  close(fds[1]);
  std::string out;
  char buf[4096];
  // The output is drained before waitpid. A child that fills the pipe blocks until someone reads,
  // and waiting for it first would hang both processes.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  Child child;
  if (rc != 0) return child;
  waitpid(pid, &child.status, 0);
  for (std::size_t pos = out.find("RESULT "); pos != std::string::npos;
       pos = out.find("RESULT ", pos + 1)) {
    // If the last line has no newline, end is npos; the count below is then larger than what is
    // left, and substr stops at the end of out. The 7 is the length of "RESULT ".
    const std::size_t end = out.find('\n', pos);
    if (!child.result.empty()) child.result += " ";
    child.result += out.substr(pos + 7, end - pos - 7);
  }
  return child;
}

// In each row the second mode is the override opposite to ea, yet after equals ellipsis: a later
// change shows up in the reported mode but not in the widths already decided.
TEST(ProcessTest, EastAsianDecisionIsMadeOnceFromTheEnvironment) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
    const char* want;
  } cases[] = {
      {"xterm turns a CJK locale off",
       {"TERM=xterm-256color", "LANG=zh_CN.UTF-8"},
       "ea=0 ellipsis=1 box=1 mode=modern_env after=1 mode=override_on"},
      {"vt100 with a CJK locale",
       {"TERM=vt100", "LANG=zh_CN.UTF-8"},
       "ea=1 ellipsis=2 box=2 mode=locale_cjk after=2 mode=override_off"},
      {"override in xterm keeps box drawing narrow",
       {"RUNEWIDTH_EASTASIAN=yes", "TERM=xterm"},
       "ea=1 ellipsis=2 box=1 mode=override_on after=2 mode=override_off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Child child = RunChild("measure", c.env);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.result, c.want);
  }
}

// With graphemes off, a flag counts 4 columns and the two flags wrap onto separate lines; with
// them on, a flag counts 2 and both share a line. The last row has the program's choice win over
// MORAVEL_GRAPHEMES=off.
TEST(ProcessTest, GraphemeWidthsAreChosenOnceByTheProgramOrTheEnvironment) {
  struct Case {
    const char* name;
    const char* mode;
    std::vector<std::string> env;
    const char* want;
  } cases[] = {
      // Wrapping never splits a cluster; a family of 6 columns stands alone.
      {"off by default: code points add up",
       "graphemes",
       {},
       "chose=-1 on=0 flag=4 keycap=3 cut=🇯 "
       "wrap=[🇯🇵][🇰🇷][ab1️⃣][👨‍👩‍👧] "
       "late=0"},
      {"MORAVEL_GRAPHEMES",
       "graphemes",
       {"MORAVEL_GRAPHEMES=1"},
       "chose=-1 on=1 flag=2 keycap=4 cut=🇯🇵 "
       "wrap=[🇯🇵🇰🇷][ab1️⃣][👨‍👩‍👧] "
       "late=0"},
      {"the program's choice",
       "choose_graphemes",
       {"MORAVEL_GRAPHEMES=off"},
       "chose=1 on=1 flag=2 keycap=4 cut=🇯🇵 "
       "wrap=[🇯🇵🇰🇷][ab1️⃣][👨‍👩‍👧] "
       "late=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Child child = RunChild(c.mode, c.env);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.result, c.want);
  }
}

// The raw variables come back unchanged, while locale is the lower-cased name without encoding or
// modifier, so en_HK.UTF-8@euro becomes en_hk. The value "maybe" is reported as the override but
// decides nothing: the first row still ends in modern_env, with ea=0 although cjk=1.
TEST(ProcessTest, DebuggingReportsEachVariableInItsField) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
    const char* want;
  } cases[] = {
      {"locale from LC_CTYPE, terminal modern by TERM",
       {"LC_CTYPE=ko_KR.eucKR", "LANG=en_US", "TERM=xterm-256color", "TERM_PROGRAM=Apple_Terminal",
        "RUNEWIDTH_EASTASIAN=maybe"},
       "ea=0 mode=modern_env lc_all= lc_ctype=ko_KR.eucKR lang=en_US override=maybe "
       "term=xterm-256color program=Apple_Terminal locale=ko_kr cjk=1 modern=1"},
      {"LC_ALL first, override on",
       {"LC_ALL=en_HK.UTF-8@euro", "LANG=de_DE", "TERM=vt100", "RUNEWIDTH_EASTASIAN=on"},
       "ea=1 mode=override_on lc_all=en_HK.UTF-8@euro lc_ctype= lang=de_DE override=on "
       "term=vt100 program= locale=en_hk cjk=1 modern=0"},
      {"C locale",
       {"LANG=C"},
       "ea=0 mode=default_ascii lc_all= lc_ctype= lang=C override= term= program= locale= cjk=0 "
       "modern=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Child child = RunChild("debug", c.env);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.result, c.want);
  }
}

TEST(ProcessTest, TabWidthIsDetectedAtTheFirstTab) {
  // The terminal type vt52 stands for 2 columns, so expecting 5 shows that the width is not fixed
  // from the environment the process started with.
  const Child child = RunChild("lazy_tab", {"TERM=vt52"});
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.result, "tab=5 again=5");
}

TEST(ProcessTest, TabWidthReadsTheWorkingDirectory) {
  const fs::path dir = fs::temp_directory_path() / ("moravel-tab-" + std::to_string(getpid()));
  fs::create_directories(dir / "sub");
  std::ofstream(dir / ".editorconfig") << "root = true\n[*]\nindent_size = 3\n";
  std::ofstream(dir / "sub" / "package.json") << "{}";
  // Both sources are present: .editorconfig one level up gives 3, package.json in sub would give
  // 4, and the former ranks higher. Each call starts a new process, so no width carries over from
  // the call before.
  EXPECT_EQ(RunChild("tab", {}, dir / "sub").result, "tab=3");
  EXPECT_EQ(RunChild("tab", {"TS=6"}, dir / "sub").result, "tab=6");
  fs::remove(dir / ".editorconfig");
  // With .editorconfig gone the marker decides. This relies on there being no other .editorconfig
  // with a usable width in the temporary directory or above it.
  EXPECT_EQ(RunChild("tab", {}, dir / "sub").result, "tab=4");
  fs::remove_all(dir);
}

TEST(ProcessTest, CutOfTextWiderThanIntMax) {
  // 2^26 tabs of 32 columns: the last one would reach 2^31 columns.
  const Child child = RunChild("huge_cut", {"TABWIDTH=32"});
  EXPECT_EQ(child.status, 0);
  // 67108863 is 2^26 - 1 tabs, or 2^31 - 32 columns, the largest whole number of tabs whose width
  // fits an int.
  EXPECT_EQ(child.result, "tab=32 kept=67108863");
}

TEST(ProcessTest, FirstUseFromManyThreads) {
  const Child child = RunChild("hammer", {"TERM=vt100", "LANG=ja_JP.UTF-8", "TABWIDTH=4"});
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.result, "mismatches=0");
}

}  // namespace
}  // namespace moravel::table::text
