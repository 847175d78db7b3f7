#include "game/core/Version.h"

namespace sky {
const char* Version() {
    return "0.1.0";
}
}  // namespace sky
