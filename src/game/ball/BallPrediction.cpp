#include "game/ball/BallPrediction.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "game/ball/BallPhysics.h"
#include "game/core/SortingLayers.h"
#include "game/court/Court.h"
#include "game/court/ResolutionManager.h"
#include "platform/core/Affine.h"
#include "platform/core/Engine.h"
#include "platform/loop/GameTime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace sky {
namespace {

/// A point this close to the ground (court units) on the way down ends the filtered flight.
constexpr float FILTER_HEIGHT_ABOVE_GROUND = 80.0f;

constexpr const char* DOT_PICTURE = "Ball/TrajectoryDot";
constexpr float DOT_SIZE = 16.0f;
constexpr int DOT_EVERY = 3;
}  // namespace

// --- prediction ------------------------------------------------------------------------------------

/// Steps the prediction's ball copy through its world, one fixed step at a time, and gives the
/// motion a plain world step would give: the same bits, but for rare rolls into a corner that may
/// end a ten-thousandth of a court unit apart.
///
/// A world step costs about a microsecond even for a single ball, and a prediction takes 500.
/// Most of them need no world at all:
/// - Free: in the open air, away from every solid copy, a step is just the solver's integration;
///   it is done here with Box2D's own operations in Box2D's order, so the bits are the same.
/// - Steady: rolling or lying on the ground, the ball settles into a state the solver maps onto
///   itself (the same velocity, spin, height and contact impulses, step after step). On the level
///   ground none of that depends on where along the ground the ball is, so from then on only x
///   and the angle move.
/// - Still: at rest against the ground and the net or a wall, the whole state repeats itself;
///   from then on nothing moves.
/// Everywhere else the world steps: near a solid, while the state still changes, and in the
/// corners (near two solid shapes at once: the ground and the net or a wall, the net's post and
/// its cap), where the solver takes two contacts in the order the world made them, and that
/// order must be the world's own.
///
/// Going back to the world hands it the motion exactly. A free flight starts without touching
/// contacts and drops the untouched ones the ball still has; a stepped world drops them too once
/// the ball's bounding box parts from theirs, and makes them anew on the way back.
class BallPredictionManager::CopyFlight {
public:
    CopyFlight(b2World& world, b2Body& ball, const std::vector<Solid>& solids, const b2Fixture* ground,
               int velocityIterations, int positionIterations)
        : world_(world),
          ball_(ball),
          solids_(solids),
          ground_(ground),
          velocityIterations_(velocityIterations),
          positionIterations_(positionIterations),
          gravity_(world.GetGravity()),
          gravityScale_(ball.GetGravityScale()),
          mass_(ball.GetMass()),
          invMass_(1.0f / ball.GetMass()),  // as Box2D computes it
          linearDamping_(ball.GetLinearDamping()),
          angularDamping_(ball.GetAngularDamping()),
          radius_(ball.GetFixtureList()->GetShape()->m_radius) {
        ReadBody();
        touching_ = CountTouching();
    }

    void Step(float h) {
        if (mode_ == Mode::Free && TryFree(h)) return;
        if (mode_ == Mode::Steady && TrySteady(h)) return;
        if (mode_ == Mode::Still) return;  // nothing will ever move it again
        if (mode_ != Mode::World) HandBack();
        if (touching_ == 0 && TryFree(h)) {
            mode_ = Mode::Free;
            if (ball_.GetContactList()) {
                ball_.SetEnabled(false);  // destroys its contacts
                ball_.SetEnabled(true);
            }
            return;
        }
        if (still_) {
            mode_ = Mode::Still;
            return;
        }
        if (settled_ && TrySteady(h)) {
            mode_ = Mode::Steady;
            return;
        }
        world_.Step(h, velocityIterations_, positionIterations_);
        ReadBody();
        touching_ = CountTouching();
        Settle();
    }

    b2Vec2 Position() const { return m_.c; }
    b2Vec2 Velocity() const { return m_.v; }
    float Angle() const { return m_.a; }
    float Spin() const { return m_.w; }
    /// Flying free: the body has no contacts, and the next step starts as a new flight's would.
    bool Free() const { return mode_ == Mode::Free; }

private:
    enum class Mode { World, Free, Steady, Still };

