// The character figure: a rig of head, torso, arms and legs posed from the Animator state, dressed
// from its palette (the colours and patterns the dresser put there, game/progression/OutfitLook.h),
// plus the head portraits, its shadow and the player's indicator.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/ArtShapes.h"
#include "frontend/sdl/CharacterPose.h"
#include "frontend/sdl/Painter.h"
#include "game/progression/CharacterSkinManager.h"
#include "game/progression/OutfitLook.h"
#include "platform/anim/Animator.h"
#include "platform/scene/SceneObject.h"

namespace sky::sdl {

using eng::Color;
using eng::Vec2;
using sky::outfit::BumpsPattern;
using sky::outfit::HairStyle;
using sky::outfit::ShirtPattern;
using sky::outfit::ShortsPattern;
using sky::outfit::SocksPattern;
namespace outfit = sky::outfit;

namespace {

// Limb lengths, radii and joint offsets below are in design units, with y up and +x the way the
// figure faces. DrawFigure scales them by sprite height / 360, so a sprite 180 units high draws
// the figure at half size.
constexpr float kDesignHeight = 360.0f;  // the sprite height the figure is designed at
// Equals kAnkle + kShin + kThigh (12 + 58 + 64). The hips sit 8 lower, at 126, so an upright
// figure with its foot on the ground spans 114 from hip to ankle against 122 of bone, which leaves
// the knee slightly bent. Change these lengths together.
constexpr float kPelvisHeight = 134.0f;
constexpr float kThigh = 64.0f;
constexpr float kShin = 58.0f;
constexpr float kAnkle = 12.0f;
constexpr float kUpperArm = 54.0f;
constexpr float kForearm = 48.0f;
constexpr float kTorso = 82.0f;
constexpr float kHeadRadius = 50.0f;
// How far the dark edge reaches beyond a part on each side. Pen adds it to radii, and doubles it
// for polygons because a stroke is centred on the edge.
constexpr float kOutline = 3.4f;
// Head portraits: the head's centre in the portrait's 100-unit square and its size there.
constexpr Vec2 kPortraitCentre{-6.0f, -2.0f};
constexpr float kPortraitScale = 0.72f;
const Color kInk = Color::Hex(0x1A1626);

// Turns v counter-clockwise for positive degrees. Hang relies on this sign: {0, -54} turned by 90
// becomes {54, 0}, so a hanging arm swings towards +x, the front.
Vec2 Rot(Vec2 v, float degrees) {
    const float r = degrees * eng::kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
/// A limb hanging down turned by `degrees` (+ forwards).
Vec2 Hang(float degrees, float length) {
    return Rot({0, -length}, degrees);
}

/// One garment as the dresser described it (game/progression/OutfitLook.h).
struct Garment {
    Color main, pattern, trim;
    // The raw pattern index, cast to the garment's own enum where it is drawn. ReadGarment keeps
    // it at zero or above but sets no upper bound; a number that matches no case simply paints no
    // pattern.
    int style = 0;
};

/// The face's own features, fixed per character (body type and head).
struct Face {
    enum class Beard { None, Stubble, Full, Moustache } beard = Beard::None;
    bool freckles = false;
    float brow = 4.2f;  // eyebrow thickness
    float nose = 6.5f;  // nose radius
};

// The palette resolved once per draw. Both pen passes read the same Outfit, so the outline and the
// colours agree on hair style and build.
struct Outfit {
    Color skin, hair, eyes, shoes;
    Garment shirt, shorts, socks, bumps;
    int shirtNumber = 1;
    int build = 1;  // 1 regular, 2 sturdy, 3 lean
    HairStyle hairStyle = HairStyle::SHORT;
    Face face;
};

// Derives the face by arithmetic alone, so a character looks the same on every draw and in its
// portrait. Build 1 with head 4 gives (28 + 3) % 8 = 7, a moustache; (4 + 1) % 5 = 0, freckles; a
// brow of 4.5 and a nose of 5.6.
Face FaceFor(int build, int head) {
    Face f;
    // Seven and eight share no factor, so any eight consecutive heads of one build hit each
    // remainder once: three get facial hair and five stay clean-shaven.
    switch ((head * 7 + build * 3) % 8) {
        case 5:
            f.beard = Face::Beard::Stubble;
            break;
        case 6:
            f.beard = Face::Beard::Full;
            break;
        case 7:
            f.beard = Face::Beard::Moustache;
            break;
        default:
            break;
    }
    f.freckles = (head + build) % 5 == 0;
    f.brow = 3.6f + 0.9f * static_cast<float>((head * 3 + build) % 3);
    f.nose = 5.6f + 0.9f * static_cast<float>((head + 2 * build) % 3);
    return f;
}

// Resolves the main colour first, because the missing pattern and trim colours are shaded from it.
// A palette that names only the main colour still gets a matching lighter pattern and darker trim.
Garment ReadGarment(const ArtContext& ctx, const char* main, const char* pattern, const char* trim,
                    const char* style, Color fallback) {
    Garment g;
    g.main = ctx.PaletteColor(main, fallback);
    g.pattern = ctx.PaletteColor(pattern, Shade(g.main, 0.45f));
    g.trim = ctx.PaletteColor(trim, Shade(g.main, -0.35f));
    // Palette values arrive as floats, so the index is rounded rather than cut off: 2.6 selects
    // style 3. Negative values become 0.
    g.style = std::max(0, static_cast<int>(std::lround(ctx.PaletteValue(style, 0))));
    return g;
}

Outfit ReadOutfit(const ArtContext& ctx) {
    namespace o = outfit;
    Outfit f;
    f.skin = ctx.PaletteColor(o::SKIN, Color::Hex(0xE9B48C));
    f.hair = ctx.PaletteColor(o::HAIR, Color::Hex(0x3A2618));
    f.eyes = ctx.PaletteColor(o::EYES, Color::Hex(0x231A20));
    f.shoes = ctx.PaletteColor(o::SHOES, Color::Hex(0x262630));
    // Must come before the line that resets the shirt's pattern, since that line falls back to the
    // trim found here. With neither colour in the palette, both end up as the darkened main
    // colour.
    f.shirt =
        ReadGarment(ctx, o::SHIRT, o::SHIRT_PATTERN, o::SHIRT_TRIM, o::SHIRT_STYLE, Color::Hex(0x2F6FE0));
    // Older palettes name only the shirt's trim: it then stands for the pattern colour too.
    f.shirt.pattern = ctx.PaletteColor(o::SHIRT_PATTERN, f.shirt.trim);
    f.shorts =
        ReadGarment(ctx, o::SHORTS, o::SHORTS_PATTERN, o::SHORTS_TRIM, o::SHORTS_STYLE, Color::Hex(0x1D2A4D));
    f.socks =
        ReadGarment(ctx, o::SOCKS, o::SOCKS_PATTERN, o::SOCKS_TRIM, o::SOCKS_STYLE, Color::Hex(0xF2F2F2));
    f.bumps =
        ReadGarment(ctx, o::BUMPS, o::BUMPS_PATTERN, o::BUMPS_EDGE, o::BUMPS_STYLE, Color::Hex(0x2E2E38));
    // The limits keep the number to one or two plain digits. A negative number would bring a minus
    // sign into DrawDigits, which indexes its table by character.
    f.shirtNumber = eng::Clamp(static_cast<int>(std::lround(ctx.PaletteValue(o::SHIRT_NUMBER, 1))), 0, 99);
    // Kept to the three builds that BuildOf knows, with 1 as the fallback.
    f.build = eng::Clamp(static_cast<int>(std::lround(ctx.PaletteValue(o::TYPE, 1))), 1, 3);
    const int head = eng::Clamp(static_cast<int>(std::lround(ctx.PaletteValue(o::HEAD, 1))), 1, 20);
    // Without a hair style in the palette the head number picks one, counting from head 1 = style
    // 0 and wrapping at the style count. The clamp on the next statement also covers a palette
    // value outside the range.
    const float style = ctx.PaletteValue(o::HAIR_STYLE, static_cast<float>((head - 1) % o::HAIR_STYLE_COUNT));
    f.hairStyle =
        static_cast<HairStyle>(eng::Clamp(static_cast<int>(std::lround(style)), 0, o::HAIR_STYLE_COUNT - 1));
    f.face = FaceFor(f.build, head);
    return f;
}

/// Draws parts either as their dark outline (first pass) or as their colours (second pass), so
/// every body part gets a clean cartoon edge without offsetting polygons.
class Pen {
public:
    // Holds the painter by reference, so a Pen must not outlive it. Drawing code runs twice with
    // the same geometry, first with `outline` true and then false, and must make the same part
    // calls in both runs to keep the edge in place.
    Pen(Painter& p, bool outline) : p_(p), outline_(outline) {}
    bool Outline() const { return outline_; }

    void Capsule(Vec2 a, float ra, Vec2 b, float rb, Color c) {
        // Growing both radii by the same amount gives an even edge along a tapering limb. The
        // part's own colour is ignored in this pass.
        if (outline_)
            p_.FillCapsule(a, ra + kOutline, b, rb + kOutline, kInk);
        else
            p_.FillCapsule(a, ra, b, rb, c);
    }
    void Circle(Vec2 c, float r, Color col) {
        if (outline_)
            p_.FillCircle(c, r + kOutline, kInk);
        else
            p_.FillCircle(c, r, col);
    }
    void Ellipse(Vec2 c, Vec2 radii, Color col, float rot = 0) {
        if (outline_)
            p_.FillEllipse(c, {radii.x + kOutline, radii.y + kOutline}, kInk, rot);
        else
            p_.FillEllipse(c, radii, col, rot);
    }
    void Poly(const std::vector<Vec2>& pts, Color c) {
        if (outline_) {
            // The closed stroke straddles the polygon's edge: half of its 6.8 width lies outside,
            // matching the round parts, and the colour pass covers the inner half. The fill then
            // closes the middle that the stroke leaves open.
            p_.StrokePolyline(pts, 2 * kOutline, kInk, true);
            p_.FillPolygon(pts, kInk);
        } else {
            p_.FillPolygon(pts, c);
        }
    }
    /// Detail only painted in the colour pass.
    Painter& Detail() { return p_; }

private:
    // Detail() hands this out in either pass, so callers test Outline() before painting anything
    // that has no outline of its own.
    Painter& p_;
    bool outline_;
};

// Joint positions of one posed figure in design units, with the origin on the ground at the
// sprite's middle. "Near" limbs are on the viewer's side and are painted over the torso, "far"
// limbs behind it.
struct Rig {
    Vec2 pelvis;
    float torsoAngle = 0;
    // Absolute, already including the torso's lean, so head parts are turned by this angle alone.
    float headAngle = 0;
    Vec2 neck, head;
    Vec2 nearShoulder, farShoulder, nearElbow, farElbow, nearWrist, farWrist;
    Vec2 nearHip, farHip, nearKnee, farKnee, nearAnkle, farAnkle;
    float nearFootAngle = 0, farFootAngle = 0;
    float nearArmAngle = 0, farArmAngle = 0;  // forearm directions (absolute)

    // Torso space starts at the pelvis, with y up the spine. Shirt, shorts and digits are laid out
    // there and pass through this function last, so they follow the lean.
    Vec2 Torso(Vec2 local) const { return pelvis + Rot(local, torsoAngle); }
};

// Works outwards from the pelvis: torso, head and arms follow from angles, while the legs are
// solved backwards from where the feet stand. The torso must be set first, since shoulders and
// hips are placed through Torso().
Rig BuildRig(const Pose& pose) {
    Rig r;
    r.pelvis = Vec2{0, kPelvisHeight} + pose.pelvis;
    r.torsoAngle = pose.torso;
    r.headAngle = pose.torso + pose.head;
    r.neck = r.Torso({2, kTorso});
    r.head = r.neck + Rot({4, kHeadRadius * 0.86f}, r.headAngle);
    r.nearShoulder = r.Torso({-1, kTorso - 10});
    r.farShoulder = r.Torso({-7, kTorso - 10});
    // Angles add up along the arm. With the torso at 10, shoulder at 30 and elbow at 40, the upper
    // arm hangs at 40 degrees and the forearm at 80. The forearm's angle is kept because DrawArm
    // needs it to place the hand.
    auto arm = [&](Vec2 shoulder, float sh, float el, Vec2& elbow, Vec2& wrist, float& fore) {
        elbow = shoulder + Hang(pose.torso + sh, kUpperArm);
        fore = pose.torso + sh + el;
        wrist = elbow + Hang(fore, kForearm);
    };
    arm(r.nearShoulder, pose.nearShoulder, pose.nearElbow, r.nearElbow, r.nearWrist, r.nearArmAngle);
    arm(r.farShoulder, pose.farShoulder, pose.farElbow, r.farElbow, r.farWrist, r.farArmAngle);
    // The hips turn with the torso but the feet do not. A lean or a pelvis shift therefore bends
    // the knees and leaves the feet planted.
    r.nearHip = r.Torso({4, -8});
    r.farHip = r.Torso({-4, -8});
    // The pose gives the foot's position on the ground; the joint sits kAnkle above it, whatever
    // the foot's angle.
    r.nearAnkle = pose.nearFoot + Vec2{0, kAnkle};
    r.farAnkle = pose.farFoot + Vec2{0, kAnkle};
    // The knees come from the wanted ankles, so this has to run before `reach` moves the ankles to
    // fit.
    r.nearKnee = SolveTwoBone(r.nearHip, r.nearAnkle, kThigh, kShin);
    r.farKnee = SolveTwoBone(r.farHip, r.farAnkle, kThigh, kShin);
    // A foot out of reach is pulled in along the shin so the leg never stretches apart.
    auto reach = [](Vec2 knee, Vec2 ankle) {
        const Vec2 d = ankle - knee;
        const float len = d.Length();
        // Sets the ankle exactly one shin from the knee: an ankle 70 away is moved to 58 along the
        // same direction. If the two points coincide there is no direction to follow, and the
        // ankle stays put rather than being divided by zero.
        return len > 1e-3f ? knee + d * (kShin / len) : ankle;
    };
    r.nearAnkle = reach(r.nearKnee, r.nearAnkle);
    r.farAnkle = reach(r.farKnee, r.farAnkle);
    r.nearFootAngle = pose.nearFootAngle;
    r.farFootAngle = pose.farFootAngle;
    return r;
}

struct Build {
    float body = 1.0f;  // torso width
    float limb = 1.0f;  // limb thickness
};

// Turns the build number into width factors. Build 1 takes the neutral 1.0 defaults; heights and
// bone lengths are not scaled, so a pose fits each build.
Build BuildOf(int build) {
    if (build == 2) return {1.16f, 1.14f};
    if (build == 3) return {0.9f, 0.88f};
    return {};
}

void DrawShoe(Pen& pen, Vec2 ankle, float angle, Color shoes) {
    // Shoe space has its origin at the ankle, the toe towards +x and the sole at y = -12. That
    // depth equals kAnkle, so at angle 0 the sole rests at the height of the foot the pose asked
    // for.
    auto at = [&](float x, float y) { return ankle + Rot({x, y}, angle); };
    const std::vector<Vec2> shoe{at(-15, -12), at(30, -12), at(35, -7), at(32, -1),
                                 at(20, 4),    at(6, 9),    at(-9, 10), at(-16, 3)};
    pen.Poly(shoe, shoes);
    if (!pen.Outline()) {
        Painter& p = pen.Detail();
        const std::vector<Vec2> sole{at(-15, -12), at(30, -12), at(34, -8), at(-16, -7.5f)};
        p.FillPolygon(sole, Shade(shoes, 0.75f));
        p.StrokeLine(at(6, 3), at(16, 0), 2.4f, Shade(shoes, 0.55f));
        p.StrokeLine(at(-4, -4), at(22, -5), 2.0f, Shade(shoes, 0.28f));
    }
}

// Shades the three colours of a garment by the same amount and keeps its style. DrawFigure passes
// a negative amount for far limbs so they recede behind the body.
Garment Shaded(const Garment& g, float k) {
    return {Shade(g.main, k), Shade(g.pattern, k), Shade(g.trim, k), g.style};
}

/// The sock from `top` down to `ankle`: its pattern as bands across the shin, its trim the ring at
/// the top.
void DrawSock(Painter& p, Vec2 top, Vec2 ankle, float lw, const Garment& g) {
    auto at = [&](float t) { return top + (ankle - top) * t; };
    // Bands use the same taper as the sock beneath, 11.2 at the top and 9.2 at the ankle, so
    // halfway down a band has radius 10.2 and ends flush with the sock's edge.
    auto band = [&](float t0, float t1, Color c) {
        p.FillCapsule(at(t0), eng::Lerp(11.2f, 9.2f, t0) * lw, at(t1), eng::Lerp(11.2f, 9.2f, t1) * lw, c);
    };
    p.FillCapsule(top, 11.2f * lw, ankle, 9.2f * lw, g.main);
    switch (static_cast<SocksPattern>(g.style)) {
        case SocksPattern::HOOPS:
            band(0.26f, 0.4f, g.pattern);
            band(0.56f, 0.7f, g.pattern);
            break;
        case SocksPattern::TOP_BAND:
            band(0.1f, 0.42f, g.pattern);
            break;
        case SocksPattern::TWO_TONE:
            band(0.52f, 1.0f, g.pattern);
            break;
        case SocksPattern::DOTS: {
            // Two staggered rows of dots down the shin.
            const Vec2 along = (ankle - top) / std::max(1e-3f, (ankle - top).Length());
            // A quarter turn of `along`, giving the direction across the shin. The length above is
            // kept from zero so a collapsed shin cannot divide by it.
            const Vec2 across{-along.y, along.x};
            for (int i = 0; i < 5; ++i) {
                const float side = (i % 2 == 0 ? -3.8f : 3.8f) * lw;
                // The dots sit at 0.22, 0.38, 0.54, 0.70 and 0.86 of the way down, alternating
                // between the two sides.
                p.FillCircle(at(0.22f + 0.16f * static_cast<float>(i)) + across * side, 3.6f * lw, g.pattern);
            }
            break;
        }
        case SocksPattern::PLAIN:
            break;
    }
    // Painted after the pattern, and 0.2 wider than the sock, so the ring stays visible over a
    // band that starts near the top.
    p.FillCapsule(top, 11.4f * lw, at(0.12f), 11.2f * lw, g.trim);
}

/// The knee pad: an oval along the shin with an edge in its third colour and its pattern inside.
void DrawBump(Pen& pen, Vec2 centre, float angle, float lw, const Garment& g) {
    const Vec2 radii{15 * lw, 13.5f * lw};
    // The full oval in the trim colour goes down first. The smaller main-colour oval then covers
    // all but a rim 2.6 wide, which becomes the edge.
    pen.Ellipse(centre, radii, g.trim, angle);
    if (pen.Outline()) return;
    Painter& p = pen.Detail();
    const Vec2 inner{radii.x - 2.6f * lw, radii.y - 2.6f * lw};
    p.FillEllipse(centre, inner, g.main, angle);
    // The same oval as a 28-point polygon, since patterns are clipped against a convex polygon and
    // not against a true ellipse.
    const Polygon pad = Painter::EllipsePoints(centre, inner, 28, angle);
    auto local = [&](float x, float y) { return centre + Rot({x, y}, angle); };
    auto clipped = [&](const Polygon& shape) {
        // Shapes reach 20 units from the centre, well past the pad, so that the pad alone decides
        // where they end. A result with fewer than three points has no area and is skipped.
        const Polygon part = ClipToConvex(shape, pad);
        if (part.size() >= 3) p.FillPolygon(part, g.pattern);
    };
    // Pad space: x along the shin (down the leg), y across it.
    switch (static_cast<BumpsPattern>(g.style)) {
        case BumpsPattern::STRIPE:
            clipped(BandPolygon(local(0, -20), local(0, 20), 6.5f * lw));
            break;
        case BumpsPattern::CROSS:
            clipped(BandPolygon(local(0, -20), local(0, 20), 5.0f * lw));
            clipped(BandPolygon(local(-20, 0), local(20, 0), 5.0f * lw));
            break;
        case BumpsPattern::DOTS:
            // These dots are not clipped. The outer two lie about 7.1 from the centre, and with
            // their radius of 2.6 they stay inside the inner oval, also at the lean build's
            // smaller pad.
            for (const Vec2 d : {Vec2{-5, -5}, Vec2{5, 0}, Vec2{-5, 5}})
                p.FillCircle(local(d.x, d.y), 2.6f * lw, g.pattern);
            break;
        case BumpsPattern::SPLIT:
            // Negative x is the side towards the thigh, so the pattern colour fills the upper half
            // of the pad.
            clipped({local(-20, -20), local(0, -20), local(0, 20), local(-20, 20)});
            break;
        case BumpsPattern::PLAIN:
            break;
    }
    p.FillEllipse(centre + Rot({-4, 4}, angle), {5 * lw, 4 * lw}, Color::Hex(0xFFFFFF, 0.28f), angle);
}

/// One leg of the shorts over the upper thigh, from the hip to the hem.
void DrawShortsLeg(Pen& pen, Vec2 hip, Vec2 hem, float lw, const Garment& g, bool near) {
    // Two-tone shorts colour the whole near leg and leave the far one plain, which is why that
    // style has nothing to add in the switch below.
    const Color body =
        static_cast<ShortsPattern>(g.style) == ShortsPattern::TWO_TONE && near ? g.pattern : g.main;
    pen.Capsule(hip, 19.5f * lw, hem, 17.5f * lw, body);
    if (pen.Outline()) return;
    Painter& p = pen.Detail();
    const Vec2 along = (hem - hip) / std::max(1e-3f, (hem - hip).Length());
    const Vec2 across{-along.y, along.x};
    switch (static_cast<ShortsPattern>(g.style)) {
        case ShortsPattern::SIDE_STRIPE:
            p.FillPolygon(BandPolygon(hip - along * 8.0f, hem + along * 12.0f, 6.0f * lw), g.pattern);
            break;
        case ShortsPattern::HEM_BAND:
            p.FillCapsule(hem - along * 9.0f, 17.0f * lw, hem - along * 2.0f, 16.6f * lw, g.pattern);
            break;
        case ShortsPattern::PANEL:
            // `across` points forwards on a hanging leg, so subtracting it puts the panel along
            // the back, in line with the panel DrawTorso paints on the hips.
            p.FillCapsule(hip - across * (9.0f * lw), 8.5f * lw, hem - across * (8.0f * lw) - along * 4.0f,
                          7.5f * lw, g.pattern);
            break;
        case ShortsPattern::TWO_TONE:
        case ShortsPattern::PLAIN:
            break;
    }
    // The hem's edge in the trim colour.
    p.StrokeLine(hem + along * 13.0f - across * (15.5f * lw), hem + along * 13.0f + across * (15.5f * lw),
                 3.0f, g.trim);
}

// Paints from the foot upwards in layers: shoe, skin, sock, knee pad, shorts. Later parts hide the
// joins of earlier ones, such as the ankle over the shoe and the shorts over the thigh.
void DrawLeg(Pen& pen, Vec2 hip, Vec2 knee, Vec2 ankle, float footAngle, const Outfit& o, const Build& b,
             float shade, bool near) {
    const Color skin = Shade(o.skin, shade);
    const float lw = b.limb;
    DrawShoe(pen, ankle, footAngle, Shade(o.shoes, shade));
    pen.Capsule(knee, 11.5f * lw, ankle, 8.5f * lw, skin);
    pen.Capsule(hip, 15.5f * lw, knee, 12 * lw, skin);
    // The sock needs no outline of its own. At its top the leg's radius is about 10.4 and the dark
    // edge reaches 13.8, so a sock of radius 11.4 still leaves ink showing around it (all times
    // the limb factor, apart from the edge).
    if (!pen.Outline())
        DrawSock(pen.Detail(), knee + (ankle - knee) * 0.38f, ankle, lw, Shaded(o.socks, shade));
    const Vec2 shin = ankle - knee;
    // The shin's direction in degrees, about -90 for a straight standing leg. It turns the knee
    // pad so that its x axis runs down the leg.
    const float ang = std::atan2(shin.y, shin.x) * eng::kRadToDeg;
    DrawBump(pen, knee + shin * 0.06f, ang, lw, Shaded(o.bumps, shade));
    // The hem ends halfway down the thigh, and drawing it last lets the cloth cover the top of the
    // leg.
    DrawShortsLeg(pen, hip, hip + (knee - hip) * 0.5f, lw, Shaded(o.shorts, shade), near);
}

// Skin parts come first and the sleeve over them, so the sleeve hides the shoulder and the upper
// arm. Patterns and trim follow only in the colour pass.
void DrawArm(Pen& pen, Vec2 shoulder, Vec2 elbow, Vec2 wrist, float foreAngle, const Outfit& o,
             const Build& b, float shade, bool near) {
    const Color skin = Shade(o.skin, shade);
    const Garment shirt = Shaded(o.shirt, shade);
    const float lw = b.limb;
    const auto pattern = static_cast<ShirtPattern>(o.shirt.style);
    pen.Capsule(elbow, 8.2f * lw, wrist, 7.0f * lw, skin);
    // The hand is a circle set 5 units beyond the wrist along the forearm, so it follows the
    // elbow's bend without a joint of its own.
    pen.Circle(wrist + Hang(foreAngle, 5), 10.0f * lw, skin);
    pen.Capsule(shoulder, 10.5f * lw, elbow, 8.2f * lw, skin);
    const Vec2 cuff = shoulder + (elbow - shoulder) * 0.45f;
    // Continues the torso's pattern on the sleeve: a shoulder yoke colours both sleeves, halves
    // only the near one. The other patterns keep the main colour here and add stripes or a hoop
    // below.
    const bool patternSleeve =
        pattern == ShirtPattern::SHOULDERS || (pattern == ShirtPattern::HALVES && near);
    pen.Capsule(shoulder, 14.0f * lw, cuff, 12.0f * lw, patternSleeve ? shirt.pattern : shirt.main);
    if (pen.Outline()) return;
    Painter& p = pen.Detail();
    const Vec2 along = (elbow - shoulder) / std::max(1e-3f, (elbow - shoulder).Length());
    const Vec2 across{-along.y, along.x};
    if (pattern == ShirtPattern::STRIPES || pattern == ShirtPattern::PINSTRIPES)
        p.FillPolygon(BandPolygon(shoulder + along * 2.0f, cuff - along * 5.0f,
                                  pattern == ShirtPattern::STRIPES ? 8.0f : 2.4f),
                      shirt.pattern);
    if (pattern == ShirtPattern::HOOPS) {
        const Vec2 m = shoulder + (cuff - shoulder) * 0.45f;
        p.FillPolygon(BandPolygon(m - across * (13.4f * lw), m + across * (13.4f * lw), 6.0f), shirt.pattern);
    }
    // The trim is a band round the end of the sleeve, across the arm.
    const Vec2 c0 = cuff - along * 5.0f, c1 = cuff;
    const float half = 12.0f * lw;
    const std::vector<Vec2> band{c0 - across * half, c1 - across * half, c1 + across * half,
                                 c0 + across * half};
    // Painted after stripes and hoops so that the trim covers their ends at the cuff.
    p.FillPolygon(band, shirt.trim);
    p.FillCircle(wrist + Hang(foreAngle, 7) + Rot({3, 0}, foreAngle), 3.5f * lw, Shade(skin, -0.12f));
}

/// Seven-segment digits, so the "number" shirts carry their own id without a font.
void DrawDigits(Painter& p, const Rig& r, int number, Vec2 centre, float height, Color c) {
    static constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                    0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const std::string text = std::to_string(number);
    const float w = height * 0.52f, t = height * 0.17f, gap = height * 0.16f;
    // Gaps count only between digits. At height 30 a digit is 15.6 wide with a gap of 4.8, so two
    // digits take 36 and start 18 left of the centre.
    const float total = static_cast<float>(text.size()) * w + static_cast<float>(text.size() - 1) * gap;
    float x = centre.x - 0.5f * total;
    for (char ch : text) {
        const unsigned bits = kSegments[ch - '0'];
        const float y0 = centre.y - 0.5f * height, y1 = centre.y, y2 = centre.y + 0.5f * height;
        // The order matters: bit s of the digit's entry switches on segments[s], so this list and
        // the table must change together.
        const Polygon segments[7] = {
            RectPolygon(x, y2 - t, x + w, y2),                   // a: top
            RectPolygon(x + w - t, y1, x + w, y2),               // b: upper right
            RectPolygon(x + w - t, y0, x + w, y1),               // c: lower right
            RectPolygon(x, y0, x + w, y0 + t),                   // d: bottom
            RectPolygon(x, y0, x + t, y1),                       // e: lower left
            RectPolygon(x, y1, x + t, y2),                       // f: upper left
            RectPolygon(x, y1 - 0.5f * t, x + w, y1 + 0.5f * t)  // g: middle
        };
        for (int s = 0; s < 7; ++s) {
            if (!(bits & (1u << s))) continue;
            Polygon seg = segments[s];
            // Corners are moved to figure space one by one, so the digits lean with the torso.
            for (Vec2& v : seg) v = r.Torso(v);
            p.FillPolygon(seg, c);
        }
        x += w + gap;
    }
}

/// The shirt's pattern inside its outline (`shirt`, torso space, convex and counter-clockwise).
void DrawShirtPattern(Painter& p, const Rig& r, const Outfit& o, const Polygon& shirt, float w) {
    const Color c = o.shirt.pattern;
    // Clips in torso space, where the shirt's outline never changes, and only then moves the
    // result to the pose. Patterns can therefore be plain boxes larger than the shirt.
    auto fill = [&](const Polygon& shape) {
        Polygon part = ClipToConvex(shape, shirt);
        if (part.size() < 3) return;
        for (Vec2& v : part) v = r.Torso(v);
        p.FillPolygon(part, c);
    };
    switch (static_cast<ShirtPattern>(o.shirt.style)) {
        case ShirtPattern::STRIPES:
            // Both pitch and width grow with the build, so each build gets four stripes. At
            // regular width they start at -34, -15, 4 and 23.
            for (float x = -34.0f; x < 34.0f; x += 19.0f * w) fill(RectPolygon(x, -10, x + 9.0f * w, 90));
            break;
        case ShirtPattern::PINSTRIPES:
            // The pitch follows the build but the line's width is fixed, so pinstripes stay thin
            // on a sturdy shirt.
            for (float x = -32.0f; x < 34.0f; x += 9.0f * w) fill(RectPolygon(x, -10, x + 2.2f, 90));
            break;
        case ShirtPattern::HOOPS:
            // Four hoops, starting at 4, 25, 46 and 67, each 10.5 high with a gap of the same
            // height.
            for (float y = 4.0f; y < 84.0f; y += 21.0f) fill(RectPolygon(-40, y, 40, y + 10.5f));
            break;
        case ShirtPattern::HALVES:
            fill(RectPolygon(1.5f * w, -10, 40, 90));
            break;
        case ShirtPattern::SASH:
            fill(BandPolygon({-34, 88}, {34, -8}, 17.0f));
            break;
        case ShirtPattern::CHEVRON:
            // The two arms share the edge at x = 2 from 30 to 46, so the chevron's point closes
            // without a gap.
            fill({{-40, 74}, {-40, 58}, {2, 30}, {2, 46}});
            fill({{2, 46}, {2, 30}, {40, 58}, {40, 74}});
            break;
        case ShirtPattern::CHECKS: {
            constexpr float kSquare = 12.5f;
            // Seven columns by eight rows of 12.5 cover -40 to 47.5 across and -8 to 92 up, more
            // than the widest shirt. Squares whose column and row add up to an even number are
            // filled.
            for (int i = 0; i < 7; ++i)
                for (int j = 0; j < 8; ++j)
                    if ((i + j) % 2 == 0) {
                        const float x = -40.0f + kSquare * static_cast<float>(i);
                        const float y = -8.0f + kSquare * static_cast<float>(j);
                        fill(RectPolygon(x, y, x + kSquare, y + kSquare));
                    }
            break;
        }
        case ShirtPattern::SHOULDERS:
            fill({{-40, 58}, {40, 50}, {40, 90}, {-40, 90}});
            break;
        case ShirtPattern::NUMBER:
            DrawDigits(p, r, o.shirtNumber, {5.0f * w, 37.0f}, 30.0f, c);
            break;
        case ShirtPattern::PLAIN: {
            // A small crest on the chest.
            Polygon crest{{10 * w, 62}, {22 * w, 62}, {22 * w, 53}, {16 * w, 46}, {10 * w, 53}};
            for (Vec2& v : crest) v = r.Torso(v);
            p.FillPolygon(crest, c);
            break;
        }
    }
}

void DrawTorso(Pen& pen, const Rig& r, const Outfit& o, const Build& b) {
    const float w = b.body;
    // Shorts around the hips, then the shirt over their waistband.
    const Polygon shortsLocal{{-22 * w, -24}, {24 * w, -24}, {26 * w, 6}, {-24 * w, 6}};
    Polygon shorts;
    for (const Vec2 v : shortsLocal) shorts.push_back(r.Torso(v));
    pen.Poly(shorts, o.shorts.main);
    // Overlaps the shorts by 10 units, from -4 to 6, so no gap opens at the waist. The points run
    // counter-clockwise and form a convex outline, as DrawShirtPattern needs; the two neck points
    // are not widened with the build.
    const Polygon shirtLocal{{-23 * w, -4}, {24 * w, -4},     {26 * w, 22},      {28 * w, 50},
                             {23 * w, 72},  {12, kTorso + 2}, {-10, kTorso + 2}, {-24 * w, 74},
                             {-27 * w, 50}, {-25 * w, 20}};
    Polygon shirt;
    for (const Vec2 v : shirtLocal) shirt.push_back(r.Torso(v));
    pen.Poly(shirt, o.shirt.main);
    if (pen.Outline()) return;
    Painter& p = pen.Detail();
    // The shorts' pattern on the hips.
    auto shortsPart = [&](const Polygon& shape, Color c) {
        Polygon part = ClipToConvex(shape, shortsLocal);
        if (part.size() < 3) return;
        for (Vec2& v : part) v = r.Torso(v);
        p.FillPolygon(part, c);
    };
    // Uses the same styles as DrawShortsLeg so that the hips and the legs read as one garment. The
    // hem band exists on the legs only.
    switch (static_cast<ShortsPattern>(o.shorts.style)) {
        case ShortsPattern::SIDE_STRIPE:
            shortsPart(RectPolygon(-3 * w, -30, 5 * w, 10), o.shorts.pattern);
            break;
        case ShortsPattern::TWO_TONE:
            shortsPart(RectPolygon(1 * w, -30, 30 * w, 10), o.shorts.pattern);
            break;
        case ShortsPattern::PANEL:
            shortsPart(RectPolygon(-30 * w, -30, -11 * w, 10), o.shorts.pattern);
            break;
        case ShortsPattern::HEM_BAND:
        case ShortsPattern::PLAIN:
            break;
    }
    // Has to run after the shirt's fill and before the shading, hem and collar, which are meant to
    // lie over the pattern.
    DrawShirtPattern(p, r, o, shirtLocal, w);
    // Shading on the back over the pattern, the hem and the collar in the trim colour.
    Polygon back;
    for (const Vec2 v : {Vec2{-23 * w, -4}, Vec2{-12 * w, -4}, Vec2{-15 * w, 50}, Vec2{-12 * w, 76},
                         Vec2{-24 * w, 74}, Vec2{-27 * w, 50}, Vec2{-25 * w, 20}})
        back.push_back(r.Torso(v));
    // Mostly transparent, so the pattern shows through the shadow along the back.
    p.FillPolygon(back, Color::Hex(0x0A0A1E, 0.16f));
    Polygon hem;
    for (const Vec2 v : {Vec2{-23 * w, -4}, Vec2{24 * w, -4}, Vec2{24.6f * w, 3}, Vec2{-23.6f * w, 3}})
        hem.push_back(r.Torso(v));
    p.FillPolygon(hem, o.shirt.trim);
    p.StrokeLine(r.Torso({-9, kTorso - 1}), r.Torso({12, kTorso - 1}), 5.5f, o.shirt.trim);
    // A soft highlight on the chest.
    p.FillSoftEllipse(r.Torso({12 * w, 48}), {12 * w, 20}, Shade(o.shirt.main, 0.35f).WithAlpha(0.45f),
                      Shade(o.shirt.main, 0.2f).WithAlpha(0));
    // Waistband of the shorts below the hem.
    Polygon band;
    for (const Vec2 v : {Vec2{-22 * w, -9}, Vec2{24 * w, -9}, Vec2{24 * w, -4}, Vec2{-22 * w, -4}})
        band.push_back(r.Torso(v));
    // Fills the strip from -9 to -4, right under the shirt's lower edge.
    p.FillPolygon(band, o.shorts.trim);
}

// Runs before the skull is drawn, so the head covers the inner part of these shapes. Styles that
// show nothing behind the head fall through to the default and get all their hair from
// DrawHairFront.
void DrawHairBack(Pen& pen, Vec2 h, float ang, const Outfit& o) {
    const float R = kHeadRadius;
    auto at = [&](float x, float y) { return h + Rot({x, y}, ang); };
    switch (o.hairStyle) {
        case HairStyle::AFRO:
            pen.Circle(at(-R * 0.18f, R * 0.22f), R * 1.28f, o.hair);
            break;
        case HairStyle::PONYTAIL:
            pen.Capsule(at(-R * 0.85f, R * 0.35f), 13, at(-R * 1.45f, -R * 0.55f), 7, o.hair);
            break;
        case HairStyle::LONG: {  // to the shoulders
            const std::vector<Vec2> pts{at(-R * 1.08f, -R * 1.25f), at(R * 0.05f, -R * 1.15f),
                                        at(R * 0.2f, R * 0.6f), at(-R * 0.4f, R * 1.1f),
                                        at(-R * 1.1f, R * 0.5f)};
            pen.Poly(pts, o.hair);
            break;
        }
        case HairStyle::BUN:
            pen.Circle(at(-R * 0.5f, R * 1.0f), 19, o.hair);
            break;
        default:
            break;
    }
}

std::vector<Vec2> HairCap(Vec2 h, float ang, float R, float front, float lift) {
    // The hair over the crown: an outer arc from the forehead over the top to the nape, back along
    // the hairline.
    std::vector<Vec2> pts;
    // Angles count from the face: 0 is straight ahead, 90 the crown, 180 the back. With `front` at
    // 28 the arc runs in steps of about 13 degrees to 212, low on the nape. A smaller `front`
    // brings the hair further down the forehead, and `lift` raises it off the skull.
    for (int i = 0; i <= 14; ++i) {
        const float a = (front + (212.0f - front) * static_cast<float>(i) / 14.0f) * eng::kDegToRad;
        pts.push_back(h + Rot({std::cos(a) * (R + lift), std::sin(a) * (R + lift)}, ang));
    }
    // The way back along the hairline, from nape to forehead. It must run opposite to the arc, or
    // the polygon would cross itself.
    for (const Vec2 v : {Vec2{-R * 0.72f, -R * 0.32f}, Vec2{-R * 0.42f, R * 0.12f},
                         Vec2{-R * 0.05f, R * 0.42f}, Vec2{R * 0.45f, R * 0.56f}, Vec2{R * 0.82f, R * 0.5f}})
        pts.push_back(h + Rot(v, ang));
    return pts;
}

// Runs after the skull and the face, so fringes may cover the forehead. Styles that only tint the
// scalp skip the outline pass, since the skull already has its edge.
void DrawHairFront(Pen& pen, Vec2 h, float ang, const Outfit& o) {
    const float R = kHeadRadius;
    auto at = [&](float x, float y) { return h + Rot({x, y}, ang); };
    switch (o.hairStyle) {
        case HairStyle::SHORT:
        case HairStyle::PONYTAIL:
        case HairStyle::BUN:
            pen.Poly(HairCap(h, ang, R, 28, 4), o.hair);
            break;
        case HairStyle::SPIKY:
            pen.Poly(HairCap(h, ang, R, 28, 4), o.hair);
            for (int i = 0; i < 5; ++i) {
                const float a = 48.0f + 30.0f * static_cast<float>(i);
                // Each spike stands on a base 26 degrees wide. Its tip lies one degree behind the
                // rear base point, so the spikes sweep backwards; the first goes from 35 and 61 to
                // a tip at 62.
                const Vec2 base0 = Rot({R * 0.95f, 0}, a - 13), base1 = Rot({R * 0.95f, 0}, a + 13);
                const Vec2 tip = Rot({R * 1.42f, 0}, a + 14);
                pen.Poly({at(base0.x, base0.y), at(tip.x, tip.y), at(base1.x, base1.y)}, o.hair);
            }
            break;
        case HairStyle::AFRO:  // bumpy front edge
            for (int i = 0; i < 5; ++i) {
                const Vec2 c = Rot({R * 0.95f, 0}, 40.0f + 28.0f * static_cast<float>(i));
                pen.Circle(at(c.x, c.y), 17, o.hair);
            }
            break;
        case HairStyle::MOHAWK: {
            // The shaved sides are a slightly darker skin tone with almost no lift, laid down
            // before the ridge so that the ridge stands on top.
            if (!pen.Outline()) pen.Detail().FillPolygon(HairCap(h, ang, R, 30, 0.5f), Shade(o.skin, -0.14f));
            const std::vector<Vec2> ridge{at(R * 0.45f, R * 0.86f), at(R * 0.35f, R * 1.55f),
                                          at(-R * 0.2f, R * 1.5f),  at(-R * 0.8f, R * 1.05f),
                                          at(-R * 0.9f, R * 0.5f),  at(-R * 0.3f, R * 0.98f)};
            pen.Poly(ridge, o.hair);
            break;
        }
        case HairStyle::BUZZ:  // cropped to a shadow of hair
            // Painted as a blend of skin and hair colour, without the raised edge that the fuller
            // styles get.
            if (!pen.Outline())
                pen.Detail().FillPolygon(HairCap(h, ang, R, 34, 0.5f), Mix(o.skin, o.hair, 0.7f));
            break;
        case HairStyle::BALD: {  // bare on top, a band of hair round the back, a shine on the scalp
            const std::vector<Vec2> band{at(-R * 0.2f, R * 0.62f),   at(-R * 0.72f, R * 0.6f),
                                         at(-R * 1.06f, R * 0.18f),  at(-R * 1.02f, -R * 0.32f),
                                         at(-R * 0.78f, -R * 0.42f), at(-R * 0.7f, 0.0f),
                                         at(-R * 0.5f, R * 0.34f)};
            pen.Poly(band, o.hair);
            if (!pen.Outline())
                pen.Detail().FillEllipse(at(R * 0.05f, R * 0.74f), {R * 0.3f, R * 0.13f},
                                         Color::Hex(0xFFFFFF, 0.35f), ang - 12.0f);
            break;
        }
        case HairStyle::LONG:  // a fringe over the forehead
            pen.Poly(HairCap(h, ang, R, 20, 5), o.hair);
            break;
        case HairStyle::PARTED: {  // a side part swept up at the front
            pen.Poly(HairCap(h, ang, R, 30, 4), o.hair);
            const std::vector<Vec2> swoop{at(R * 0.2f, R * 0.9f), at(R * 0.9f, R * 1.25f),
                                          at(R * 1.15f, R * 0.95f), at(R * 0.8f, R * 0.62f)};
            pen.Poly(swoop, o.hair);
            if (!pen.Outline())
                pen.Detail().StrokeLine(at(-R * 0.1f, R * 1.02f), at(R * 0.35f, R * 0.72f), 2.4f,
                                        Shade(o.hair, -0.35f));
            break;
        }
        case HairStyle::CURLY:
            for (int i = 0; i < 8; ++i) {
                // Curls sit 25 degrees apart at 45 from the centre, about 19.5 from one to the
                // next. With a radius of 14 they overlap into one mass, and the skull never shows
                // between them.
                const Vec2 c = Rot({R * 0.9f, 0}, 30.0f + 25.0f * static_cast<float>(i));
                pen.Circle(at(c.x, c.y), 14, o.hair);
            }
            break;
        case HairStyle::FRINGE: {  // a heavy fringe down to the brows
            pen.Poly(HairCap(h, ang, R, 14, 5), o.hair);
            const std::vector<Vec2> fringe{at(R * 0.95f, R * 0.42f), at(R * 0.8f, R * 0.18f),
                                           at(R * 0.6f, R * 0.34f),  at(R * 0.42f, R * 0.16f),
                                           at(R * 0.2f, R * 0.4f),   at(R * 0.3f, R * 0.8f)};
            pen.Poly(fringe, o.hair);
            break;
        }
    }
}

// Paints straight on the painter and has no outline version, so it must be called in the colour
// pass only. Positions are fractions of the head's radius in head space, with +x towards the nose.
void DrawFace(Painter& p, Vec2 h, float ang, const Outfit& o, Expression ex, bool mouthOpen, bool blink,
              bool withMouth = true) {
    const float R = kHeadRadius;
    auto at = [&](float x, float y) { return h + Rot({x, y}, ang); };
    const Color dark = Color::Hex(0x231A20);
    const Face& face = o.face;
    // Ear, cheek, freckles and beard.
    p.FillEllipse(at(-R * 0.14f, -R * 0.06f), {9, 12}, Shade(o.skin, -0.1f), ang);
    p.FillEllipse(at(-R * 0.12f, -R * 0.06f), {4, 6.5f}, Shade(o.skin, -0.25f), ang);
    p.FillSoftCircle(at(R * 0.34f, -R * 0.3f), 12, Color::Hex(0xF07A7A, 0.35f), Color::Hex(0xF07A7A, 0));
    if (face.freckles)
        for (const Vec2 f :
             {Vec2{0.3f, -0.18f}, Vec2{0.42f, -0.24f}, Vec2{0.36f, -0.32f}, Vec2{0.5f, -0.16f}})
            p.FillCircle(at(R * f.x, R * f.y), 1.7f, Shade(o.skin, -0.38f));
    const Color beard = Shade(o.hair, 0.05f);
    switch (face.beard) {
        case Face::Beard::Full: {
            const std::vector<Vec2> pts{at(-R * 0.2f, -R * 0.35f),  at(R * 0.2f, -R * 0.55f),
                                        at(R * 0.75f, -R * 0.6f),   at(R * 0.5f, -R * 0.98f),
                                        at(-R * 0.05f, -R * 0.92f), at(-R * 0.35f, -R * 0.6f)};
            p.FillPolygon(pts, beard.WithAlpha(0.92f));
            break;
        }
        case Face::Beard::Stubble: {
            const std::vector<Vec2> pts{at(-R * 0.2f, -R * 0.4f), at(R * 0.25f, -R * 0.58f),
                                        at(R * 0.75f, -R * 0.62f), at(R * 0.5f, -R * 0.93f),
                                        at(-R * 0.05f, -R * 0.88f)};
            p.FillPolygon(pts, beard.WithAlpha(0.3f));
            break;
        }
        case Face::Beard::Moustache:
            p.FillCapsule(at(R * 0.5f, -R * 0.34f), 3.2f, at(R * 0.8f, -R * 0.3f), 4.2f, beard);
            break;
        case Face::Beard::None:
            break;
    }
    // Eye, in the character's own colour.
    const Vec2 eye = at(R * 0.5f, R * 0.1f);
    // A closed eye replaces the white, iris, pupil and glint together. The brow below is drawn
    // either way.
    if (blink) {
        p.StrokeLine(at(R * 0.42f, R * 0.08f), at(R * 0.64f, R * 0.08f), 3.0f, dark);
    } else {
        p.FillEllipse(eye, {7.5f, 9.5f}, Color::White(), ang);
        p.FillEllipse(at(R * 0.56f, R * 0.08f), {4.4f, 6.2f}, o.eyes, ang);
        p.FillEllipse(at(R * 0.57f, R * 0.08f), {2.2f, 3.2f}, dark, ang);
        p.FillCircle(at(R * 0.58f, R * 0.16f), 1.8f, Color::White());
    }
    // Brow: lifted when happy, slanted when sad, pressed when focused.
    const Color brow = Shade(o.hair, -0.2f);
    // `outer` is the brow's end nearer the ear and `inner` the end nearer the nose, both as
    // heights in head radii. Sad lifts the inner end to 18 units and drops the outer to 11;
    // focused does the reverse.
    float inner = 0.3f, outer = 0.3f;
    if (ex == Expression::Happy) inner = outer = 0.38f;
    if (ex == Expression::Sad) {
        inner = 0.36f;
        outer = 0.22f;
    }
    if (ex == Expression::Focused) {
        inner = 0.22f;
        outer = 0.32f;
    }
    p.StrokeLine(at(R * 0.34f, R * outer), at(R * 0.7f, R * inner), face.brow, brow);
    // Nose bump on the profile.
    p.FillCircle(at(R * 0.94f, -R * 0.08f), face.nose, o.skin);
    p.FillCircle(at(R * 0.9f, -R * 0.12f), 2.2f, Shade(o.skin, -0.2f));
    // Portraits stop here, because their mouth is a separate picture laid over the head.
    if (!withMouth) return;
    // Mouth.
    const Vec2 mouth = at(R * 0.6f, -R * 0.48f);
    // An open mouth wins over the expression, so a sad face that has its mouth open shows the open
    // mouth and only its brow stays sad.
    if (mouthOpen || ex == Expression::Happy) {
        p.FillEllipse(mouth, {9, mouthOpen ? 8.0f : 5.5f}, Color::Hex(0x5A1624), ang);
        p.FillEllipse(at(R * 0.6f, -R * 0.48f - (mouthOpen ? 4.0f : 2.5f)), {5.5f, 3.2f},
                      Color::Hex(0xE0606E), ang);
        p.FillEllipse(at(R * 0.6f, -R * 0.48f + (mouthOpen ? 5.0f : 3.5f)), {6.5f, 2.2f}, Color::White(),
                      ang);
    } else if (ex == Expression::Sad) {
        // The upper part of a circle makes the frown, and the lower part, 225 to 315, the mild
        // smile in the other branch. Arc angles do not pass through `at`, so the head's angle is
        // added by hand.
        p.StrokeArc(at(R * 0.6f, -R * 0.6f), 8, 45 + ang, 135 + ang, 3.0f, dark);
    } else {
        p.StrokeArc(at(R * 0.58f, -R * 0.36f), 9, 225 + ang, 315 + ang, 3.0f, dark);
    }
}

// The layers depend on this order: neck, back hair, skull and jaw, face, front hair. It reads only
// the head, the neck and their angles from the rig, which lets DrawPortrait pass a nearly empty
// one.
void DrawHead(Pen& pen, const Rig& r, const Outfit& o, Expression ex, bool mouthOpen, bool blink,
              bool withMouth = true) {
    const Vec2 h = r.head;
    const float ang = r.headAngle;
    pen.Capsule(r.neck + Rot({0, -6}, r.torsoAngle), 11, h + Rot({-4, -kHeadRadius * 0.6f}, ang), 11,
                Shade(o.skin, -0.12f));
    DrawHairBack(pen, h, ang, o);
    // Head: a round skull with a slightly fuller jaw at the front.
    pen.Circle(h, kHeadRadius, o.skin);
    pen.Ellipse(h + Rot({kHeadRadius * 0.22f, -kHeadRadius * 0.36f}, ang),
                {kHeadRadius * 0.7f, kHeadRadius * 0.55f}, o.skin, ang);
    if (!pen.Outline()) {
        Painter& p = pen.Detail();
        p.FillSoftCircle(h + Rot({-kHeadRadius * 0.3f, -kHeadRadius * 0.2f}, ang), kHeadRadius * 0.75f,
                         Shade(o.skin, -0.12f).WithAlpha(0.5f), Shade(o.skin, -0.12f).WithAlpha(0));
        DrawFace(p, h, ang, o, ex, mouthOpen, blink, withMouth);
    }
    DrawHairFront(pen, h, ang, o);
}

void DrawFigure(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    // Height alone sets the scale for both axes, so a wider sprite adds room at the sides and does
    // not stretch the figure. The translation puts x = 0 at the sprite's middle and y = 0 on its
    // bottom edge.
    const float k = ctx.size.y / kDesignHeight;
    p.SetTransform(ctx.LocalSpace() * eng::Affine::Translation({0.5f * ctx.size.x, 0}) *
                   eng::Affine::Scale({k, k}));

    // Also the pose of an object without an animator or with no state yet: the first moment of
    // "Idle".
    std::string state = "Idle";
    float t = 0;
    if (const auto* anim = ctx.Anim()) {
        if (!anim->CurrentState().empty()) state = anim->CurrentState();
        // Whether the state loops is decided from its name, so `state` must be settled first.
        t = ctx.AnimPose(IsLoopingState(state));
    }
    const Pose pose = PoseFor(state, t);
    const Rig rig = BuildRig(pose);
    const Outfit o = ReadOutfit(ctx);
    const Build b = BuildOf(o.build);
    const Expression ex = ExpressionFor(state);
    const bool mouthOpen = ctx.param >= 0.5f;
    // A blink of a tenth of a second every few seconds, out of step between the two players.
    const bool blink = ctx.Every(3.6, 0.12, ctx.object && ctx.object->MirroredInWorld() ? 1.7 : 0.0);

    // Back to front: far arm, far leg, torso, near leg, head, near arm. Each group gets its own
    // outline so the near limbs stand out against the body.
    auto group = [&](auto&& draw) {
        // A whole group is inked before any of it is coloured, so the colours cover the ink at the
        // joints inside it. Outlining part by part would leave dark lines across the knee or the
        // elbow.
        Pen outline(p, true);
        draw(outline);
        Pen fill(p, false);
        draw(fill);
    };
    group([&](Pen& pen) {
        DrawArm(pen, rig.farShoulder, rig.farElbow, rig.farWrist, rig.farArmAngle, o, b, -0.22f, false);
    });
    group([&](Pen& pen) {
        DrawLeg(pen, rig.farHip, rig.farKnee, rig.farAnkle, rig.farFootAngle, o, b, -0.2f, false);
    });
    group([&](Pen& pen) { DrawTorso(pen, rig, o, b); });
    group([&](Pen& pen) {
        DrawLeg(pen, rig.nearHip, rig.nearKnee, rig.nearAnkle, rig.nearFootAngle, o, b, 0.0f, true);
    });
    group([&](Pen& pen) { DrawHead(pen, rig, o, ex, mouthOpen, blink); });
    group([&](Pen& pen) {
        DrawArm(pen, rig.nearShoulder, rig.nearElbow, rig.nearWrist, rig.nearArmAngle, o, b, 0.0f, true);
    });
}

/// A head portrait (lists, dialogs): the figure's head and neck in profile. Its mouth is a picture
/// of its own ("mouth1"), laid over where the face's mouth would be.
void DrawPortrait(const ArtContext& ctx, int type, int head) {
    Painter& p = ctx.painter;
    Outfit o = ReadOutfit(ctx);
    // The fallback of -1 tells a missing type from a real one, since real types start at 1.
    if (ctx.PaletteValue(outfit::TYPE, -1) < 0) {
        // Drawn without a dresser (a gallery sheet): the path names the character.
        o.build = type;
        o.face = FaceFor(type, head);
        // Shifting by four per type keeps equal head numbers of different types from sharing a
        // style: head 3 gives 2 for type 1 and 6 for type 2, before wrapping at the style count.
        o.hairStyle = static_cast<HairStyle>((head - 1 + 4 * (type - 1)) % outfit::HAIR_STYLE_COUNT);
    }
    // Read from right to left: the head is scaled first and moved afterwards, so the offset is in
    // portrait units. The skull's radius of 50 becomes 36 in the 100-unit square.
    p.SetTransform(ctx.IconSpace(100) * eng::Affine::Translation(kPortraitCentre) *
                   eng::Affine::Scale({kPortraitScale, kPortraitScale}));
    Rig r;
    r.head = {0, 0};
    // The same neck-to-head offset as in BuildRig, {4, 43}, taken from a head at the origin. Both
    // angles stay 0, so the portrait is upright.
    r.neck = {-4, -kHeadRadius * 0.86f};
    Pen outline(p, true);
    DrawHead(outline, r, o, Expression::Neutral, false, false, false);
    Pen fill(p, false);
    DrawHead(fill, r, o, Expression::Neutral, false, false, false);
}

/// The portrait's closed mouth: the figure's smile at the portrait's scale.
void DrawPortraitMouth(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace(100));
    // Mouth units per design unit of the head (the mouth picture is 0.1875 of the head's size).
    const float m = kPortraitScale / 0.1875f;
    // Repeats the neutral mouth of DrawFace. There the arc's centre is {29, -18} and the mouth
    // point {30, -24}, hence {-1, 6} here; radius, angles and line width are the same numbers.
    // With m = 3.84 the radius becomes about 34.6. A change to that mouth has to be made here too.
    p.StrokeArc({-1.0f * m, 6.0f * m}, 9.0f * m, 225, 315, 3.0f * m, Color::Hex(0x231A20));
}

void DrawShadow(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const Vec2 c{0.5f * ctx.size.x, 0.5f * ctx.size.y};
    p.FillSoftEllipse(c, {0.5f * ctx.size.x, 0.5f * ctx.size.y}, Color::Hex(0x0A0A18, 0.42f),
                      Color::Hex(0x0A0A18, 0));
    // A smaller, fainter ellipse over the first darkens the middle, where the two add up.
    p.FillSoftEllipse(c, {0.3f * ctx.size.x, 0.3f * ctx.size.y}, Color::Hex(0x0A0A18, 0.25f),
                      Color::Hex(0x0A0A18, 0));
}

void DrawIndicator(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace(100));
    // One full sine wave per loop, so the bob ends where it began and repeats without a jump, at
    // most 7 units up or down.
    const float bob = 7.0f * std::sin(ctx.Loop(1.25, 16) * 6.2831853f);
    p.Translate({0, bob});
    const Color fill = Color::Hex(0xFFD23F), edge = Color::Hex(0x8A4B00);
    p.FillSoftCircle({0, 8}, 48, Color::Hex(0xFFE680, 0.35f), Color::Hex(0xFFE680, 0));
    const std::vector<Vec2> arrow{{-30, 26}, {30, 26}, {0, -30}};
    // Stroked before the fill, which covers the inner half of the line and leaves an edge 4.5 wide
    // outside the arrow.
    p.StrokePolyline(arrow, 9, edge, true);
    p.FillPolygon(arrow, fill);
    const std::vector<Vec2> shine{{-20, 21}, {4, 21}, {-8, 2}};
    p.FillPolygon(shine, Color::Hex(0xFFF3B0, 0.8f));
}

}  // namespace

