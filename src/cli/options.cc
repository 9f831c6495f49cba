#include "cli/options.h"

#include <getopt.h>

#include <charconv>
#include <climits>
#include <string_view>
#include <utility>

#include "moravel/renderer/glyphs.h"

namespace moravel::cli {
namespace {

namespace renderer = table::renderer;

// Long options without a short form.
enum LongOnly : int {
  kJsonl = 256,
  kStyle,
  kListStyles,
  kWrap,
  kAlign,
  kColumns,
  kHead,
  kMerge,
  kCaption,
  kExpanded,
  kGraphemes,
  kStream,
  kSniff,
  kStrict,
  kNoHeader,
  kVersion,
};

constexpr option kLongOptions[] = {
    {"delimiter", required_argument, nullptr, 'd'},
    {"tsv", no_argument, nullptr, 't'},
    {"jsonl", no_argument, nullptr, kJsonl},
    {"no-header", no_argument, nullptr, kNoHeader},
    {"strict", no_argument, nullptr, kStrict},
    {"style", required_argument, nullptr, kStyle},
    {"list-styles", no_argument, nullptr, kListStyles},
    {"width", required_argument, nullptr, 'w'},
    {"wrap", required_argument, nullptr, kWrap},
    {"align", required_argument, nullptr, kAlign},
    {"number", no_argument, nullptr, 'n'},
    {"columns", required_argument, nullptr, 'c'},
    {"head", required_argument, nullptr, kHead},
    {"merge", required_argument, nullptr, kMerge},
    {"caption", required_argument, nullptr, kCaption},
    {"expanded", no_argument, nullptr, 'x'},
    {"graphemes", no_argument, nullptr, kGraphemes},
    {"stream", no_argument, nullptr, kStream},
    {"sniff", required_argument, nullptr, kSniff},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};
constexpr char kShortOptions[] = ":d:tw:nc:xh";

// Returns the value of `text` when it is a whole decimal number in
// [min, max].
std::optional<long long> ParseCount(std::string_view text, long long min, long long max) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

// Splits a comma-separated list into column references; empty items are
// refused by returning an empty list.
std::vector<ColumnRef> ParseColumnList(std::string_view text) {
  std::vector<ColumnRef> refs;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    if (item.empty()) return {};
    refs.push_back({std::string(item)});
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return refs;
}

template <typename T, std::size_t N>
std::optional<T> Lookup(std::string_view word, const std::pair<std::string_view, T> (&table)[N]) {
  for (const auto& [name, value] : table) {
    if (name == word) return value;
  }
  return std::nullopt;
}

constexpr std::pair<std::string_view, WrapMode> kWrapModes[] = {{"normal", WrapMode::kNormal},
                                                                {"break", WrapMode::kBreak},
                                                                {"truncate", WrapMode::kTruncate},
                                                                {"none", WrapMode::kNone}};
constexpr std::pair<std::string_view, Alignment> kAlignments[] = {
    {"left", Alignment::kLeft}, {"right", Alignment::kRight}, {"center", Alignment::kCenter}};
constexpr std::pair<std::string_view, MergeMode> kMergeModes[] = {
    {"vertical", MergeMode::kVertical}, {"hierarchical", MergeMode::kHierarchical}};

// Applies one option to `options`; returns a usage error message or "".
std::string Apply(int opt, std::string_view arg, Options& options) {
  auto invalid = [&](std::string_view name, std::string_view what = {}) {
    return "invalid " + std::string(name) + " '" + std::string(arg) + "'" +
           (what.empty() ? "" : " (" + std::string(what) + ")");
  };
  switch (opt) {
    case 'd':
      if (arg.size() != 1 || arg[0] == '"' || arg[0] == '\n' || arg[0] == '\r') {
        return invalid("delimiter", "one character other than a quote or a line end");
      }
      options.format = InputFormat::kDelimited;
      options.delimiter = arg[0];
      return {};
    case 't': options.format = InputFormat::kTsv; return {};
    case kJsonl: options.format = InputFormat::kJsonLines; return {};
    case kNoHeader: options.header = false; return {};
    case kStrict: options.strict = true; return {};
    case kStyle:
      if (auto style = StyleByName(std::string(arg))) {
        options.style = *style;
        return {};
      }
      return invalid("style", "see --list-styles");
    case 'w':
      if (auto width = ParseCount(arg, 0, 100000)) {
        options.width = static_cast<int>(*width);
        return {};
      }
      return invalid("width", "a number of columns, 0 for none");
    case kWrap:
      if (auto mode = Lookup(arg, kWrapModes)) {
        options.wrap = *mode;
        return {};
      }
      return invalid("wrap mode", "normal, break, truncate or none");
    case kAlign: {
      const std::size_t eq = arg.rfind('=');
      const auto alignment =
          eq == std::string_view::npos ? std::nullopt : Lookup(arg.substr(eq + 1), kAlignments);
      if (!alignment || eq == 0) return invalid("alignment", "COLUMN=left|right|center");
      options.aligns.push_back({{std::string(arg.substr(0, eq))}, *alignment});
      return {};
    }
    case 'n': options.number = true; return {};
    case 'c':
      options.columns = ParseColumnList(arg);
      if (options.columns.empty()) return invalid("column list", "names or numbers, by commas");
      return {};
    case kHead:
      if (auto head = ParseCount(arg, 0, LLONG_MAX)) {
        options.head = *head;
        return {};
      }
      return invalid("row count");
    case kMerge: {
      const std::size_t eq = arg.find('=');
      const auto mode = Lookup(arg.substr(0, eq), kMergeModes);
      if (!mode) return invalid("merge mode", "vertical or hierarchical, optionally =COLUMNS");
      options.merge = *mode;
      options.merge_columns.clear();
      if (eq != std::string_view::npos) {
        options.merge_columns = ParseColumnList(arg.substr(eq + 1));
        if (options.merge_columns.empty()) return invalid("merge columns");
      }
      return {};
    }
    case kCaption: options.caption = std::string(arg); return {};
    case 'x': options.expanded = true; return {};
    case kGraphemes: options.graphemes = true; return {};
    case kStream: options.stream = true; return {};
    case kSniff:
      if (auto sniff = ParseCount(arg, 1, 10000000)) {
        options.sniff = static_cast<int>(*sniff);
        return {};
      }
      return invalid("sniff row count", "1 or more");
    default: return "internal error: unhandled option";
  }
}

}  // namespace

std::optional<int> StyleByName(const std::string& value) {
  if (auto number = ParseCount(value, 1, renderer::kStyleCount)) return static_cast<int>(*number);
  for (int style = 1; style <= renderer::kStyleCount; ++style) {
    if (!value.empty() && renderer::Style(style).Name() == value) return style;
  }
  return std::nullopt;
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  // getopt_long permutes and keeps its place in globals; it gets its own
  // copy of the arguments and a fresh start on every call.
  std::vector<std::string> storage = args;
  std::vector<char*> argv;
  for (std::string& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());
  optind = 0;
  opterr = 0;
  auto fail = [&](std::string message) {
    parsed.action = Action::kUsageError;
    parsed.error = std::move(message);
    return parsed;
  };
  int opt;
  int long_index = -1;
  while ((opt = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, &long_index)) != -1) {
    // The text of the option as given, for messages: argv[optind - 1] holds
    // it unless its value was a separate argument.
    const std::string given = argv[optind - 1] != nullptr ? argv[optind - 1] : "";
    if (opt == '?') {
      if (optopt != 0) return fail(std::string("invalid option -- '") + char(optopt) + "'");
      return fail("unrecognized option '" + given + "'");
    }
    if (opt == ':') {
      if (optopt != 0 && optopt < 256 && given.rfind("--", 0) != 0) {
        return fail(std::string("option requires an argument -- '") + char(optopt) + "'");
      }
      return fail("option '" + given + "' requires an argument");
    }
    if (opt == 'h') {
      parsed.action = Action::kHelp;
      return parsed;
    }
    if (opt == kVersion) {
      parsed.action = Action::kVersion;
      return parsed;
    }
    if (opt == kListStyles) {
      parsed.action = Action::kListStyles;
      continue;
    }
    if (std::string message = Apply(opt, optarg != nullptr ? optarg : "", parsed.options);
        !message.empty()) {
      return fail(message);
    }
  }
  for (int i = optind; i < argc; ++i) parsed.options.files.push_back(argv[i]);
  if (parsed.options.expanded && parsed.options.merge != MergeMode::kNone) {
    return fail("--expanded and --merge cannot be used together");
  }
  return parsed;
}

