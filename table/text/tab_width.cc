// Temporary implementation; replaced by the full detection.
#include "table/text/tab_width.h"

namespace moravel::table::text {

int TabWidth() { return 8; }

}  // namespace moravel::table::text
