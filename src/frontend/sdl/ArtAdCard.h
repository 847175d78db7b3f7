#pragma once
// The picture behind the simulated ad network's placeholder card (eng::SimulatedAdCard): a whole
// screen that plainly reads as "an advertisement plays here" and as nothing of the game.

namespace sky::sdl {

class ArtRegistry;

/// Adds "Ads/SimulatedAdCard" to `r`.
void RegisterAdArt(ArtRegistry& r);

}  // namespace sky::sdl
