#pragma once
// Units of the court.
//
// Court units are the local units of the court's canvases: the reference canvas is 1920 x 1080,
// x = 0 at the net (negative on the player's half), y up. World units are court units / 100
// (Box2D metres; gravity is 9.81 downwards). Screen pixels come from the main camera (Screen.h).

namespace eng {

constexpr float kReferenceWidth = 1920.0f;
constexpr float kReferenceHeight = 1080.0f;
constexpr float kCourtUnitsPerWorldUnit = 100.0f;

constexpr float CourtToWorld(float court) {
    return court / kCourtUnitsPerWorldUnit;
}
constexpr float WorldToCourt(float world) {
    return world * kCourtUnitsPerWorldUnit;
}

}  // namespace eng