    struct Motion {
        b2Vec2 c;
        float a;
        b2Vec2 v;
        float w;
    };

    /// What the ball's contacts look like after a world step, to compare with the step before.
    struct Snapshot {
        Motion m{};
        int count = 0;  // touching solid contacts, at most two recorded
        const b2Contact* contacts[2] = {nullptr, nullptr};
        float normalImpulses[2] = {0.0f, 0.0f};
        bool groundOnly = false;  // one touching contact with one point, on the ground

        bool SameContacts(const Snapshot& o) const {
            if (count != o.count || count > 2) return false;
            for (int i = 0; i < count; ++i)
                if (contacts[i] != o.contacts[i] || normalImpulses[i] != o.normalImpulses[i]) return false;
            return true;
        }
        /// Rolling (or lying) on the ground in the same way as the step before, wherever along it.
        bool Rolls(const Snapshot& o) const {
            return groundOnly && o.groundOnly && SameContacts(o) && m.v.x == o.m.v.x && m.v.y == o.m.v.y &&
                   m.w == o.m.w && m.c.y == o.m.c.y;
        }
        /// At rest against whatever holds it, exactly as the step before.
        bool Still(const Snapshot& o) const {
            return count > 0 && SameContacts(o) && m.c.x == o.m.c.x && m.c.y == o.m.c.y && m.a == o.m.a &&
                   m.v.x == o.m.v.x && m.v.y == o.m.v.y && m.w == o.m.w;
        }
    };

    void ReadBody() {
        m_ = {ball_.GetPosition(), ball_.GetAngle(), ball_.GetLinearVelocity(), ball_.GetAngularVelocity()};
    }

    void HandBack() {
        ball_.SetTransform(m_.c, m_.a);
        ball_.SetLinearVelocity(m_.v);
        ball_.SetAngularVelocity(m_.w);
        mode_ = Mode::World;
        room_ = 0.0f;
    }

    /// Solid contacts that touched at their last update.
    int CountTouching() const {
        int n = 0;
        for (const b2ContactEdge* e = ball_.GetContactList(); e; e = e->next) {
            const b2Contact* c = e->contact;
            n += c->IsTouching() && !c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor();
        }
        return n;
    }

