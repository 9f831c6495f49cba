#include "app/output.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace moravel::app {

bool Output::Note(bool ok) {
  // errno still holds the failed write(2)'s reason: nothing runs in between.
  if (!ok && !error_) error_ = Error(std::string("write error: ") + std::strerror(errno));
  return ok;
}

}  // namespace moravel::app