std::string HelpText() {
  return R"(Usage: moravel-table [OPTION]... [FILE]...
Draw CSV, TSV or JSON Lines as a text table. With no FILE, or when FILE
is -, read standard input. Gzip-compressed input is read as it is.
Each FILE is drawn as a table of its own.

Input:
  -d, --delimiter=CHAR   fields separated by CHAR, quoted as in CSV
  -t, --tsv              tab-separated values (no quoting)
      --jsonl            JSON Lines: one object per line
                         (default: by extension .csv .tsv .jsonl .ndjson,
                         else CSV)
      --no-header        the first row is data, not the header
      --strict           a row whose field count differs from the
                         header's is an error

Layout:
      --style=NAME|N     border style, by name or number 1-44
                         (default light; markdown draws GitHub Markdown)
      --list-styles      draw a sample of each style and exit
  -w, --width=N          fit the table in N columns (0: no limit; default:
                         the terminal's width when output is a terminal)
      --wrap=MODE        how text too wide for its column is fitted:
                         normal (at spaces), break, truncate, none
      --align=COL=A      align column COL left, right or center (repeatable;
                         columns of numbers are right-aligned by default)
  -n, --number           add a column of row numbers
  -c, --columns=LIST     show only these columns, in this order (names or
                         1-based numbers, separated by commas)
      --head=N           draw only the first N rows
      --merge=MODE[=COLS]  merge equal neighbouring cells: vertical or
                         hierarchical, in COLS (default: every column)
      --caption=TEXT     print TEXT under the table
  -x, --expanded         one block per record: names left, values right
      --graphemes        count an emoji sequence or a flag 2 columns, as
                         tmux and terminals with grapheme clustering (mode
                         2027) draw it (also MORAVEL_GRAPHEMES=1; default:
                         the sum of its characters, as other terminals)

Streaming:
      --stream           draw rows as they are read (the default when the
                         input is not a regular file)
      --sniff=N          take column widths from the first N rows
                         (default 1000)

  -h, --help             show this help and exit
      --version          show the version and exit

Exit status: 0 on success, 1 for bad input or an output failure,
2 for a usage error.
)";
}

}  // namespace moravel::cli
