// The arena: evening sky with floodlights, the stands and their crowd, the ground, the net and
// the scoreboard panel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/Painter.h"
#include "platform/anim/Animator.h"
#include "platform/scene/SceneObject.h"

namespace sky::sdl {

using eng::Color;
using eng::Rect;
using eng::Vec2;

namespace {

/// A stable pseudo-random number in 0..1 for an index (crowd seats, sand grains).
float Hash01(std::uint32_t i, std::uint32_t salt = 0) {
    std::uint32_t h = i * 0x9E3779B1u ^ (salt + 0x7F4A7C15u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// --- sky ---------------------------------------------------------------------------------------

void DrawFloodlight(Painter& p, Vec2 base, float height, float side) {
    // A lattice mast behind the stands with a bank of lamps leaning towards the court.
    const Color steel = Color::Hex(0x1B2138);
    const Vec2 top = base + Vec2{0, height};
    p.StrokeLine(base + Vec2{-0.12f, 0}, top + Vec2{-0.05f, 0}, 0.07f, steel);
    p.StrokeLine(base + Vec2{0.12f, 0}, top + Vec2{0.05f, 0}, 0.07f, steel);
    for (int i = 0; i < 8; ++i) {
        const float t0 = static_cast<float>(i) / 8.0f, t1 = static_cast<float>(i + 1) / 8.0f;
        const float w0 = 0.12f - 0.07f * t0, w1 = 0.12f - 0.07f * t1;
        p.StrokeLine(base + Vec2{-w0, height * t0}, base + Vec2{w1, height * t1}, 0.025f, steel);
        p.StrokeLine(base + Vec2{w0, height * t0}, base + Vec2{-w1, height * t1}, 0.025f, steel);
    }
    p.Save();
    p.Translate(top + Vec2{0, 0.25f});
    p.Rotate(side * -12.0f);
    const Rect bank{-0.7f, -0.32f, 1.4f, 0.64f};
    p.FillRoundRect(bank, 0.06f, Color::Hex(0x262D48));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) {
            const Vec2 lamp{-0.52f + 0.346f * static_cast<float>(c), -0.14f + 0.28f * static_cast<float>(r)};
            p.FillSoftCircle(lamp, 0.34f, Color::Hex(0xFFF4D0, 0.32f), Color::Hex(0xFFF4D0, 0));
            p.FillCircle(lamp, 0.1f, Color::Hex(0xFFFBEA));
        }
    p.Restore();
    p.FillSoftCircle(top + Vec2{0, 0.25f}, 2.2f, Color::Hex(0xFFE9B0, 0.22f), Color::Hex(0xFFE9B0, 0));
}

/// The evening sky alone, for screens with no stands in front of it.
void DrawOpenSky(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    // The sky fills the whole view whatever the sprite size; the gradient is laid out in world
    // units around the object, so a taller screen shows more of the night above.
    const Rect& vp = ctx.ViewportPixels();
    const Vec2 origin = ctx.object ? ctx.object->WorldPosition() : Vec2{};
    const eng::Affine space = ctx.World() * eng::Affine::Translation(origin);
    const eng::Affine inv = space.Inverse();
    const Vec2 w0 = inv.Apply({vp.x, vp.y + vp.h}), w1 = inv.Apply({vp.x + vp.w, vp.y});
    p.SetTransform(space);
    const float left = w0.x - 0.1f, right = w1.x + 0.1f, bottom = w0.y - 0.1f, top = w1.y + 0.1f;
    struct Stop {
        float y;
        Color c;
    };
    const Stop stops[] = {{-6.0f, Color::Hex(0xF7B267)}, {0.5f, Color::Hex(0xF48C5E)},
                          {2.4f, Color::Hex(0xB0587A)},  {3.9f, Color::Hex(0x51407F)},
                          {5.6f, Color::Hex(0x1D2452)},  {9.0f, Color::Hex(0x0B1030)}};
    auto colourAt = [&](float y) {
        if (y <= stops[0].y) return stops[0].c;
        for (std::size_t i = 0; i + 1 < std::size(stops); ++i)
            if (y <= stops[i + 1].y)
                return Mix(stops[i].c, stops[i + 1].c, (y - stops[i].y) / (stops[i + 1].y - stops[i].y));
        return stops[std::size(stops) - 1].c;
    };
    // One band per gradient segment inside the view (exact colours at both edges of each band).
    std::vector<float> cuts{bottom};
    for (const Stop& s : stops)
        if (s.y > bottom && s.y < top) cuts.push_back(s.y);
    cuts.push_back(top);
    // Each band reaches a pixel below its cut: a row only partly covered by both bands
    // would let the dark clear colour through as a thin line across the screen.
    const float pixel = std::abs(inv.Apply({0.0f, 1.0f}).y - inv.Apply({0.0f, 0.0f}).y);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const float y0 = cuts[i] - (i ? pixel + 0.01f : 0.0f);
        const Rect band{left, y0, right - left, cuts[i + 1] - y0};
        p.FillRectGradient(band, colourAt(y0), colourAt(cuts[i + 1]));
    }
    // A low sun glow on the horizon behind the stands' gap and a few early stars.
    p.FillSoftEllipse({0, 1.2f}, {6.5f, 3.2f}, Color::Hex(0xFFD38A, 0.55f), Color::Hex(0xFFD38A, 0));
    for (std::uint32_t i = 0; i < 60; ++i) {
        const Vec2 s{-10.0f + 20.0f * Hash01(i, 1), 4.6f + 3.0f * Hash01(i, 2)};
        if (s.y > top || s.x < left || s.x > right) continue;
        // Each star keeps its own brightness: a sky that never changes is drawn once.
        const float twinkle = 0.5f + 0.5f * static_cast<float>(std::sin(6.2831 * Hash01(i, 3) + i));
        const float size = 0.012f + 0.018f * Hash01(i, 4);
        p.FillSoftCircle(s, size * 3, Color::Hex(0xFFFFFF, 0.15f + 0.5f * twinkle * Hash01(i, 5)),
                         Color::Hex(0xFFFFFF, 0));
    }
    DrawFloodlight(p, {-8.3f, 3.9f}, 2.2f, -1);
    DrawFloodlight(p, {8.3f, 3.9f}, 2.2f, 1);
}

/// The sky behind the arena: a distant skyline fills the gap between the stands.
void DrawSky(const ArtContext& ctx) {
    DrawOpenSky(ctx);
    Painter& p = ctx.painter;
    const Color city = Color::Hex(0x3B2A55);
    for (int i = 0; i < 16; ++i) {
        const float x = -1.5f + 0.19f * static_cast<float>(i);
        const float h = 0.25f + 0.7f * Hash01(static_cast<std::uint32_t>(i), 7);
        p.FillRect({x, 1.2f, 0.2f, h + 0.3f}, city);
        for (int w = 0; w < 3; ++w)
            if (Hash01(static_cast<std::uint32_t>(i * 5 + w), 9) > 0.45f)
                p.FillRect({x + 0.04f + 0.05f * static_cast<float>(w), 1.35f + h * 0.6f, 0.025f, 0.035f},
                           Color::Hex(0xFFD98A, 0.8f));
    }
}

// --- stands ------------------------------------------------------------------------------------

// World height of the stands picture's bottom edge at the reference layout (1.15 above the ground).
constexpr float kStandsBottom = -1.8f;

const Color kShirts[] = {Color::Hex(0xE4572E), Color::Hex(0x2E86DE), Color::Hex(0xF3C623),
                         Color::Hex(0xFFFFFF), Color::Hex(0x17A589), Color::Hex(0x8E44AD),
                         Color::Hex(0xEB4D8A), Color::Hex(0x34495E), Color::Hex(0xF39C12),
                         Color::Hex(0x5DADE2)};
const Color kSkins[] = {Color::Hex(0xF1C8A5), Color::Hex(0xD9A27C), Color::Hex(0xA86F4C),
                        Color::Hex(0x6E4630), Color::Hex(0xE8B896)};

/// One spectator, decided once per seat.
struct Fan {
    float x;    // seat centre
    float row;  // terrace row from the bottom
    float phase, speed;
    float bodyW;
    Color shirt, skin, hair;
    bool hasHair, armsUp;
};

struct CrowdBlock {
    std::vector<Fan> fans;  // back rows first, so nearer rows overlap them
    int rows = 0;
};

/// The seats of a block: who sits where in which colours. Built once per block and dim level,
/// since a frame only moves the fans up and down.
const CrowdBlock& Seats(const Rect& block, float spacing, float dim, std::uint32_t salt) {
    // A block of another size (a wider or taller window) has other seats.
    const std::uint64_t key = (static_cast<std::uint64_t>(salt) << 40) ^
                              (static_cast<std::uint64_t>(std::lround(block.w * 100.0f)) << 20) ^
                              static_cast<std::uint64_t>(std::lround(block.h * 100.0f));
    static std::vector<std::pair<std::uint64_t, std::unique_ptr<CrowdBlock>>> cache;
    for (const auto& [k, b] : cache)
        if (k == key) return *b;
    auto b = std::make_unique<CrowdBlock>();
    const float rowH = spacing * 1.45f;
    b->rows = std::max(1, static_cast<int>(block.h / rowH));
    const int cols = std::max(1, static_cast<int>(block.w / spacing));
    const Color haze = Color::Hex(0x1C1F45);
    for (int r = b->rows - 1; r >= 0; --r)
        for (int c = 0; c < cols; ++c) {
            const std::uint32_t id = salt * 7919u + static_cast<std::uint32_t>(r * 1000 + c);
            if (Hash01(id, 11) < 0.08f) continue;  // an empty seat now and then
            Fan f;
            f.x = block.x + spacing * (static_cast<float>(c) + 0.5f + 0.3f * (Hash01(id, 12) - 0.5f)) +
                  (r % 2 ? spacing * 0.5f : 0.0f);
            if (f.x > block.Right() - spacing * 0.3f) continue;
            f.row = static_cast<float>(r);
            f.phase = 6.2831f * Hash01(id, 13);
            f.speed = 2.0f + 2.5f * Hash01(id, 14);
            f.bodyW = spacing * (0.34f + 0.08f * Hash01(id, 17));
            f.shirt = Mix(kShirts[static_cast<std::size_t>(Hash01(id, 15) * 9.99f)], haze, dim);
            f.skin = Mix(kSkins[static_cast<std::size_t>(Hash01(id, 16) * 4.99f)], haze, dim);
            f.hasHair = Hash01(id, 19) > 0.55f;
            f.hair = Mix(Hash01(id, 20) > 0.7f ? kShirts[static_cast<std::size_t>(Hash01(id, 21) * 9.99f)]
                                               : Color::Hex(0x2A1C14),
                         haze, dim);
            f.armsUp = Hash01(id, 18) > 0.86f;
            b->fans.push_back(f);
        }
    cache.emplace_back(key, std::move(b));
    return *cache.back().second;
}

/// Rows of spectators filling a block of seats; `dim` sinks the far tiers into the evening.
/// `loop` is the ambient loop's angle (0..2 pi): every fan bobs once per loop, each in its own phase.
void DrawCrowd(Painter& p, Rect block, float spacing, float dim, float loop, std::uint32_t salt) {
    const float rowH = spacing * 1.45f;
    const CrowdBlock& seats = Seats(block, spacing, dim, salt);
    const Color haze = Color::Hex(0x1C1F45);
    const Color step = Mix(Color::Hex(0x3A3F63), haze, dim), edge = Mix(Color::Hex(0x555B85), haze, dim);
    // Thousands of small shapes: only the heads get a feathered edge, where it shows.
    p.Save();
    p.SetAntialias(false);
    int row = -1;
    for (const Fan& f : seats.fans) {
        const float rowY = block.y + rowH * f.row;
        if (static_cast<int>(f.row) != row) {
            // A new terrace step, drawn behind its row of people.
            row = static_cast<int>(f.row);
            p.FillRect({block.x, rowY - rowH * 0.1f, block.w, rowH * 0.42f}, step);
            p.FillRect({block.x, rowY + rowH * 0.28f, block.w, rowH * 0.05f}, edge);
        }
        const float bob =
            spacing * 0.09f * (0.6f + 0.1f * f.speed) * std::max(0.0f, std::sin(loop + f.phase));
        const float base = rowY + rowH * 0.05f + bob;
        const float w = f.bodyW, hh = rowH * 0.55f;
        if (f.armsUp) {
            const float wave = std::sin(2.0f * loop + f.phase) * 0.25f;
            const float arm = spacing * 0.05f;
            const Vec2 l0{f.x - w * 0.7f, base + rowH * 0.45f},
                l1{f.x - w * (1.0f + wave), base + rowH * 0.95f};
            const Vec2 r0{f.x + w * 0.7f, base + rowH * 0.45f},
                r1{f.x + w * (1.0f - wave), base + rowH * 0.95f};
            const Vec2 left[] = {l0 - Vec2{arm, 0}, l0 + Vec2{arm, 0}, l1 + Vec2{arm, 0}, l1 - Vec2{arm, 0}};
            const Vec2 right[] = {r0 - Vec2{arm, 0}, r0 + Vec2{arm, 0}, r1 + Vec2{arm, 0}, r1 - Vec2{arm, 0}};
            p.FillPolygon(left, f.skin);
            p.FillPolygon(right, f.skin);
        }
        const Vec2 body[] = {{f.x - w, base},
                             {f.x + w, base},
                             {f.x + w, base + hh * 0.55f},
                             {f.x + w * 0.75f, base + hh * 0.9f},
                             {f.x + w * 0.35f, base + hh},
                             {f.x - w * 0.35f, base + hh},
                             {f.x - w * 0.75f, base + hh * 0.9f},
                             {f.x - w, base + hh * 0.55f}};
        p.FillPolygon(body, f.shirt);
        p.SetAntialias(true);
        p.FillCircle({f.x, base + rowH * 0.68f}, spacing * 0.19f, f.skin);
        p.SetAntialias(false);
        if (f.hasHair) p.FillEllipse({f.x, base + rowH * 0.76f}, {spacing * 0.19f, spacing * 0.1f}, f.hair);
    }
    p.Restore();
}

void DrawBanner(Painter& p, Rect r, Color bg, Color stripe, int pattern) {
    p.FillRect(r, bg);
    if (pattern == 0) {
        for (int i = 0; i < 5; ++i) {
            const float x = r.x + r.w * (0.1f + 0.18f * static_cast<float>(i));
            const Vec2 pts[] = {
                {x, r.y}, {x + r.h * 0.5f, r.y}, {x + r.h, r.Top()}, {x + r.h * 0.5f, r.Top()}};
            p.FillPolygon(pts, stripe);
        }
    } else if (pattern == 1) {
        p.FillRect({r.x, r.y + r.h * 0.4f, r.w, r.h * 0.2f}, stripe);
        p.FillCircle({r.x + r.w * 0.5f, r.y + r.h * 0.5f}, r.h * 0.35f, stripe);
        p.FillCircle({r.x + r.w * 0.5f, r.y + r.h * 0.5f}, r.h * 0.22f, bg);
    } else {
        // Block letters suggested by bars: an advert's wordmark from across the court.
        for (int i = 0; i < 6; ++i) {
            const float x = r.x + r.w * 0.12f + r.w * 0.13f * static_cast<float>(i);
            p.FillRoundRect({x, r.y + r.h * 0.25f, r.w * 0.09f, r.h * 0.5f}, r.h * 0.08f, stripe);
        }
    }
    p.FillRect({r.x, r.y, r.w, r.h * 0.08f}, Shade(bg, -0.35f));
}

void DrawStands(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    // Laid out in world units: at the reference layout the sprite rectangle's bottom edge (just
    // above the ground) sits at kStandsBottom, so the stands follow it when the court adapts to
    // the screen's shape. They reach as far as the window shows: a wide window sees more of
    // them beside the court, a tall one more decks of them above.
    const eng::Affine& world = ctx.World();
    const Vec2 bottomCentre = world.Inverse().Apply(ctx.picture.Apply({0.5f, 0.0f}));
    const eng::Affine space =
        world * eng::Affine::Translation({bottomCentre.x, bottomCentre.y - kStandsBottom});
    p.SetTransform(space);
    // The match's stands (param 1) reach as far as the window shows; elsewhere (a gallery) they
    // keep to the reference layout.
    float E = 10.5f, viewTop = 0.0f;
    // How far out from the middle the banners along the stands' fronts must reach.
    float bannerReach = E - 0.5f;
    if (ctx.param >= 1.0f) {
        const Rect& vp = ctx.ViewportPixels();
        const eng::Affine inv = space.Inverse();
        const Vec2 va = inv.Apply({vp.x, vp.y + vp.h}), vb = inv.Apply({vp.x + vp.w, vp.y});
        const float viewEdge = std::max(std::fabs(va.x), std::fabs(vb.x));
        E = std::max(E, viewEdge + 0.3f);
        bannerReach = std::max(bannerReach, viewEdge);
        viewTop = std::max(va.y, vb.y);
    }
    // The crowd moves with the arena's ambient loop: a few finished pictures of the stands cover
    // every frame, instead of thousands of shapes drawn anew each time.
    const float t = ctx.AmbientPhase() * 6.2831853f;

    // Decks above the upper stands, as many as a tall window shows, each farther and dimmer. A
    // view only a little taller than the reference keeps the evening sky over the roof.
    const bool decks = viewTop > 6.6f;
    std::uint32_t deck = 0;
    for (float base = 4.62f; decks && base < viewTop; base += 2.7f, ++deck) {
        const float dim = std::min(0.75f, 0.45f + 0.1f * static_cast<float>(deck));
        p.FillRect({-E, base, 2.0f * E, 2.7f}, Mix(Color::Hex(0x262A4E), Color::Hex(0x1C1F45), dim));
        DrawCrowd(p, {-(E - 0.4f), base + 0.25f, 2.0f * (E - 0.4f), 2.0f}, 0.24f, dim, t, 20 + deck);
        const Vec2 roof[] = {{-E, base + 2.35f}, {E, base + 2.35f}, {E, base + 2.7f}, {-E, base + 2.7f}};
        p.FillPolygonGradient(roof, {0, base + 2.35f}, Color::Hex(0x3C4270), {0, base + 2.7f},
                              Color::Hex(0x1E2244));
    }

    // Roof and back wall of the upper stands.
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side < 0 ? -E : 1.2f, x1 = side < 0 ? -1.2f : E;
        p.FillRect({x0, 1.5f, x1 - x0, 3.25f}, Color::Hex(0x262A4E));
        const Vec2 roof[] = {{x0, 4.3f}, {x1, 4.3f}, {x1, 4.62f}, {x0, 4.62f}};
        p.FillPolygonGradient(roof, {0, 4.3f}, Color::Hex(0x3C4270), {0, 4.62f}, Color::Hex(0x1E2244));
        p.FillRect({x0, 4.28f, x1 - x0, 0.05f}, Color::Hex(0x9AA6E0, 0.6f));
        const int lights = std::max(2, static_cast<int>(std::lround((x1 - x0) / 1.1f)));
        for (int i = 0; i < lights; ++i) {
            const float x =
                x0 + 0.3f + (x1 - x0 - 0.6f) * static_cast<float>(i) / static_cast<float>(lights - 1);
            p.FillSoftCircle({x, 4.22f}, 0.5f, Color::Hex(0xFFF1C8, 0.18f), Color::Hex(0xFFF1C8, 0));
        }
    }
    // The upper stands themselves: the crowd.
    DrawCrowd(p, {-(E - 0.5f), 2.2f, E - 0.5f - 1.2f, 2.1f}, 0.26f, 0.18f, t, 1);
    DrawCrowd(p, {1.2f, 2.2f, E - 0.5f - 1.2f, 2.1f}, 0.26f, 0.18f, t, 2);
    // The small top stand, seen on a screen a little taller than the reference.
    if (!decks) {
        p.FillRect({-4.2f, 5.5f, 8.4f, 0.5f}, Color::Hex(0x232748));
        DrawCrowd(p, {-4.0f, 5.6f, 8.0f, 0.3f}, 0.2f, 0.4f, t, 3);
    }
    // Stairs down the middle of each stand, and every few metres on a wide one.
    for (float x = -5.8f; x > -E; x -= 4.6f) p.FillRect({x, 2.2f, 0.22f, 2.08f}, Color::Hex(0x4A4F78, 0.85f));
    for (float x = 5.6f; x < E; x += 4.6f) p.FillRect({x, 2.2f, 0.22f, 2.08f}, Color::Hex(0x4A4F78, 0.85f));

