// The character figure: a rig of head, torso, arms and legs posed from the Animator state, plus
// its shadow and the player's indicator.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/sdl/ArtRegistry.h"
#include "frontend/sdl/CharacterPose.h"
#include "frontend/sdl/Painter.h"
#include "platform/anim/Animator.h"
#include "platform/scene/SceneObject.h"

namespace sky::sdl {

using eng::Color;
using eng::Vec2;

namespace {

constexpr float kDesignHeight = 360.0f;  // the sprite height the figure is designed at
constexpr float kPelvisHeight = 134.0f;
constexpr float kThigh = 64.0f;
constexpr float kShin = 58.0f;
constexpr float kAnkle = 12.0f;
constexpr float kUpperArm = 54.0f;
constexpr float kForearm = 48.0f;
constexpr float kTorso = 82.0f;
constexpr float kHeadRadius = 50.0f;
constexpr float kOutline = 3.4f;
const Color kInk = Color::Hex(0x1A1626);

Vec2 Rot(Vec2 v, float degrees) {
    const float r = degrees * eng::kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
/// A limb hanging down turned by `degrees` (+ forwards).
Vec2 Hang(float degrees, float length) {
    return Rot({0, -length}, degrees);
}

struct Outfit {
    Color skin, hair, shirt, trim, shorts, socks, bumps, shoes;
    int build = 1;      // 1 regular, 2 sturdy, 3 lean
    int hairStyle = 0;  // 0..9
    bool beard = false;
};

Outfit ReadOutfit(const ArtContext& ctx) {
    Outfit o;
    o.skin = ctx.PaletteColor("skin", Color::Hex(0xE9B48C));
    o.hair = ctx.PaletteColor("hair", Color::Hex(0x3A2618));
    o.shirt = ctx.PaletteColor("shirt", Color::Hex(0x2F6FE0));
    o.trim = ctx.PaletteColor("shirtTrim", Color::Hex(0xFFFFFF));
    o.shorts = ctx.PaletteColor("shorts", Color::Hex(0x1D2A4D));
    o.socks = ctx.PaletteColor("socks", Color::Hex(0xF2F2F2));
    o.bumps = ctx.PaletteColor("bumps", Color::Hex(0x2E2E38));
    o.shoes = ctx.PaletteColor("shoes", Color::Hex(0x262630));
    o.build = eng::Clamp(static_cast<int>(std::lround(ctx.PaletteValue("type", 1))), 1, 3);
    const int head = eng::Clamp(static_cast<int>(std::lround(ctx.PaletteValue("head", 1))), 1, 20);
    o.hairStyle = (head - 1) % 10;
    o.beard = head > 10;
    return o;
}

/// Draws parts either as their dark outline (first pass) or as their colours (second pass), so
/// every body part gets a clean cartoon edge without offsetting polygons.
class Pen {
public:
    Pen(Painter& p, bool outline) : p_(p), outline_(outline) {}
    bool Outline() const { return outline_; }

    void Capsule(Vec2 a, float ra, Vec2 b, float rb, Color c) {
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
            p_.StrokePolyline(pts, 2 * kOutline, kInk, true);
            p_.FillPolygon(pts, kInk);
        } else {
            p_.FillPolygon(pts, c);
        }
    }
    /// Detail only painted in the colour pass.
    Painter& Detail() { return p_; }

private:
    Painter& p_;
    bool outline_;
};

struct Rig {
    Vec2 pelvis;
    float torsoAngle = 0;
    float headAngle = 0;
    Vec2 neck, head;
    Vec2 nearShoulder, farShoulder, nearElbow, farElbow, nearWrist, farWrist;
    Vec2 nearHip, farHip, nearKnee, farKnee, nearAnkle, farAnkle;
    float nearFootAngle = 0, farFootAngle = 0;
    float nearArmAngle = 0, farArmAngle = 0;  // forearm directions (absolute)

