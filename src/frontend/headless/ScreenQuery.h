#pragma once
// What a player sees and can tap on the screen right now, found the way the pointer finds things:
// through the engine's draw order and its hit test, so visibility, activity, clipping parents and
// whatever lies on top (a dialog's backdrop, say) count exactly as they do for a finger.
//
// "On the screen" means what the window shows: in a window wider than the game's shape that is the
// room beside the court too (the screen's side margin), where the gear and the touch buttons go.
//
// Scripted runs tap and check the screen through these; tests may ask them directly.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {
class SceneObject;
}

namespace sky::headless {

struct Tappable {
    eng::SceneObject* object = nullptr;
    /// A screen point where a touch reaches the object: its centre unless something covers that.
    eng::Vec2 screenPoint;
    /// What a script may call it: its name, then the texts shown on it.
    std::vector<std::string> labels;
};

/// Every object that a touch would reach and that would do something with it (a pointer handler
/// that is enabled and interactable), topmost first.
std::vector<Tappable> FindTappables();
/// The topmost tappable whose name or shown text is `label` (ASCII letters in any case).
std::optional<Tappable> FindTappable(std::string_view label);
/// Why nothing called `label` can be tapped ("'BtnPlay' is not enabled"), for failure messages;
/// empty when no object is called that at all.
std::string WhyNotTappable(std::string_view label);
/// The labels of every tappable, sorted, each once.
std::vector<std::string> TappableLabels();

/// The texts a player can read now: on active, visible objects, not fully transparent, anchored on
/// the screen and inside their clipping parents; as drawn (tags removed, upper case where asked,
/// lines joined by spaces). Sorted, each once.
std::vector<std::string> VisibleTexts();

/// Whether two labels are the same, ignoring the case of ASCII letters.
bool SameLabel(std::string_view a, std::string_view b);

}  // namespace sky::headless
