#pragma once
// Replay files: the inputs of a match (not its states), with the seed and settings it was played
// with, and a state hash every second so a replay can say exactly where it stops agreeing.
//
// Text format, one record per line:
//   skyrally-replay <version>
//   header <json object: seed, control, autopilot skill, bot level, settings in use>
//   i <frame> <kind> <finger> <x> <y> [<text>]      an input event fed before <frame>
//   h <second> <hash>                                 state hash after frame 60 * second
//   end <frames>                                      the match's last frame
// A file without its "end" line is truncated and refused.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/input/Input.h"

namespace sky::headless {

struct ReplayData {
    static constexpr int kVersion = 1;
    /// A 45-second match takes some 5 KB; this leaves room for the longest match with a person
    /// dragging all the time, and refuses anything that could only exhaust memory.
    static constexpr std::size_t kMaxBytes = std::size_t{16} << 20;

    nlohmann::json header = nlohmann::json::object();
    /// Events fed before each frame, by frame number.
    std::map<std::int64_t, std::vector<eng::InputEvent>> inputs;
    /// Hash of the match state after each whole second, by second.
    std::map<std::int64_t, std::uint64_t> hashes;
    std::int64_t frames = 0;
};

/// Writes a replay; false (with `error`) if the file cannot be written.
bool WriteReplay(const std::filesystem::path& path, const ReplayData& data, std::string& error);
/// Reads a replay; nullopt with a clear `error` for a missing, foreign, newer, malformed,
/// truncated or oversized file, a directory, or a header nested too deeply to read safely.
std::optional<ReplayData> ReadReplay(const std::filesystem::path& path, std::string& error);

}  // namespace sky::headless
