#pragma once
// The desktop front-end: a window that runs the engine's frame loop, draws the scenes with the
// procedural art, plays the synthesised sounds and turns mouse, keyboard and gamepads into the
// engine's input. Also screenshots without any display, and the art gallery scene.
//
// The caller sets the engine up first (scenes registered, the first scene loaded); the window
// installs its audio backend and haptics into the engine while it runs and puts silent ones back
// when it returns.

#include <functional>
#include <string>
#include <vector>

namespace eng {
class SceneManager;
}

namespace sky::sdl {

struct DrawnText;

struct WindowOptions {
    std::string title = "Skyrally";
    int width = 1280;
    int height = 720;
    bool vsync = true;
    /// Asked once per displayed frame; true closes the window (scripted runs, tests).
    std::function<bool()> quit;
    /// Called before each game frame (a demo's autopilot or a replay feeds its input here).
    std::function<void()> beforeFrame;
    /// Called after each game frame; false closes the window (a replay that has ended or diverged).
    std::function<bool()> afterFrame;
    /// Keep the game view exactly 16:9 (letter-box a taller window too), so the game sees the same
    /// screen shape whatever the window: recordings and replays need it.
    bool exact16by9 = false;
    /// Play sound (false: a silent backend, for runs where nobody listens).
    bool audio = true;
    /// Show the frame rate and the work per frame in a corner.
    bool showFps = false;
    /// When set, a JSON report of the frame times (count, median, p99, worst) is written here
    /// when the window closes.
    std::string frameReport;
};

struct WindowResult {
    bool ok = true;
    /// No display could be opened (run headless instead).
    bool noDisplay = false;
    std::string error;
};

/// Opens the window and runs the game until the window closes or `options.quit` says so.
WindowResult RunWindow(const WindowOptions& options = {});

/// Draws the current scenes of the engine with the software renderer onto an off-screen surface
/// of `width` x `height` pixels and saves it as a PNG. Needs no display. False (logged) on failure.
/// `texts`, when given, receives the labels of the picture with their boxes (SceneRenderer).
bool WriteScreenshot(const std::string& path, int width, int height, std::vector<DrawnText>* texts = nullptr);

/// Registers the scene "ArtGallery": every picture of the match laid out with its name, the
/// character in its poses, both facings and three outfits; and "ArtGalleryScreens" with the
/// pictures of the screens around the match. For reviewing the art.
void RegisterArtGallery(eng::SceneManager& scenes);
/// Name of the gallery scene.
inline constexpr const char* kArtGalleryScene = "ArtGallery";

}  // namespace sky::sdl
