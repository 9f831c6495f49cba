#include <unistd.h>

#include <moravel/base/writer.h>
#include <moravel/table.h>

int main() {
  moravel::table::base::FdWriter out(STDOUT_FILENO);
  auto table = moravel::table::NewWriter(out);
  table->Header("币种", "缩写");
  table->Append("美元", "USD");
  table->Append("欧元", "EUR");
  // An Error value, not an exception: a write that failed, for instance.
  return table->Render() ? 1 : 0;
}
