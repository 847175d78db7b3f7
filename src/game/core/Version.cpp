/*
 * Hands out the version string the build defines as SKYRALLY_VERSION.
 */
#include "game/core/Version.h"

#ifndef SKYRALLY_VERSION
#error "SKYRALLY_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace sky {
const char* Version() {
    return SKYRALLY_VERSION;
}
}  // namespace sky