    /// Whether the ball, moving from its centre by `travel`, stays clear of every solid copy but
    /// `except` (and, for a free flight, out of the corners). The room left over is kept, so the
    /// following steps only measure again once they have used it up.
    bool Clear(float travel, const b2Fixture* except, bool avoidCorners) {
        if (room_ > travel) {
            room_ -= travel;
            return true;
        }
        // The nearest two shapes: each makes its own contact.
        float nearest = std::numeric_limits<float>::max(), second = nearest;
        for (const Solid& s : solids_) {
            if (s.fixture == except) continue;
            const float dx = std::max({s.bounds.Left() - m_.c.x, 0.0f, m_.c.x - s.bounds.Right()});
            const float dy = std::max({s.bounds.Bottom() - m_.c.y, 0.0f, m_.c.y - s.bounds.Top()});
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < nearest) {
                second = nearest;
                nearest = d;
            } else {
                second = std::min(second, d);
            }
        }
        room_ = nearest - radius_ - CLEARANCE;
        if (avoidCorners) room_ = std::min(room_, second - CORNER_DISTANCE);
        if (room_ > travel) {
            room_ -= travel;
            return true;
        }
        room_ = 0.0f;
        return false;
    }

    /// The island solver's step for a body that touches nothing: the same operations in the
    /// same order (force and torque are zero between steps).
    bool TryFree(float h) {
        Motion next = m_;
        const b2Vec2 force(0.0f, 0.0f);
        next.v += h * invMass_ * (gravityScale_ * mass_ * gravity_ + force);
        next.w += 0.0f;
        next.v *= 1.0f / (1.0f + h * linearDamping_);
        next.w *= 1.0f / (1.0f + h * angularDamping_);
        const b2Vec2 translation = h * next.v;
        if (b2Dot(translation, translation) > b2_maxTranslationSquared) return false;
        const float rotation = h * next.w;
        if (rotation * rotation > b2_maxRotationSquared) return false;
        if (!Clear(translation.Length(), nullptr, true)) return false;
        next.c += h * next.v;
        next.a += h * next.w;
        m_ = next;
        return true;
    }

    /// A settled ball on the ground: velocity, spin and height stay; the centre moves along the
    /// ground by the integrated travel (the position solver only pushes straight up) and the
    /// angle turns.
    bool TrySteady(float h) {
        const b2Vec2 translation = h * m_.v;
        if (b2Dot(translation, translation) > b2_maxTranslationSquared) return false;
        const float rotation = h * m_.w;
        if (rotation * rotation > b2_maxRotationSquared) return false;
        if (!Clear(translation.Length(), ground_, false)) return false;
        m_.c.x += translation.x;
        m_.a += rotation;
        return true;
    }

    /// After a world step: has the ball settled, into a steady roll or at rest?
    void Settle() {
        Snapshot now;
        now.m = m_;
        bool onePointOnGround = false;
        for (const b2ContactEdge* e = ball_.GetContactList(); e; e = e->next) {
            const b2Contact* c = e->contact;
            if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor() || !c->IsTouching()) continue;
            if (now.count < 2) {
                now.contacts[now.count] = c;
                now.normalImpulses[now.count] = c->GetManifold()->points[0].normalImpulse;
            }
            ++now.count;
            onePointOnGround = (c->GetFixtureA() == ground_ || c->GetFixtureB() == ground_) &&
                               c->GetManifold()->pointCount == 1;
        }
        now.groundOnly = now.count == 1 && onePointOnGround;
        // The friction impulse that warm-starts the next step is left out: in a steady roll it
        // flickers in its last digits without ever moving the ball.
        still_ = now.Still(last_);
        settled_ = !still_ && now.Rolls(last_);
        last_ = now;
    }

    /// Room (world units) beyond the ball's radius and its travel in the step that the ball must
    /// keep from every solid copy's bounds (which include Box2D's skin around polygons) for a
    /// step to skip the world. Box2D only touches or collides inside the skin.
    static constexpr float CLEARANCE = 0.02f;
    /// Within this distance (world units) of two solid shapes the world steps.
    static constexpr float CORNER_DISTANCE = 1.5f;

    b2World& world_;
    b2Body& ball_;
    const std::vector<Solid>& solids_;
    const b2Fixture* ground_;
    int velocityIterations_, positionIterations_;
    b2Vec2 gravity_;
    float gravityScale_, mass_, invMass_, linearDamping_, angularDamping_, radius_;

    Motion m_{};
    Mode mode_ = Mode::World;
    int touching_ = 0;
    Snapshot last_;
    bool settled_ = false;
    bool still_ = false;
    float room_ = 0.0f;  // distance the ball may still travel before Clear measures again
};

BallPredictionManager::BallPredictionManager(eng::SceneObject& owner) : eng::Component(owner) {
    // Room for the longest flight in every kept and working list now, while the scene is set up:
    // the first questions come in a rally.
    constexpr auto longest = static_cast<std::size_t>(ITERATION_COUNT + FOLLOW_ON_STEPS);
    for (KeptFlight& k : kept_) {
        k.points.reserve(longest);
        k.states.reserve(longest);
    }
    flight_.reserve(longest);
    byHeight_.reserve(longest);
}

BallPredictionManager::~BallPredictionManager() {
    // While the engine shuts down its scene manager has already let the extra scenes go.
    if (scene_ && eng::Engine::Exists()) eng::Engine::Instance().Scenes().DestroyScene(*scene_);
}

void BallPredictionManager::Start() {
    EnsureSetUp();
}

bool BallPredictionManager::EnsureSetUp() {
    if (!scene_) SetUp();
    return scene_ != nullptr;
}

