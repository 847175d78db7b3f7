#pragma once
// `skyrally profile`: the saved profile of a data directory, printed or cleared, without
// starting the game.

#include <filesystem>
#include <ostream>

namespace sky::headless {

struct ProfileCommandOptions {
    /// The data directory whose store is read; empty means nothing is saved (--no-data).
    std::filesystem::path dataDir;
    /// Clear the saved profile instead of printing it; only with `confirmed`.
    bool reset = false;
    bool confirmed = false;
};

/// Prints the stored profile as one line of JSON (fields in their stored order) on `out`, or
/// "null" when none is stored; with `reset` and `confirmed` clears it as signing out does.
/// A store file that does not exist is not created. Returns the exit code: 0 done, 1 the stored
/// text could not be read, 2 a reset without confirmation.
int RunProfileCommand(const ProfileCommandOptions& options, std::ostream& out, std::ostream& err);

}  // namespace sky::headless
