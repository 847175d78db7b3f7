/*
 * Picks the folder for the game's files from the environment and makes sure it exists; an empty
 * path stands for failure.
 */
#include "platform/store/DataDir.h"

#include <spdlog/spdlog.h>

#include <cstdlib>
#include <system_error>

namespace eng {

std::filesystem::path DefaultDataDir() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        spdlog::warn("No data directory: neither XDG_DATA_HOME nor HOME is set");
        return {};
    }
    const std::filesystem::path dir = base / "skyrally";
    std::error_code ec;
    // A folder that already exists leaves ec clear, though the call returns false for it, so ec
    // decides and not the result.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        spdlog::warn("Cannot create the data directory '{}': {}", dir.string(), ec.message());
        return {};
    }
    return dir;
}

}  // namespace eng
