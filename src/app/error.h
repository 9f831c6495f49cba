// Error: the quote tool reports failures as the engine's error values.
#ifndef MORAVEL_APP_ERROR_H_
#define MORAVEL_APP_ERROR_H_

#include "moravel/base/error.h"

namespace moravel::app {

using Error = table::base::Error;

}  // namespace moravel::app

#endif  // MORAVEL_APP_ERROR_H_
