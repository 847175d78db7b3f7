#pragma once
// Where the game keeps its files (store, analytics, embedded services).

#include <filesystem>

namespace eng {

/// $XDG_DATA_HOME/skyrally, or ~/.local/share/skyrally when XDG_DATA_HOME is unset or not an
/// absolute path. The folder is created when missing. Empty when no home can be found or the
/// folder cannot be created (logged); callers then keep everything in memory.
std::filesystem::path DefaultDataDir();

}  // namespace eng
