#pragma once
// What the window itself shows over the game: the frame counter (--show-fps) and the word
// PAUSED while the window is out of focus and the game stands still. It lives in a scene of its
// own that no loop runs, so it never touches the game.

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Scene;
class SceneObject;
class Text;
}  // namespace eng

namespace sky::sdl {

class WindowOverlay {
public:
    WindowOverlay();
    ~WindowOverlay();

    /// The counter's text; empty hides it.
    void SetCounter(const std::string& text);
    void SetPaused(bool paused);
    bool Empty() const;
    /// Everything that decides the overlay's look, for the window's "has anything changed" check.
    std::string Signature() const;

    /// The overlay laid out for this frame, for the renderer to draw over the game (SceneRenderer::
    /// Prepare's steady scenes); none while it shows nothing.
    std::vector<eng::Scene*> Scenes();

private:
    void Layout();

    std::unique_ptr<eng::Scene> scene_;
    eng::SceneObject* canvas_ = nullptr;
    eng::Text* counter_ = nullptr;
    eng::SceneObject* counterBack_ = nullptr;
    eng::SceneObject* paused_ = nullptr;
};

}  // namespace sky::sdl
