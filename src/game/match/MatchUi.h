#pragma once
// Small builders shared by the match screen's interface pieces: the screens' child, label and
// picture builders, and the one-state-machine-per-display controllers.

#include <memory>
#include <string>
#include <vector>

#include "game/core/UiBuilders.h"
#include "platform/anim/Animator.h"
#include "platform/core/Math.h"

namespace eng {
class Scene;
class SceneObject;
class Text;
class Sprite;
}  // namespace eng

namespace sky::matchui {

using ui::Child;
using ui::Label;
using ui::Picture;

/// State-machine table rows without the optional fields.
eng::AnimState State(const std::string& name, float length, bool loop);
eng::AnimCondition If(const std::string& parameter);
eng::AnimCondition IfNot(const std::string& parameter);
eng::AnimTransition Transition(const std::string& from, const std::string& to,
                               std::vector<eng::AnimCondition> conditions, bool exitTime = false);

/// A display with a bool "isShow": "Hidden" -> (isShow) "Show" -> (after `showLength` seconds)
/// "Shown" -> (not isShow) "Hidden"; "Show" and "Shown" also drop to "Hidden" when isShow clears.
/// With `loopShown` the "Shown" state loops (a banner that stays up until told to go).
std::shared_ptr<const eng::AnimatorController> ShowHideController(const std::string& name, float showLength,
                                                                  bool loopShown);

}  // namespace sky::matchui