void BallPredictionManager::SetUp() {
    eng::Scene& scene = eng::Engine::Instance().Scenes().CreateScene(PREDICTION_SCENE_NAME);

    courtCanvas_ = &scene.CreateObject("FakeCourtCanvas");
    courtCanvas_->AddComponent<eng::Canvas>();
    const CourtObjects copies = BuildCourtColliders(scene, *courtCanvas_, false);
    ballCanvas_ = &scene.CreateObject("FakeBallTrajectoryCanvas");
    ballCanvas_->AddComponent<eng::Canvas>();

    // The copies take the screen adaptation at once (the live court takes it a frame after it
    // starts; no kick comes that early), then their static bodies are put where their objects
    // now stand: this world is stepped directly, without the per-step object sync.
    std::vector<ResolutionManager*> resolutions;
    courtCanvas_->GetComponentsInChildren(resolutions);
    for (ResolutionManager* r : resolutions) r->Adapt();
    std::vector<eng::RigidBody*> bodies;
    courtCanvas_->GetComponentsInChildren(bodies);
    for (eng::RigidBody* b : bodies) b->SyncFromObject();
    std::vector<eng::Collider*> colliders;
    courtCanvas_->GetComponentsInChildren(colliders);
    for (eng::Collider* c : colliders) c->SyncShape();

    // Where the solid copies stand, for the steps that skip the world (sensors never touch).
    solids_.clear();
    for (const b2Body* b = scene.Physics().Native().GetBodyList(); b; b = b->GetNext()) {
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor()) continue;
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, b->GetTransform(), 0);
            solids_.push_back({{box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x,
                                box.upperBound.y - box.lowerBound.y},
                               f});
        }
    }
    const auto* groundBody = copies.ground ? copies.ground->GetComponent<eng::RigidBody>() : nullptr;
    groundFixture_ = groundBody ? groundBody->Native()->GetFixtureList() : nullptr;

    groundY_ = copies.ground ? copies.ground->LocalPosition().y : ResolutionManager::GROUND_POSITION_Y;
    // Nobody listens to the copy's contacts, and unread reports would pile up.
    scene.Physics().Native().SetContactListener(nullptr);
    scene_ = &scene;

    // The copy ball is made once, before any flight, and left out of the world between flights.
    copy_ = &scene.CreateObject("FakeBall", ballCanvas_);
    AddBallBody(*copy_);
    copy_->GetComponent<eng::RigidBody>()->Native()->SetEnabled(false);
}

void BallPredictionManager::PlaceCopy(float gravityScale, eng::Vec2 startPosition, eng::Vec2 velocity) {
    copy_->SetLocalPosition(startPosition);
    eng::RigidBody& body = *copy_->GetComponent<eng::RigidBody>();
    b2Body& native = *body.Native();
    // Out of the world while it is moved: it comes back without contacts and with its broad-phase
    // entry made anew where it now stands, just as a new body would be.
    native.SetEnabled(false);
    const eng::Vec2 p = copy_->WorldPosition();
    native.SetTransform(b2Vec2(p.x, p.y), copy_->WorldRotation() * eng::kDegToRad);
    native.SetAngularVelocity(0.0f);
    body.SetGravityScale(gravityScale);
    body.SetVelocity(velocity);
    native.SetAwake(true);
    native.SetEnabled(true);
}

std::vector<TrajectoryPoint> BallPredictionManager::GetTrajectoryPoints(float gravityScale,
                                                                        eng::Vec2 startPosition,
                                                                        eng::Vec2 velocity) {
    return GetTrajectoryPoints(gravityScale, startPosition, velocity, ITERATION_COUNT, {});
}

std::vector<TrajectoryPoint> BallPredictionManager::GetTrajectoryPoints(
    float gravityScale, eng::Vec2 startPosition, eng::Vec2 velocity, int count,
    const std::function<bool(const TrajectoryPoint&)>& stop) {
    std::vector<TrajectoryPoint> points;
    Fly(gravityScale, startPosition, velocity, count, stop, points);
    return points;
}

void BallPredictionManager::GetTrajectoryPoints(float gravityScale, eng::Vec2 startPosition,
                                                eng::Vec2 velocity, int count,
                                                const std::function<bool(const TrajectoryPoint&)>& stop,
                                                std::vector<TrajectoryPoint>& points) {
    Fly(gravityScale, startPosition, velocity, count, stop, points);
}