void RegisterCharacterArt(ArtRegistry& r) {
    r.Add("Character/Figure", DrawFigure);
    using Skins = sky::CharacterSkinManager;
    // Types and heads count from 1, and their numbers as text form the picture names. DrawPortrait
    // relies on that start when it subtracts 1 from both.
    for (int type = 1; type <= Skins::BODY_TYPES_COUNT; ++type) {
        const std::string typeId = std::to_string(type);
        r.Add(Skins::GetMouthPicture(typeId), DrawPortraitMouth);
        for (int head = 1; head <= Skins::GetHeadsCount(typeId); ++head)
            r.Add(Skins::GetHeadPicture(typeId, std::to_string(head)),
                  [type, head](const ArtContext& c) { DrawPortrait(c, type, head); });
    }
    // The coach lies outside the numbered types and is added by hand. Its portrait falls back to
    // the face and hair of type 1, head 1 when the palette names no type.
    r.Add(Skins::GetMouthPicture(Skins::COACH_TYPE_ID), DrawPortraitMouth);
    r.Add(Skins::GetHeadPicture(Skins::COACH_TYPE_ID, "1"),
          [](const ArtContext& c) { DrawPortrait(c, 1, 1); });
    r.Add("Character/Shadow", DrawShadow);
    r.Add("Character/Indicator", DrawIndicator);
}

}  // namespace sky::sdl
