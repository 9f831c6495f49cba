#include "app/print_table.h"

namespace moravel::app {

// The table engine is not wired in yet; until then nothing is printed.
void PrintTable(const std::vector<GetLatestData>&) {}

}  // namespace moravel::app
