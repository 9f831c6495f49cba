/*
 * Carries out one run: it parses the arguments, then either prints the author block or fetches the
 * quotes and hands them to PrintTable. Run returns the parser's status if one is set; after that
 * it returns 0, and a failed fetch shows as a FailureLine on standard error.
 */
#include "app/run.h"

#include <cstdio>
#include <vector>

#include "app/flags.h"
#include "app/https_client.h"
#include "app/print_table.h"
#include "app/quote_client.h"
#include "moravel/base/writer.h"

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

}  // namespace

std::string FailureLine(const std::tm& when, std::string_view error_text) {
  char stamp[64];
  // std::tm counts years from 1900 and months from 0: tm_year 125 and tm_mon 10 print as
  // "2025/11".
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", when.tm_year + 1900,
                when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
  std::string line = stamp;
  line += "获取工商银行牌价错误：";
  line += error_text;
  line += "\r\n";
  return line;
}

void AuthorInformation(const Settings& settings) {
  const std::string rule(40, '-');
  std::string block = "welcome to our website " + settings.AuthorWebsite + "\n";
  block += rule + "\n";
  block += "软件名称：Moravel\n";
  block += "腾讯扣扣：" + settings.AuthorIMAccount + "\n";
  block += "电子邮箱：" + settings.AuthorEmail + "\n";
  block += rule + "\n";
  WriteAll(kStdout, block);
}

int Run(int argc, const char* const* argv, const Settings& settings) {
  // argv[0] may be missing when argc is 0; the usage text then names an empty program.
  std::string_view program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  FlagsResult flags = ParseFlags(program, args);
  // Tests whether a status is present, not its value, so the 0 of "-h" also ends the run here. It
  // comes before the author check because a rejected command line can have that flag set.
  if (flags.exit_status) {
    WriteAll(kStderr, flags.error_output);
    return *flags.exit_status;
  }

  HttpsClient client(settings.TrustedRootsPEM);

  if (flags.author) {
    AuthorInformation(settings);
    return 0;
  }
  GetLatestResult result = GetLatest(client, settings.GetLatestURL, settings.BankWebOrigin);
  if (result.error) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    WriteAll(kStderr, FailureLine(local, result.error.Text()));
    return 0;
  }
  PrintTable(result.data);
  return 0;
}

}  // namespace moravel::app