    // Banners hanging from the front of the stands.
    const Color bannerBg[] = {Color::Hex(0xE23B3B), Color::Hex(0x1F6FD0), Color::Hex(0xF3C623),
                              Color::Hex(0x17A589), Color::Hex(0x8E44AD), Color::Hex(0xF39C12)};
    const Color bannerFg[] = {Color::Hex(0xFFFFFF), Color::Hex(0xFFD23F), Color::Hex(0x1A2033),
                              Color::Hex(0xFFFFFF), Color::Hex(0xFFD23F), Color::Hex(0x1A2033)};
    p.FillRect({-E, 1.5f, E - 1.2f, 0.72f}, Color::Hex(0x15182F));
    p.FillRect({1.2f, 1.5f, E - 1.2f, 0.72f}, Color::Hex(0x15182F));
    // Banners of one width along each stand's front, from the gap outwards, as many as it takes
    // to reach the window's edge (a whole number of them did not, in a wide one).
    constexpr float slot = 8.8f / 6.0f;
    const int banners = static_cast<int>(std::ceil((bannerReach - 1.2f) / slot - 1e-3f));
    int k = 0;
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < banners; ++i, ++k) {
            const float x =
                side < 0 ? -1.2f - slot * static_cast<float>(i + 1) : 1.2f + slot * static_cast<float>(i);
            // Left of the gap the pattern runs outwards too, so both fronts read from the middle.
            const int pattern = side < 0 ? 5 - (i % 6) : 6 + (i % 6);
            DrawBanner(p, {x + 0.06f, 1.58f, slot - 0.12f, 0.56f}, bannerBg[pattern % 6],
                       bannerFg[pattern % 6], pattern % 3);
        }
    }
    // The lower tier, nearer the court and darker under the upper stand's shadow.
    p.FillRect({-E, -2.5f, 2.0f * E, 4.05f}, Color::Hex(0x20234A));
    DrawCrowd(p, {-(E - 0.3f), -1.45f, 2.0f * (E - 0.3f), 2.9f}, 0.3f, 0.6f, t, 4);
    // The barrier between crowd and court with its glowing advertising boards.
    p.FillRectGradient({-E, -3.3f, 2.0f * E, 1.82f}, Color::Hex(0x12142A), Color::Hex(0x2C3160));
    p.FillRect({-E, -1.5f, 2.0f * E, 0.06f}, Color::Hex(0xA0AAE8, 0.5f));
    const int boards = static_cast<int>(std::ceil(E / 2.4f)) + 1;
    for (int i = -boards; i < boards; ++i) {
        const float x = static_cast<float>(i) * 2.4f + 1.2f;
        const Rect board{x, -2.35f, 2.3f, 0.6f};
        // The boards glow, but a notch below the players so the court reads first.
        const std::size_t n = static_cast<std::size_t>(((i % 6) + 12) % 6);
        const Color bg = Shade(bannerBg[n], -0.22f);
        p.FillRoundRect(board, 0.05f, Shade(bg, -0.35f));
        DrawBanner(p, {board.x + 0.05f, board.y + 0.05f, board.w - 0.1f, board.h - 0.1f}, bg,
                   Shade(bannerFg[n], -0.15f), static_cast<int>(n % 3));
        p.FillRect({board.x, board.Top() - 0.08f, board.w, 0.05f}, Color::Hex(0xFFFFFF, 0.25f));
    }
    // Shade at the foot of the lower tier, so legs and the ball stand out against the boards.
    p.FillRectGradient({-E, -1.5f, 2.0f * E, 0.9f}, Color::Hex(0x0E1030, 0.45f), Color::Hex(0x0E1030, 0.0f));
    // Evening haze over everything far away, deepest at the top, so the court reads first.
    p.FillRectGradient({-E, -1.5f, 2.0f * E, 6.2f}, Color::Hex(0x1A1B45, 0.0f), Color::Hex(0x1A1B45, 0.25f));
}

