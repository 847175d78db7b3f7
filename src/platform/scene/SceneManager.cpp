/*
 * Owns the persistent scene, the active one and the extra ones, and swaps the active one by name
 * through registered builder functions. LoadScene only notes a name; ApplyPendingLoad later hands
 * it to LoadSceneNow, which unloads the old scene and builds the new one. Lookups cover the active
 * and persistent scenes but not the extra ones, while application messages go to all of them.
 */
#include "platform/scene/SceneManager.h"

#include <spdlog/spdlog.h>

#include "platform/scene/Component.h"
#include "platform/scene/Screen.h"

namespace eng {

SceneManager::SceneManager()
    : persistent_(std::make_unique<Scene>("<persistent>")), active_(std::make_unique<Scene>("<empty>")) {}

SceneManager::~SceneManager() {
    // The persistent scene goes last, so it still exists while the other scenes are torn down.
    extra_.clear();
    active_.reset();
    persistent_.reset();
}

int SceneManager::ShownSideMargin(const Screen& screen) const {
    return active_->usesSideRoom ? screen.SideMargin() : 0;
}

void SceneManager::Register(const std::string& sceneName, Builder builder) {
    builders_[sceneName] = std::move(builder);
}

void SceneManager::Unregister(const std::string& sceneName) {
    builders_.erase(sceneName);
}

bool SceneManager::Has(const std::string& sceneName) const {
    return builders_.count(sceneName) != 0;
}

std::vector<std::string> SceneManager::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : builders_) names.push_back(name);
    return names;
}

void SceneManager::LoadScene(const std::string& sceneName) {
    if (!Has(sceneName)) {
        spdlog::error("LoadScene: no scene named '{}'", sceneName);
        return;
    }
    // A later request in the same frame replaces an earlier one; an unknown name leaves the
    // earlier one standing.
    pending_ = sceneName;
}

Scene& SceneManager::LoadSceneNow(const std::string& sceneName) {
    // Cleared first, so a LoadScene made by an OnDestroy or by the builder is kept for the next
    // ApplyPendingLoad.
    pending_.clear();
    ++loads_;
    // The old scene goes completely before the new one is built, so nothing finds stale objects.
    active_->Unload();
    active_.reset();
    // The empty scene is installed before its builder runs, so Active() and Find already refer to
    // it there. With an unknown name it stays empty.
    active_ = std::make_unique<Scene>(sceneName);
    auto it = builders_.find(sceneName);
    if (it != builders_.end())
        it->second(*active_);
    else
        spdlog::error("LoadScene: no scene named '{}'", sceneName);
    return *active_;
}

void SceneManager::ApplyPendingLoad() {
    if (pending_.empty()) return;
    // A copy, because LoadSceneNow takes a reference and clears pending_ before it uses the name.
    const std::string name = pending_;
    LoadSceneNow(name);
}

Scene& SceneManager::CreateScene(const std::string& sceneName) {
    // Held by pointer, so the returned reference stays valid when extra_ grows.
    extra_.push_back(std::make_unique<Scene>(sceneName));
    extra_.back()->autoSimulatePhysics = false;
    return *extra_.back();
}

void SceneManager::DestroyScene(Scene& scene) {
    // The hooks run while the scene is still listed in extra_ and its objects exist; the erase
    // then frees it.
    scene.Unload();
    std::erase_if(extra_, [&](const auto& s) { return s.get() == &scene; });
}

void SceneManager::KeepAcrossScenes(SceneObject& object) {
    Scene& from = object.GetScene();
    if (&from == persistent_.get()) return;
    persistent_->Adopt(object, from);
}

SceneObject* SceneManager::Find(std::string_view objectName) const {
    // If both scenes have an object of this name, the active scene's wins.
    if (auto* o = active_->Find(objectName)) return o;
    return persistent_->Find(objectName);
}

SceneObject* SceneManager::FindWithTag(std::string_view objectTag) const {
    if (auto* o = active_->FindWithTag(objectTag)) return o;
    return persistent_->FindWithTag(objectTag);
}

std::vector<SceneObject*> SceneManager::FindAllWithTag(std::string_view objectTag) const {
    auto out = active_->FindAllWithTag(objectTag);
    auto more = persistent_->FindAllWithTag(objectTag);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

std::vector<Scene*> SceneManager::All() {
    std::vector<Scene*> out{persistent_.get(), active_.get()};
    for (auto& s : extra_) out.push_back(s.get());
    return out;
}

void SceneManager::SendApplicationPause(bool paused) {
    for (Scene* s : All())
        s->ForEachComponent([paused](Component& c) {
            if (c.IsActiveAndEnabled()) c.OnApplicationPause(paused);
        });
}

void SceneManager::SendApplicationFocus(bool hasFocus) {
    for (Scene* s : All())
        s->ForEachComponent([hasFocus](Component& c) {
            if (c.IsActiveAndEnabled()) c.OnApplicationFocus(hasFocus);
        });
}

}  // namespace eng
