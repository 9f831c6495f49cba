/*
 * Runs the whole program inside the test process, through Run, and compares the exit status, the
 * standard output and the error text. RunTable supplies standard input as an in-memory file or as
 * a pipe, collects both outputs in memory files and returns them as a Ran. The choice of input
 * matters: without --stream or --batch, a regular file is drawn once it is read, and a pipe is
 * drawn as a stream. Many tests are tables of cases sharing one loop, with expected drawings
 * written out line by line through Lines. The broken-pipe test calls Run itself, since it needs an
 * output that nobody reads.
 */
#include "cli/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "moravel/text/width.h"

namespace moravel::cli {
namespace {

// Joins expected lines, each ending in a line feed.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

// Takes over the descriptor: it goes back to the start, reads to the end and closes it. Call it
// once for each descriptor, after the last write to it.
std::string ReadBack(int fd) {
  std::string out;
  lseek(fd, 0, SEEK_SET);
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return out;
}

struct Ran {
  // None of the program's exit statuses, so a Ran that was never filled cannot pass for a success.
  int status = -1;
  std::string out;
  std::string err;
};

// How the test hands the program its standard input.
enum class Stdin { kFile, kPipe };

// Runs the program in this process; files are named relative to src/cli,
// where the tests run.
Ran RunTable(std::vector<std::string> args, const std::string& input = "",
             Stdin kind = Stdin::kFile) {
  // Run expects the program name in args[0], as main would pass it.
  args.insert(args.begin(), "moravel-table");
  int in = -1;
  if (kind == Stdin::kFile) {
    in = memfd_create("in", MFD_CLOEXEC);
    EXPECT_EQ(write(in, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    lseek(in, 0, SEEK_SET);
  } else {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // Nothing reads the pipe until Run starts, so a write beyond its capacity (65536 bytes by
    // default on Linux) would block for good.
    EXPECT_LT(input.size(), 60000u);  // fits in the pipe
    EXPECT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    // The program sees the end of its input only when no writing end is open; with this one left
    // open it would wait forever.
    close(fds[1]);
    in = fds[0];
  }
  // Neither output is a terminal, so without --width the tables have no width limit and the
  // expected drawings do not depend on where the tests run.
  const Streams streams{
      .in = in, .out = memfd_create("out", MFD_CLOEXEC), .err = memfd_create("err", MFD_CLOEXEC)};
  Ran ran;
  // All runs share this process, so state that outlives a run carries over to the next, such as
  // the character widths, which are fixed at the first measurement.
  ran.status = Run(args, streams);
  close(in);
  ran.out = ReadBack(streams.out);
  ran.err = ReadBack(streams.err);
  return ran;
}

// Padding is in display columns, not characters: "欧元, 欧洲" is 4 + 2 + 4 = 10 columns wide, so its
// border has 12 dashes with the blank on each side. Titles are centred, text is on the left, and
// numbers line up at the decimal point, which leaves a blank after 829.1.
const std::string kQuotesTable = Lines({
    "┌────────────┬──────┬────────┐",
    "│    币种    │ code │  rate  │",
    "├────────────┼──────┼────────┤",
    "│ 美元       │ USD  │ 710.43 │",
    "│ 欧元, 欧洲 │ EUR  │ 829.1  │",
    "└────────────┴──────┴────────┘",
});

TEST(RunTest, EveryInputFormDrawsTheSameTable) {
  const std::string csv = "币种,code,rate\n美元,USD,710.43\n\"欧元, 欧洲\",EUR,829.1\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    Stdin kind = Stdin::kFile;
  };
  // The same three rows arrive by different ways: a file extension, an option or a pipe. For
  // quotes.csv.gz the ".gz" is taken off before the extension is looked at, so it is read as CSV.
  // The comma in "欧元, 欧洲" needs quotes only where the comma is the delimiter. With --skip-comments
  // the mark is "#", which also drops the row "#美元,USD,0" in the middle of the data.
  const Case cases[] = {
      {"CSV by extension", {"testdata/quotes.csv"}, ""},
      {"TSV by extension", {"testdata/quotes.tsv"}, ""},
      {"JSON Lines by extension", {"testdata/quotes.jsonl"}, ""},
      {"gzip by its magic", {"testdata/quotes.csv.gz"}, ""},
      {"standard input, streamed", {}, csv, Stdin::kPipe},
      {"standard input as -, --stream", {"--stream", "-"}, csv},
      {"--delimiter", {"-d", ";"}, "币种;code;rate\n美元;USD;710.43\n欧元, 欧洲;EUR;829.1\n"},
      {"--tsv", {"-t"}, "币种\tcode\trate\n美元\tUSD\t710.43\n欧元, 欧洲\tEUR\t829.1\n"},
      {"--jsonl",
       {"--jsonl"},
       "{\"币种\":\"美元\",\"code\":\"USD\",\"rate\":710.43}\n"
       "{\"币种\":\"欧元, 欧洲\",\"code\":\"EUR\",\"rate\":829.1}\n"},
      {"JSON Lines after a byte order mark",
       {"--jsonl"},
       "\xEF\xBB\xBF{\"币种\":\"美元\",\"code\":\"USD\",\"rate\":710.43}\n"
       "{\"币种\":\"欧元, 欧洲\",\"code\":\"EUR\",\"rate\":829.1}\n"},
      {"-d '\\t', quoted as in CSV",
       {"-d", "\\t"},
       "币种\tcode\trate\n美元\tUSD\t710.43\n\"欧元, 欧洲\"\tEUR\t829.1\n"},
      {"-d tab", {"-d", "tab"}, "币种\tcode\trate\n美元\tUSD\t710.43\n欧元, 欧洲\tEUR\t829.1\n"},
      {"a delimiter that is not ASCII",
       {"-d", "；"},
       "币种；code；rate\n美元；USD；710.43\n欧元, 欧洲；EUR；829.1\n"},
      {"--skip-comments",
       {"--skip-comments"},
       "# a comment,with,fields\n币种,code,rate\n#美元,USD,0\n美元,USD,710.43\n"
       "\"欧元, 欧洲\",EUR,829.1\n"},
      {"--skip-comments=;, JSON Lines",
       {"--skip-comments=;", "--jsonl"},
       "; a comment\n{\"币种\":\"美元\",\"code\":\"USD\",\"rate\":710.43}\n"
       "{\"币种\":\"欧元, 欧洲\",\"code\":\"EUR\",\"rate\":829.1}\n"},
      {"--batch from a pipe", {"--batch"}, csv, Stdin::kPipe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ran ran = RunTable(c.args, c.input, c.kind);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out, kQuotesTable);
  }
}

TEST(RunTest, SplittingAtBlanksAndNumbersAsWritten) {
  // -W splits at runs of spaces and tabs and ignores blanks at the ends.
  const Ran blanks = RunTable({"-W"}, "  name   code\t rate \n\nx  \"a b\"   -0\r\n   \n");
  EXPECT_EQ(blanks.err, "");
  // Quotes are text: "a b" is two fields, so the row is longer than the header.
  EXPECT_EQ(blanks.out, Lines({
                            "┌──────┬──────┬──────┬────┐",
                            "│ name │ code │ rate │    │",
                            "├──────┼──────┼──────┼────┤",
                            "│ x    │ \"a   │ b\"   │ -0 │",
                            "└──────┴──────┴──────┴────┘",
                        }));
  // JSON numbers are their text: -0 keeps its sign, 1e400 is no error.
  const Ran numbers = RunTable({"--jsonl"}, "{\"a\":-0,\"b\":1e400,\"c\":[-0.0,1E+2]}\n");
  EXPECT_EQ(numbers.err, "");
  EXPECT_EQ(numbers.status, 0);
  // Only the data row is looked for. The array keeps its numbers as written and has no blank after
  // the comma, being compact JSON.
  EXPECT_NE(numbers.out.find("│ -0 │ 1e400 │ [-0.0,1E+2] │"), std::string::npos) << numbers.out;
}

TEST(RunTest, SeveralFilesAreTablesOneAfterAnother) {
  const Ran ran = RunTable({"testdata/quotes.csv", "testdata/quotes.tsv"});
  // The blank line is written before a table once something has been drawn, not after each one, so
  // there is none at the end.
  EXPECT_EQ(ran.out, kQuotesTable + "\n" + kQuotesTable);
}

TEST(RunTest, BadInputDrawsNothingAndNamesThePlace) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string err;
    // Empty for a case in which no input could be drawn; the two cases that mix a good file with a
    // bad one set it.
    std::string out = "";  // drawn before the error
  };
  // With --strict the place depends on the fault: too many fields are reported at the first extra
  // one (column 5 of "1,2,3"), too few just past the row's end (column 2 of "1"). Under
  // --no-header the first row sets the expected count. Controls in a file name are shown as
  // symbols, so a message stays on one line. A JSON line that is too long is named at column 1, as
  // the line and not a field is over the limit.
  const Case cases[] = {
      {"unterminated quote",
       {"testdata/unterminated.csv"},
       "",
       "moravel-table: testdata/unterminated.csv:3:3: unterminated quoted field\n"},
      {"invalid JSON",
       {"testdata/bad.jsonl"},
       "",
       "moravel-table: testdata/bad.jsonl:2:9: invalid JSON: invalid literal\n"},
      {"--strict, too many fields",
       {"--strict"},
       "a,b\n1,2\n1,2,3\n",
       "moravel-table: -:3:5: row has 3 fields, expected 2\n"},
      {"--strict, too few fields",
       {"--strict", "--no-header"},
       "a,b\n1\n",
       "moravel-table: -:2:2: row has 1 fields, expected 2\n"},
      {"a missing file",
       {"testdata/none.csv"},
       "",
       "moravel-table: testdata/none.csv: No such file or directory\n"},
      {"a directory", {"testdata"}, "", "moravel-table: testdata: Is a directory\n"},
      {"the second of two files",
       {"testdata/quotes.csv", "testdata/unterminated.csv"},
       "",
       "moravel-table: testdata/unterminated.csv:3:3: unterminated quoted field\n",
       kQuotesTable},
      {"a bad file, then a good one",
       {"testdata/unterminated.csv", "testdata/none.csv", "testdata/quotes.csv"},
       "",
       "moravel-table: testdata/unterminated.csv:3:3: unterminated quoted field\n"
       "moravel-table: testdata/none.csv: No such file or directory\n",
       kQuotesTable},
      {"a name with controls is shown inert",
       {"testdata/\x1b[31mred\n.csv"},
       "",
       "moravel-table: testdata/␛[31mred␊.csv: No such file or directory\n"},
      {"a field past the size limit",
       {"--max-field-size=1K"},
       "a,b\n1," + std::string(2000, 'x') + "\n",
       "moravel-table: -:2:3: field longer than 1 KiB (see --max-field-size)\n"},
      {"a JSON line past the size limit",
       {"--max-field-size=100", "--jsonl"},
       "{\"a\":1}\n{\"a\":\"" + std::string(200, 'x') + "\"}\n",
       "moravel-table: -:2:1: line longer than 100 bytes (see --max-field-size)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ran ran = RunTable(c.args, c.input);
    // Run keeps the highest status of its files, so a good file after a bad one does not bring it
    // back to 0.
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, c.err);
    // Only complete files are drawn, with no separator after them.
    EXPECT_EQ(ran.out, c.out);
  }
}

TEST(RunTest, UsageErrorsGiveOneLineAndAHint) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Whether a column exists can be told only from an input, so the "no column" cases name a file.
  // A number out of range is answered with the number of columns, an unknown name is not. Style 11
  // is markdown, so --merge is refused with the number as with the name. An abbreviated option
  // must fit one option only: --st fits three, and the message lists them.
  const Case cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"-q"}, "invalid option -- 'q'"},
      {{"--width"}, "option '--width' requires an argument"},
      {{"-d"}, "option requires an argument -- 'd'"},
      {{"-d", "ab"}, "invalid delimiter 'ab' (one character other than a quote or a line end)"},
      {{"--style", "nope"}, "invalid style 'nope' (see --list-styles)"},
      {{"--style", "45"}, "invalid style '45' (see --list-styles)"},
      {{"--width", "-3"}, "invalid width '-3' (a number of columns, 0 for none)"},
      {{"--wrap", "soft"}, "invalid wrap mode 'soft' (normal, break, truncate or none)"},
      {{"--align", "rate"}, "invalid alignment 'rate' (COLUMN=left|right|center|decimal)"},
      {{"--align", "rate=middle"},
       "invalid alignment 'rate=middle' (COLUMN=left|right|center|decimal)"},
      {{"--head", "x"}, "invalid row count 'x'"},
      {{"--merge", "diagonal"},
       "invalid merge mode 'diagonal' (vertical or hierarchical, optionally =COLUMNS)"},
      {{"--columns", "a,,b"}, "invalid column list 'a,,b' (names or numbers, by commas)"},
      {{"--sniff", "0"}, "invalid sniff row count '0' (1 or more)"},
      {{"-x", "--merge", "vertical"}, "--expanded and --merge cannot be used together"},
      {{"--style", "markdown", "--merge", "vertical"}, "--merge cannot be used with markdown"},
      {{"--merge=hierarchical=a", "--style=11"}, "--merge cannot be used with markdown"},
      {{"--columns", "code,price", "testdata/quotes.csv"},
       "no column 'price' in testdata/quotes.csv"},
      {{"--align", "price=left", "testdata/quotes.jsonl"},
       "no column 'price' in testdata/quotes.jsonl"},
      {{"-c", "99", "testdata/quotes.csv"},
       "no column '99' in testdata/quotes.csv (it has 3 columns)"},
      {{"--align=9=right", "testdata/quotes.jsonl"},
       "no column '9' in testdata/quotes.jsonl (it has 3 columns)"},
      {{"--no-header", "--merge=vertical=4", "testdata/quotes.tsv"},
       "no column '4' in testdata/quotes.tsv (it has 3 columns)"},
      {{"--st"}, "option '--st' is ambiguous; possibilities: '--strict' '--style' '--stream'"},
      {{"--tsv=x"}, "option '--tsv=x' doesn't allow an argument"},
      {{"-d", ";", "-t"}, "--delimiter and --tsv cannot be used together"},
      {{"-W", "--jsonl"}, "--whitespace and --jsonl cannot be used together"},
      {{"--stream", "--batch"}, "--stream and --batch cannot be used together"},
      {{"--jsonl", "--strict"}, "--strict and --jsonl cannot be used together"},
      {{"-d", "；；"}, "invalid delimiter '；；' (one character other than a quote or a line end)"},
      {{"-d", "\""}, "invalid delimiter '\"' (one character other than a quote or a line end)"},
      {{"--skip-comments=ab"}, "invalid comment character 'ab' (one character)"},
      {{"--max-field-size=0"}, "invalid size '0' (bytes, or with K, M or G; at most 2G)"},
      {{"--max-field-size=2X"}, "invalid size '2X' (bytes, or with K, M or G; at most 2G)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Ran ran = RunTable(c.args);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    // Comparing the whole text shows that a usage error is reported once, with the hint after it.
    EXPECT_EQ(ran.err, "moravel-table: " + c.message +
                           "\nTry 'moravel-table --help' for more information.\n");
  }
}

