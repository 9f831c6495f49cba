/*
 * Works out how many columns a tab takes by asking a chain of sources and stopping at the first
 * positive answer. TabWidth() runs detect() once and keeps the result; detect() tries the
 * environment variables, then .editorconfig files from the working directory upwards, then project
 * files, then TERM. Throughout the chain 0 means "no answer, go on", and only TabWidth() turns a
 * final 0 into the default. Environment and directory are passed in as arguments, so the chain
 * below TabWidth() holds no state of its own.
 */
#include "moravel/text/tab_width.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "moravel/text/tab_width_internal.h"
#include "moravel/text/unicode_tables.h"
#include "moravel/text/utf8.h"
#include "moravel/text/width_internal.h"

namespace moravel::table::text {
namespace internal {
namespace {

namespace fs = std::filesystem;

// The order is the precedence: detect() takes the first of these with a positive value.
constexpr std::string_view kEnvVars[] = {"TABWIDTH", "TS", "VIM_TABSTOP"};
// The source languages' file extensions: an .editorconfig section naming one
// applies, and a file ending in one marks a project.
constexpr std::string_view kSourceExtensions[] = {".go", ".py", ".js", ".ts", ".java", ".rs"};
constexpr std::string_view kProjectMarkers[] = {
    "go.mod",         "go.sum",       "package.json",     "package-lock.json", "yarn.lock",
    "pnpm-lock.yaml", "setup.py",     "pyproject.toml",   "requirements.txt",  "Pipfile",
    "pom.xml",        "build.gradle", "build.gradle.kts", "Cargo.toml",        "composer.json",
};
constexpr int kProjectTabWidth = 4;

// Strips White_Space code points from both ends.
std::string_view TrimWhiteSpace(std::string_view text) {
  while (!text.empty()) {
    const Decoded d = DecodeUtf8(text, 0);
    if (!d.valid || !IsWhiteSpace(d.cp)) break;
    text.remove_prefix(d.size);
  }
  // Finds the start of the last code point by stepping back over continuation bytes, four bytes at
  // most. For U+3000, stored as E3 80 80, it goes back two bytes to E3 and decodes all three.
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    const Decoded d = DecodeUtf8(text, start);
    // The decoded code point must end exactly at the end of the text. A space followed by a stray
    // 80 byte decodes with size 1, one short of the end, so nothing is cut.
    if (!d.valid || start + d.size != text.size() || !IsWhiteSpace(d.cp)) break;
    text.remove_suffix(d.size);
  }
  return text;
}

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads a file line by line; a line longer than kMaxEditorConfigLine ends
// the reading as if the file ended there.
class LineReader {
 public:
  explicit LineReader(const fs::path& path) : file_(std::fopen(path.c_str(), "rb")) {}
  // Must be checked before the first Next(), which reads from the file without testing the
  // pointer.
  bool ok() const { return file_ != nullptr; }

  bool Next(std::string& line) {
    line.clear();
    if (done_) return false;
    for (;;) {
      if (pos_ == len_) {
        len_ = std::fread(buf_, 1, sizeof buf_, file_.get());
        pos_ = 0;
        // A read error ends the file just as its real end does; opening a directory on Linux leads
        // here. Text left without a final newline is still handed out once, and done_ stops the
        // call after that.
        if (len_ == 0) {
          done_ = true;
          return !line.empty();
        }
      }
      const char* start = buf_ + pos_;
      const void* nl = std::memchr(start, '\n', len_ - pos_);
      const std::size_t take = nl != nullptr
                                   ? static_cast<std::size_t>(static_cast<const char*>(nl) - start)
                                   : len_ - pos_;
      // A line may span several buffer fills, so pieces are appended until a newline turns up. The
      // length check after each piece keeps the string within one buffer of the limit.
      line.append(start, take);
      pos_ += take;
      if (line.size() > kMaxEditorConfigLine) {
        done_ = true;
        return false;
      }
      if (nl != nullptr) {
        ++pos_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
    }
  }

 private:
  std::unique_ptr<std::FILE, FileCloser> file_;
  char buf_[8192];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool done_ = false;
};

// The match is by substring: "*.json" counts because it contains ".js", while "*.{go,py}" does
// not, as no dot stands directly before "go" or "py".
bool RelevantSection(std::string_view section) {
  if (section == "*") return true;
  for (std::string_view marker : kSourceExtensions) {
    if (section.find(marker) != std::string_view::npos) return true;
  }
  return false;
}

fs::path WorkingDirectory() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  return ec ? fs::path() : cwd;
}

}  // namespace

std::optional<std::int64_t> ParseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  // This is 2^63, the magnitude of INT64_MIN and one more than INT64_MAX, so it is acceptable only
  // after a minus sign.
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(INT64_MAX) + 1;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > kLimit) return std::nullopt;
  }
  if (!negative && value == kLimit) return std::nullopt;
  // Negating in unsigned arithmetic lets a magnitude of 2^63 become INT64_MIN without signed
  // overflow.
  return negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
}

