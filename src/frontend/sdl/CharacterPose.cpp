/*
 * Turns an animation state name and a time into a body pose, by blending hand-set key poses along
 * a smooth curve. PoseFor looks the state up in a table built once on first use; Sample finds the
 * keys around the time, flattens their poses into arrays of floats, blends each channel and
 * rebuilds a pose. Some sequences share their end and start poses so that one can follow the
 * other. The same state names choose the facial expression and tell whether a state loops.
 * SolveTwoBone stands apart from the table and places the middle joint of a limb.
 */
#include "frontend/sdl/CharacterPose.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace sky::sdl {

using eng::Vec2;

namespace {

constexpr std::size_t kChannels = 15;
using Channels = std::array<float, kChannels>;

// Flattens a pose so that one loop can blend all channels alike. The slot order must match
// FromChannels index for index; a Pose field missing from the pair keeps its default in blended
// poses.
Channels ToChannels(const Pose& p) {
    return {p.pelvis.x,     p.pelvis.y,      p.torso,       p.head,      p.nearFoot.x,
            p.nearFoot.y,   p.nearFootAngle, p.farFoot.x,   p.farFoot.y, p.farFootAngle,
            p.nearShoulder, p.nearElbow,     p.farShoulder, p.farElbow,  0.0f};
}

Pose FromChannels(const Channels& c) {
    Pose p;
    p.pelvis = {c[0], c[1]};
    p.torso = c[2];
    p.head = c[3];
    p.nearFoot = {c[4], c[5]};
    p.nearFootAngle = c[6];
    p.farFoot = {c[7], c[8]};
    p.farFootAngle = c[9];
    p.nearShoulder = c[10];
    p.nearElbow = c[11];
    p.farShoulder = c[12];
    p.farElbow = c[13];
    return p;
}

struct Key {
    float t;
    Pose pose;
};

// The keys must not be empty, because Sample reads the first one without checking.
struct Sequence {
    std::vector<Key> keys;  // sorted by t in [0, 1]; a loop's keys lie in [0, 1)
    bool loop = false;
};

// Takes the pose by value, so edit changes a copy and the base stays as it was. Poses can thus be
// built in chains, such as strike from scissor from tilted.
Pose With(Pose p, const std::function<void(Pose&)>& edit) {
    edit(p);
    return p;
}

// --- stances every sequence starts from --------------------------------------------------------

Pose Stance() {
    Pose p;
    p.torso = -4;
    return p;
}

Pose ReadyCrouch(float depth) {
    return With(Stance(), [&](Pose& p) {
        // Only the pelvis sinks; the feet stay at y = 0, so a deeper crouch shortens the distance
        // from hip to foot. A depth of 5 gives pelvis -5 and torso -8 - 1.5 = -9.5.
        p.pelvis.y = -depth;
        p.torso = -8 - depth * 0.3f;
        p.nearFoot = {20, 0};
        p.farFoot = {-20, 0};
    });
}

Pose ServeHold() {
    return With(Stance(), [](Pose& p) {
        p.nearFoot = {24, 0};
        p.farFoot = {-22, 0};
        p.nearShoulder = 72;
        p.nearElbow = 38;
        p.farShoulder = 64;
        p.farElbow = 44;
        p.head = -6;
    });
}

// The mid-air pose that JumpHead ends on and HeadKick starts from; edits here move both, which
// keeps the join between them smooth.
Pose Airborne() {
    return With(Stance(), [](Pose& p) {
        p.pelvis.y = 4;
        p.nearFoot = {8, 26};
        p.nearFootAngle = -35;
        p.farFoot = {-22, 20};
        p.farFootAngle = -40;
        p.nearShoulder = 40;
        p.farShoulder = 20;
    });
}

// Touchdown with both feet at y = 0. Larger depths sink and lean further, and takeOff also builds
// its crouch on Landing(24), with torso -10 - 6 = -16.
Pose Landing(float depth) {
    return With(Stance(), [&](Pose& p) {
        p.pelvis.y = -depth;
        p.torso = -10 - depth * 0.25f;
        p.nearFoot = {22, 0};
        p.farFoot = {-22, 0};
        p.nearShoulder = 35;
        p.nearElbow = 30;
        p.farShoulder = 25;
        p.farElbow = 30;
    });
}

// --- the sequences -----------------------------------------------------------------------------

Sequence Walk() {
    // The later two keys repeat the first two with near and far foot swapped and the arm sign
    // reversed, so they must be changed in pairs or the walk limps. The near arm is back (-38)
    // when the near foot is forward (52).
    auto key = [](float nearX, float nearY, float nearA, float farX, float farY, float farA, float bob,
                  float arm) {
        return With(Stance(), [=](Pose& p) {
            p.torso = -11;
            p.pelvis.y = bob;
            p.nearFoot = {nearX, nearY};
            p.nearFootAngle = nearA;
            p.farFoot = {farX, farY};
            p.farFootAngle = farA;
            p.nearShoulder = arm;
            p.nearElbow = 35;
            p.farShoulder = -arm;
            p.farElbow = 35;
        });
    };
    // A running stride: the planted foot sweeps back under the body while the other swings
    // through with its knee up.
    return {{{0.00f, key(52, 0, 14, -46, 10, -28, -7, -38)},
             {0.25f, key(2, 0, 0, 10, 34, 6, 2, 0)},
             {0.50f, key(-46, 10, -28, 52, 0, 14, -7, 38)},
             {0.75f, key(10, 34, 6, 2, 0, 0, 2, 0)}},
            true};
}

// The transparent std::less<> lets callers search with a string_view without building a
// std::string. Keys have to be written in rising t order, since Sample walks them in sequence and
// nothing sorts them.
std::map<std::string, Sequence, std::less<>> BuildSequences() {
    std::map<std::string, Sequence, std::less<>> s;

    // A loop of two keys eases in and out by itself: each key has the other as neighbour on both
    // sides, so the curve's slope is zero at both. In ServeIdle nearShoulder goes from 72 to 68,
    // passing 71.4 at t = 0.125 and 70 at t = 0.25.
    s["Idle"] = {{{0.0f, ReadyCrouch(2)},
                  {0.5f, With(ReadyCrouch(5),
                              [](Pose& p) {
                                  p.nearShoulder = 15;
                                  p.farShoulder = -5;
                                  p.head = -2;
                              })}},
                 true};

    s["Waiting"] = {{{0.0f, With(Stance(),
                                 [](Pose& p) {
                                     p.pelvis.x = -3;
                                     p.torso = -1;
                                     p.nearShoulder = 4;
                                     p.nearElbow = 12;
                                     p.farShoulder = -4;
                                     p.farElbow = 12;
                                 })},
                     {0.5f, With(Stance(),
                                 [](Pose& p) {
                                     p.pelvis = {3, -2};
                                     p.torso = -3;
                                     p.head = 4;
                                     p.nearShoulder = 8;
                                     p.nearElbow = 16;
                                     p.farShoulder = -8;
                                     p.farElbow = 14;
                                 })}},
                    true};

    s["MoveForward"] = Walk();

    s["ServeIdle"] = {{{0.0f, ServeHold()},
                       {0.5f, With(ServeHold(),
                                   [](Pose& p) {
                                       p.pelvis.y = -3;
                                       p.nearShoulder = 68;
                                       p.farShoulder = 60;
                                   })}},
                      true};

    // Shared by Throw and by both serves, so the raised arms match in each.
    const Pose tossUp = With(ServeHold(), [](Pose& p) {
        p.pelvis.y = 3;
        p.torso = 2;
        p.head = 16;
        p.nearShoulder = 146;
        p.nearElbow = 12;
        p.farShoulder = 136;
        p.farElbow = 16;
        p.nearFoot = {22, 4};
        p.nearFootAngle = -10;
    });
    s["Throw"] = {{{0.0f, ServeHold()},
                   {0.25f, With(ServeHold(),
                                [](Pose& p) {
                                    p.pelvis.y = -9;
                                    p.nearShoulder = 50;
                                    p.farShoulder = 44;
                                })},
                   {0.5f, tossUp},
                   {0.8f, With(tossUp, [](Pose& p) { p.head = 20; })},
                   {1.0f, With(Stance(), [](Pose& p) { p.head = 14; })}},
                  false};

    // height is how high the near foot strikes and lean how far the torso tips back. The
    // follow-through is built from the strike: for Serve the foot rises from 210 to 228 and the
    // torso goes from 26 to 32.
    auto serve = [&](float height, float lean) {
        const Pose windUp = With(Stance(), [&](Pose& p) {
            p.head = 14;
            p.torso = 6;
            p.pelvis.y = -8;
            p.nearFoot = {-42, 30};
            p.nearFootAngle = -25;
            p.farFoot = {-6, 0};
            p.nearShoulder = -30;
            p.farShoulder = 60;
            p.farElbow = 20;
        });
        const Pose strike = With(Stance(), [&](Pose& p) {
            p.head = 10;
            p.torso = lean;
            p.pelvis = {-6, 18};
            p.nearFoot = {86, height};
            p.nearFootAngle = 35;
            p.farFoot = {-18, 10};
            p.farFootAngle = -30;
            p.nearShoulder = -40;
            p.nearElbow = 20;
            p.farShoulder = 80;
            p.farElbow = 10;
        });
        // The toss comes first; the strike lands in the contact window, about two thirds in.
        return Sequence{{{0.0f, ServeHold()},
                         {0.1f, tossUp},
                         {0.3f, With(tossUp,
                                     [](Pose& p) {
                                         p.head = 20;
                                         p.nearShoulder = 120;
                                         p.farShoulder = 110;
                                     })},
                         {0.5f, windUp},
                         {0.68f, strike},
                         {0.8f, With(strike,
                                     [&](Pose& p) {
                                         p.nearFoot = {52, height + 18};
                                         p.torso = lean + 6;
                                         p.nearFootAngle = 50;
                                     })},
                         {0.9f, Landing(14)},
                         {1.0f, Stance()}},
                        false};
    };
    s["Serve"] = serve(210, 26);
    s["LightServe"] = serve(170, 16);

    // power scales the size of the swing, not its timing. At 1 the near foot goes from (-58, 48)
    // to (76, 42) at the strike and up to (74, 120); at 0.35 the strike is at (66.9, 35.5). The
    // arms swing against the leg, changing sides between wind-up and strike.
    auto kick = [&](float power) {
        const Pose windUp = With(Stance(), [&](Pose& p) {
            p.torso = 4 + 6 * power;
            p.pelvis.y = -6;
            p.nearFoot = {-24 - 34 * power, 18 + 30 * power};
            p.nearFootAngle = -30;
            p.farFoot = {4, 0};
            p.nearShoulder = -25 - 15 * power;
            p.farShoulder = 40 + 20 * power;
            p.farElbow = 30;
        });
        const Pose strike = With(Stance(), [&](Pose& p) {
            p.torso = -4;
            p.head = -4;
            p.pelvis = {6, -2};
            p.nearFoot = {62 + 14 * power, 32 + 10 * power};
            p.nearFootAngle = 15;
            p.farFoot = {0, 0};
            p.nearShoulder = 40 + 15 * power;
            p.farShoulder = -35 - 10 * power;
        });
        const Pose follow = With(strike, [&](Pose& p) {
            p.torso = 6 + 6 * power;
            p.nearFoot = {56 + 18 * power, 60 + 60 * power};
            p.nearFootAngle = 30 + 10 * power;
            p.head = 4;
        });
        return Sequence{{{0.0f, Stance()},
                         {0.22f, windUp},
                         {0.42f, strike},
                         {0.6f, follow},
                         {0.8f, With(Stance(),
                                     [](Pose& p) {
                                         p.nearFoot = {30, 8};
                                     })},
                         {1.0f, Stance()}},
                        false};
    };
    s["Kick"] = kick(1.0f);
    s["LightKick"] = kick(0.35f);

    s["KickLanding"] = {{{0.0f, Landing(16)}, {0.4f, Landing(7)}, {1.0f, Stance()}}, false};
    s["LightKickLanding"] = {{{0.0f, Landing(9)}, {0.4f, Landing(4)}, {1.0f, Stance()}}, false};

    // Gives the crouch and the stretch that the three jumps have in common. armsUp is the near
    // shoulder's angle at the stretch, with the far one 12 less, so JumpBlock's 150 gives 138; the
    // crouch swings the arms back and is the same for each jump.
    auto takeOff = [&](float armsUp) {
        const Pose crouch = With(Landing(24), [](Pose& p) {
            p.nearShoulder = -40;
            p.farShoulder = -50;
            p.nearElbow = 20;
            p.farElbow = 20;
        });
        const Pose extend = With(Stance(), [&](Pose& p) {
            p.pelvis.y = 6;
            p.torso = -2;
            p.head = 8;
            p.nearFoot = {10, 10};
            p.nearFootAngle = -45;
            p.farFoot = {-10, 4};
            p.farFootAngle = -45;
            p.nearShoulder = armsUp;
            p.farShoulder = armsUp - 12;
            p.nearElbow = 14;
            p.farElbow = 14;
        });
        return std::pair{crouch, extend};
    };

    {
        auto [crouch, extend] = takeOff(120);
        s["JumpHead"] = {{{0.0f, Stance()}, {0.35f, crouch}, {0.7f, extend}, {1.0f, Airborne()}}, false};
    }
    {
        const Pose cock = With(Airborne(), [](Pose& p) {
            p.torso = 14;
            p.head = 18;
            p.nearShoulder = -35;
            p.farShoulder = -45;
            p.nearFoot = {-26, 42};
            p.farFoot = {-36, 30};
        });
        const Pose nod = With(Airborne(), [](Pose& p) {
            p.torso = -22;
            p.head = -26;
            p.nearShoulder = 45;
            p.farShoulder = 30;
            p.nearFoot = {-4, 30};
            p.farFoot = {-28, 22};
        });
        s["HeadKick"] = {{{0.0f, Airborne()},
                          {0.3f, cock},
                          {0.5f, nod},
                          {0.75f, With(nod,
                                       [](Pose& p) {
                                           p.torso = -10;
                                           p.head = -8;
                                       })},
                          {1.0f, With(Airborne(),
                                      [](Pose& p) {
                                          p.nearFoot = {6, 14};
                                          p.farFoot = {-10, 10};
                                      })}},
                         false};
    }
    s["HeadKickLanding"] = {{{0.0f, Landing(24)}, {0.5f, Landing(10)}, {1.0f, Stance()}}, false};

    {
        auto [crouch, extend] = takeOff(100);
        const Pose launch = With(extend, [](Pose& p) {
            p.torso = 26;
            p.head = 12;
            p.farFoot = {34, 118};
            p.farFootAngle = 30;
            p.nearFoot = {0, 20};
        });
        // JumpBicycleKick ends on this pose and BicycleKick begins with it, so the two states meet
        // without a visible step.
        const Pose tilted = With(launch, [](Pose& p) {
            p.torso = 46;
            p.pelvis.y = 16;
            p.farFoot = {42, 170};
            p.nearFoot = {-12, 40};
        });
        s["JumpBicycleKick"] = {{{0.0f, Stance()}, {0.35f, crouch}, {0.7f, launch}, {1.0f, tilted}}, false};

        // The legs change over: the far foot drops from 170 to 70 while the near one climbs from
        // 40 to 270, and the strike then takes it to 300 with the torso almost flat at 88.
        const Pose scissor = With(tilted, [](Pose& p) {
            p.torso = 76;
            p.head = 14;
            p.pelvis = {0, 34};
            p.farFoot = {-30, 70};
            p.farFootAngle = -20;
            p.nearFoot = {24, 270};
            p.nearFootAngle = 60;
            p.nearShoulder = 110;
            p.nearElbow = 10;
            p.farShoulder = 140;
            p.farElbow = 10;
        });
        const Pose strike = With(scissor, [](Pose& p) {
            p.torso = 88;
            p.head = 22;
            p.nearFoot = {-22, 300};
            p.nearFootAngle = 100;
        });
        s["BicycleKick"] = {{{0.0f, tilted},
                             {0.35f, scissor},
                             {0.55f, strike},
                             {0.8f, With(strike,
                                         [](Pose& p) {
                                             p.torso = 72;
                                             p.nearFoot = {-56, 226};
                                             p.farFoot = {-18, 60};
                                         })},
                             {1.0f, With(tilted,
                                         [](Pose& p) {
                                             p.torso = 54;
                                             p.nearFoot = {0, 60};
                                             p.farFoot = {-14, 30};
                                         })}},
                            false};
        // Begins with the torso still back at 44, close to the 54 BicycleKick ends on, overriding
        // the forward lean of Landing. The depth grows from 10 to 20 before Stance, so the body
        // sinks after touching down.
        s["BicycleKickLanding"] = {{{0.0f, With(Landing(10),
                                                [](Pose& p) {
                                                    p.torso = 44;
                                                    p.nearShoulder = -30;
                                                    p.farShoulder = -40;
                                                })},
                                    {0.4f, With(Landing(20), [](Pose& p) { p.torso = 6; })},
                                    {1.0f, Stance()}},
                                   false};
    }

    // The end of JumpBlock and both the start and end of Block, so the hang can follow the jump
    // without a step.
    const Pose block = With(Stance(), [](Pose& p) {
        p.pelvis.y = 6;
        p.torso = -8;
        p.head = 10;
        p.nearFoot = {10, 10};
        p.nearFootAngle = -45;
        p.farFoot = {-12, 8};
        p.farFootAngle = -45;
        // Reaching up and over towards the net, hands ahead of the face.
        p.nearShoulder = 142;
        p.nearElbow = 14;
        p.farShoulder = 134;
        p.farElbow = 16;
    });
    {
        auto [crouch, extend] = takeOff(150);
        s["JumpBlock"] = {{{0.0f, Stance()}, {0.4f, crouch}, {0.75f, extend}, {1.0f, block}}, false};
    }
    s["Block"] = {{{0.0f, block},
                   {0.5f, With(block,
                               [](Pose& p) {
                                   p.nearShoulder = 150;
                                   p.farShoulder = 142;
                                   p.nearFoot = {14, 12};
                               })},
                   {1.0f, block}},
                  false};
    s["BlockLanding"] = {{{0.0f, With(Landing(22),
                                      [](Pose& p) {
                                          p.nearShoulder = 120;
                                          p.farShoulder = 110;
                                          p.nearElbow = 20;
                                      })},
                          {0.5f, With(Landing(8), [](Pose& p) { p.nearShoulder = 40; })},
                          {1.0f, Stance()}},
                         false};

    // hop is the pelvis height. Above zero the feet rise by the same amount and tilt; below zero
    // they stay on the ground, so the -10 that follows the leap of 28 becomes a knee bend.
    auto cheer = [](float hop, float arms) {
        return With(Stance(), [=](Pose& p) {
            p.pelvis.y = hop;
            p.torso = 2;
            p.head = 14;
            p.nearFoot = {16, std::max(0.0f, hop)};
            p.farFoot = {-16, std::max(0.0f, hop)};
            p.nearFootAngle = hop > 0 ? -25.0f : 0.0f;
            p.farFootAngle = hop > 0 ? -25.0f : 0.0f;
            // Arms up in a V: the near one forwards, the far one back.
            p.nearShoulder = arms;
            p.nearElbow = -10;
            p.farShoulder = -arms + 6;
            p.farElbow = 12;
        });
    };
    s["Win"] = {
        {{0.0f, cheer(0, 128)}, {0.25f, cheer(28, 146)}, {0.5f, cheer(-10, 120)}, {0.75f, cheer(0, 138)}},
        true};

    auto slump = [](float depth) {
        return With(Stance(), [=](Pose& p) {
            p.pelvis.y = -6 - depth;
            p.torso = -18 - depth;
            p.head = -30 - depth;
            p.nearFoot = {12, 0};
            p.farFoot = {-10, 0};
            p.nearShoulder = 6;
            p.nearElbow = 6;
            p.farShoulder = -2;
            p.farElbow = 6;
        });
    };
    s["Lose"] = {{{0.0f, slump(0)}, {0.5f, slump(3)}}, true};
    return s;
}

const std::map<std::string, Sequence, std::less<>>& Sequences() {
    static const auto sequences = BuildSequences();
    return sequences;
}

// Uniform Catmull-Rom: gives p1 at u = 0 and p2 at u = 1, while p0 and p3 only shape the slopes
// there. For 0, 0, 10, 10 at u = 0.5 it gives 0.5 * (5 + 7.5 - 2.5) = 5. Results can pass a little
// beyond p1 and p2, so limits kept by the keys do not bind the frames between them.
float CatmullRom(float p0, float p1, float p2, float p3, float u) {
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * ((2 * p1) + (-p0 + p2) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u2 +
                   (-p0 + 3 * p1 - 3 * p2 + p3) * u3);
}

// The curve meets a key's pose at that key's own time, with the keys one further out shaping the
// path. In Walk at 0.9 the segment runs from the key at 0.75 round to the first one at 1.0, so u =
// 0.15 / 0.25 = 0.6.
Pose Sample(const Sequence& seq, float t) {
    const auto& k = seq.keys;
    const std::size_t n = k.size();
    if (n == 1) return k[0].pose;
    if (seq.loop) {
        t -= std::floor(t);
        if (t < k[0].t) t += 1.0f;  // the wrap segment from the last key round to the first
    } else {
        t = eng::Clamp(t, 0.0f, 1.0f);
    }

    // The segment [i, i+1] holding t; a loop's last segment runs from its last key back to the first.
    std::size_t i = 0;
    while (i + 1 < n && k[i + 1].t <= t) ++i;
    float t0 = k[i].t, t1;
    std::size_t j;
    if (i + 1 < n) {
        j = i + 1;
        t1 = k[j].t;
    } else if (seq.loop) {
        j = 0;
        t1 = 1.0f + k[0].t;
    } else {
        // A one-shot at or past its last key holds that pose; there is no next key to blend
        // towards.
        return k[n - 1].pose;
    }
    // The lower clamp matters when t lies before the first key of a one-shot, which then shows
    // that first pose; the test guards against a zero-length segment.
    const float u = t1 > t0 ? eng::Clamp((t - t0) / (t1 - t0), 0.0f, 1.0f) : 0.0f;

    auto at = [&](std::ptrdiff_t idx) -> const Pose& {
        const auto sn = static_cast<std::ptrdiff_t>(n);
        // Neighbours past either end wrap round in a loop and repeat the end key otherwise. Since
        // % keeps the sign in C++, sn is added: with four keys -1 becomes 3.
        if (seq.loop)
            idx = ((idx % sn) + sn) % sn;
        else
            idx = std::clamp<std::ptrdiff_t>(idx, 0, sn - 1);
        return k[static_cast<std::size_t>(idx)].pose;
    };
    const auto si = static_cast<std::ptrdiff_t>(i);
    const Channels c0 = ToChannels(at(si - 1)), c1 = ToChannels(k[i].pose), c2 = ToChannels(k[j].pose),
                   c3 = ToChannels(at(si + 2));
    Channels out{};
    for (std::size_t c = 0; c < kChannels; ++c) out[c] = CatmullRom(c0[c], c1[c], c2[c], c3[c], u);
    return FromChannels(out);
}

}  // namespace