void BallPredictionManager::Fly(float gravityScale, eng::Vec2 startPosition, eng::Vec2 velocity, int count,
                                const std::function<bool(const TrajectoryPoint&)>& stop,
                                std::vector<TrajectoryPoint>& points) {
    points.clear();
    count = std::min(count, ITERATION_COUNT);
    if (count <= 0 || !EnsureSetUp()) return;
    points.reserve(static_cast<std::size_t>(count));

    eng::PhysicsWorld& live = gameObject().GetScene().Physics();
    const eng::Vec2 gravity = live.Gravity();
    const std::array<std::uint32_t, 9> key{std::bit_cast<std::uint32_t>(gravityScale),
                                           std::bit_cast<std::uint32_t>(startPosition.x),
                                           std::bit_cast<std::uint32_t>(startPosition.y),
                                           std::bit_cast<std::uint32_t>(velocity.x),
                                           std::bit_cast<std::uint32_t>(velocity.y),
                                           std::bit_cast<std::uint32_t>(gravity.x),
                                           std::bit_cast<std::uint32_t>(gravity.y),
                                           static_cast<std::uint32_t>(live.velocityIterations),
                                           static_cast<std::uint32_t>(live.positionIterations)};
    KeptFlight* slot = nullptr;
    for (KeptFlight& k : kept_)
        if (k.used && k.key == key) slot = &k;
    if (slot) {
        const std::size_t have = std::min(slot->points.size(), static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < have; ++i) {
            points.push_back(slot->points[i]);
            if (stop && stop(points.back())) return;
        }
        if (points.size() == static_cast<std::size_t>(count)) return;
        points.clear();  // kept only as far as an earlier question went: fly it again, further
    } else {
        if (AnswerFromKeptRest(key, startPosition, velocity, count, stop, points)) return;
        points.clear();
        slot = &kept_[nextKept_];
        nextKept_ = (nextKept_ + 1) % KEPT_FLIGHTS;
    }

    eng::PhysicsWorld& world = scene_->Physics();
    world.SetGravity(gravity);
    PlaceCopy(gravityScale, startPosition, velocity);
    eng::RigidBody& body = *copy_->GetComponent<eng::RigidBody>();

    // The copy's court position is read from its body with the same canvas transform the live
    // ball's object gets its position from, so both report the same numbers.
    const eng::Affine toCourt = ballCanvas_->WorldMatrix().Inverse();
    b2World& native = world.Native();
    b2Body& nativeBody = *body.Native();
    constexpr float dt = eng::GameTime::kFrameSeconds;

    CopyFlight flight(native, nativeBody, solids_, groundFixture_, live.velocityIterations,
                      live.positionIterations);
    // Flown into the slot (its storage is kept from flight to flight), and a whole flight on past
    // its end for the questions that start from its points.
    slot->used = false;
    slot->key = key;
    slot->points.clear();
    slot->states.clear();
    const int steps = count == ITERATION_COUNT && !stop ? count + FOLLOW_ON_STEPS : count;
    // Room for the longest flight at once, so that the kept storage is had once and not grown.
    slot->points.reserve(static_cast<std::size_t>(ITERATION_COUNT + FOLLOW_ON_STEPS));
    slot->states.reserve(static_cast<std::size_t>(ITERATION_COUNT + FOLLOW_ON_STEPS));
    for (int k = 0; k < steps; ++k) {
        flight.Step(dt);
        const b2Vec2 p = flight.Position();
        const b2Vec2 v = flight.Velocity();
        slot->points.push_back({toCourt.Apply({p.x, p.y}), {v.x, v.y}, static_cast<float>(k) * dt});
        slot->states.push_back({p.x, p.y, flight.Angle(), flight.Spin(), flight.Free()});
        if (k < count) {
            points.push_back(slot->points.back());
            if (stop && stop(points.back())) break;
        }
    }
    nativeBody.SetEnabled(false);
    slot->used = true;
}