// --- ground ------------------------------------------------------------------------------------

void DrawGround(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y;
    // A screen's ground (param 1: the match's, the main screen's) reaches the edges and the bottom
    // of whatever the window shows: a wide window shows more of it beside the court, a tall one
    // more of it below. Elsewhere (a gallery) the picture keeps to its rectangle.
    float x0 = 0.0f, x1 = w, y0 = 0.0f;
    if (ctx.param >= 1.0f) {
        const eng::Affine toLocal = ctx.LocalSpace().Inverse();
        const Rect& vp = ctx.ViewportPixels();
        const Vec2 a = toLocal.Apply({vp.x, vp.y + vp.h}), b = toLocal.Apply({vp.x + vp.w, vp.y});
        x0 = std::min({0.0f, a.x, b.x}) - 4.0f;
        x1 = std::max({w, a.x, b.x}) + 4.0f;
        y0 = std::min({0.0f, a.y, b.y}) - 4.0f;
    }
    const float lit = std::min(h - y0, 300.0f);
    // Lit warm near the surface, darker toward the front of the screen, and darker still deep
    // down a tall window.
    p.FillRectGradient({x0, y0, x1 - x0, std::max(1.0f, h - lit - y0 + 1)}, Color::Hex(0x9C6A3C),
                       Color::Hex(0xB9824D));
    p.FillRectGradient({x0, h - lit, x1 - x0, lit}, Color::Hex(0xB9824D), Color::Hex(0xF2C98F));
    // Raked stripes across the court, from a fixed origin so more width only adds stripes.
    const float stripe = 60.0f, depth = h - y0, slant = 0.6f;
    for (int i = static_cast<int>(std::floor((x0 - depth * slant) / stripe)); i * stripe < x1 + depth; ++i) {
        if (i % 2) continue;
        const float x = static_cast<float>(i) * stripe;
        const Vec2 band[] = {
            {x, h}, {x + stripe, h}, {x + stripe - depth * slant, y0}, {x - depth * slant, y0}};
        p.FillPolygon(band, Color::Hex(0xFFFFFF, 0.06f));
    }
    // Grains: a scatter of light and dark specks, too small to need edges, laid out in tiles of
    // the court's own width so a wider view only adds tiles.
    p.Save();
    p.SetAntialias(false);
    const float tileW = std::max(1.0f, w), tileH = 320.0f;
    for (int tx = static_cast<int>(std::floor(x0 / tileW)); static_cast<float>(tx) * tileW < x1; ++tx)
        for (int ty = 0; h - static_cast<float>(ty) * tileH > y0; ++ty) {
            // Sparser deep down, where the eye does not go.
            const float density = ty == 0 ? 1.0f : 0.35f;
            const auto grains =
                static_cast<std::uint32_t>(std::min(900.0f, tileW * tileH / 500.0f) * density);
            const std::uint32_t salt = static_cast<std::uint32_t>(tx * 7 + ty * 131 + 1000);
            for (std::uint32_t i = 0; i < grains; ++i) {
                const Vec2 g{static_cast<float>(tx) * tileW + tileW * Hash01(i, 31 + salt),
                             h - static_cast<float>(ty) * tileH - tileH * Hash01(i, 32 + salt)};
                if (g.x < x0 || g.x > x1 || g.y < y0) continue;
                const float r = 1.2f + 1.8f * Hash01(i, 34 + salt);
                const Vec2 speck[] = {
                    {g.x - r, g.y}, {g.x, g.y - r * 0.7f}, {g.x + r, g.y}, {g.x, g.y + r * 0.7f}};
                p.FillPolygon(speck, Hash01(i, 33 + salt) > 0.5f ? Color::Hex(0x8A5A30, 0.4f)
                                                                 : Color::Hex(0xFFF0D0, 0.4f));
            }
        }
    p.Restore();
    // The surface edge: a bright rim with a soft shadow under it.
    p.FillRectGradient({x0, h - 26, x1 - x0, 26}, Color::Hex(0x8A5A30, 0.0f), Color::Hex(0x8A5A30, 0.25f));
    p.FillRect({x0, h - 4, x1 - x0, 4}, Color::Hex(0xFFE3B0));
    // Painted lines: the court line along the top and the centre line under the net.
    p.FillRect({x0, h - 14, x1 - x0, 7}, Color::Hex(0xFFFFFF, 0.85f));
    const float cx = 0.5f * w;
    const float centreDepth = std::min(depth, 700.0f);
    const Vec2 centre[] = {
        {cx - 4, h - 14}, {cx + 4, h - 14}, {cx + 14, h - centreDepth}, {cx - 6, h - centreDepth}};
    p.FillPolygon(centre, Color::Hex(0xFFFFFF, 0.7f));
    // Court ends at +-920 of the centre.
    for (float end : {-920.0f, 920.0f}) {
        const float x = cx + end;
        const Vec2 mark[] = {
            {x - 4, h - 14}, {x + 4, h - 14}, {x + 4 + end * 0.012f, h - 90}, {x - 4 + end * 0.012f, h - 90}};
        p.FillPolygon(mark, Color::Hex(0xFFFFFF, 0.6f));
    }
}