Pose PoseFor(std::string_view state, float t) {
    // In a loop, infinity or NaN would come out of the floor step as NaN and spoil the blended
    // pose.
    if (!std::isfinite(t)) t = 0;
    const auto& seqs = Sequences();
    // MoveBack has no entry of its own, so it is handled before the lookup. t = 0.25 samples 0.75,
    // t = 0 samples 1.0, which the loop wraps to 0, and torso ends at -11 + 10 = -1. The find is
    // used without a check, so MoveForward must stay in the table.
    if (state == "MoveBack") {
        // Walking backwards is the forward cycle played in reverse, leaning back a little.
        Pose p = Sample(seqs.find("MoveForward")->second, 1.0f - (t - std::floor(t)));
        p.torso += 10;
        return p;
    }
    auto it = seqs.find(state);
    // An unknown state shows Idle instead of failing, so Idle must stay in the table.
    if (it == seqs.end()) it = seqs.find("Idle");
    return Sample(it->second, t);
}

Expression ExpressionFor(std::string_view state) {
    if (state == "Win") return Expression::Happy;
    if (state == "Lose") return Expression::Sad;
    static const std::vector<std::string_view> focused{"Serve",    "LightServe",      "Kick",  "LightKick",
                                                       "HeadKick", "BicycleKick",     "Block", "JumpBlock",
                                                       "JumpHead", "JumpBicycleKick", "Throw"};
    for (auto s : focused)
        if (s == state) return Expression::Focused;
    return Expression::Neutral;
}