TEST(RunTest, HelpVersionAndStyles) {
  const Ran help = RunTable({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the start, so a result of 0 means that the text begins
  // with this line.
  EXPECT_EQ(help.out.rfind("Usage: moravel-table [OPTION]... [FILE]...\n", 0), 0u);
  for (const char* option :
       {"--delimiter",  "--tsv",           "--jsonl",  "--no-header",     "--strict",
        "--style",      "--list-styles",   "--width",  "--wrap",          "--align",
        "--number",     "--columns",       "--head",   "--merge",         "--caption",
        "--expanded",   "--graphemes",     "--stream", "--sniff",         "--version",
        "--whitespace", "--skip-comments", "--batch",  "--max-field-size"}) {
    // It is enough that the option is named somewhere in the help; the wording around it is free.
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const Ran version = RunTable({"--version"});
  EXPECT_EQ(version.status, 0);
  // The version itself is set when the program is built, so only the text before it is compared.
  EXPECT_EQ(version.out.rfind("moravel-table (moravel) ", 0), 0u);

  const Ran styles = RunTable({"--list-styles"});
  EXPECT_EQ(styles.status, 0);
  EXPECT_EQ(styles.out.rfind("1 ascii\n+------+------+--------+\n", 0), 0u);
  // Style 44 must be listed here, and the usage errors above expect 45 to be refused. A new style
  // with that number changes both tests.
  EXPECT_NE(styles.out.find("\n44 "), std::string::npos);
  // Markdown as it is drawn: no line above or below.
  EXPECT_NE(styles.out.find("\n11 markdown\n| 币种 | code |  rate  |\n|:-----|:-----|:-------|\n"
                            "| 美元 | USD  | 710.43 |\n| 欧元 | EUR  | 829.12 |\n\n12 "),
            std::string::npos);
}

// Markdown that GitHub reads as the input: every text escaped, the delimiter
// row by the columns' alignments, a caption as a paragraph of its own; the
// same whether the rows are drawn at once or streamed.
TEST(RunTest, Markdown) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
  };
  // The colons in the second line carry the alignment: ":---" left, "---:" right, ":---:" centre,
  // and plain dashes for a column without data. Escaping comes before measuring, so columns are as
  // wide as the escaped text. The cell a\|b, CR, c becomes a\\\|b␍c: the backslash and the pipe
  // each get a backslash of their own, and the CR is shown as a symbol. A line feed inside a cell
  // turns into <br>, because a Markdown row must stay on one line.
  const Case cases[] = {
      {"numbers right-aligned, text left",
       {"--style", "markdown", "testdata/quotes.csv"},
       "",
       Lines({"|    币种    | code |  rate  |", "|:-----------|:-----|-------:|",
              "| 美元       | USD  | 710.43 |", "| 欧元, 欧洲 | EUR  |  829.1 |"})},
      {"--align sets the delimiter row",
       {"--style", "markdown", "--align", "rate=center", "--align", "code=right",
        "testdata/quotes.csv"},
       "",
       Lines({"|    币种    | code |  rate  |", "|:-----------|-----:|:------:|",
              "| 美元       |  USD | 710.43 |", "| 欧元, 欧洲 |  EUR | 829.1  |"})},
      {"markup, pipes, line feeds and a lone CR",
       {"--style", "markdown"},
       "a|b,c\n\"x\ny\",|\n*b* _i_ `c`,<b>&lt;\n[t](u),a\\|b\rc\n",
       Lines({"|       a\\|b        |     c      |", "|:------------------|:-----------|",
              "| x<br>y            | \\|         |", "| \\*b\\* \\_i\\_ \\`c\\` | \\<b\\>\\&lt; |",
              "| \\[t\\](u)          | a\\\\\\|b␍c   |"})},
      {"a header without rows keeps its delimiter row",
       {"--style", "markdown"},
       "name,rate\n",
       Lines({"| name | rate |", "|------|------|"})},
      {"--no-header gets a header of empty titles",
       {"--style", "markdown", "--no-header"},
       "a,1\n",
       Lines({"|   |   |", "|:--|--:|", "| a | 1 |"})},
      {"the caption is a paragraph after a blank line",
       {"--style", "markdown", "--caption", "# Rates *today* | 1<2"},
       "code\nUSD\n",
       Lines({"| code |", "|:-----|", "| USD  |", "", "\\# Rates \\*today\\* \\| 1\\<2"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool stream : {false, true}) {
      SCOPED_TRACE(stream ? "streamed" : "at once");
      std::vector<std::string> args = c.args;
      // Put in front of the case's own options; RunTable then places the program name before it.
      if (stream) args.insert(args.begin(), "--stream");
      const Ran ran = RunTable(args, c.input);
      EXPECT_EQ(ran.status, 0);
      EXPECT_EQ(ran.err, "");
      EXPECT_EQ(ran.out, c.out);
    }
  }
}

// A later wider cell is kept whole, and a later row's extra fields get
// columns of their own, even when streaming was asked for: Markdown is
// drawn once the input is read.
TEST(RunTest, MarkdownKeepsLaterWiderCells) {
  for (const Stdin kind : {Stdin::kFile, Stdin::kPipe}) {
    // Sampling a single row would fix column b at one column in a drawn table, and put the third
    // field of the last row into column b. Here 4444 keeps its four digits and 5 gets a column
    // with an empty title.
    const Ran ran = RunTable({"--stream", "--style", "markdown", "-d", "|", "--sniff", "1"},
                             "a|b\n1|2\n3|4444|5\n", kind);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out, Lines({"| a |  b   |   |", "|--:|-----:|--:|", "| 1 |    2 |   |",
                              "| 3 | 4444 | 5 |"}));
  }
}

// The options that shape the table, each on the quotes fixture or a small
// input of its own.
TEST(RunTest, LayoutOptions) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
  };
  const std::string sorted = "region,city,sales\nAsia,Tokyo,3\nAsia,Osaka,3\nEurope,Paris,5\n";
  // Tokyo runs across a change of region: only a vertical merge joins it.
  const std::string across = "region,city,n\nAsia,Tokyo,1\nAsia,Tokyo,2\nEurope,Tokyo,3\n";
  // In the vertical merge of every column Tokyo is written once for three rows; in the
  // hierarchical one it is written again for Europe, because the region to its left changed. The
  // caption is wrapped to the table: "two quotes" is 10 columns and the table 8, so it takes two
  // lines. In --expanded the rule reaches to the record's widest line: "说明 | US dollar" is 4 + 3 +
  // 9 = 16 columns, and so is the first rule. The second record is narrower than its own heading,
  // whose rule is then 14.
  const Case cases[] = {
      {"--style by name, --number, --head",
       {"--style", "ascii", "-n", "--head", "1", "testdata/quotes.csv"},
       "",
       Lines({"+---+------+------+--------+", "| # | 币种 | code |  rate  |",
              "+---+------+------+--------+", "| 1 | 美元 | USD  | 710.43 |",
              "+---+------+------+--------+"})},
      {"--columns by name and number, in the order given",
       {"--style=1", "--columns", "rate,1", "testdata/quotes.csv"},
       "",
       Lines({"+--------+------------+", "|  rate  |    币种    |", "+--------+------------+",
              "| 710.43 | 美元       |", "| 829.1  | 欧元, 欧洲 |", "+--------+------------+"})},
      {"--align overrides the numbers' right alignment",
       {"--style", "1", "--align", "rate=left", "--align=code=right", "testdata/quotes.csv"},
       "",
       Lines({"+------------+------+--------+", "|    币种    | code |  rate  |",
              "+------------+------+--------+", "| 美元       |  USD | 710.43 |",
              "| 欧元, 欧洲 |  EUR | 829.1  |", "+------------+------+--------+"})},
      {"--no-header, rows of different lengths kept",
       {"--style", "1", "--no-header"},
       "a,b\n1\n1,2,3\n",
       Lines(
           {"+---+---+---+", "| a | b |   |", "| 1 |   |   |", "| 1 | 2 | 3 |", "+---+---+---+"})},
      {"a row longer than the header gets an empty title",
       {"--style", "1"},
       "a,b\n1,2,3\n",
       Lines(
           {"+---+---+---+", "| a | b |   |", "+---+---+---+", "| 1 | 2 | 3 |", "+---+---+---+"})},
      {"--merge vertical",
       {"--style", "1", "--merge", "vertical=region"},
       sorted,
       Lines({"+--------+-------+-------+", "| region | city  | sales |",
              "+--------+-------+-------+", "| Asia   | Tokyo |     3 |",
              "|        | Osaka |     3 |", "| Europe | Paris |     5 |",
              "+--------+-------+-------+"})},
      {"--merge vertical, every column",
       {"--style", "1", "--merge", "vertical"},
       across,
       Lines({"+--------+-------+---+", "| region | city  | n |", "+--------+-------+---+",
              "| Asia   | Tokyo | 1 |", "|        |       | 2 |", "| Europe |       | 3 |",
              "+--------+-------+---+"})},
      {"--merge hierarchical: a cell merges only under a merge on its left",
       {"--style", "1", "--merge", "hierarchical"},
       across,
       Lines({"+--------+-------+---+", "| region | city  | n |", "+--------+-------+---+",
              "| Asia   | Tokyo | 1 |", "|        |       | 2 |", "| Europe | Tokyo | 3 |",
              "+--------+-------+---+"})},
      {"--caption",
       {"--style", "1", "--caption", "two quotes", "--columns", "code"},
       "code\nUSD\n",
       Lines({"+------+", "| code |", "+------+", "| USD  |", "+------+", "two", "quotes"})},
      {"--expanded",
       {"-x"},
       "name,说明\n美元,US dollar\n\"a\nb\",\n",
       Lines({"-[ RECORD 1 ]---", "name | 美元", "说明 | US dollar", "-[ RECORD 2 ]-", "name | a",
              "     | b", "说明 |"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ran ran = RunTable(c.args, c.input);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out, c.out);
  }
}

// Every line of `out` is exactly `width` display columns.
void ExpectEvenLines(const std::string& out, int width) {
  // Text passed here must end in a line feed, since each step goes to just past the one it found.
  // An empty text has no lines and passes, so callers check the content by other means.
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t nl = out.find('\n', start);
    const std::string_view line(out.data() + start, nl - start);
    // Measured with the engine's own Width, because a wide character takes two columns and several
    // bytes, so neither bytes nor characters would give the drawn width.
    EXPECT_EQ(table::text::Width(line), width) << line;
    start = nl + 1;
  }
}

TEST(RunTest, BadBytesAndControlsAreShownInert) {
  for (const Stdin kind : {Stdin::kFile, Stdin::kPipe}) {
    // The literal is split because a hex escape takes every hex digit that follows: joined, \x1b
    // and 7b would be read as one escape.
    const Ran ran = RunTable({},
                             "a\n\xff\x1b"
                             "7b\x07\n",
                             kind);
    EXPECT_EQ(ran.status, 0);
    // In order: U+FFFD for the invalid byte, and the symbols for ESC and BEL.
    for (const char* shown : {"\xEF\xBF\xBD", "\xE2\x90\x9B", "\xE2\x90\x87"}) {
      EXPECT_NE(ran.out.find(shown), std::string::npos) << shown << "\n" << ran.out;
    }
    EXPECT_EQ(ran.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(ran.out.find('\x07'), std::string::npos);
    // The top border sets the width that the other lines must match. A control counted as zero
    // columns but drawn as one would make its row differ.
    const std::string first_line = ran.out.substr(0, ran.out.find('\n'));
    ExpectEvenLines(ran.out, table::text::Width(first_line));
  }
}

// Whether every ESC of `out` begins an SGR sequence or an OSC 8 hyperlink
// ended by BEL.
bool OnlyColourAndLinks(std::string_view out) {
  for (std::size_t esc = out.find('\x1b'); esc != std::string_view::npos;
       esc = out.find('\x1b', esc + 1)) {
    const std::string_view rest = out.substr(esc);
    if (rest.starts_with("\x1b[")) {
      // Skips the digits, semicolons and colons that may stand between "[" and the final letter.
      // "m" makes it a colour sequence; for ESC [2J the search stops at "J", which is refused.
      const std::size_t m = rest.find_first_not_of("0123456789;:", 2);
      if (m == std::string_view::npos || rest[m] != 'm') return false;
    } else if (!rest.starts_with("\x1b]8;;") || rest.find('\x07') > rest.find('\n')) {
      // The link's opening must be closed by BEL on its own line. Where there is no BEL, find
      // gives npos, which is greater than the position of the line feed, so that is refused as
      // well.
      return false;
    }
  }
  return true;
}

// Only colour and links reach the terminal, in every mode and from every
// input form: a screen clear, a cursor move, a window title and a clipboard
// write in titles, cells and the caption (JSON as \u001b) are shown as text.
TEST(RunTest, OnlyColourAndLinksReachTheTerminal) {
  // Each row mixes what may pass with what may not: the header has a colour and a screen clear,
  // the first row a colour and a link, the second a cursor move, a window title and a clipboard
  // write.
  const std::string csv =
      "\x1b[1;34mname\x1b[0m,\x1b[2Jv\n"
      "\x1b[31mred\x1b[0m,\x1b]8;;http://e.x/\x07link\x1b]8;;\x07\n"
      "\x1b[1Aup,\x1b]0;t\x07 \x1b]52;c;eA==\x07\n";
  const std::string jsonl =
      R"({"\u001b[1;34mname\u001b[0m":"\u001b[31mred\u001b[0m","\u001b[2Jv":"\u001b]8;;http://e.x/\u0007link\u001b]8;;\u0007"})"
      "\n"
      R"({"\u001b[1;34mname\u001b[0m":"\u001b[1Aup","\u001b[2Jv":"\u001b]0;t\u0007 \u001b]52;c;eA==\u0007"})"
      "\n";
  for (const bool json : {false, true}) {
    // Four modes in two input forms make eight runs, each with a caption that tries to set the
    // window title.
    for (const std::vector<std::string>& mode :
         std::vector<std::vector<std::string>>{{}, {"--stream"}, {"-x"}, {"--style=markdown"}}) {
      std::vector<std::string> args = mode;
      args.push_back("--caption=\x1b]0;cap\x07");
      if (json) args.push_back("--jsonl");
      SCOPED_TRACE(::testing::PrintToString(args));
      const Ran ran = RunTable(args, json ? jsonl : csv);
      EXPECT_EQ(ran.status, 0) << ran.err;
      EXPECT_TRUE(OnlyColourAndLinks(ran.out)) << ran.out;
      if (mode == std::vector<std::string>{"--style=markdown"}) {
        // A Markdown document is read, not played to a terminal: every
        // sequence is shown, its markup escaped.
        EXPECT_EQ(ran.out.find('\x1b'), std::string::npos) << ran.out;
        for (const char* shown : {"␛\\[2J", "␛\\[1Aup", "␛\\[31mred"}) {
          EXPECT_NE(ran.out.find(shown), std::string::npos) << shown;
        }
        // The checks that follow expect live colours and links, which Markdown does not have.
        continue;
      }
      // The first raw BEL of the output must be the one just before the link's text, so those of
      // the caption, the title and the clipboard write were shown as symbols. Two missing texts
      // would compare equal as well, which is why the list below asks for the whole link.
      EXPECT_EQ(ran.out.find('\x07'), ran.out.find("\x07link"));
      for (const char* shown : {"␛[2J", "␛[1Aup", "␛]0;t␇", "␛]52;c;eA==␇", "␛]0;cap␇",
                                "\x1b[31mred", "\x1b]8;;http://e.x/\x07link\x1b]8;;\x07"}) {
        EXPECT_NE(ran.out.find(shown), std::string::npos) << shown;
      }
    }
  }
  // The screen clear is shown, and measured, as the four characters it is.
  EXPECT_EQ(RunTable({"--style=ascii", "--no-header"}, "\x1b[2J,x\n").out,
            Lines({"+------+---+", "| ␛[2J | x |", "+------+---+"}));
}

TEST(RunTest, WidthAndWrapModes) {
  const std::string input =
      "word,text\nalpha,the quick brown fox jumps over the lazy dog\nbeta,短い\n";
  struct Case {
    const char* wrap;
    const char* marker;  // a text only this mode draws
  };
  const Case cases[] = {{"normal", "dog "},
                        {"break", "↩"},
                        {"truncate", "…"},
                        {"none", "the quick brown fox jumps over the lazy dog"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wrap);
    const Ran ran = RunTable({"--width", "30", "--wrap", c.wrap}, input);
    EXPECT_EQ(ran.status, 0);
    EXPECT_NE(ran.out.find(c.marker), std::string::npos) << ran.out;
    if (std::string_view(c.wrap) == "none") {
      // With wrapping off the text is not broken to fit, so the table may pass the requested 30
      // columns; in the other modes it fills them exactly.
      EXPECT_GT(table::text::Width(ran.out.substr(0, ran.out.find('\n'))), 30);
    } else {
      ExpectEvenLines(ran.out, 30);
    }
    // A stream whose rows were all sampled is laid out as the batch is.
    const Ran streamed = RunTable({"--width", "30", "--wrap", c.wrap, "--stream"}, input);
    // Both data rows fall into the sample, so the stream knows as much about the widths as the
    // batch does and must draw the same bytes.
    EXPECT_EQ(streamed.status, 0);
    EXPECT_EQ(streamed.out, ran.out);
  }
  // A column fixed by the sample cannot widen, so --wrap none cuts a later
  // wider text there, visibly, and says so once.
  const Ran cut = RunTable({"--wrap", "none", "--stream", "--sniff", "1"},
                           "word,text\nbeta,短い\nalpha,the quick brown fox\ngamma,jumps over\n");
  // One sampled row fixes both columns at 4: "word" and "beta" are 4 wide, as are "text" and "短い".
  // Of the two later rows all four cells are wider ("alpha" and "gamma" by one), hence the count
  // of 4. Cutting is a warning, so the status stays 0.
  EXPECT_EQ(cut.status, 0);
  EXPECT_NE(cut.out.find("…"), std::string::npos) << cut.out;
  EXPECT_EQ(cut.err, "moravel-table: -: 4 cells were cut; use --sniff or --batch\n");
  // --width 0 lifts the limit.
  const Ran wide = RunTable({"--width", "0"}, input);
  EXPECT_NE(wide.out.find("the quick brown fox jumps over the lazy dog"), std::string::npos);
}

TEST(RunTest, NumbersStayWholeAndLineUpWhileTextWraps) {
  const std::string passwd =
      "root:x:0:0:root:/root:/bin/bash\n"
      "nobody:x:65534:65534:Kernel Overflow User for unprivileged work:/nonexistent:"
      "/usr/sbin/nologin\n"
      "systemd-network:x:998:998:systemd Network Management:/:/usr/sbin/nologin\n";
  const Ran narrowed = RunTable({"-d", ":", "--no-header", "-w", "60"}, passwd);
  EXPECT_EQ(narrowed.status, 0);
  ExpectEvenLines(narrowed.out, 60);
  // One blank on each side shows that the number columns were kept at the five digits they need,
  // and that the text columns gave way to reach 60.
  EXPECT_NE(narrowed.out.find(" 65534 │ 65534 │"), std::string::npos) << narrowed.out;
  // A stream that sampled every row is laid out as the batch is.
  for (const char* width : {"40", "60"}) {
    SCOPED_TRACE(width);
    // Each side overrides what its input would do by itself: the regular file is streamed and the
    // pipe is drawn as a batch. The sample of 1000 covers all three rows, so the layouts must
    // agree.
    EXPECT_EQ(
        RunTable({"-d", ":", "--no-header", "-w", width, "--stream", "--sniff", "1000"}, passwd)
            .out,
        RunTable({"-d", ":", "--no-header", "-w", width, "--batch"}, passwd, Stdin::kPipe).out);
  }

  const Ran rates = RunTable({"--style", "1"}, "rate\n1234.5\n7\n-0.25\n12.125\n");
  // Numbers line up at the decimal point. The longest whole part is 1234 and the longest fraction
  // .125, which makes 4 + 4 = 8 columns; 7 therefore has three blanks before it and four after it
  // inside the column.
  EXPECT_EQ(rates.out, Lines({"+----------+", "|   rate   |", "+----------+", "| 1234.5   |",
                              "|    7     |", "|   -0.25  |", "|   12.125 |", "+----------+"}));

  // A number after the sample wider than its column is cut, visibly, and
  // counted once at the end.
  const Ran cut = RunTable({"--style", "1", "--sniff", "1", "--stream"}, "n,t\n12,a\n10000,b\n");
  // The sample holds 12, so the column is 2 wide and 10000 keeps one digit and the mark.
  EXPECT_EQ(cut.out, Lines({"+----+---+", "| n  | t |", "+----+---+", "| 12 | a |", "| 1… | b |",
                            "+----+---+"}));
  EXPECT_EQ(cut.err, "moravel-table: -: 1 cell was cut; use --sniff or --batch\n");
}

TEST(RunTest, ExpandedRecordsAndCaptionsFitTheWidth) {
  // Neither the address nor the Chinese text has a blank to break at, so both must be broken
  // inside a run of characters. The Chinese text alone is 24 characters of two columns, 48 in all.
  const Ran expanded =
      RunTable({"-x", "-w", "40"},
               "name,note\nlong,https://example.org/a/very/long/path/without/any/spaces\n"
               "cjk,人民币汇率中间价人民币汇率中间价人民币汇率中间价\n");
  EXPECT_EQ(expanded.status, 0);
  for (std::string_view out = expanded.out; !out.empty();) {
    const std::size_t nl = out.find('\n');
    // At most 40, not exactly 40: expanded records have no right border, and their lines are not
    // padded to a common width.
    EXPECT_LE(table::text::Width(out.substr(0, nl)), 40) << expanded.out;
    out.remove_prefix(nl + 1);
  }
  // Only a short piece is looked for, because the text is spread over several lines.
  EXPECT_NE(expanded.out.find("人民币"), std::string::npos);

  // The table itself is a few columns wide, so the 48 columns of the caption are what the limit of
  // 30 acts on.
  const Ran caption = RunTable(
      {"--style", "1", "-w", "30", "--caption", "人民币汇率中间价人民币汇率中间价人民币汇率中间价"},
      "a\nb\n");
  EXPECT_EQ(caption.status, 0);
  for (std::string_view out = caption.out; !out.empty();) {
    const std::size_t nl = out.find('\n');
    EXPECT_LE(table::text::Width(out.substr(0, nl)), 30) << caption.out;
    out.remove_prefix(nl + 1);
  }
}

TEST(RunTest, StreamFitsLaterRowsToTheSniffedWidthsAndKeepsExtraFields) {
  const Ran ran =
      RunTable({"--style", "1", "--sniff", "1", "--stream"}, "a,b\n1,x\n22,long text\n3,y,extra\n");
  EXPECT_EQ(ran.status, 0);
  // The widths of the first row hold; later rows are fitted to them.
  EXPECT_EQ(ran.out.substr(0, ran.out.find("| 1 | x |\n")),
            Lines({"+---+---+", "| a | b |", "+---+---+"}));
  // Two columns of width 1 with a blank on each side and three borders: 2 * 3 + 3 = 9.
  ExpectEvenLines(ran.out, 9);
  EXPECT_EQ(ran.err,
            "moravel-table: -:4: more fields than the first rows had; the extra fields are "
            "shown in the last column\n"
            "moravel-table: -: 1 cell was cut; use --sniff or --batch\n");
}

TEST(RunTest, StreamedJsonLinesKeepKeysThatComeLate) {
  // The key "b" first appears after the one sampled row, when the columns are already fixed, so
  // its value has to go into the last column.
  const Ran ran = RunTable({"--style", "1", "--sniff", "1", "--jsonl"},
                           "{\"a\":\"one\"}\n{\"a\":\"two\",\"b\":\"x\"}\n", Stdin::kPipe);
  EXPECT_EQ(ran.status, 0);
  // The widths of the first row hold; "two, x" is fitted into them (how
  // it is broken is the engine's rule).
  EXPECT_EQ(ran.out.substr(0, ran.out.find("| two")),
            Lines({"+-----+", "|  a  |", "+-----+", "| one |"}));
  EXPECT_NE(ran.out.find("x"), std::string::npos);
  // The single column is 3 wide after "one": 3 + 2 blanks + 2 borders = 7.
  ExpectEvenLines(ran.out, 7);
  // Given room, a late key shows with its value.
  const Ran keyed =
      RunTable({"--sniff", "1", "--jsonl"},
               "{\"a\":\"a wider first\"}\n{\"a\":\"two\",\"b\":\"x\"}\n", Stdin::kPipe);
  // "a wider first" makes the column 13 wide, so the nine columns of "two, b: x" fit on one line.
  // The ", " is the join set for JSON Lines.
  EXPECT_NE(keyed.out.find("│ two, b: x     │"), std::string::npos) << keyed.out;
  EXPECT_EQ(ran.err,
            "moravel-table: -:2: more fields than the first rows had; the extra fields are "
            "shown in the last column\n");
}

TEST(RunTest, BrokenPipeEndsQuietly) {
  // By default SIGPIPE would end the test process at the first write. Ignored, it lets write fail
  // with EPIPE, which the program can handle. The setting stays in force for the rest of the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Closed before the program starts, so its very first write already finds no reader.
  close(fds[0]);
  const int err = memfd_create("err", MFD_CLOEXEC);
  for (const char* mode : {"--stream", "--head=100000000"}) {
    SCOPED_TRACE(mode);
    // Calls Run directly because RunTable collects the output in a memory file. Standard input is
    // not read, as the one input is a named file.
    EXPECT_EQ(cli::Run({"moravel-table", mode, "testdata/quotes.csv"},
                       {.in = 0, .out = fds[1], .err = err}),
              0);
  }
  close(fds[1]);
  // Both runs wrote to the same descriptor, so one check after the loop covers them: status 0 and
  // not a word about the failed write.
  EXPECT_EQ(ReadBack(err), "");
}

}  // namespace
}  // namespace moravel::cli