int clamp(std::int64_t width) {
  // The comparison is made in 64 bits, before narrowing: 4294967300 gives 32, whereas a bare cast
  // to int would leave 4.
  return width > kMaxTabWidth ? kMaxTabWidth : static_cast<int>(width);
}

std::int64_t envInt(const EnvLookup& env, std::string_view name) {
  return ParseDecimal(env(name)).value_or(0);
}

// The first usable key in file order decides, not the most specific section: a 2 under [*] wins
// over a later 4 under [*.py].
int parseEditorConfig(const fs::path& file) {
  LineReader reader(file);
  if (!reader.ok()) return 0;
  bool in_section = false;
  std::string raw;
  while (reader.Next(raw)) {
    const std::string_view line = TrimWhiteSpace(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.starts_with('[') && line.ends_with(']')) {
      // Every header sets the flag anew, so keys under [*.md] are skipped even after a [*]
      // section. A lone "[" does not get here, so the line has at least two characters.
      in_section = RelevantSection(line.substr(1, line.size() - 2));
      continue;
    }
    if (!in_section) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = TrimWhiteSpace(line.substr(0, eq));
    const std::string_view value = TrimWhiteSpace(line.substr(eq + 1));
    if (key == "indent_size") {
      if (value == "tab") continue;
      const auto n = ParseDecimal(value);
      // A value that does not parse or is below 1 does not end the search; a later key may still
      // answer.
      if (n && *n >= 1) return clamp(*n);
    } else if (key == "tab_width") {
      const auto n = ParseDecimal(value);
      if (n && *n >= 1) return clamp(*n);
    }
  }
  return 0;
}

int editorConfigTabWidth(const fs::path& cwd) {
  fs::path dir = cwd;
  while (!dir.empty() && dir != "/" && dir != ".") {
    if (const int width = parseEditorConfig(dir / ".editorconfig"); width > 0) return width;
    fs::path parent = dir.parent_path();
    // The parent of a bare root is the root itself, so a root not spelled "/" would otherwise keep
    // the loop running forever.
    if (parent == dir) break;
    dir = std::move(parent);
  }
  return 0;
}

int projectHeuristic(const fs::path& cwd) {
  // Without this, an empty cwd joined with a marker would be a relative path and probe whatever
  // directory the process is in.
  if (cwd.empty()) return 0;
  for (std::string_view marker : kProjectMarkers) {
    std::error_code ec;
    // Links are not followed, so a dangling link named like a marker counts. ec is read after the
    // call has set it, which drops failures other than a missing entry.
    if (fs::symlink_status(cwd / marker, ec).type() != fs::file_type::not_found && !ec) {
      return kProjectTabWidth;
    }
  }
  std::error_code ec;
  // A directory that cannot be opened or read on sets ec and ends the loop, giving 0. Entries are
  // judged by name alone, so a directory called "x.js" counts too.
  for (fs::directory_iterator it(cwd, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (std::string_view suffix : kSourceExtensions) {
      if (std::string_view(name).ends_with(suffix)) return kProjectTabWidth;
    }
  }
  return 0;
}

int termHeuristic(const EnvLookup& env) {
  const std::string term = LowerCase(env("TERM"));
  if (term.empty()) return 0;
  // A name such as "dumb" matches nothing here and gives 0, which TabWidth() then turns into 8.
  if (term.find("vt52") != std::string::npos) return 2;
  for (std::string_view kind : {"xterm", "screen", "tmux", "linux", "ansi", "rxvt"}) {
    if (term.find(kind) != std::string::npos) return 8;
  }
  return 0;
}

int detect(const EnvLookup& env, const fs::path& cwd) {
  for (std::string_view name : kEnvVars) {
    if (const std::int64_t value = envInt(env, name); value > 0) return clamp(value);
  }
  if (const int width = editorConfigTabWidth(cwd); width > 0) return width;
  if (const int width = projectHeuristic(cwd); width > 0) return width;
  return termHeuristic(env);
}

}  // namespace internal

int TabWidth() {
  // Detected once, by the first caller; concurrent first callers wait for it.
  static const int width = [] {
    const int detected = internal::detect(internal::ProcessEnv(), internal::WorkingDirectory());
    return detected > 0 ? detected : internal::kDefaultTabWidth;
  }();
  return width;
}

}  // namespace moravel::table::text