    Vec2 Torso(Vec2 local) const { return pelvis + Rot(local, torsoAngle); }
};

Rig BuildRig(const Pose& pose) {
    Rig r;
    r.pelvis = Vec2{0, kPelvisHeight} + pose.pelvis;
    r.torsoAngle = pose.torso;
    r.headAngle = pose.torso + pose.head;
    r.neck = r.Torso({2, kTorso});
    r.head = r.neck + Rot({4, kHeadRadius * 0.86f}, r.headAngle);
    r.nearShoulder = r.Torso({-1, kTorso - 10});
    r.farShoulder = r.Torso({-7, kTorso - 10});
    auto arm = [&](Vec2 shoulder, float sh, float el, Vec2& elbow, Vec2& wrist, float& fore) {
        elbow = shoulder + Hang(pose.torso + sh, kUpperArm);
        fore = pose.torso + sh + el;
        wrist = elbow + Hang(fore, kForearm);
    };
    arm(r.nearShoulder, pose.nearShoulder, pose.nearElbow, r.nearElbow, r.nearWrist, r.nearArmAngle);
    arm(r.farShoulder, pose.farShoulder, pose.farElbow, r.farElbow, r.farWrist, r.farArmAngle);
    r.nearHip = r.Torso({4, -8});
    r.farHip = r.Torso({-4, -8});
    r.nearAnkle = pose.nearFoot + Vec2{0, kAnkle};
    r.farAnkle = pose.farFoot + Vec2{0, kAnkle};
    r.nearKnee = SolveTwoBone(r.nearHip, r.nearAnkle, kThigh, kShin);
    r.farKnee = SolveTwoBone(r.farHip, r.farAnkle, kThigh, kShin);
    // A foot out of reach is pulled in along the shin so the leg never stretches apart.
    auto reach = [](Vec2 knee, Vec2 ankle) {
        const Vec2 d = ankle - knee;
        const float len = d.Length();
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

Build BuildOf(int build) {
    if (build == 2) return {1.16f, 1.14f};
    if (build == 3) return {0.9f, 0.88f};
    return {};
}

void DrawShoe(Pen& pen, Vec2 ankle, float angle, Color shoes) {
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

void DrawLeg(Pen& pen, Vec2 hip, Vec2 knee, Vec2 ankle, float footAngle, const Outfit& o, const Build& b,
             float shade) {
    const Color skin = Shade(o.skin, shade), socks = Shade(o.socks, shade), bumps = Shade(o.bumps, shade),
                shorts = Shade(o.shorts, shade);
    const float lw = b.limb;
    DrawShoe(pen, ankle, footAngle, Shade(o.shoes, shade));
    pen.Capsule(knee, 11.5f * lw, ankle, 8.5f * lw, skin);
    pen.Capsule(hip, 15.5f * lw, knee, 12 * lw, skin);
    if (!pen.Outline()) {
        Painter& p = pen.Detail();
        // Sock up the lower shin with a trim ring at the top.
        const Vec2 sockTop = knee + (ankle - knee) * 0.38f;
        p.FillCapsule(sockTop, 11.2f * lw, ankle, 9.2f * lw, socks);
        p.FillCapsule(sockTop, 11.4f * lw, knee + (ankle - knee) * 0.46f, 11.0f * lw, Shade(socks, -0.18f));
    }
    // Knee pad ("bumps") over the knee, along the shin.
    const Vec2 shin = ankle - knee;
    const float ang = std::atan2(shin.y, shin.x) * eng::kRadToDeg;
    pen.Ellipse(knee + shin * 0.06f, {15 * lw, 13.5f * lw}, bumps, ang);
    if (!pen.Outline())
        pen.Detail().FillEllipse(knee + shin * 0.02f + Rot({-3, 4}, ang), {6 * lw, 5 * lw},
                                 Shade(bumps, 0.25f), ang);
    // Shorts leg over the upper thigh.
    pen.Capsule(hip, 19.5f * lw, hip + (knee - hip) * 0.5f, 17.5f * lw, shorts);
}

void DrawArm(Pen& pen, Vec2 shoulder, Vec2 elbow, Vec2 wrist, float foreAngle, const Outfit& o,
             const Build& b, float shade) {
    const Color skin = Shade(o.skin, shade);
    const float lw = b.limb;
    pen.Capsule(elbow, 8.2f * lw, wrist, 7.0f * lw, skin);
    pen.Circle(wrist + Hang(foreAngle, 5), 10.0f * lw, skin);
    pen.Capsule(shoulder, 10.5f * lw, elbow, 8.2f * lw, skin);
    const Vec2 cuff = shoulder + (elbow - shoulder) * 0.45f;
    pen.Capsule(shoulder, 14.0f * lw, cuff, 12.0f * lw, Shade(o.shirt, shade));
    if (!pen.Outline()) {
        Painter& p = pen.Detail();
        // The trim is a band round the end of the sleeve, across the arm.
        const Vec2 along = (elbow - shoulder) / std::max(1e-3f, (elbow - shoulder).Length());
        const Vec2 across{-along.y, along.x};
        const Vec2 c0 = cuff - along * 5.0f, c1 = cuff;
        const float half = 12.0f * lw;
        const std::vector<Vec2> band{c0 - across * half, c1 - across * half, c1 + across * half,
                                     c0 + across * half};
        p.FillPolygon(band, Shade(o.trim, shade));
        p.FillCircle(wrist + Hang(foreAngle, 7) + Rot({3, 0}, foreAngle), 3.5f * lw, Shade(skin, -0.12f));
    }
}

void DrawTorso(Pen& pen, const Rig& r, const Outfit& o, const Build& b) {
    const float w = b.body;
    // Shorts around the hips, then the shirt over their waistband.
    std::vector<Vec2> shorts;
    for (const Vec2 v : {Vec2{-22 * w, -24}, Vec2{24 * w, -24}, Vec2{26 * w, 6}, Vec2{-24 * w, 6}})
        shorts.push_back(r.Torso(v));
    pen.Poly(shorts, o.shorts);
    std::vector<Vec2> shirt;
    for (const Vec2 v : {Vec2{-23 * w, -4}, Vec2{24 * w, -4}, Vec2{26 * w, 22}, Vec2{28 * w, 50},
                         Vec2{23 * w, 72}, Vec2{12, kTorso + 2}, Vec2{-10, kTorso + 2}, Vec2{-24 * w, 74},
                         Vec2{-27 * w, 50}, Vec2{-25 * w, 20}})
        shirt.push_back(r.Torso(v));
    pen.Poly(shirt, o.shirt);
    if (pen.Outline()) return;
    Painter& p = pen.Detail();
    // Shading on the back, a side stripe in the trim colour, the hem and the collar.
    std::vector<Vec2> back;
    for (const Vec2 v : {Vec2{-23 * w, -4}, Vec2{-12 * w, -4}, Vec2{-15 * w, 50}, Vec2{-12 * w, 76},
                         Vec2{-24 * w, 74}, Vec2{-27 * w, 50}, Vec2{-25 * w, 20}})
        back.push_back(r.Torso(v));
    p.FillPolygon(back, Shade(o.shirt, -0.16f));
    std::vector<Vec2> stripe;
    for (const Vec2 v : {Vec2{-3 * w, -4}, Vec2{4 * w, -4}, Vec2{5 * w, 66}, Vec2{-2 * w, 68}})
        stripe.push_back(r.Torso(v));
    p.FillPolygon(stripe, o.trim);
    std::vector<Vec2> hem;
    for (const Vec2 v : {Vec2{-23 * w, -4}, Vec2{24 * w, -4}, Vec2{24.6f * w, 3}, Vec2{-23.6f * w, 3}})
        hem.push_back(r.Torso(v));
    p.FillPolygon(hem, Shade(o.shirt, -0.28f));
    p.StrokeLine(r.Torso({-9, kTorso - 1}), r.Torso({12, kTorso - 1}), 5.5f, o.trim);
    // A soft highlight on the chest.
    p.FillSoftEllipse(r.Torso({12 * w, 48}), {12 * w, 20}, Shade(o.shirt, 0.35f).WithAlpha(0.55f),
                      Shade(o.shirt, 0.2f).WithAlpha(0));
    // Waistband of the shorts below the hem.
    std::vector<Vec2> band;
    for (const Vec2 v : {Vec2{-22 * w, -9}, Vec2{24 * w, -9}, Vec2{24 * w, -4}, Vec2{-22 * w, -4}})
        band.push_back(r.Torso(v));
    p.FillPolygon(band, Shade(o.shorts, 0.22f));
}

void DrawHairBack(Pen& pen, Vec2 h, float ang, const Outfit& o) {
    const float R = kHeadRadius;
    auto at = [&](float x, float y) { return h + Rot({x, y}, ang); };
    switch (o.hairStyle) {
        case 2:  // afro
            pen.Circle(at(-R * 0.18f, R * 0.22f), R * 1.28f, o.hair);
            break;
        case 4:  // ponytail
            pen.Capsule(at(-R * 0.85f, R * 0.35f), 13, at(-R * 1.45f, -R * 0.55f), 7, o.hair);
            break;
        case 6: {  // long hair to the shoulders
            const std::vector<Vec2> pts{at(-R * 1.08f, -R * 1.25f), at(R * 0.05f, -R * 1.15f),
                                        at(R * 0.2f, R * 0.6f), at(-R * 0.4f, R * 1.1f),
                                        at(-R * 1.1f, R * 0.5f)};
            pen.Poly(pts, o.hair);
            break;
        }
        case 9:  // bun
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
    for (int i = 0; i <= 14; ++i) {
        const float a = (front + (212.0f - front) * static_cast<float>(i) / 14.0f) * eng::kDegToRad;
        pts.push_back(h + Rot({std::cos(a) * (R + lift), std::sin(a) * (R + lift)}, ang));
    }
    for (const Vec2 v : {Vec2{-R * 0.72f, -R * 0.32f}, Vec2{-R * 0.42f, R * 0.12f},
                         Vec2{-R * 0.05f, R * 0.42f}, Vec2{R * 0.45f, R * 0.56f}, Vec2{R * 0.82f, R * 0.5f}})
        pts.push_back(h + Rot(v, ang));
    return pts;
}

void DrawHairFront(Pen& pen, Vec2 h, float ang, const Outfit& o) {
    const float R = kHeadRadius;
    auto at = [&](float x, float y) { return h + Rot({x, y}, ang); };
    switch (o.hairStyle) {
        case 0:  // short crop
        case 4:
        case 9:
            pen.Poly(HairCap(h, ang, R, 28, 4), o.hair);
            break;
        case 1: {  // spikes
            pen.Poly(HairCap(h, ang, R, 28, 4), o.hair);
            for (int i = 0; i < 5; ++i) {
                const float a = 48.0f + 30.0f * static_cast<float>(i);
                const Vec2 base0 = Rot({R * 0.95f, 0}, a - 13), base1 = Rot({R * 0.95f, 0}, a + 13);
                const Vec2 tip = Rot({R * 1.42f, 0}, a + 14);
                pen.Poly({at(base0.x, base0.y), at(tip.x, tip.y), at(base1.x, base1.y)}, o.hair);
            }
            break;
        }
        case 2: {  // afro: bumpy front edge
            for (int i = 0; i < 5; ++i) {
                const float a = 40.0f + 28.0f * static_cast<float>(i);
                const Vec2 c = Rot({R * 0.95f, 0}, a);
                pen.Circle(at(c.x, c.y), 17, o.hair);
            }
            break;
        }
        case 3: {  // mohawk
            if (!pen.Outline()) pen.Detail().FillPolygon(HairCap(h, ang, R, 30, 0.5f), Shade(o.skin, -0.14f));
            const std::vector<Vec2> ridge{at(R * 0.45f, R * 0.86f), at(R * 0.35f, R * 1.55f),
                                          at(-R * 0.2f, R * 1.5f),  at(-R * 0.8f, R * 1.05f),
                                          at(-R * 0.9f, R * 0.5f),  at(-R * 0.3f, R * 0.98f)};
            pen.Poly(ridge, o.hair);
            break;
        }
        case 5: {  // shaved with a headband
            if (!pen.Outline())
                pen.Detail().FillPolygon(HairCap(h, ang, R, 34, 0.5f), Shade(o.hair, 0.45f).WithAlpha(0.6f));
            const std::vector<Vec2> pts{at(R * 0.98f, R * 0.28f), at(R * 0.9f, R * 0.58f),
                                        at(-R * 1.0f, R * 0.42f), at(-R * 1.03f, R * 0.12f)};
            pen.Poly(pts, o.trim);
            break;
        }
        case 6:  // long: fringe over the forehead
            pen.Poly(HairCap(h, ang, R, 20, 5), o.hair);
            break;
        case 7: {  // quiff
            pen.Poly(HairCap(h, ang, R, 30, 4), o.hair);
            const std::vector<Vec2> swoop{at(R * 0.2f, R * 0.9f), at(R * 0.9f, R * 1.25f),
                                          at(R * 1.15f, R * 0.95f), at(R * 0.8f, R * 0.62f)};
            pen.Poly(swoop, o.hair);
            break;
        }
        case 8:  // curls
            for (int i = 0; i < 8; ++i) {
                const float a = 30.0f + 25.0f * static_cast<float>(i);
                const Vec2 c = Rot({R * 0.9f, 0}, a);
                pen.Circle(at(c.x, c.y), 14, o.hair);
            }
            break;
        default:
            break;
    }
}

void DrawFace(Painter& p, Vec2 h, float ang, const Outfit& o, Expression ex, bool mouthOpen, bool blink) {
    const float R = kHeadRadius;
    auto at = [&](float x, float y) { return h + Rot({x, y}, ang); };
    const Color dark = Color::Hex(0x231A20);
    // Ear, cheek and beard.
    p.FillEllipse(at(-R * 0.14f, -R * 0.06f), {9, 12}, Shade(o.skin, -0.1f), ang);
    p.FillEllipse(at(-R * 0.12f, -R * 0.06f), {4, 6.5f}, Shade(o.skin, -0.25f), ang);
    p.FillSoftCircle(at(R * 0.34f, -R * 0.3f), 12, Color::Hex(0xF07A7A, 0.35f), Color::Hex(0xF07A7A, 0));
    if (o.beard) {
        const std::vector<Vec2> beard{at(-R * 0.2f, -R * 0.35f),  at(R * 0.2f, -R * 0.55f),
                                      at(R * 0.75f, -R * 0.6f),   at(R * 0.5f, -R * 0.98f),
                                      at(-R * 0.05f, -R * 0.92f), at(-R * 0.35f, -R * 0.6f)};
        p.FillPolygon(beard, Shade(o.hair, 0.05f).WithAlpha(0.92f));
    }
    // Eye.
    const Vec2 eye = at(R * 0.5f, R * 0.1f);
    if (blink) {
        p.StrokeLine(at(R * 0.42f, R * 0.08f), at(R * 0.64f, R * 0.08f), 3.0f, dark);
    } else {
        p.FillEllipse(eye, {7.5f, 9.5f}, Color::White(), ang);
        p.FillEllipse(at(R * 0.56f, R * 0.08f), {4.4f, 6.2f}, dark, ang);
        p.FillCircle(at(R * 0.58f, R * 0.16f), 1.8f, Color::White());
    }
    // Brow: lifted when happy, slanted when sad, pressed when focused.
    const Color brow = Shade(o.hair, -0.2f);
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
    p.StrokeLine(at(R * 0.34f, R * outer), at(R * 0.7f, R * inner), 4.2f, brow);
    // Nose bump on the profile.
    p.FillCircle(at(R * 0.94f, -R * 0.08f), 6.5f, o.skin);
    p.FillCircle(at(R * 0.9f, -R * 0.12f), 2.2f, Shade(o.skin, -0.2f));
    // Mouth.
    const Vec2 mouth = at(R * 0.6f, -R * 0.48f);
    if (mouthOpen || ex == Expression::Happy) {
        p.FillEllipse(mouth, {9, mouthOpen ? 8.0f : 5.5f}, Color::Hex(0x5A1624), ang);
        p.FillEllipse(at(R * 0.6f, -R * 0.48f - (mouthOpen ? 4.0f : 2.5f)), {5.5f, 3.2f},
                      Color::Hex(0xE0606E), ang);
        p.FillEllipse(at(R * 0.6f, -R * 0.48f + (mouthOpen ? 5.0f : 3.5f)), {6.5f, 2.2f}, Color::White(),
                      ang);
    } else if (ex == Expression::Sad) {
        p.StrokeArc(at(R * 0.6f, -R * 0.6f), 8, 45 + ang, 135 + ang, 3.0f, dark);
    } else {
        p.StrokeArc(at(R * 0.58f, -R * 0.36f), 9, 225 + ang, 315 + ang, 3.0f, dark);
    }
}

void DrawHead(Pen& pen, const Rig& r, const Outfit& o, Expression ex, bool mouthOpen, bool blink) {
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
        DrawFace(p, h, ang, o, ex, mouthOpen, blink);
    }
    DrawHairFront(pen, h, ang, o);
}

void DrawFigure(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    const float k = ctx.size.y / kDesignHeight;
    p.SetTransform(ctx.LocalSpace() * eng::Affine::Translation({0.5f * ctx.size.x, 0}) *
                   eng::Affine::Scale({k, k}));

    std::string state = "Idle";
    float t = 0;
    if (ctx.object)
        if (const auto* anim = ctx.object->GetComponent<eng::Animator>()) {
            if (!anim->CurrentState().empty()) state = anim->CurrentState();
            t = anim->NormalizedTime();
        }
    const Pose pose = PoseFor(state, t);
    const Rig rig = BuildRig(pose);
    const Outfit o = ReadOutfit(ctx);
    const Build b = BuildOf(o.build);
    const Expression ex = ExpressionFor(state);
    const bool mouthOpen = ctx.param >= 0.5f;
    // A blink of a tenth of a second every few seconds, out of step between the two players.
    const double phase = std::fmod(ctx.time + (ctx.object && ctx.object->MirroredInWorld() ? 1.7 : 0.0), 3.6);
    const bool blink = phase > 3.48;

    // Back to front: far arm, far leg, torso, near leg, head, near arm. Each group gets its own
    // outline so the near limbs stand out against the body.
    auto group = [&](auto&& draw) {
        Pen outline(p, true);
        draw(outline);
        Pen fill(p, false);
        draw(fill);
    };
    group([&](Pen& pen) {
        DrawArm(pen, rig.farShoulder, rig.farElbow, rig.farWrist, rig.farArmAngle, o, b, -0.22f);
    });
    group([&](Pen& pen) {
        DrawLeg(pen, rig.farHip, rig.farKnee, rig.farAnkle, rig.farFootAngle, o, b, -0.2f);
    });
    group([&](Pen& pen) { DrawTorso(pen, rig, o, b); });
    group([&](Pen& pen) {
        DrawLeg(pen, rig.nearHip, rig.nearKnee, rig.nearAnkle, rig.nearFootAngle, o, b, 0.0f);
    });
    group([&](Pen& pen) { DrawHead(pen, rig, o, ex, mouthOpen, blink); });
    group([&](Pen& pen) {
        DrawArm(pen, rig.nearShoulder, rig.nearElbow, rig.nearWrist, rig.nearArmAngle, o, b, 0.0f);
    });
}

void DrawShadow(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.LocalSpace());
    const Vec2 c{0.5f * ctx.size.x, 0.5f * ctx.size.y};
    p.FillSoftEllipse(c, {0.5f * ctx.size.x, 0.5f * ctx.size.y}, Color::Hex(0x0A0A18, 0.42f),
                      Color::Hex(0x0A0A18, 0));
    p.FillSoftEllipse(c, {0.3f * ctx.size.x, 0.3f * ctx.size.y}, Color::Hex(0x0A0A18, 0.25f),
                      Color::Hex(0x0A0A18, 0));
}

void DrawIndicator(const ArtContext& ctx) {
    Painter& p = ctx.painter;
    p.SetTransform(ctx.IconSpace(100));
    const float bob = 7.0f * static_cast<float>(std::sin(ctx.realTime * 5.0));
    p.Translate({0, bob});
    const Color fill = Color::Hex(0xFFD23F), edge = Color::Hex(0x8A4B00);
    p.FillSoftCircle({0, 8}, 48, Color::Hex(0xFFE680, 0.35f), Color::Hex(0xFFE680, 0));
    const std::vector<Vec2> arrow{{-30, 26}, {30, 26}, {0, -30}};
    p.StrokePolyline(arrow, 9, edge, true);
    p.FillPolygon(arrow, fill);
    const std::vector<Vec2> shine{{-20, 21}, {4, 21}, {-8, 2}};
    p.FillPolygon(shine, Color::Hex(0xFFF3B0, 0.8f));
}

}  // namespace

void RegisterCharacterArt(ArtRegistry& r) {
    r.Add("Character/Figure", DrawFigure);
    r.Add("Character/Shadow", DrawShadow);
    r.Add("Character/Indicator", DrawIndicator);
}

}  // namespace sky::sdl
