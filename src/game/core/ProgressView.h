#pragma once
// A modal "please wait" over a whole screen: a dimmed backdrop that takes every touch, a turning
// ring and a line of text. It cannot be cancelled; whoever shows it hides it. It turns in real
// time, so it keeps moving while the game time stands still.
//
//   auto& progress = sky::ProgressView::Create(scene, &canvas);
//   progress.Show("Loading...");

#include <string>

#include "platform/scene/Component.h"

namespace eng {
class Scene;
class SceneObject;
class Text;
}  // namespace eng

namespace sky {

class ProgressView : public eng::Component {
public:
    static constexpr const char* OBJECT_NAME = "ProgressView";
    /// Turns of the ring per second.
    static constexpr float TURNS_PER_SECOND = 0.8f;

    /// A hidden view under `parent` (its canvas), drawn above the parent's other children.
    static ProgressView& Create(eng::Scene& scene, eng::SceneObject* parent);

    ProgressView(eng::SceneObject& owner, eng::Text* label, eng::SceneObject* ring);

    void Show(const std::string& text);
    void Hide();
    bool IsShown() const;
    std::string Text() const;

    void Update() override;

private:
    eng::Text* label_;
    eng::SceneObject* ring_;
};

}  // namespace sky
