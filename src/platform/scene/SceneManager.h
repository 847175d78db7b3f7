#pragma once
// Scenes by name.
//
// Each scene name has a builder, a function that assembles the scene's objects in code. Loading a
// scene takes effect at the end of the frame: the old active scene is destroyed, then the new one
// is built. Objects moved into the persistent scene (KeepAcrossScenes) survive every change.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace eng {

class Screen;

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    /// Registers the builder of a scene name (replacing an earlier one).
    void Register(const std::string& sceneName, Builder builder);
    /// Forgets the builder of a scene name (a game assembled without that screen).
    void Unregister(const std::string& sceneName);
    bool Has(const std::string& sceneName) const;
    /// Every registered scene name, sorted.
    std::vector<std::string> Names() const;

    /// Asks for a scene change at the end of this frame. Unknown names are logged and ignored.
    void LoadScene(const std::string& sceneName);
    /// Replaces the active scene now (start-up and tests).
    Scene& LoadSceneNow(const std::string& sceneName);
    /// Applies a pending LoadScene. Called by the loop at the end of each frame.
    void ApplyPendingLoad();

    Scene& Active() { return *active_; }
    /// The room shown beside the screen now: the screen's side margin while the active scene uses
    /// it (Scene::usesSideRoom), else none.
    int ShownSideMargin(const Screen& screen) const;
    Scene& Persistent() { return *persistent_; }
    /// Scenes loaded so far: it changes with every load, also of the scene already active.
    std::uint64_t Loads() const { return loads_; }
    /// An extra scene that lives until DestroyScene or shutdown, stepped by hand.
    Scene& CreateScene(const std::string& sceneName);
    void DestroyScene(Scene& scene);

    /// Moves a top-level object into the persistent scene so that it survives scene changes.
    void KeepAcrossScenes(SceneObject& object);

    /// Search the active scene, then the persistent one.
    SceneObject* Find(std::string_view objectName) const;
    SceneObject* FindWithTag(std::string_view objectTag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view objectTag) const;

    /// Scenes in loop order: persistent, active, then the extra ones.
    std::vector<Scene*> All();
    /// Calls `f` with each scene in loop order, as All() lists them, without making the list (the
    /// loop does this several times a frame). An extra scene made meanwhile waits for the next call;
    /// one destroyed meanwhile is not visited.
    template <class F>
    void ForEach(F&& f) {
        f(*persistent_);
        f(*active_);
        const std::size_t extras = extra_.size();
        for (std::size_t i = 0; i < extras && i < extra_.size(); ++i) f(*extra_[i]);
    }

    /// Tells every active and enabled component of every scene that the application paused
    /// (went to the background) or resumed.
    void SendApplicationPause(bool paused);
    /// Tells every active and enabled component that the application gained or lost the focus.
    void SendApplicationFocus(bool hasFocus);

private:
    std::map<std::string, Builder> builders_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::vector<std::unique_ptr<Scene>> extra_;
    std::string pending_;
    std::uint64_t loads_ = 0;
};

}  // namespace eng
