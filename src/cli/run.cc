#include "cli/run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

#include "cli/draw.h"
#include "cli/feed.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/reader.h"
#include "cli/source.h"
#include "moravel/table.h"
#include "moravel/text/width.h"

#ifndef MORAVEL_VERSION
#define MORAVEL_VERSION "unknown"
#endif

namespace moravel::cli {
namespace {

constexpr std::string_view kProgram = "moravel-table";

void WriteFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Complain(int fd, std::string_view message) {
  std::string line(kProgram);
  line += ": ";
  line += message;
  line += '\n';
  WriteFd(fd, line);
}

int UsageError(int fd, std::string_view message) {
  Complain(fd, message);
  WriteFd(fd, "Try 'moravel-table --help' for more information.\n");
  return 2;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The format of `path` under the given option: by extension when not given.
InputFormat FormatOf(InputFormat given, std::string_view path) {
  if (given != InputFormat::kAuto) return given;
  if (EndsWith(path, ".gz")) path.remove_suffix(3);
  if (EndsWith(path, ".tsv") || EndsWith(path, ".tab")) return InputFormat::kTsv;
  if (EndsWith(path, ".jsonl") || EndsWith(path, ".ndjson")) return InputFormat::kJsonLines;
  return InputFormat::kCsv;
}

// Draws one input; returns its exit status (0, or 1 after a complaint) or
// 2 after a usage error, which ends the run.
int DrawFile(const std::string& file, const Options& options, Surface& surface, Output& out,
             const Streams& streams) {
  Source source(file, streams.in);
  if (!source.ok()) {
    Complain(streams.err, source.name() + ": " + source.error());
    return 1;
  }
  // Rows drawn so far reach a pipe's reader while the producer is quiet,
  // and a reader that went away ends the input.
  source.WatchOutput(streams.out, [&out] { out.Flush(); });
  const ReadRules rules{.max_size = options.max_field_size, .comment = options.comment};
  std::unique_ptr<RowReader> reader;
  switch (FormatOf(options.format, file)) {
    case InputFormat::kJsonLines:
      reader = NewJsonLinesReader(source, rules);
      surface.join = ", ";
      break;
    case InputFormat::kTsv:
      reader = NewDelimitedReader(source, {.delimiter = "\t", .quoting = false}, rules);
      surface.join = "\t";
      break;
    case InputFormat::kBlanks:
      reader = NewDelimitedReader(source, {.quoting = false, .blanks = true}, rules);
      surface.join = " ";
      break;
    case InputFormat::kDelimited:
      reader = NewDelimitedReader(source, {.delimiter = options.delimiter}, rules);
      surface.join = options.delimiter;
      break;
    case InputFormat::kAuto:
    case InputFormat::kCsv:
      reader = NewDelimitedReader(source, {}, rules);
      surface.join = ",";
      break;
  }
  surface.stream = options.stream || (!options.batch && !source.regular());
  if (out.written()) out.Separate("\n");
  Feed feed(*reader, options, source.name());
  feed.Watch(out);
  std::optional<Problem> problem;
  try {
    problem = options.expanded ? DrawExpanded(feed, options, surface, out)
                               : DrawTable(feed, options, surface, out);
  } catch (const std::bad_alloc&) {
    // Everything this input held is freed by now; the next may fit.
    problem = Problem{1, source.name() + ": out of memory"};
  }
  if (!problem || out.failure() != 0) return 0;
  out.Flush();
  if (problem->status == 2) return UsageError(streams.err, problem->message);
  Complain(streams.err, problem->message);
  return problem->status;
}

}  // namespace

int Run(const std::vector<std::string>& args, const Streams& streams) {
  const ParsedOptions parsed = ParseOptions(args);
  if (parsed.action == Action::kUsageError) return UsageError(streams.err, parsed.error);
  Output out(streams.out);
  int status = 0;
  try {
    if (parsed.action == Action::kHelp) {
      out.Write(HelpText());
    } else if (parsed.action == Action::kVersion) {
      out.Write("moravel-table (moravel) " MORAVEL_VERSION "\n");
    } else if (parsed.action == Action::kListStyles) {
      DrawStyles(out);
    } else {
      Options options = parsed.options;
      if (options.expanded) options.number = false;  // each block is numbered already
      // Widths are fixed at the first measurement; the choice must come first.
      if (options.graphemes && !table::text::SetGraphemeWidths(true)) {
        Complain(streams.err, "--graphemes: widths were already fixed without it");
      }
      std::vector<std::string> files = options.files;
      if (files.empty()) files.push_back("-");
      Surface surface;
      // The terminal's width limits only what goes to a terminal: $COLUMNS
      // does not apply to a file or a pipe.
      surface.width = options.width              ? *options.width
                      : isatty(streams.out) != 0 ? table::TerminalWidth(streams.out)
                                                 : 0;
      surface.warn = [&](const std::string& message) { Complain(streams.err, message); };
      // A bad input does not stop the others, as with cat; the status says
      // one was bad.
      for (std::size_t i = 0; i < files.size() && out.failure() == 0; ++i) {
        const int file_status = DrawFile(files[i], options, surface, out, streams);
        if (file_status == 2) return 2;
        status = std::max(status, file_status);
      }
    }
  } catch (const std::bad_alloc&) {
    Complain(streams.err, "out of memory");
    status = 1;
  }
  out.Flush();
  if (out.broken()) return 0;
  if (out.failure() != 0) {
    Complain(streams.err, std::string("write error: ") + std::strerror(out.failure()));
    return 1;
  }
  return status;
}

}  // namespace moravel::cli
