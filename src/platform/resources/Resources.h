#pragma once
// Resources by path.
//
// One registry maps every resource path the game names to what stands behind it: a procedural
// picture (drawn by the front-end's art), a synthesised sound, a shipped data file under assets/,
// or a template that builds a scene object. Paths match case-insensitively ("ui/Gameplay/goal" and
// "UI/Gameplay/goal" are the same). An unknown path is logged once and yields nothing.

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class SceneObject;
class Scene;

class Resources {
public:
    /// Builds a scene object under `parent` (null: the scene root) and returns it.
    using TemplateFn = std::function<SceneObject&(Scene& scene, SceneObject* parent)>;

    explicit Resources(std::filesystem::path assetDir = {});

    /// Lower-cased path with '\\' turned into '/'.
    static std::string Normalize(std::string_view path);

    void RegisterPicture(std::string_view path);
    void RegisterSound(std::string_view path);
    void RegisterTemplate(std::string_view path, TemplateFn fn);
    /// A data file: `path` is looked up as assets/<file>.
    void RegisterData(std::string_view path, std::string file);

    /// Known picture? Logs an unknown path once.
    bool HasPicture(std::string_view path) const;
    bool HasSound(std::string_view path) const;
    bool HasTemplate(std::string_view path) const;

    /// Builds an object from a template; null (logged once) for an unknown path.
    SceneObject* Instantiate(std::string_view path, Scene& scene, SceneObject* parent = nullptr) const;
    /// Text of a data file; empty (logged once) when unknown or unreadable.
    std::optional<std::string> LoadText(std::string_view path) const;

    const std::filesystem::path& AssetDir() const { return assetDir_; }
    std::vector<std::string> Pictures() const { return {pictures_.begin(), pictures_.end()}; }
    std::vector<std::string> Sounds() const { return {sounds_.begin(), sounds_.end()}; }

    /// Logs "<what>: unknown resource '<path>'" the first time a path is missed.
    void ReportMissing(std::string_view what, std::string_view path) const;

private:
    std::filesystem::path assetDir_;
    std::set<std::string> pictures_;
    std::set<std::string> sounds_;
    std::unordered_map<std::string, TemplateFn> templates_;
    std::unordered_map<std::string, std::string> data_;
    mutable std::set<std::string> reported_;
};

/// Finds the shipped assets folder: $SKYRALLY_ASSETS, the installed data beside the executable's
/// prefix (<prefix>/share/skyrally/assets), a checkout holding the build folder, the configured
/// install prefix, or the source tree the build was configured from.
std::filesystem::path FindAssetDir();

}  // namespace eng
