// The installed shape of moravel-table: the program itself, run by bash in
// a pipeline, as a user runs it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/testing/subprocess.h"
#include "moravel/text/width.h"
#include "testing/sanitized.h"

namespace moravel::cli {
namespace {

using app::testing::ProgramPath;
using app::testing::RunProcess;

// Runs `script` under bash with $0 the program; returns what it printed.
app::testing::ProcessResult Bash(const std::string& script) {
  return RunProcess({"/bin/bash", "-c", script, ProgramPath("moravel-table")}, {});
}

TEST(ProgramTest, AReaderThatGoesAwayEndsTheProgramQuietly) {
  // A stream from a pipe, and a batch from a file: either way the program
  // sees the pipe close after three lines, says nothing and exits 0.
  const char* scripts[] = {
      "yes 1,2 | head -n 300000 | \"$0\" | head -n 3; echo \"status ${PIPESTATUS[2]}\" >&2",
      "f=$(mktemp) && yes 1,2 | head -n 300000 >\"$f\" && \"$0\" \"$f\" | head -n 3;"
      " echo \"status ${PIPESTATUS[0]}\" >&2; rm -f \"$f\"",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    const auto result = Bash(script);
    EXPECT_EQ(result.out, "┌───┬───┐\n│ 1 │ 2 │\n├───┼───┤\n");
    EXPECT_EQ(result.err, "status 0\n");
  }
}

TEST(ProgramTest, AStreamEndsWhenItsOutputDoes) {
  // An endless producer: the reader going away ends the program quietly, a
  // full disk with one message.
  const auto gone = Bash("yes a,b | \"$0\" | head -n 1; echo \"status ${PIPESTATUS[1]}\" >&2");
  EXPECT_EQ(gone.out, "┌───┬───┐\n");
  EXPECT_EQ(gone.err, "status 0\n");
  // A batch of an endless input ends too, when its reader went away.
  const auto batch = Bash("yes a,b | \"$0\" --batch | true; echo \"status ${PIPESTATUS[1]}\" >&2");
  EXPECT_EQ(batch.err, "status 0\n");
  const auto full = Bash("yes a,b | \"$0\" >/dev/full; echo \"status $?\" >&2");
  EXPECT_EQ(full.err, "moravel-table: write error: No space left on device\nstatus 1\n");
  // A quiet producer: the rows drawn so far reach the reader, and the
  // program ends when the reader goes away, before the producer does.
  const auto quiet = Bash(
      "{ seq 2000 | sed 's/$/,x/'; sleep 1; echo producer >&2; } |"
      " { \"$0\"; echo \"status $?\" >&2; } | head -n 2");
  EXPECT_EQ(quiet.out, "┌──────┬───┐\n│  1   │ x │\n");
  EXPECT_EQ(quiet.err, "status 0\nproducer\n");
  const auto shown = Bash(
      "{ printf 'a,b\\n1,2\\n'; sleep 1; echo producer >&2; } | \"$0\" --sniff 1 |"
      " { head -n 4; echo reader >&2; }");
  EXPECT_EQ(shown.out, "┌───┬───┐\n│ a │ b │\n├───┼───┤\n│ 1 │ 2 │\n");
  EXPECT_EQ(shown.err, "reader\nproducer\n");
}

TEST(ProgramTest, MemoryIsBounded) {
  // A compressed field that never ends stops at the size limit.
  const auto zeros =
      Bash("head -c 3M /dev/zero | gzip -1 | \"$0\" --max-field-size=1M; echo \"status $?\" >&2");
  EXPECT_EQ(zeros.err,
            "moravel-table: -:1:1: field longer than 1 MiB (see --max-field-size)\nstatus 1\n");
  // Running out of memory is a message and status 1, never an abort, and
  // the next file is still drawn (not under a sanitizer, which cannot run
  // within a memory limit).
  if (moravel::testing::kSanitized) return;
  const auto oom = Bash(
      "head -c 300M /dev/zero | (ulimit -v 400000; \"$0\" --max-field-size=1G - "
      "testdata/quotes.csv | head -n 1; echo \"status ${PIPESTATUS[0]}\" >&2)");
  EXPECT_EQ(oom.out, "┌────────────┬──────┬────────┐\n");
  EXPECT_EQ(oom.err, "moravel-table: -: out of memory\nstatus 1\n");
}

TEST(ProgramTest, ExitStatusesAndMessagesGoWhereTheyBelong) {
  const auto usage = Bash("\"$0\" --wrap=soft </dev/null");
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.out, "");
  EXPECT_EQ(usage.err,
            "moravel-table: invalid wrap mode 'soft' (normal, break, truncate or none)\n"
            "Try 'moravel-table --help' for more information.\n");
  // A failed write is an error, in a batch, a stream and expanded blocks.
  for (const char* mode : {"", "--stream", "-x"}) {
    SCOPED_TRACE(mode);
    const auto full = Bash(std::string("\"$0\" ") + mode + " testdata/quotes.csv >/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "moravel-table: write error: No space left on device\n");
  }
  const auto bad = Bash("printf 'a\\n\"x\\n' | \"$0\"");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "moravel-table: -:2:1: unterminated quoted field\n");
}

TEST(ProgramTest, TheTerminalsWidthLimitsOnlyATerminal) {
  // script(1) gives the program a terminal 24 columns wide.
  const auto tty = Bash("script -qec \"stty cols 24; '$0' testdata/quotes.csv\" /dev/null");
  EXPECT_EQ(tty.status, 0);
  std::size_t start = 0;
  int lines = 0;
  while (start < tty.out.size()) {
    std::size_t end = tty.out.find('\n', start);
    if (end == std::string::npos) end = tty.out.size();
    std::string_view line(tty.out.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    EXPECT_EQ(table::text::Width(line), 24) << line;
    ++lines;
    start = end + 1;
  }
  EXPECT_GT(lines, 6);
  // $COLUMNS is not a terminal's width when the output is a pipe.
  const auto piped = Bash("COLUMNS=20 \"$0\" testdata/quotes.csv | head -n 1");
  EXPECT_EQ(piped.out, "┌────────────┬──────┬────────┐\n");
}

TEST(ProgramTest, GraphemesCountAFlagTwoColumns) {
  // Without the switch a flag is its two regional indicators, 4 columns, and
  // a family of three 6.
  const char* input = "printf '🇯🇵,x\\n👨‍👩‍👧 ok,y\\n' | ";
  const std::string by_code_points =
      "+-----------+---+\n| 🇯🇵      | x |\n| 👨‍👩‍👧 ok | y "
      "|\n+-----------+---+\n";
  const std::string by_clusters =
      "+-------+---+\n| 🇯🇵    | x |\n| 👨‍👩‍👧 ok | y |\n+-------+---+\n";
  const std::string args = "\"$0\" --no-header --style=ascii --stream";
  EXPECT_EQ(Bash(input + args).out, by_code_points);
  EXPECT_EQ(Bash(input + args + " --graphemes").out, by_clusters);
  EXPECT_EQ(Bash(input + std::string("MORAVEL_GRAPHEMES=1 ") + args).out, by_clusters);
  EXPECT_EQ(
      Bash(input + std::string("MORAVEL_GRAPHEMES=1 ") + args + " -x").out,
      "-[ RECORD 1 ]-\n1 | 🇯🇵\n2 | x\n-[ RECORD 2 ]-\n1 | 👨‍👩‍👧 ok\n2 | y\n");
}

}  // namespace
}  // namespace moravel::cli