// --- net ---------------------------------------------------------------------------------------

void DrawNet(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y;
    // Bulge away from the side that hit it, easing out and wobbling once.
    float bulge = 0;
    if (const auto* anim = ctx.Anim()) {
        const std::string& s = anim->CurrentState();
        const float dir = s == "LeftHit" ? 1.0f : s == "RightHit" ? -1.0f : 0.0f;
        if (dir != 0) {
            const float t = eng::Clamp(ctx.AnimTime(), 0.0f, 1.0f);
            const float ease = (1 - t) * (1 - t);
            bulge = dir * ease * std::cos(t * 7.0f) * std::max(18.0f, w * 0.9f);
        }
    }
    const float cx = 0.5f * w;
    const float postR = std::max(3.5f, w * 0.14f);
    const float meshW = std::max(8.0f, w * 0.5f);
    const float tapeH = std::max(10.0f, h * 0.06f);
    const float meshBottom = h * 0.42f;
    // The far post, slightly behind and smaller.
    p.FillCapsule({cx + meshW * 0.6f, 0}, postR * 0.75f, {cx + meshW * 0.6f, h + 4}, postR * 0.75f,
                  Color::Hex(0x5B6380));
    // Mesh: a grid of cords, bent by the bulge with its peak at mid-height.
    const Color cord = Color::Hex(0xF4F4F4, 0.75f);
    auto bent = [&](float u, float v) {
        const float y = meshBottom + (h - tapeH - meshBottom) * v;
        const float shape =
            std::sin(3.14159f * v) * std::sin(3.14159f * std::clamp(u, 0.0f, 1.0f) * 0.5f + 0.8f);
        return Vec2{cx - meshW * 0.5f + meshW * u + bulge * shape, y};
    };
    const Vec2 backdrop[] = {bent(0, 0), bent(1, 0), bent(1, 1), bent(0, 1)};
    p.FillPolygon(backdrop, Color::Hex(0x101425, 0.35f));
    const int rows = std::max(4, static_cast<int>((h - tapeH - meshBottom) / 14.0f));
    for (int r = 0; r <= rows; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rows);
        const Vec2 line[] = {bent(0, v), bent(0.5f, v), bent(1, v)};
        p.StrokePolyline(line, 1.6f, cord);
    }
    for (int c = 0; c <= 3; ++c) {
        const float u = static_cast<float>(c) / 3.0f;
        std::vector<Vec2> line;
        for (int r = 0; r <= 8; ++r) line.push_back(bent(u, static_cast<float>(r) / 8.0f));
        p.StrokePolyline(line, 1.6f, cord);
    }
    // Bottom cord and the white top tape.
    p.StrokeLine(bent(0, 0), bent(1, 0), 3.0f, Color::Hex(0xE8E8E8));
    const Vec2 t0 = bent(0, 1), t1 = bent(1, 1);
    p.FillRoundRect({std::min(t0.x, t1.x) - 3, h - tapeH, std::fabs(t1.x - t0.x) + 6, tapeH}, 3,
                    Color::Hex(0xFAFAFA));
    p.FillRect({std::min(t0.x, t1.x) - 3, h - tapeH, std::fabs(t1.x - t0.x) + 6, tapeH * 0.3f},
               Color::Hex(0xD8DCE8));
    // The near post with a padded base and a cap.
    const Color post = Color::Hex(0xC9CEDD);
    p.FillCapsule({cx, 0}, postR + 2, {cx, h + 6}, postR + 2, Color::Hex(0x1A1626));
    p.FillCapsule({cx, 0}, postR, {cx, h + 6}, postR, post);
    p.FillRect({cx - postR * 0.35f, 2, postR * 0.4f, h}, Color::Hex(0xFFFFFF, 0.5f));
    p.FillRoundRect({cx - postR * 1.9f, 0, postR * 3.8f, h * 0.22f}, postR, Color::Hex(0xE23B3B));
    p.FillRect({cx - postR * 1.9f, h * 0.08f, postR * 3.8f, h * 0.05f}, Color::Hex(0xFFFFFF));
    p.FillCircle({cx, h + 6}, postR * 1.3f, Color::Hex(0xFFD23F));
}

