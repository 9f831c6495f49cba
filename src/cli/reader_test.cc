/*
 * Feeds byte strings to the delimited and JSON Lines readers and compares the rows, line numbers
 * and error texts that come back. The bytes go into an in-memory file, a Source reads its
 * descriptor under the name "-", and a reader on top of that Source is drained until Next returns
 * false; the name is why expected errors begin with "-:". ReadAll chooses among fixed forms with
 * the default rules, while ReadDelimited takes a delimiting and rules of the test's own. The gzip
 * tests send compressed bytes down the same path, so the Source's unpacking is checked through the
 * rows it yields.
 */
#include "cli/reader.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace moravel::cli {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// An in-memory file that a Source reads as standard input.
class MemoryFile {
 public:
  explicit MemoryFile(const std::string& bytes) : fd_(memfd_create("input", MFD_CLOEXEC)) {
    EXPECT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The write left the offset at the end of the file; a read from there would find no input.
    lseek(fd_, 0, SEEK_SET);
  }
  ~MemoryFile() { close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

enum class Form { kCsv, kTsv, kSemicolon, kJsonLines };

struct ReadResult {
  Rows rows;
  std::vector<long> lines;
  std::string error;  // InputError::Text(), "" when none
};

ReadResult ReadAll(const std::string& bytes, Form form) {
  // Declared before the Source and the reader, so it is destroyed after them and the descriptor
  // stays open as long as they need it.
  MemoryFile file(bytes);
  Source source("-", file.fd());
  std::unique_ptr<RowReader> reader;
  switch (form) {
    case Form::kCsv: reader = NewDelimitedReader(source, {}); break;
    case Form::kTsv:
      reader = NewDelimitedReader(source, {.delimiter = "\t", .quoting = false});
      break;
    case Form::kSemicolon: reader = NewDelimitedReader(source, {.delimiter = ";"}); break;
    case Form::kJsonLines: reader = NewJsonLinesReader(source); break;
  }
  ReadResult result;
  while (reader->Next()) {
    // The row's views are valid only until the next call to Next, so the fields are copied into
    // strings here.
    result.rows.emplace_back(reader->row().begin(), reader->row().end());
    result.lines.push_back(reader->line());
  }
  // Next returns false both at the end and on an error, so the error is asked for after the loop.
  // Rows read before it stay in the result.
  if (reader->error()) result.error = reader->error()->Text();
  // The keys are complete only when the input has been read, so they go in front afterwards, as
  // row 0. No line is recorded for them: for JSON Lines, rows[i + 1] belongs to lines[i]. The
  // delimited forms return null and are left as they are.
  if (const auto* keys = reader->keys()) result.rows.insert(result.rows.begin(), *keys);
  return result;
}

TEST(DelimitedReaderTest, ReadsRecordsByTheRules) {
  struct Case {
    const char* name;
    Form form;
    std::string input;
    Rows rows;
  };
  // Two delimiters make three fields, so the input ,"", gives three empty ones, the quoted one
  // counting like the bare ones. A line of just "" is a record with one empty field, while a line
  // with nothing on it, or only a CR, is none.
  const Case cases[] = {
      {"plain fields, last line without a line feed",
       Form::kCsv,
       "a,b\n1,2",
       {{"a", "b"}, {"1", "2"}}},
      {"quoted delimiter, doubled quote, line feed inside quotes",
       Form::kCsv,
       "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\"\n",
       {{"a,b", "say \"hi\"", "two\nlines"}}},
      {"CRLF records; CR LF inside quotes kept",
       Form::kCsv,
       "a,\"x\r\ny\"\r\n1,2\r\n",
       {{"a", "x\r\ny"}, {"1", "2"}}},
      {"empty fields and a quoted empty field", Form::kCsv, ",\"\",\n", {{"", "", ""}}},
      {"empty lines hold no record", Form::kCsv, "\n\na\n\r\n\nb\n", {{"a"}, {"b"}}},
      {"byte order mark skipped", Form::kCsv, "\xEF\xBB\xBFid,x\n", {{"id", "x"}}},
      {"stray quotes and text after a closing quote are kept",
       Form::kCsv,
       "ab\"c,\"q\"tail,x\ry\n",
       {{"ab\"c", "qtail", "x\ry"}}},
      {"a quoted line alone is a record", Form::kCsv, "\"\"\n", {{""}}},
      {"TSV has no quoting", Form::kTsv, "\"a\tb\"\t\"\"\n", {{"\"a", "b\"", "\"\""}}},
      {"another delimiter, quoted as in CSV", Form::kSemicolon, "a;\"b;c\",d\n", {{"a", "b;c,d"}}},
      {"invalid UTF-8 passes through to the engine", Form::kCsv, "\xff,ok\n", {{"\xff", "ok"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult result = ReadAll(c.input, c.form);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.rows, c.rows);
  }
}

TEST(DelimitedReaderTest, RecordsSpanReadsAndKeepTheirLineNumbers) {
  // A quoted field longer than the reader's buffer, with line feeds in it,
  // then a record on the line after it.
  std::string big(600 * 1024, 'x');
  big[1000] = '\n';
  big[400000] = '\n';
  const ReadResult result = ReadAll("h\n\"" + big + "\"\nafter\n", Form::kCsv);
  // An ASSERT, because the checks after it index rows 1 and 2.
  ASSERT_EQ(result.rows.size(), 3u);
  EXPECT_EQ(result.rows[1][0], big);
  EXPECT_EQ(result.rows[2][0], "after");
  EXPECT_EQ(result.lines, (std::vector<long>{1, 2, 5}));
}

TEST(DelimitedReaderTest, UnterminatedQuoteNamesTheOpeningQuote) {
  EXPECT_EQ(ReadAll("a,b\n1,2\n3,\"x\ny,4\n", Form::kCsv).error,
            "-:3:3: unterminated quoted field");
  EXPECT_EQ(ReadAll("\"", Form::kCsv).error, "-:1:1: unterminated quoted field");
}

// Reads `bytes` as delimited input under the given rules.
ReadResult ReadDelimited(const std::string& bytes, const Delimiting& delimiting,
                         const ReadRules& rules = {}) {
  MemoryFile file(bytes);
  Source source("-", file.fd());
  auto reader = NewDelimitedReader(source, delimiting, rules);
  // Only rows and error are filled here; lines stays empty.
  ReadResult result;
  while (reader->Next()) result.rows.emplace_back(reader->row().begin(), reader->row().end());
  if (reader->error()) result.error = reader->error()->Text();
  return result;
}

TEST(DelimitedReaderTest, WideDelimitersCommentsAndBlanksAcrossReads) {
  // A delimiter or comment mark of several bytes is found whole where a
  // read ends inside it: the padding puts one across each 256 KiB boundary.
  for (std::size_t pad : {0u, 1u, 2u}) {
    SCOPED_TRACE(pad);
    // "a；" is 4 bytes, so the second delimiter starts at 4 + 262144 - 5 - pad = 262143 - pad. With
    // pad 0 one of its three bytes lies before the 256 KiB boundary, with pad 1 two do, and with
    // pad 2 it ends exactly at the boundary.
    const std::string filler(256 * 1024 - 5 - pad, 'x');
    const ReadResult semi = ReadDelimited("a；" + filler + "；b\n；；\n", {.delimiter = "；"});
    EXPECT_EQ(semi.error, "");
    EXPECT_EQ(semi.rows, (Rows{{"a", filler, "b"}, {"", "", ""}}));
    // These bytes add up to 2 + (262144 - 3 - pad) + 1 = 262144 - pad, which is where the two-byte
    // "§" begins: at the boundary, split by it, or ending at it.
    const std::string comment_first = "h\n" + std::string(256 * 1024 - 3 - pad, 'y') + "\n";
    const ReadResult comments =
        ReadDelimited(comment_first + "§ skipped,x\nlast\n", {}, {.comment = "§"});
    // The rows are "h", the long line and "last". A comment mark that was missed would add a
    // fourth row of two fields.
    EXPECT_EQ(comments.rows.size(), 3u);
    EXPECT_EQ(comments.rows.back(), (std::vector<std::string>{"last"}));
  }
  // The first byte of a wide delimiter alone is text.
  EXPECT_EQ(ReadDelimited("a\xEF\xBC,b\n", {.delimiter = "；"}).rows, (Rows{{"a\xEF\xBC,b"}}));
  // Blanks: runs split, ends ignored, a line of blanks is no record.
  EXPECT_EQ(ReadDelimited(" a \t b\r\n \t \n\"c d\"\n", {.blanks = true}).rows,
            (Rows{{"a", "b"}, {"\"c", "d\""}}));
  // A comment mark counts only at the start of a record's line.
  EXPECT_EQ(ReadDelimited("#x\na,#b\n\"q\n#\"\n", {}, {.comment = "#"}).rows,
            (Rows{{"a", "#b"}, {"q\n#"}}));
}

TEST(DelimitedReaderTest, TheSizeLimitHoldsForAFieldAndARow) {
  const ReadRules rules{.max_size = 10};
  struct Case {
    const char* name;
    std::string input;
    std::string error;
  };
  // Delimiters count towards a row, its line end does not. "12345,7890" is 5 + 1 + 4 = 10 bytes
  // and passes; "1,2,3,4,5,6" is 6 + 5 = 11 and fails at column 1, since no single field is too
  // long. A line feed inside quotes counts too: 4 + 1 + 7 = 12 bytes, reported at the opening
  // quote.
  const Case cases[] = {
      {"a field and a row at the limit", "1234567890\r\n12345,7890", ""},
      {"a field past it", "ok\nab,12345678901\n",
       "-:2:4: field longer than 10 bytes (see --max-field-size)"},
      {"a quoted field over lines", "a,\"1234\n5678901\"\n",
       "-:1:3: field longer than 10 bytes (see --max-field-size)"},
      {"a row past it", "1,2,3,4,5,6\n", "-:1:1: row longer than 10 bytes (see --max-field-size)"},
      {"a field past it at the end", "a,12345678901",
       "-:1:3: field longer than 10 bytes (see --max-field-size)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadDelimited(c.input, {}, rules).error, c.error);
  }
  // A field that never ends stops at the limit, not at the end of memory.
  const std::string endless(4 << 20, '\0');
  // The input is four times the limit and holds neither a delimiter nor a line feed, so the limit
  // is the one thing that can end the field early.
  EXPECT_EQ(ReadDelimited(endless, {}, {.max_size = 1 << 20}).error,
            "-:1:1: field longer than 1 MiB (see --max-field-size)");
}

TEST(JsonLinesReaderTest, ColumnsByFirstAppearanceAndValuesAsText) {
  const ReadResult result = ReadAll(
      "{\"b\":\"x\",\"a\":1.5}\n"
      "\n"
      "{\"a\":null,\"c\":{\"k\":[1,true]},\"b\":false}\r\n"
      "  {\"d\":\"\xff\"}",
      Form::kJsonLines);
  EXPECT_EQ(result.error, "");
  // A key that a line lacks is an empty cell, but only up to the last key the line does have: the
  // first row has two fields although four keys are known in the end.
  EXPECT_EQ(result.rows, (Rows{{"b", "a", "c", "d"},
                               {"x", "1.5"},
                               {"false", "", "{\"k\":[1,true]}"},
                               {"", "", "", "\xEF\xBF\xBD"}}));
  EXPECT_EQ(result.lines, (std::vector<long>{1, 3, 4}));
}

TEST(JsonLinesReaderTest, NumbersAsWrittenAndNestedValuesAsCompactJson) {
  const ReadResult result = ReadAll(
      "{\"n\": 1.50, \"big\": 12345678901234567890, \"e\": -0.0e1,"
      " \"o\": {\"s\": \"q\\\"\\n\", \"a\": [], \"x\": [{\"y\": null}, 2]}}\n",
      Form::kJsonLines);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.rows, (Rows{{"n", "big", "e", "o"},
                               {"1.50", "12345678901234567890", "-0.0e1",
                                "{\"s\":\"q\\\"\\u000a\",\"a\":[],\"x\":[{\"y\":null},2]}"}}));
}

TEST(JsonLinesReaderTest, StringsDecodedAndNumbersNeverConverted) {
  const ReadResult result = ReadAll(
      "\xEF\xBB\xBF{\"n\":-0,\"big\":1e400,\"s\":\"\\u00e9\\ud83d\\ude00\\ud800x\\/\\t\","
      "\"a\":[-0,1E-400,\"\\u0000\"]}\n"
      "{\"s\":\"2\",\"n\":1,\"s\":\"last\"}\n",
      Form::kJsonLines);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.rows, (Rows{{"n", "big", "s", "a"},
                               {"-0", "1e400", "é😀\xEF\xBF\xBDx/\t", "[-0,1E-400,\"\\u0000\"]"},
                               {"1", "", "last"}}));
}

TEST(JsonLinesReaderTest, ErrorsNameLineAndColumn) {
  struct Case {
    std::string input;
    std::string error_prefix;
  };
  // Columns are 1-based bytes of the line. In {"a":tru} the brace is byte 9, where the literal's
  // "e" should be. A line that breaks off is reported just past its end: {"a":1 has 6 bytes, hence
  // 7. The two \xff bytes count as one each; as U+FFFD they would take three each and move the
  // error from 9 to 13.
  const Case cases[] = {
      {"{\"a\":1}\n{\"a\":tru}\n", "-:2:9: invalid JSON: invalid literal"},
      {"{\"a\":1}\n  [1,2]\n", "-:2:3: expected a JSON object"},
      {"{\"a\":1\n", "-:1:7: invalid JSON"},
      {"{\"a\":1} x\n", "-:1:9: invalid JSON"},
      {"{\"\xff\xff\":1,}\n", "-:1:9: invalid JSON"},  // placed in the bytes as read
      {"{\"a\":01}\n", "-:1:7: invalid JSON: expected ',' or '}'"},
      {"{\"a\":1.}\n", "-:1:8: invalid JSON: invalid number"},
      {"{\"a\":\"x\\q\"}\n", "-:1:9: invalid JSON: invalid escape"},
      {"{\"a\":\"x\tb\"}\n", "-:1:8: invalid JSON: control character in a string"},
      {"{\"a\":[1,}\n", "-:1:9: invalid JSON: expected a value"},
      {"{\"a\":{\"b\" 1}}\n", "-:1:11: invalid JSON: expected ':'"},
      {std::string(100, '[') + "\n", "-:1:1: expected a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string error = ReadAll(c.input, Form::kJsonLines).error;
    // Only the beginning is compared, so a case may leave the rest of the message open.
    EXPECT_EQ(error.substr(0, c.error_prefix.size()), c.error_prefix) << error;
  }
}

std::string Gzip(const std::string& bytes) {
  z_stream zs{};
  // In zlib, 15 is the largest window and adding 16 asks for a gzip header and trailer instead of
  // the zlib ones.
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound is an upper limit for the output of a single Z_FINISH call, so one call completes
  // the stream and no loop is needed.
  std::string out(deflateBound(&zs, bytes.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST(SourceTest, GzipIsReadByItsMagicMemberAfterMember) {
  // Gzip members may follow one another in a file; the rows must run on across the join as if the
  // text were one.
  const std::string two_members = Gzip("a,b\n1,2\n") + Gzip("3,4\n");
  EXPECT_EQ(ReadAll(two_members, Form::kCsv).rows, (Rows{{"a", "b"}, {"1", "2"}, {"3", "4"}}));

  const std::string whole = Gzip("a,b\n1,2\n");
  struct Case {
    const char* name;
    std::string input;
    const char* error;
  };
  // A gzip trailer is 8 bytes, so cutting 6 leaves the compressed text whole and only the trailer
  // incomplete. Both errors concern the input as a whole and therefore carry no line or column.
  const Case cases[] = {
      {"cut short", whole.substr(0, whole.size() - 6), "-: unexpected end of compressed data"},
      {"trailing bytes", whole + "xyz", "-: trailing data after compressed data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.input, Form::kCsv).error, c.error);
  }
  std::string corrupt = whole;
  // The plain gzip header is 10 bytes, so byte 12 lies in the compressed data. XOR with a nonzero
  // value is certain to change it.
  corrupt[12] = static_cast<char>(corrupt[12] ^ 0x55);
  EXPECT_NE(ReadAll(corrupt, Form::kCsv).error.find("invalid compressed data"), std::string::npos);
}

}  // namespace
}  // namespace moravel::cli
