#pragma once
// The screen that receives a finished match (MatchIsOver), as the match sees it.
//
// The match hands its result over twice: SaveMatchResults the moment it ends, inside the store
// transaction in which the match writes everything it changes (Gameplay::SaveMatchEnd), which
// records the result and pays everything it earned; and Show once the match-is-over banner (and
// any interstitial) has gone. So a player who leaves in between, or leaves the screen before its
// counting is over, keeps every reward, and a kill in between loses nothing by halves. What the
// screen pays later (a rewarded video's extra) goes in a transaction of its own.

#include "game/core/SharedTypes.h"

namespace sky {

class MatchIsOverScreen {
public:
    virtual ~MatchIsOverScreen() = default;
    /// Records the result everywhere it counts and pays the rewards; once per match (a second
    /// call is ignored).
    virtual void SaveMatchResults(const MatchResultsData& matchResultsData) = 0;
    /// Shows the result (saving it first when that has not happened); once per match.
    virtual void Show(const MatchResultsData& matchResultsData) = 0;
};

}  // namespace sky
