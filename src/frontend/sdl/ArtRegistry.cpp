#include "frontend/sdl/ArtRegistry.h"

#include "frontend/sdl/ArtAdCard.h"
#include "frontend/sdl/ArtScreens.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "platform/resources/Resources.h"
#include "platform/scene/SceneObject.h"

namespace sky::sdl {

eng::Affine ArtContext::LocalSpace() const {
    const float sx = size.x != 0 ? 1.0f / size.x : 1.0f;
    const float sy = size.y != 0 ? 1.0f / size.y : 1.0f;
    return picture * eng::Affine::Scale({sx, sy});
}

eng::Affine ArtContext::IconSpace(float units) const {
    // Fit a square into the sprite rectangle, centred, so icons keep their proportions.
    const float side = std::min(std::fabs(size.x), std::fabs(size.y));
    const float k = side / units;
    const eng::Affine local = LocalSpace();
    return local * eng::Affine::Translation({0.5f * size.x, 0.5f * size.y}) * eng::Affine::Scale({k, k});
}

eng::Affine ArtContext::Upright() const {
    const eng::Vec2 c = picture.Apply({0.5f, 0.5f});
    const float sx = picture.ScaleX(), sy = picture.ScaleY();
    // Picture space keeps y up; pixels have y down.
    return {sx, 0, 0, -sy, c.x - 0.5f * sx, c.y + 0.5f * sy};
}

eng::Color ArtContext::PaletteColor(const std::string& key, eng::Color fallback) const {
    if (!object) return fallback;
    const auto* palette = object->GetComponent<eng::Palette>();
    return palette ? palette->Get(key, fallback) : fallback;
}

float ArtContext::PaletteValue(const std::string& key, float fallback) const {
    if (!object) return fallback;
    const auto* palette = object->GetComponent<eng::Palette>();
    return palette ? palette->GetValue(key, fallback) : fallback;
}

const ArtRegistry& ArtRegistry::Default() {
    static ArtRegistry registry;
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCourtArt(registry);
        RegisterBallArt(registry);
        RegisterCharacterArt(registry);
        RegisterInterfaceArt(registry);
        RegisterIconArt(registry);
        RegisterScreenArt(registry);
        RegisterAdArt(registry);
        RegisterShellArt(registry);
    });
    return registry;
}

void ArtRegistry::Add(std::string_view path, ArtFn fn, bool handlesFill) {
    entries_[eng::Resources::Normalize(path)] = Entry{std::string(path), std::move(fn), handlesFill};
}

const ArtRegistry::Entry* ArtRegistry::Find(std::string_view path) const {
    auto it = entries_.find(eng::Resources::Normalize(path));
    return it == entries_.end() ? nullptr : &it->second;
}

bool ArtRegistry::Has(std::string_view path) const {
    return Find(path) != nullptr;
}

bool ArtRegistry::HandlesFill(std::string_view path) const {
    const Entry* e = Find(path);
    return e && e->handlesFill;
}

bool ArtRegistry::Draw(std::string_view path, const ArtContext& ctx) const {
    const Entry* e = Find(path);
    if (!e) {
        std::lock_guard lock(reportedMutex_);
        if (reported_.insert(eng::Resources::Normalize(path)).second)
            spdlog::warn("art: unknown picture '{}' (drawn as nothing)", path);
        return false;
    }
    e->fn(ctx);
    return true;
}

std::vector<std::string> ArtRegistry::Paths() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [key, e] : entries_) out.push_back(e.path);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace sky::sdl
