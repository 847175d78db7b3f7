#pragma once

namespace sky {
/// The game's name as shown to players.
inline constexpr const char* kGameName = "Skyrally";
const char* Version();
}  // namespace sky
