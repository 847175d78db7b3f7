// The "ArtGallery" scene: every picture of the catalogue on one tall sheet, for reviewing the art.
//
// The middle band (the 16:9 screen) is a court composed as in a match; above it sit the interface
// pictures by family, below it the character in each pose, its builds, facings and head styles.
// Take a tall screenshot (for example 1920 x 2800) to see the whole sheet.
//
// The pictures of the screens around the match (league, daily tasks, shop, player screen, ...)
// have a page of their own, the scene "ArtGalleryScreens", one 16:9 screen grouped by screen; the
// level badge with its experience bar has "ArtGalleryLevel"; the catalogue's outfits, worn by
// figures the game's own dresser dressed, "ArtGalleryOutfits" (a tall sheet: 1920 x 2100).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/ArtScreens.h"
#include "frontend/sdl/CharacterPose.h"
#include "frontend/sdl/SdlApp.h"
#include "game/character/CharacterHeadView.h"
#include "game/profile/LevelExperienceView.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "game/progression/OutfitLook.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky::sdl {

using eng::Color;
using eng::Vec2;

namespace {

// Length given to each state in GalleryController and also the factor that turns ShowcaseTime's
// fraction into seconds in Figure. Both uses must share this value, or the still poses would stop
// at the wrong moment of their clip.
constexpr float kClipSeconds = 1.4f;
constexpr const char* kScreensScene = "ArtGalleryScreens";
constexpr const char* kLevelScene = "ArtGalleryLevel";
constexpr const char* kOutfitsScene = "ArtGalleryOutfits";

// Takes its argument by value, so the caller's string stays as it was. The lambda takes an
// unsigned char because std::tolower is undefined for negative values, which a plain char can hold
// for bytes outside ASCII. The length never changes, so positions found in the result are valid in
// the original as well.
std::string Lower(std::string l) {
    std::transform(l.begin(), l.end(), l.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return l;
}

/// The screen pictures, as their own registry lists them (lower case), so the main sheet can leave
/// them to their page whether or not the catalogue already holds them.
const std::vector<std::string>& ScreenArtPaths() {
    // Built on the first call and kept for the rest of the run, since the main sheet asks once per
    // catalogue path. The registry is a temporary inside the lambda; what survives is a list of
    // lower-case copies, so nothing refers back to it.
    static const std::vector<std::string> paths = [] {
        ArtRegistry screens;
        RegisterScreenArt(screens);
        std::vector<std::string> out;
        for (const std::string& p : screens.Paths()) out.push_back(Lower(p));
        return out;
    }();
    return paths;
}

// The argument must already be lower case: the comparison is exact, and a path with capitals would
// never match the lowered list.
bool IsScreenPicture(const std::string& lowerPath) {
    const auto& paths = ScreenArtPaths();
    return std::find(paths.begin(), paths.end(), lowerPath) != paths.end();
}

/// Replays one-shot states so every pose keeps moving in the live gallery.
class PoseCycler : public eng::Component {
public:
    PoseCycler(eng::SceneObject& owner, std::string state) : Component(owner), state_(std::move(state)) {}
    void Update() override {
        auto* anim = gameObject().GetComponent<eng::Animator>();
        // Looping states run on by themselves and are left alone. A one-shot restarts once its
        // time passes 1.5 clip lengths, so the finished pose is held for half a clip (0.7 s of a
        // 1.4 s clip) before it plays again. A figure without an Animator is skipped.
        if (anim && !IsLoopingState(state_) && anim->NormalizedTime() > 1.5f) anim->Play(state_);
    }

private:
    std::string state_;
};

/// Flies the gallery's ball in a loop of arcs over the court so its trail, spin and the dust of
/// its landings can be seen.
class BallFlight : public eng::Component {
public:
    // Both pointers are borrowed from the scene and never deleted here. Either may be null, in
    // which case the ball flies without that extra.
    BallFlight(eng::SceneObject& owner, eng::SceneObject* shadow, eng::Particles* dust)
        : Component(owner), shadow_(shadow), dust_(dust) {}
    void Update() override {
        constexpr float kPeriod = 1.6f;
        // t is the fraction of the current arc, from 0 up to just below 1. At 2.0 s the remainder
        // is 0.4 s, which gives t = 0.25 of the second arc.
        const float t =
            static_cast<float>(std::fmod(eng::Engine::Instance().Time().Time(), kPeriod)) / kPeriod;
        // From the left player's boot over the net to a landing on the right half.
        const float x = -420.0f + 750.0f * t;
        // t(1 - t) is zero at both ends, so the ball starts and lands at y = -259: the ground line
        // at -295 plus the 36 radius of the 72-wide ball. The top comes at t = 0.5, where y = -259
        // + 1900 * 0.25 * 0.62 = 35.5.
        const float y = -259.0f + 1900.0f * t * (1.0f - t) * 0.62f;
        gameObject().SetLocalPosition({x, y});
        gameObject().SetLocalRotation(-540.0f * t);
        // The shadow follows the ball sideways but stays on the ground line whatever the height of
        // the ball.
        if (shadow_) shadow_->SetLocalPosition({x, -295});
        // t falls from near 1 to near 0 in the frame where the arc wraps, and that drop is taken
        // as the landing. last_ starts at 0, so the first frame cannot count as one, and it must
        // be updated after this test or the drop would never be seen.
        if (dust_ && t < last_) dust_->Play();
        last_ = t;
        // The trail pauses for the first and last 2 % of the arc, 0.032 s each, around the jump
        // from x = 330 back to -420. Left on, it would draw that jump as a streak across the
        // court.
        if (auto* trail = gameObject().GetComponent<eng::Trail>()) trail->emitting = t > 0.02f && t < 0.98f;
    }

private:
    eng::SceneObject* shadow_;
    eng::Particles* dust_;
    float last_ = 0;
};

// One controller is built on the first call and shared by all figures; it is handed out as const,
// so no figure can change it for the others. Each posed state gets the same clip length and its
// own looping flag. The default state matters little here, because Figure plays a chosen state
// right after attaching it.
std::shared_ptr<const eng::AnimatorController> GalleryController() {
    static const auto controller = [] {
        auto c = std::make_shared<eng::AnimatorController>();
        c->name = "GalleryFigure";
        for (auto s : PosedStates())
            c->states.push_back({std::string(s), kClipSeconds, IsLoopingState(s), 1.0f, {}});
        c->defaultState = "Idle";
        return c;
    }();
    return controller;
}

/// The moment of each one-shot that shows it best in a still picture.
float ShowcaseTime(std::string_view state) {
    // Values are fractions of the clip, not seconds: "Serve" at 0.68 becomes 0.952 s once Figure
    // multiplies by kClipSeconds. The keys are views of string literals, which live as long as the
    // program, so the static map may hold them without copies.
    static const std::map<std::string_view, float> t{{"Throw", 0.5f},
                                                     {"Serve", 0.68f},
                                                     {"LightServe", 0.68f},
                                                     {"Kick", 0.42f},
                                                     {"LightKick", 0.5f},
                                                     {"KickLanding", 0.1f},
                                                     {"LightKickLanding", 0.1f},
                                                     {"JumpHead", 0.35f},
                                                     {"HeadKick", 0.5f},
                                                     {"HeadKickLanding", 0.1f},
                                                     {"JumpBicycleKick", 0.8f},
                                                     {"BicycleKick", 0.55f},
                                                     {"BicycleKickLanding", 0.2f},
                                                     {"JumpBlock", 0.8f},
                                                     {"Block", 0.5f},
                                                     {"BlockLanding", 0.1f},
                                                     {"MoveForward", 0.1f},
                                                     {"MoveBack", 0.6f},
                                                     {"Win", 0.25f},
                                                     {"Lose", 0.3f}};
    auto it = t.find(state);
    // A state without an entry, looping or not, is shown a fifth of the way into its clip, which
    // is 0.28 s.
    return it == t.end() ? 0.2f : it->second;
}

// Colours that Figure copies into a figure's palette. The ball colour is not among them; Court
// reads it for the flying ball. The rows of kKits are filled by position and all fields have one
// type, so reordering them would swap colours without a compile error.
struct Kit {
    Color skin, hair, shirt, trim, shorts, socks, bumps, shoes, ball;
};

// Callers index this with constants 0 and 1, with a remainder of 3, or with a loop that stops at
// 3, so it must keep at least three rows.
const Kit kKits[] = {
    {Color::Hex(0xE9B48C), Color::Hex(0x3A2618), Color::Hex(0x2F6FE0), Color::Hex(0xFFFFFF),
     Color::Hex(0x1D2A4D), Color::Hex(0xF2F2F2), Color::Hex(0x2E2E38), Color::Hex(0x262630),
     Color::Hex(0xFFFFFF)},
    {Color::Hex(0xB97A56), Color::Hex(0x15100D), Color::Hex(0xE23B3B), Color::Hex(0xFFD23F),
     Color::Hex(0xF4F4F4), Color::Hex(0xE23B3B), Color::Hex(0xFFD23F), Color::Hex(0xFFFFFF),
     Color::Hex(0xFFD23F)},
    {Color::Hex(0x7A4A32), Color::Hex(0xD9A441), Color::Hex(0x23A36B), Color::Hex(0x0F3D2A),
     Color::Hex(0x0F3D2A), Color::Hex(0x23A36B), Color::Hex(0xEDEDED), Color::Hex(0x1F6FD0),
     Color::Hex(0x23A36B)},
};

// Lays out gallery pages in canvas units with the origin in the centre and y upwards, so a 1920 x
// 1080 screen runs from -540 to 540. Everything hangs under one canvas, and overlap is settled by
// the sorting orders passed along. A builder lives just while its scene is being filled, so
// components added to the scene must not keep a pointer to it.
class GalleryBuilder {
public:
    explicit GalleryBuilder(eng::Scene& scene) : scene_(scene) {
        canvas_ = &scene.CreateObject("GalleryCanvas");
        canvas_->AddComponent<eng::Canvas>();
    }

    // The object is named after its picture path, which is what lets Court find the ball's shadow
    // by name. The pivot tells which point of the picture lands on pos: {0.5, 0} stands it on that
    // point, {0.5, 1} hangs it below.
    eng::SceneObject& Picture(const std::string& path, Vec2 pos, Vec2 size,
                              const std::string& layer = "Default", int order = 0,
                              Vec2 pivot = {0.5f, 0.5f}) {
        eng::SceneObject& o = scene_.CreateObject(path, canvas_);
        o.SetLocalPosition(pos);
        o.sortingLayer = layer;
        o.sortingOrder = order;
        auto& s = o.AddComponent<eng::Sprite>(path, size);
        s.pivot = pivot;
        return o;
    }

    void Label(const std::string& text, Vec2 pos, float size = 15, Color color = Color::Hex(0xC9D3E6),
               bool bold = false, eng::Text::Align align = eng::Text::Align::Center) {
        eng::SceneObject& o = scene_.CreateObject("Label", canvas_);
        o.SetLocalPosition(pos);
        o.sortingLayer = "Default";
        // Higher than the orders given to pictures and figures in this class, so captions are
        // drawn over them.
        o.sortingOrder = 50;
        auto& t = o.AddComponent<eng::Text>(text, size, color);
        t.bold = bold;
        t.align = align;
        t.shadow = true;
    }

    void Backdrop(eng::Rect r) {
        // The rectangle is given by its lower left corner while Picture wants the centre. For
        // Interface, {-960, 620, 1920, 780} becomes a centre of (0, 1010). Order 1 puts the panel
        // over the sky and court, and under gallery pictures from order 4 upwards and figures at
        // 10.
        eng::SceneObject& o =
            Picture("UI/Common/Panel", {r.x + 0.5f * r.w, r.y + 0.5f * r.h}, {r.w, r.h}, "Default", 1);
        o.GetComponent<eng::Sprite>()->tint = Color::Hex(0x121826, 0.94f);
    }

    eng::SceneObject& Figure(Vec2 feet, float scale, const std::string& state, const Kit& kit, int build,
                             int head, bool facingLeft, float mouth = 0, int order = 10,
                             const std::string& layer = "Default") {
        eng::SceneObject& o = scene_.CreateObject("Figure", canvas_);
        // Callers give the point under the feet, but the object's origin sits 295 figure units
        // above it. At scale 0.5 with feet at y = -810 the origin goes to -662.5.
        o.SetLocalPosition({feet.x, feet.y + 295.0f * scale});
        o.SetLocalScale({scale, scale});
        o.SetFacingBack(facingLeft);
        o.sortingLayer = layer;
        o.sortingOrder = order;
        auto& s = o.AddComponent<eng::Sprite>("Character/Figure", Vec2{300, 360});
        // The picture is 360 high and the origin lies 295 above its lower edge, so that edge falls
        // on the feet point. This 295 and the one in the position above must change together, or
        // figures would float or sink at each scale.
        s.pivot = {0.5f, 295.0f / 360.0f};
        s.param = mouth;
        auto& p = o.AddComponent<eng::Palette>();
        p.Set("skin", kit.skin);
        p.Set("hair", kit.hair);
        p.Set("shirt", kit.shirt);
        p.Set("shirtTrim", kit.trim);
        p.Set("shorts", kit.shorts);
        p.Set("socks", kit.socks);
        p.Set("bumps", kit.bumps);
        p.Set("shoes", kit.shoes);
        // Build and head travel as palette numbers, not as separate pictures. Both count from 1 in
        // the calls here, while the kit index counts from 0.
        p.SetValue("type", static_cast<float>(build));
        p.SetValue("head", static_cast<float>(head));
        auto& anim = o.AddComponent<eng::Animator>(GalleryController());
        // Play comes first so that Advance moves the chosen state and not the default one. Advance
        // then jumps to the showcase moment, so a screenshot taken at once shows "Kick" at 0.42 *
        // 1.4 = 0.588 s and not the first frame of the clip. PoseCycler keeps one-shots moving
        // afterwards.
        anim.Play(state);
        anim.Advance(ShowcaseTime(state) * kClipSeconds);
        o.AddComponent<PoseCycler>(state);
        return o;
    }

    void Court() {
        // The court uses orders from -100 up to 0 for its pictures, so the backdrops of the bands
        // above and below, at order 1, cover whatever sticks out of the screen. Between them the
        // order runs sky, stands, flashes, ground, shadows, figures, net, ball and interface.
        Picture("Court/Sky", {0, 0}, {1920, 1080}, "Default", -100);
        // Placed as the match places it: from just above the ground up to the top of the screen.
        Picture("Court/Stands", {0, -180}, {1920, 720}, "Default", -90, {0.5f, 0.0f});
        // Hung by its upper edge from the ground line, so it reaches down to -995, well past the
        // screen's lower edge at -540. The character band starting at -560 is painted over the
        // excess.
        Picture("Court/Ground", {0, -295}, {2000, 700}, "Default", -80, {0.5f, 1.0f});
        Picture("Character/Shadow", {-560, -295}, {170, 34}, "Default", -70);
        Picture("Character/Shadow", {600, -295}, {170, 34}, "Default", -70);
        Picture("Ball/Shadow", {-240, -295}, {70, 16}, "Default", -70);
        Picture("Ball/Mark", {330, -297}, {96, 24}, "Default", -71);
        // The order of -60 replaces the default of 10, which would draw the players in front of
        // the net, the ball and the bars.
        Figure({-560, -295}, 1.0f, "Kick", kKits[0], 1, 1, false, 1.0f, -60);
        Figure({600, -295}, 1.0f, "ServeIdle", kKits[1], 2, 13, true, 0.0f, -60);
        Picture("Court/Net", {0, -295}, {56, 275}, "Default", -50, {0.5f, 0.0f});
        for (int i = 0; i < 7; ++i) {
            // Seven dots 75 apart run from x = -200 to 250, which is 450 in all, so u goes from
            // exactly 0 to 1. The curve starts at y = 180, passes 227.5 at u = 0.5 and ends at
            // 110. The step, the count and the divisor belong together.
            const float x = -200.0f + 75.0f * static_cast<float>(i);
            const float u = (x + 200.0f) / 450.0f;
            Picture("Ball/TrajectoryDot", {x, 180 + 260 * u - 330 * u * u}, {14, 14}, "Default", -45);
        }
        // This position and the rotation below hold until BallFlight's first update, which then
        // sets both anew in each frame.
        eng::SceneObject& ball = Picture("Ball/Ball", {-240, 160}, {72, 72}, "Default", -40);
        ball.SetLocalRotation(25);
        ball.AddComponent<eng::Palette>().Set("ball", kKits[0].ball);
        ball.AddComponent<eng::Trail>(0.3f, 0.5f, Color::Hex(0xFFFFFF, 0.55f));
        eng::SceneObject& dust = scene_.CreateObject("Dust", canvas_);
        // The spot where the ball lands: BallFlight reaches x = -420 + 750 = 330 at the end of its
        // arc. The burst stays here, so a change to that path needs the same change here.
        dust.SetLocalPosition({330, -295});
        dust.sortingOrder = -39;
        auto& particles = dust.AddComponent<eng::Particles>(Color::Hex(0xF2D3A0, 0.9f));
        // Find goes by object name, which Picture took from the path. The shadow must therefore
        // exist already, and Court runs before Interface, which may add another object of that
        // name from the catalogue.
        ball.AddComponent<BallFlight>(scene_.Find("Ball/Shadow"), &particles);
        Picture("Character/Indicator", {-560, 375}, {56, 56}, "Default", -30);
        auto& countdown = Picture("UI/Gameplay/ServeCountdown", {600, 395}, {64, 64}, "Default", -30);
        countdown.GetComponent<eng::Sprite>()->param = 0.35f;
        Picture("Effects/PhotoFlash", {-520, 330}, {90, 90}, "Default", -85);
        Picture("Effects/PhotoFlash", {690, 280}, {60, 60}, "Default", -85);
        Picture("Court/Scoreboard", {0, 465}, {760, 120}, "Default", -20);
        Label("<b>3:2</b>", {0, 477}, 64, Color::White());
        Label("0:31", {0, 428}, 26, Color::Hex(0xFFD23F));
        Label("PLAYER", {-240, 483}, 34, Color::White());
        Label("BOT", {240, 483}, 34, Color::White());
        // Back and fill share one place and size, with the fill one order higher. The fill is cut
        // horizontally instead of being resized: an amount of 0.72 shows 216 of a 300-wide bar,
        // and its rounded or shaded ends are not squeezed.
        auto bar = [&](const std::string& back, const std::string& fill, Vec2 pos, Vec2 size, float amount) {
            Picture(back, pos, size, "Default", -10);
            auto& f = Picture(fill, pos, size, "Default", -9);
            auto* s = f.GetComponent<eng::Sprite>();
            s->fill = eng::Sprite::Fill::Horizontal;
            s->fillAmount = amount;
        };
        bar("UI/Gameplay/EnergyBarBack", "UI/Gameplay/EnergyBarFill", {-700, 470}, {300, 26}, 0.72f);
        bar("UI/Gameplay/EnergyBarBack", "UI/Gameplay/EnergyBarFill", {700, 470}, {300, 26}, 0.18f);
        bar("UI/Gameplay/PowerBarBack", "UI/Gameplay/PowerBarFill", {-560, 300}, {170, 20}, 0.65f);
        Picture("UI/Controls/ArrowLeft", {-840, -440}, {120, 120}, "Default", 0);
        Picture("UI/Controls/ArrowRight", {-690, -440}, {120, 120}, "Default", 0);
        Picture("UI/Controls/Kick", {520, -440}, {130, 130}, "Default", 0);
        Picture("UI/Controls/JumpKick", {680, -440}, {130, 130}, "Default", 0);
        Picture("UI/Controls/Block", {840, -440}, {130, 130}, "Default", 0);
        Picture("UI/Controls/SwipeCursor", {-320, -120}, {70, 70}, "Default", 0);
        Picture("UI/Controls/KeyHint", {520, -345}, {46, 46}, "Default", 0);
        Label("J", {520, -345}, 24, Color::Hex(0x1A2033), true);
        Picture("UI/Gameplay/ic_settings", {880, 480}, {64, 64}, "Default", 0);
    }

    /// Every other picture, in catalogue order, above the court.
    void Interface() {
        // The band begins 80 above the court's upper edge at 540. Rows fall at y = 1270, 1120, 970
        // and 820; four of them fit with their captions above the lower edge at 620.
        const float top = 1400, bottom = 620;
        Backdrop({-960, bottom, 1920, top - bottom});
        Label("<b>Skyrally art gallery</b>   every picture of the catalogue", {-930, top - 34}, 24,
              Color::White(), false, eng::Text::Align::Left);
        std::vector<std::string> paths = ArtRegistry::Default().Paths();
        // Sorting on the lower-case form makes the sheet alphabetical whatever order the registry
        // returns, without capitals being grouped ahead of small letters. Paths that differ just
        // in case keep their registry order.
        std::stable_sort(paths.begin(), paths.end(),
                         [&](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
        // The usable width is 1880, so a row takes twelve cells of the normal 150; a thirteenth
        // would end at 1010, past kRight.
        constexpr float kCellW = 150, kRowH = 150, kLeft = -940, kRight = 940;
        float x = kLeft, y = top - 130;
        for (const std::string& path : paths) {
            const std::string l = Lower(path);
            // These three are already shown at their proper size in the court, so they get no
            // small cell here.
            if (l == "character/figure" || l == "court/sky" || l == "court/stands") continue;
            if (IsScreenPicture(l)) continue;
            // The head portraits of every character are on the outfits page.
            if (l.rfind("character/sprite/", 0) == 0) continue;
            Vec2 size{92, 92};
            float fill = 1.0f, param = 0.0f;
            // The first matching word decides the size, so a path holding two of them follows the
            // earlier branch, and a path with none keeps 92 x 92. The search covers the whole
            // path, folders included. The fill and countdown tests further down are separate: an
            // "EnergyBarFill" gets the 116 x 22 bar size and then a fill of 0.6.
            if (l.find("goal") != std::string::npos || l.find("matchisover") != std::string::npos)
                size = {230, 84};
            else if (l.find("gate") != std::string::npos)
                size = {70, 96};
            else if (l.find("bar") != std::string::npos)
                size = {116, 22};
            else if (l.find("scoreboard") != std::string::npos)
                size = {180, 50};
            else if (l.find("panel") != std::string::npos || l.find("button") != std::string::npos)
                size = {116, 52};
            else if (l.find("ground") != std::string::npos)
                size = {116, 50};
            else if (l.find("net") != std::string::npos)
                size = {22, 88};
            else if (l.find("shadow") != std::string::npos || l.find("mark") != std::string::npos)
                size = {100, 24};
            else if (l.find("dot") != std::string::npos)
                size = {20, 20};
            else if (l.find("keyhint") != std::string::npos)
                size = {52, 52};
            if (l.find("fill") != std::string::npos) fill = 0.6f;
            if (l.find("servecountdown") != std::string::npos) param = 0.35f;
            // A wide picture widens its own cell: 230 becomes 248, while 116 + 18 is below the
            // minimum and stays at 150.
            const float w = std::max(kCellW, size.x + 18);
            // Tested before placing, so a cell that would cross the right edge moves whole to the
            // next row.
            if (x + w > kRight) {
                x = kLeft;
                y -= kRowH;
            }
            const Vec2 centre{x + 0.5f * w, y};
            auto& o = Picture(path, centre, size, "Default", 5);
            auto* s = o.GetComponent<eng::Sprite>();
            s->param = param;
            if (fill < 1.0f) {
                s->fill = eng::Sprite::Fill::Horizontal;
                s->fillAmount = fill;
            }
            if (l == "ui/common/panel" || l == "ui/common/button") s->tint = Color::Hex(0x3D7BF0);
            // The prefix is tested on the lowered copy but cut from the original, so the caption
            // keeps its capitals: "UI/Common/Panel" reads "Common/Panel".
            const std::string label = l.rfind("ui/", 0) == 0 ? path.substr(3) : path;
            // The swatch goes at order 4, between the backdrop at 1 and the picture at 5. A 100 x
            // 24 shadow gets a swatch of 116 x 52.
            if (l.find("shadow") != std::string::npos || l.find("mark") != std::string::npos) {
                // Dark-on-sand pictures get a swatch of sand to be seen on.
                auto& swatch = Picture("UI/Common/Panel", centre, {size.x + 16, size.y + 28}, "Default", 4);
                swatch.GetComponent<eng::Sprite>()->tint = Color::Hex(0xE9BD84);
            }
            Label(label, {centre.x, y - 62}, 12);
            x += w;
        }
    }

    /// The character below the court: each pose, then builds, facings and head styles.
    void Characters() {
        // Two rows of twelve poses fit here, with feet at -810 and -1025, above the headings at
        // -1075. More than 24 states would run into the builds and head styles below.
        const float top = -560, bottom = -1400;
        Backdrop({-960, bottom, 1920, top - bottom});
        Label("<b>Character/Figure</b>  poses", {-930, top - 24}, 17, Color::Hex(0x8FB4FF), false,
              eng::Text::Align::Left);
        const auto& states = PosedStates();
        const float scale = 0.5f;
        for (std::size_t i = 0; i < states.size(); ++i) {
            // Index 13 gives column 1, row 1, so its feet stand at (-720, -1025).
            const int col = static_cast<int>(i % 12), row = static_cast<int>(i / 12);
            const Vec2 feet{-880.0f + 160.0f * static_cast<float>(col),
                            top - 250.0f - 215.0f * static_cast<float>(row)};
            const std::string st(states[i]);
            const float mouth =
                (st == "Win" || st == "Kick" || st == "BicycleKick" || st == "HeadKick") ? 1.0f : 0.0f;
            // Kit and build step together through three values while the head runs through 1 to
            // 20, so neighbouring poses also differ in looks.
            Figure(feet, scale, st, kKits[i % 3], 1 + static_cast<int>(i % 3), 1 + static_cast<int>(i % 20),
                   false, mouth);
            Label(st, {feet.x, feet.y - 16}, 13);
        }
        // Builds and facings.
        const float y = -1310;
        Label("<b>builds 1-3, both facings</b>", {-930, -1075}, 15, Color::Hex(0x8FB4FF), false,
              eng::Text::Align::Left);
        for (int b = 0; b < 3; ++b)
            for (int f = 0; f < 2; ++f) {
                // Each build takes two neighbouring columns, right-facing first: build 2 facing
                // left is column 1 * 2 + 1 = 3, at x = -400.
                const float x = -880.0f + 160.0f * static_cast<float>(b * 2 + f);
                Figure({x, y}, scale, "Idle", kKits[b], b + 1, 3 + b * 4, f == 1);
                Label("type " + std::to_string(b + 1) + (f ? " left" : " right"), {x, y - 16}, 13);
            }
        Label("<b>head styles 1-20</b>", {80, -1075}, 15, Color::Hex(0x8FB4FF), false,
              eng::Text::Align::Left);
        for (int h = 0; h < 20; ++h) {
            const int col = h % 10, row = h / 10;
            const float x = 120.0f + 84.0f * static_cast<float>(col);
            // The rows have feet at -1260 and -1380. At scale 0.3 a figure is 108 high, so the 120
            // step leaves 12 between rows, and the last captions stay just above the band's edge
            // at -1400.
            const float fy = y + 50.0f - 120.0f * static_cast<float>(row);
            Figure({x, fy}, 0.3f, "Waiting", kKits[h % 3], 1, h + 1, false);
            Label(std::to_string(h + 1), {x, fy - 10}, 12);
        }
    }

    /// The screen pictures on one 16:9 page, a band per screen, each picture named under it.
    void Screens() {
        Picture("Court/Sky", {0, 0}, {1920, 1080}, "Default", -100);
        Backdrop({-950, -530, 1900, 1060});
        Label("<b>Screens</b>   daily tasks, league, leaderboard, match result, player screen, shop, coach",
              {-920, 500}, 22, Color::White(), false, eng::Text::Align::Left);
        auto section = [&](const std::string& title, float y, float x = -920) {
            Label("<b>" + title + "</b>", {x, y}, 15, Color::Hex(0x8FB4FF), false, eng::Text::Align::Left);
        };
        // A row of same-sized pictures from `x0`, `pitch` apart, each named by the end of its path
        // (a shop pack by its type and id).
        auto row = [&](const std::vector<std::string>& paths, float x0, float y, float pitch, float side) {
            for (std::size_t i = 0; i < paths.size(); ++i) {
                const Vec2 c{x0 + pitch * static_cast<float>(i), y};
                Picture(paths[i], c, {side, side}, "Default", 5);
                // Normally the name is what follows the last slash. When that part starts with a
                // digit it says too little, so the cut moves back one slash: "UI/Shop/coins/3"
                // becomes "coins/3". A path without a slash is kept whole.
                std::size_t cut = paths[i].rfind('/');
                if (cut != std::string::npos && cut + 1 < paths[i].size() &&
                    std::isdigit(static_cast<unsigned char>(paths[i][cut + 1])))
                    cut = paths[i].rfind('/', cut - 1);
                std::string name = paths[i].substr(cut == std::string::npos ? 0 : cut + 1);
                for (const char* prefix : {"ic_task_", "tab_"})
                    if (name.rfind(prefix, 0) == 0) name = name.substr(std::string_view(prefix).size());
                // "tab_shirt_selected_img" has lost its prefix by now and ends up as
                // "shirt_selected". The size check keeps a name that is nothing but the suffix
                // from becoming empty.
                if (name.size() > 4 && name.ends_with("_img")) name.resize(name.size() - 4);
                Label(name, {c.x, y - side * 0.5f - 14}, 11);
            }
        };
        auto paths = [](const std::string& prefix, const std::vector<std::string>& names) {
            std::vector<std::string> out;
            for (const std::string& n : names) out.push_back(prefix + n);
            return out;
        };

        // The paths on this page are written out by hand, while Interface leaves out whatever
        // RegisterScreenArt lists. A newly registered screen picture therefore appears on neither
        // page until it is added to a row here.
        section("Daily tasks", 462);
        row(paths("UI/DailyTasks/ic_task_",
                  {"coins", "crystals", "goal", "goal_bicycle", "video", "upgrade", "kick_power", "speed",
                   "jump", "stamina", "charisma", "energetic", "play", "win"}),
            -870, 392, 132, 92);

        section("League divisions and the match result", 300);
        std::vector<std::string> badges;
        for (const char* league : {"bronze", "silver", "gold", "platinum"})
            for (int d = 1; d <= 3; ++d)
                badges.push_back(std::string("UI/League/ic_") + league + "_" + std::to_string(d));
        // Twelve badges at a pitch of 112 end at x = 362, which leaves room for the result
        // pictures that start at 500 on the same line.
        row(badges, -870, 232, 112, 100);
        row(paths("UI/MatchOver/", {"bg_green_circle", "bg_red_circle", "ic_plus", "ic_minus"}), 500, 232,
            120, 84);

        section("Player screen tabs, leaderboard head backdrop, the coach", 140);
        std::vector<std::string> tabs;
        // Each tab is followed by its selected version, so the two states stand side by side for
        // comparison.
        for (const char* t : {"player", "shirt", "shorts", "socks", "bumps", "ball"}) {
            tabs.push_back(std::string("UI/Player/tab_") + t + "_img");
            tabs.push_back(std::string("UI/Player/tab_") + t + "_selected_img");
        }
        row(tabs, -870, 76, 112, 84);
        row({"UI/Leaderboard/leaderboard_image_circle_bg"}, 530, 76, 0, 84);
        row({"UI/Tutorial/ic_coach_1", "UI/Tutorial/ic_coach_2"}, 680, 70, 160, 120);

        section("Shop packs", -24);
        std::vector<std::string> packs;
        for (const char* pack : {"coins", "crystals", "energy_drink"})
            for (int id = 1; id <= 6; ++id)
                packs.push_back(std::string("UI/Shop/") + pack + "/" + std::to_string(id));
        // Eighteen packs at a pitch of 104 put the last one at x = 898; its right edge at 942 is
        // just inside the backdrop's 950.
        row(packs, -870, -92, 104, 88);

        // The team on the player screen: item cells with the frames joined across them.
        section("Item cells and team frames", -180);
        const char* cells[] = {"UI/Player/skin_item_bg", "UI/Player/skin_item_selected_bg",
                               "UI/Player/skin_item_bg", "UI/Player/skin_item_bg"};
        // Runs parallel to cells, index by index. The null entry leaves the last cell without a
        // frame, and the loop checks for it before drawing.
        const char* frames[] = {"UI/Player/start_team_frame", "UI/Player/middle_team_frame",
                                "UI/Player/end_team_frame", nullptr};
        for (int i = 0; i < 4; ++i) {
            const Vec2 c{-840.0f + 160.0f * static_cast<float>(i), -300};
            Picture(cells[i], c, {150, 174}, "Default", 5);
            // Frames are as wide as the cell pitch, 160, so they meet edge to edge: the first ends
            // at x = -760, where the second begins. The cells are 150 wide and keep a gap of 10
            // under the joined frame.
            if (frames[i]) Picture(frames[i], c, {160, 186}, "Default", 6);
        }
        Picture("UI/Player/ic_lock", {-840.0f + 160.0f * 3.0f, -300}, {60, 60}, "Default", 7);
        Label("start / middle / end team frame, the second cell selected, the last one locked", {-600, -412},
              11);

        section("Table rows", -180, -150);
        const struct {
            const char* path;
            Vec2 size;
        } rows[] = {{"UI/League/bg_league_item", {1040, 64}},
                    {"UI/League/bg_league_user_item", {1040, 64}},
                    {"UI/League/bg_league_item_small", {620, 44}},
                    {"UI/Leaderboard/leaderboard_my_item_bg", {1040, 64}}};
        float y = -230;
        for (const auto& r : rows) {
            // The x of each centre is worked out from a common left edge at -140, so rows of 1040
            // and 620 line up on the left. A 1040 row has its centre at 380.
            Picture(r.path, {-140 + 0.5f * r.size.x, y}, r.size, "Default", 5);
            Label(r.path, {-120, y}, 14, Color::White(), false, eng::Text::Align::Left);
            // The step depends on the height of the row just placed, giving y = -230, -320, -410
            // and -480.
            y -= r.size.y + 26;
        }
    }

    /// The level badge and experience bar in the states a player meets: a fresh profile, a bar
    /// part-filled, one just short of the next level, large numbers, and the last level.
    void LevelBadges() {
        Picture("Court/Sky", {0, 0}, {1920, 1080}, "Default", -100);
        Backdrop({-700, -420, 1400, 840});
        Label("<b>Level and experience</b>   result screen and main screen", {-660, 370}, 22, Color::White(),
              false, eng::Text::Align::Left);
        // A common parent for the views, at order 20 so that it stands above the backdrop's 1.
        eng::SceneObject& holder = scene_.CreateObject("LevelViews", canvas_);
        holder.sortingLayer = "Default";
        holder.sortingOrder = 20;
        const struct {
            int level, experience, award;
            const char* caption;
        } rows[] = {{1, 0, 0, "a new player: level 1, 0 / 100"},
                    {4, 120, 0, "level 4, part of the way"},
                    {9, 780, 0, "level 9, just short of level 10"},
                    {57, 3000, 2100, "level 57 after an award of 2 100 counted up"},
                    {129, 499000, 3000, "the last level: experience still counts, no level follows"}};
        float y = 250;
        for (const auto& r : rows) {
            auto& view = LevelExperienceView::Create(scene_, &holder, {-560, y});
            // The starting state is set before the award, so that the award counts from this row's
            // level and experience. Rows with an award of 0 take the same path.
            view.SetLevelAndExperience(r.level, r.experience);
            view.PlusExp(r.award);
            Label(r.caption, {20, y}, 18, Color::Hex(0xC9D3E6), false, eng::Text::Align::Left);
            y -= 140;
        }
    }

    /// A figure dressed by the game's dresser in `look`.
    eng::SceneObject& DressedFigure(Vec2 feet, float scale, const sky::SkinsData& look,
                                    const std::string& state = "Idle") {
        // The kit, build and head given here are starting values for a complete figure, with
        // sprite, palette and animator in place before the dresser is handed the object. The
        // manager is a temporary; what it leaves on the object is what stays.
        eng::SceneObject& o = Figure(feet, scale, state, kKits[0], 1, 1, false);
        sky::CharacterSkinManager(&o).SetupSkins(look);
        return o;
    }

    /// Every character and item of the catalogue: close-ups of the first ten kits (each with its own
    /// shirt pattern, and every pattern of shorts, socks and knee pads twice), one figure per hair
    /// style, the head portraits of all characters, all 62 matching kits and the 13 balls.
    void Outfits() {
        const sky::ProfileManager& profiles = sky::ProfileManager::Instance();
        const float top = 1000, bottom = -1040;
        // Taller than the 2100 sheet named above, so the sky reaches past both ends of the
        // screenshot.
        Picture("Court/Sky", {0, 0}, {1920, 2200}, "Default", -100);
        Backdrop({-960, bottom, 1920, top - bottom});
        Label("<b>Outfits</b>   every character and item of the catalogue, dressed by the game",
              {-930, top - 36}, 24, Color::White(), false, eng::Text::Align::Left);
        // Builds a full look from one number: the character id supplies type and head, the number
        // is used for all four clothing items, and the ball is fixed at "1". The fields are filled
        // by position, so their order must follow SkinsData.
        auto kit = [](int n, const std::string& character) {
            const std::string id = std::to_string(n);
            return sky::SkinsData{sky::CharacterSkinManager::GetTypeIdFromCharacterId(character),
                                  sky::CharacterSkinManager::GetHeadIdFromCharacterId(character),
                                  id,
                                  id,
                                  id,
                                  id,
                                  "1"};
        };
        const auto characters = profiles.GetSkinItemsParams(sky::SkinType::HEAD);
        auto characterAt = [&](std::size_t i) {
            // The remainder lets callers pass an index beyond the list. The check for an empty
            // list must come first, since a remainder by zero is undefined; "1-1" then stands in
            // for a character.
            return characters.empty() ? std::string("1-1") : characters[i % characters.size()].id;
        };

        Label("<b>kits 1-10</b>  shirt patterns in order; shorts, socks and knee pads cycle twice",
              {-930, 910}, 15, Color::Hex(0x8FB4FF), false, eng::Text::Align::Left);
        for (int i = 0; i < 10; ++i) {
            const Vec2 feet{-840.0f + 187.0f * static_cast<float>(i), 560};
            DressedFigure(feet, 0.82f, kit(i + 1, characterAt(static_cast<std::size_t>(i))));
            Label("kit " + std::to_string(i + 1), {feet.x, feet.y - 20}, 14);
        }

        Label("<b>hair styles</b>  one character of each, in kits 11-22", {-930, 500}, 15,
              Color::Hex(0x8FB4FF), false, eng::Text::Align::Left);
        for (int style = 0; style < sky::outfit::HAIR_STYLE_COUNT; ++style) {
            // Fallback for a hair style that no character in the catalogue has. Otherwise the
            // first match in catalogue order is taken, and the caption shows that character's id,
            // not the style number.
            std::string id = "1-1";
            for (const auto& c : characters)
                if (sky::outfit::PatternIndex(sky::SkinType::HEAD, c.look.pattern) == style) {
                    id = c.id;
                    break;
                }
            // Position and kit both follow the style index: style 3 stands at x = -389 in kit 14.
            const Vec2 feet{-860.0f + 157.0f * static_cast<float>(style), 170};
            DressedFigure(feet, 0.72f, kit(11 + style, id), "Waiting");
            Label(id, {feet.x, feet.y - 20}, 14);
        }

        Label("<b>head portraits</b>  all characters", {-930, 110}, 15, Color::Hex(0x8FB4FF), false,
              eng::Text::Align::Left);
        for (std::size_t i = 0; i < characters.size(); ++i) {
            // 25 portraits to a row, at y = 40 and -60. Two rows, 50 characters, fit above the
            // next heading at -150.
            const int col = static_cast<int>(i % 25), row = static_cast<int>(i / 25);
            const Vec2 c{-880.0f + 73.0f * static_cast<float>(col), 40.0f - 100.0f * static_cast<float>(row)};
            eng::SceneObject& holder = scene_.CreateObject("Portrait", canvas_);
            holder.SetLocalPosition(c);
            holder.sortingLayer = "Default";
            holder.sortingOrder = 10;
            auto& view = holder.AddComponent<sky::CharacterHeadView>(86.0f);
            view.background->picture = "UI/Leaderboard/leaderboard_image_circle_bg";
            // The kit number is the same for all portraits, so they differ by character alone.
            view.SetSkins(kit(1, characters[i].id));
            Label(characters[i].id, {c.x, c.y - 44}, 11);
        }

        Label("<b>kits 1-62</b>  shirt, shorts, socks and knee pads of one number", {-930, -150}, 15,
              Color::Hex(0x8FB4FF), false, eng::Text::Align::Left);
        for (int n = 1; n <= sky::CharacterSkinManager::FORM_ITEMS_COUNT; ++n) {
            // Numbers start at 1 and grid cells at 0, hence the subtraction. Kit 62 is cell 61:
            // column 13, row 3, with feet at (641, -830), above the balls heading at -880.
            const int col = (n - 1) % 16, row = (n - 1) / 16;
            const Vec2 feet{-880.0f + 117.0f * static_cast<float>(col),
                            -350.0f - 160.0f * static_cast<float>(row)};
            // Stepping seven characters per kit, with characterAt wrapping round the list, mixes
            // different characters into neighbouring kits.
            DressedFigure(feet, 0.42f, kit(n, characterAt(static_cast<std::size_t>(n * 7))));
            Label(std::to_string(n), {feet.x, feet.y - 12}, 12);
        }

        Label("<b>balls 1-13</b>", {-930, -880}, 15, Color::Hex(0x8FB4FF), false, eng::Text::Align::Left);
        for (int n = 1; n <= sky::CharacterSkinManager::BALLS_COUNT; ++n) {
            const Vec2 c{-860.0f + 140.0f * static_cast<float>(n - 1), -940};
            eng::SceneObject& ball = Picture("Ball/Ball", c, {84, 84}, "Default", 10);
            // The manager is made without a figure here, since the ball to be changed is passed to
            // SetBall directly.
            sky::CharacterSkinManager().SetBall(&ball, std::to_string(n));
            Label(std::to_string(n), {c.x + 56, c.y - 34}, 12);
        }
    }

private:
    eng::Scene& scene_;
    // Set in the constructor before any picture is made. The scene creates the object, and the
    // builder just borrows it as a parent.
    eng::SceneObject* canvas_ = nullptr;
};

}  // namespace

void RegisterArtGallery(eng::SceneManager& scenes) {
    // The callbacks capture nothing, so the manager can keep them after this function returns.
    // Each one fills the scene it is given.
    scenes.Register(kArtGalleryScene, [](eng::Scene& scene) {
        // One builder serves all three bands, so they share a single canvas and one coordinate
        // system. Court comes first because it looks up the ball's shadow by name.
        GalleryBuilder g(scene);
        g.Court();
        g.Interface();
        g.Characters();
    });
    // The builder is a temporary that is gone once the page is laid out; the objects it made stay
    // with the scene.
    scenes.Register(kScreensScene, [](eng::Scene& scene) { GalleryBuilder(scene).Screens(); });
    scenes.Register(kLevelScene, [](eng::Scene& scene) { GalleryBuilder(scene).LevelBadges(); });
    scenes.Register(kOutfitsScene, [](eng::Scene& scene) { GalleryBuilder(scene).Outfits(); });
}

}  // namespace sky::sdl
