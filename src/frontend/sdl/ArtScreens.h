#pragma once
// Pictures of the screens around the match: daily-task icons, league division badges and table
// rows, the leaderboard's row and head backdrop, the match-result reward markers, the player
// screen's tabs, item cells, lock and team frames, the shop's packs and the tutorial coach.
//
// They share the match interface's look (dark edges, gradients, a gloss from the upper left) and
// draw the catalogue's currency and skill icons inside themselves where they show one, so a coin
// is the same coin on every screen.

namespace sky::sdl {

class ArtRegistry;

/// Adds every screen picture to `r`. The shop packs are registered for the ids 1 to 6 of each
/// pack type ("UI/Shop/coins/1" .. "UI/Shop/coins/6", likewise "crystals" and "energy_drink"), a
/// bigger id showing a bigger pack.
void RegisterScreenArt(ArtRegistry& r);

}  // namespace sky::sdl