// --- scoreboard --------------------------------------------------------------------------------

void DrawScoreboard(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const float w = ctx.size.x, h = ctx.size.y;
    const float r = std::min(w, h) * 0.32f;
    p.FillSoftEllipse({w * 0.5f, h * 0.45f}, {w * 0.58f, h * 0.75f}, Color::Hex(0x000000, 0.35f),
                      Color::Hex(0x000000, 0));
    p.FillRoundRect({0, 0, w, h}, r, Color::Hex(0x0C0F1E, 0.92f));
    p.FillRoundRectGradient({3, 3, w - 6, h - 6}, r - 3, Color::Hex(0x161B33, 0.95f),
                            Color::Hex(0x2A3260, 0.95f));
    p.StrokeRoundRect({3, 3, w - 6, h - 6}, r - 3, 2.0f, Color::Hex(0x6F7FD8, 0.7f));
    // A glossy sheen on the upper half and side accents in the two team colours.
    p.FillRoundRect({10, h * 0.55f, w - 20, h * 0.38f}, r * 0.7f, Color::Hex(0xFFFFFF, 0.06f));
    p.FillRoundRect({8, h * 0.2f, 6, h * 0.6f}, 3, Color::Hex(0x3D7BF0));
    p.FillRoundRect({w - 14, h * 0.2f, 6, h * 0.6f}, 3, Color::Hex(0xE23B3B));
}

}  // namespace

void RegisterCourtArt(ArtRegistry& r) {
    r.Add("Court/Sky", DrawSky);
    r.Add("Court/OpenSky", DrawOpenSky);
    r.Add("Court/Stands", DrawStands);
    r.Add("Court/Ground", DrawGround);
    r.Add("Court/Net", DrawNet);
    r.Add("Court/Scoreboard", DrawScoreboard);
}

}  // namespace sky::sdl
