/*
 * Looks up resources by normalised path and finds the folder that data files are read from.
 * Registering and querying fold a path in the same way, so case and the kind of slash do not
 * matter. Misses, except in HasTemplate, go through ReportMissing, which const queries can call
 * because the set of reported keys is mutable. FindAssetDir stands apart and tries its candidate
 * folders in a fixed order.
 */
#include "platform/resources/Resources.h"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace eng {

Resources::Resources(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {}

std::string Resources::Normalize(std::string_view path) {
    std::string out(path);
    for (char& ch : out) {
        if (ch == '\\') ch = '/';
        // tolower needs an unsigned char value; passing it a negative char would be undefined
        // behaviour.
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return out;
}

void Resources::RegisterPicture(std::string_view path) {
    pictures_.insert(Normalize(path));
}
void Resources::RegisterSound(std::string_view path) {
    sounds_.insert(Normalize(path));
}
// A later registration of the same path replaces the earlier one.
void Resources::RegisterTemplate(std::string_view path, TemplateFn fn) {
    templates_[Normalize(path)] = std::move(fn);
}
void Resources::RegisterData(std::string_view path, std::string file) {
    data_[Normalize(path)] = std::move(file);
}

// The kind is part of the key: one path missed both as a picture and as a sound is logged twice,
// but UI/Goal and ui/goal as pictures only once.
void Resources::ReportMissing(std::string_view what, std::string_view path) const {
    const std::string key = std::string(what) + ":" + Normalize(path);
    if (reported_.insert(key).second) spdlog::warn("{}: unknown resource '{}'", what, path);
}

bool Resources::HasPicture(std::string_view path) const {
    if (pictures_.count(Normalize(path))) return true;
    ReportMissing("picture", path);
    return false;
}

bool Resources::HasSound(std::string_view path) const {
    if (sounds_.count(Normalize(path))) return true;
    ReportMissing("sound", path);
    return false;
}

bool Resources::HasTemplate(std::string_view path) const {
    return templates_.count(Normalize(path)) != 0;
}

SceneObject* Resources::Instantiate(std::string_view path, Scene& scene, SceneObject* parent) const {
    auto it = templates_.find(Normalize(path));
    if (it == templates_.end()) {
        ReportMissing("template", path);
        return nullptr;
    }
    return &it->second(scene, parent);
}

// Reads the file afresh on each call. An empty file gives an empty string, while nullopt means the
// path is unknown or the file did not open.
std::optional<std::string> Resources::LoadText(std::string_view path) const {
    auto it = data_.find(Normalize(path));
    if (it == data_.end()) {
        ReportMissing("data", path);
        return std::nullopt;
    }
    std::ifstream in(assetDir_ / it->second, std::ios::binary);
    if (!in) {
        ReportMissing("data file", (assetDir_ / it->second).string());
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {

// The strings subfolder marks an asset folder, so an unrelated folder named assets is passed over.
// A file system error counts as no.
bool IsAssetDir(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir / "strings", ec);
}

std::filesystem::path LookUpAssetDir() {
    // The override is taken as it is, without the IsAssetDir check; an empty value counts as
    // unset.
    if (const char* env = std::getenv("SKYRALLY_ASSETS"); env && *env) return env;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // An installed copy keeps its data beside its own prefix, wherever that prefix was moved:
        // <prefix>/bin/skyrally finds <prefix>/share/skyrally/assets.
#ifdef SKYRALLY_ASSETS_FROM_BINARY
        const auto installed = (exe.parent_path() / SKYRALLY_ASSETS_FROM_BINARY).lexically_normal();
        if (IsAssetDir(installed)) return installed;
#endif
        // A build folder inside a checkout uses the checkout's assets.
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            // The nearest folder wins: /src/game/build/skyrally tries /src/game/build/assets, then
            // /src/game/assets, then /src/assets, and stops before the root.
            if (IsAssetDir(dir / "assets")) return dir / "assets";
        }
    }
#ifdef SKYRALLY_INSTALLED_ASSET_DIR
    // A binary copied away from its prefix still finds the data installed there.
    if (IsAssetDir(SKYRALLY_INSTALLED_ASSET_DIR)) return SKYRALLY_INSTALLED_ASSET_DIR;
#endif
#ifdef SKYRALLY_ASSET_DIR
    // A build folder outside the checkout. Packaged builds leave this out, so no path of the
    // machine that built them is ever looked at on a player's machine.
    return SKYRALLY_ASSET_DIR;
#else
    // Relative, so what it names depends on the working directory; it is not checked to exist.
    return "assets";
#endif
}

}  // namespace

std::filesystem::path FindAssetDir() {
    auto dir = LookUpAssetDir();
    spdlog::debug("Assets from {}", dir.string());
    return dir;
}

}  // namespace eng