bool BallPredictionManager::AnswerFromKeptRest(const std::array<std::uint32_t, 9>& key,
                                               eng::Vec2 startPosition, eng::Vec2 velocity, int count,
                                               const std::function<bool(const TrajectoryPoint&)>& stop,
                                               std::vector<TrajectoryPoint>& points) {
    auto same = [](float a, float b) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    // Where a copy placed at this start would stand: it flies on from there exactly like a kept
    // flight that stood just so, free, unturned and without spin.
    bool placed = false;
    b2Vec2 at(0.0f, 0.0f);
    float angle = 0.0f;
    for (const KeptFlight& k : kept_) {
        if (!k.used || k.key[0] != key[0] || !std::equal(k.key.begin() + 5, k.key.end(), key.begin() + 5))
            continue;
        for (std::size_t j = 0; j + 1 < k.points.size(); ++j) {
            const TrajectoryPoint& p = k.points[j];
            if (!same(p.positon.x, startPosition.x) || !same(p.positon.y, startPosition.y) ||
                !same(p.velocity.x, velocity.x) || !same(p.velocity.y, velocity.y))
                continue;
            const CopyState& state = k.states[j];
            if (!state.free || !same(state.spin, 0.0f)) continue;
            if (!placed) {
                copy_->SetLocalPosition(startPosition);
                const eng::Vec2 w = copy_->WorldPosition();
                at.Set(w.x, w.y);
                angle = copy_->WorldRotation() * eng::kDegToRad;
                placed = true;
            }
            if (!same(state.x, at.x) || !same(state.y, at.y) || !same(state.angle, angle)) continue;
            const std::size_t rest = k.points.size() - (j + 1);
            constexpr float dt = eng::GameTime::kFrameSeconds;
            for (std::size_t i = 0; i < rest && points.size() < static_cast<std::size_t>(count); ++i) {
                const TrajectoryPoint& q = k.points[j + 1 + i];
                points.push_back({q.positon, q.velocity, static_cast<float>(i) * dt});
                if (stop && stop(points.back())) return true;
            }
            if (points.size() == static_cast<std::size_t>(count)) return true;
            points.clear();
        }
    }
    return false;
}

std::vector<TrajectoryPoint> BallPredictionManager::FilterPoints(const std::vector<TrajectoryPoint>& points,
                                                                 Side /*side*/) const {
    std::vector<TrajectoryPoint> kept;
    FilterInto(points, kept);
    return kept;
}

void BallPredictionManager::FilterInto(const std::vector<TrajectoryPoint>& points,
                                       std::vector<TrajectoryPoint>& kept) const {
    kept.clear();
    kept.reserve(points.size());  // once: later flights fit in the storage
    const float floor = groundY_ + FILTER_HEIGHT_ABOVE_GROUND;
    for (const TrajectoryPoint& p : points) {
        if (!kept.empty() && !(p.positon.y > kept.back().positon.y) && !(p.positon.y > floor)) break;
        kept.push_back(p);
    }
}

std::vector<TrajectoryPoint> BallPredictionManager::GetFilteredTrajectoryPoints(float gravityScale,
                                                                                eng::Vec2 startPosition,
                                                                                eng::Vec2 velocity,
                                                                                Side side) {
    return FilterPoints(GetTrajectoryPoints(gravityScale, startPosition, velocity), side);
}

void BallPredictionManager::GetFilteredTrajectoryPoints(float gravityScale, eng::Vec2 startPosition,
                                                        eng::Vec2 velocity, Side /*side*/,
                                                        std::vector<TrajectoryPoint>& points) {
    Fly(gravityScale, startPosition, velocity, ITERATION_COUNT, {}, flight_);
    FilterInto(flight_, points);
}

std::optional<TrajectoryPoint> BallPredictionManager::GetPositionByY(Side lastTouchSide, float gravityScale,
                                                                     eng::Vec2 startPosition,
                                                                     eng::Vec2 velocity, float targetY) {
    Fly(gravityScale, startPosition, velocity, ITERATION_COUNT, {}, byHeight_);
    for (const TrajectoryPoint& p : byHeight_) {
        const bool beyondNet = lastTouchSide == Side::LEFT ? p.positon.x > 0.0f : p.positon.x < 0.0f;
        if (beyondNet && std::abs(p.positon.y - targetY) <= HEIGHT_QUERY_TOLERANCE) return p;
    }
    return std::nullopt;
}

