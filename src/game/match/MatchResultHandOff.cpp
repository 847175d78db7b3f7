/*
 * Keeps one process-wide set of callbacks, built on first use; Reset empties it in place, so
 * references stay valid.
 */
#include "game/match/MatchResultHandOff.h"

namespace sky {

namespace {
MatchResultHandOff& Storage() {
    static MatchResultHandOff handOff;
    return handOff;
}
}  // namespace

MatchResultHandOff& MatchResultHandOff::Instance() {
    return Storage();
}

void MatchResultHandOff::Reset() {
    Storage() = MatchResultHandOff{};
}

}  // namespace sky
