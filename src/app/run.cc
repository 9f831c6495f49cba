#include "app/run.h"

#include <unistd.h>

#include <cstdio>
#include <new>
#include <vector>

#include "app/escape.h"
#include "app/flags.h"
#include "app/formats.h"
#include "app/https_client.h"
#include "app/print_table.h"
#include "app/quote_client.h"
#include "app/quote_rows.h"
#include "moravel/base/writer.h"
#include "moravel/table.h"

namespace moravel::app {
namespace {

using table::base::FdWriter;

constexpr int kStdout = 1;
constexpr int kStderr = 2;

// Writes `text` to `fd` in one write(2) call where the system allows.
void WriteAll(int fd, std::string_view text) {
  FdWriter writer(fd, /*buffer_capacity=*/0);
  writer.Write(text);
}

constexpr char kFailurePrefix[] = "获取工商银行牌价错误：";

// The time stamp that opens a failure line, "YYYY/MM/DD HH:MM:SS ".
struct Stamp {
  char text[64];
  explicit Stamp(const std::tm& when) {
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d ", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
  }
};

// Writes the failure line for `error_text` to standard error.
void ReportFailure(std::string_view error_text) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  try {
    WriteAll(kStderr, FailureLine(local, error_text));
  } catch (const std::bad_alloc&) {
    // The escaped text did not fit in memory; this form needs none.
    char line[256];
    int n = std::snprintf(line, sizeof line, "%s%sout of memory\r\n", Stamp(local).text,
                          kFailurePrefix);
    if (n > 0) WriteAll(kStderr, std::string_view(line, static_cast<std::size_t>(n)));
  }
}

// Flushes `out`; returns `status`, or 1 after reporting that standard output
// could not be written.
int Finish(table::base::FailureWatch& out, int status) {
  out.Flush();
  const Error failure = out.Failure();
  if (!failure) return status;
  WriteAll(kStderr, "moravel: " + failure.Text() + "\n");
  return 1;
}

// The width of the terminal on standard output, 0 when it is none: output to
// a pipe or a file is never fitted, whatever $COLUMNS says.
int StdoutTerminalWidth() { return isatty(kStdout) == 1 ? table::TerminalWidth(kStdout) : 0; }

}  // namespace

std::string FailureLine(const std::tm& when, std::string_view error_text) {
  std::string line = Stamp(when).text;
  line += kFailurePrefix;
  line += EscapeControls(error_text);
  line += "\r\n";
  return line;
}

void AuthorInformation(const Settings& settings, table::base::Writer& out) {
  const std::string rule(40, '-');
  std::string block = "welcome to our website " + settings.AuthorWebsite + "\n";
  block += rule + "\n";
  block += "软件名称：Moravel\n";
  block += "腾讯扣扣：" + settings.AuthorIMAccount + "\n";
  block += "电子邮箱：" + settings.AuthorEmail + "\n";
  block += rule + "\n";
  out.Write(block);
}

int Run(int argc, const char* const* argv, const Settings& settings) {
  std::string_view program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  FlagsResult flags = ParseFlags(program, args);
  if (flags.exit_status) {
    WriteAll(kStderr, flags.error_output);
    return *flags.exit_status;
  }

  // Running out of memory anywhere on the quote path ends in the failure
  // line like any other failure.
  try {
    HttpsClient client(settings.TrustedRootsPEM);
    FdWriter stdout_writer(kStdout);
    table::base::FailureWatch out(stdout_writer);
    if (flags.author) {
      AuthorInformation(settings, out);
      return Finish(out, 0);
    }
    GetLatestResult result = GetLatest(client, settings.GetLatestURL, settings.BankWebOrigin);
    if (result.error) {
      ReportFailure(result.error.Text());
      return 0;
    }
    std::vector<GetLatestData> quotes = std::move(result.data);
    std::string unknown;
    if (!flags.currencies.empty()) {
      Selection selection = SelectCurrencies(quotes, flags.currencies);
      for (const std::string& entry : selection.unknown) {
        unknown += "moravel: no quote for currency " + QuoteText(entry) + "\n";
      }
      if (selection.quotes.empty()) {
        WriteAll(kStderr, unknown);
        return 1;
      }
      quotes = std::move(selection.quotes);
    }
    switch (flags.format) {
      case Format::kTable:
        PrintTable(quotes,
                   {.style = flags.style, .amount = flags.amount, .width = StdoutTerminalWidth()},
                   out);
        break;
      case Format::kCsv: WriteCsv(quotes, flags.amount, out); break;
      case Format::kJson: WriteJson(quotes, flags.amount, out); break;
      case Format::kMarkdown: WriteMarkdown(quotes, flags.amount, out); break;
    }
    const int status = Finish(out, 0);
    WriteAll(kStderr, unknown);
    return status;
  } catch (const std::bad_alloc&) {
    ReportFailure("out of memory");
  }
  return 0;
}

}  // namespace moravel::app
