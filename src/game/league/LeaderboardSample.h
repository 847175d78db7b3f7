#pragma once
// A made-up leaderboard for looking at the leaderboard screen (skyrally --sample-leaderboard N).

namespace sky {

/// Replaces the board of the embedded realtime database by `count` made-up players (the same
/// ones for the same count), the stored profile's own entry, and, from 8 players on, a few rows
/// of the kind a hostile or broken game could write: a long name full of markup tags, a name with
/// a line break, no character, an unknown character, and counts that are not numbers. With a full
/// board "last_top_score" is set too. Does nothing (logged) with other services than the embedded
/// ones: a shared board is nobody's to fill.
void FillSampleLeaderboard(int count);

}  // namespace sky
