// moravel: prints the latest foreign-exchange quotes of the Industrial and
// Commercial Bank of China, or with -author the about block.
#include "app/run.h"
#include "app/settings.h"

int main(int argc, char** argv) {
  return moravel::app::Run(argc, argv, moravel::app::BuiltInSettings());
}