// --- trajectory display ----------------------------------------------------------------------------

BallTrajectory::BallTrajectory(eng::SceneObject& owner) : eng::Component(owner) {}

BallTrajectory::~BallTrajectory() = default;

void BallTrajectory::Init(const PredictedBall* ball, BallPredictionManager* predictionManager) {
    ball_ = ball;
    predictionManager_ = predictionManager;
    trajectoryPoints.reserve(BallPredictionManager::ITERATION_COUNT);
    // Every dot the longest path can show is made now, before play: a kick in a rally then only
    // places them. Hidden pictures cost the frame nothing.
    if (ball_) Dot((BallPredictionManager::ITERATION_COUNT + DOT_EVERY - 1) / DOT_EVERY - 1);
}

std::vector<TrajectoryPoint> BallTrajectory::GetFilteredTrajectoryPoints(Side side) {
    if (!ball_ || !predictionManager_) return {};
    return predictionManager_->GetFilteredTrajectoryPoints(ball_->GravityScale(), ball_->LocalPosition(),
                                                           ball_->Velocity(), side);
}

void BallTrajectory::PredictFlight(Side side) {
    if (!ball_ || !predictionManager_) {
        trajectoryPoints.clear();
        return;
    }
    predictionManager_->GetFilteredTrajectoryPoints(ball_->GravityScale(), ball_->LocalPosition(),
                                                    ball_->Velocity(), side, trajectoryPoints);
}

eng::SceneObject& BallTrajectory::Dot(std::size_t index) {
    while (dots_.size() <= index) {
        auto& dot = gameObject().GetScene().CreateObject("TrajectoryDot", &gameObject());
        dot.sortingLayer = layers::BALL;
        dot.sortingOrder = -1;  // under the ball it leads
        dot.AddComponent<eng::Sprite>(DOT_PICTURE, eng::Vec2{DOT_SIZE, DOT_SIZE});
        dot.SetActive(false);
        dots_.push_back(&dot);
    }
    return *dots_[index];
}

void BallTrajectory::Show() {
    Hide();
    // The points are court positions on the ball's canvas; the dots go to the same world spot.
    const eng::SceneObject* space = ball_ ? ball_->PositionSpace() : nullptr;
    if (!space) {
        if (const auto* canvas = gameObject().GetComponentInParent<eng::Canvas>())
            space = &canvas->gameObject();
    }
    const std::size_t count = (trajectoryPoints.size() + DOT_EVERY - 1) / DOT_EVERY;
    for (std::size_t i = 0; i < count; ++i) {
        const eng::Vec2 p = trajectoryPoints[i * DOT_EVERY].positon;
        eng::SceneObject& dot = Dot(i);
        dot.SetWorldPosition(space ? space->TransformPoint(p)
                                   : eng::Vec2{eng::CourtToWorld(p.x), eng::CourtToWorld(p.y)});
        // The path thins out toward its end, so the eye follows it forward.
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        auto* sprite = dot.GetComponent<eng::Sprite>();
        sprite->tint.a = 0.9f - 0.55f * t;
        sprite->size = eng::Vec2{DOT_SIZE, DOT_SIZE} * (1.0f - 0.35f * t);
        dot.SetActive(true);
    }
    shownDots_ = count;
    eng::Sched().Stop(trajectoryCoroutine_);
    trajectoryCoroutine_ = Hide(HIDE_DELAY);
}

void BallTrajectory::Hide() {
    for (std::size_t i = 0; i < shownDots_ && i < dots_.size(); ++i) dots_[i]->SetActive(false);
    shownDots_ = 0;
}

eng::RoutineHandle BallTrajectory::Hide(float delay) {
    return eng::Sched().After(this, delay, [this] { Hide(); });
}

int BallTrajectory::DotCount() const {
    return static_cast<int>(shownDots_);
}

}  // namespace sky