// MoveBack borrows MoveForward's loop and is absent from the table, so it is answered by hand. An
// unknown name gives false, without PoseFor's fallback to Idle.
bool IsLoopingState(std::string_view state) {
    if (state == "MoveBack") return true;
    const auto& seqs = Sequences();
    auto it = seqs.find(state);
    return it != seqs.end() && it->second.loop;
}

// Kept by hand: the names in BuildSequences plus MoveBack. A sequence added there has to be added
// here as well to be listed.
const std::vector<std::string_view>& PosedStates() {
    static const std::vector<std::string_view> states{"Idle",
                                                      "Waiting",
                                                      "MoveForward",
                                                      "MoveBack",
                                                      "ServeIdle",
                                                      "Throw",
                                                      "Serve",
                                                      "LightServe",
                                                      "Kick",
                                                      "LightKick",
                                                      "KickLanding",
                                                      "LightKickLanding",
                                                      "JumpHead",
                                                      "HeadKick",
                                                      "HeadKickLanding",
                                                      "JumpBicycleKick",
                                                      "BicycleKick",
                                                      "BicycleKickLanding",
                                                      "JumpBlock",
                                                      "Block",
                                                      "BlockLanding",
                                                      "Win",
                                                      "Lose"};
    return states;
}

// Returns the joint between the two bones, found by the law of cosines. With both bones 50, root
// (0, 0) and target (0, -60), cosA is 3600 / 6000 = 0.6 and the sine 0.8, so the joint lands at
// (40, -30), 50 from either end. A limb hanging down thus bends towards +x. Both lengths must be
// above zero.
Vec2 SolveTwoBone(Vec2 root, Vec2 target, float upper, float lower) {
    Vec2 d = target - root;
    float dist = d.Length();
    // The reach is kept a hair inside its limits so that the triangle does not go flat and dist
    // stays above zero even for equal bones. A target too far away gives an almost straight limb
    // pointing at it.
    const float minReach = std::fabs(upper - lower) + 1e-3f;
    const float maxReach = upper + lower - 1e-3f;
    if (dist < 1e-4f) {
        // Root and target coincide, so there is no direction to normalise; straight down is taken
        // instead.
        d = {0, -1};
        dist = minReach;
    }
    const Vec2 dir = d / d.Length();
    dist = eng::Clamp(dist, minReach, maxReach);
    const float cosA =
        eng::Clamp((upper * upper + dist * dist - lower * lower) / (2 * upper * dist), -1.0f, 1.0f);
    const float a = std::acos(cosA);
    const float ca = std::cos(a), sa = std::sin(a);
    // Rotate the root->target direction counter-clockwise by the hip angle.
    const Vec2 bent{dir.x * ca - dir.y * sa, dir.x * sa + dir.y * ca};
    return root + bent * upper;
}

}  // namespace sky::sdl
