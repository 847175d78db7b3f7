#pragma once
// A 2D physics world on Box2D. Each scene owns one; any number can exist and each is stepped by
// hand (the loop steps the auto-simulated ones once per frame with the fixed frame step).
//
// Step() does, in order: push moved scene objects into their bodies, step Box2D once, write the
// bodies' positions back into their objects, then report contacts to the components of both
// objects: enter events, then stay events for every pair still touching, then exit events.
// Nothing is reported from inside the Box2D step, so a handler may create or destroy bodies.

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <vector>

#include "platform/core/Math.h"

class b2World;
class b2Fixture;

namespace eng {

class RigidBody;
class Collider;

class PhysicsWorld {
public:
    static constexpr float kDefaultGravity = -9.81f;

    explicit PhysicsWorld(Vec2 gravity = {0.0f, kDefaultGravity});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec2 Gravity() const;
    void SetGravity(Vec2 g);

    /// One step of `dt` seconds with contact reports.
    void Step(float dt);

    int velocityIterations = 8;
    int positionIterations = 3;

    b2World& Native() { return *world_; }
    std::size_t BodyCount() const { return bodies_.size(); }

private:
    friend class RigidBody;
    friend class Collider;
    class Listener;
    struct PairKey {
        std::uint64_t a, b;  // collider ids, a < b
        bool operator==(const PairKey&) const = default;
        bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    struct PairInfo {
        bool sensor = false;
        Vec2 point, normal, relativeVelocity;  // normal from a to b
    };
    struct Event {
        PairKey key;
        PairInfo info;
        bool begin;
    };

    void AddBody(RigidBody& b) { bodies_.push_back(&b); }
    void RemoveBody(RigidBody& b);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    Collider* ColliderById(std::uint64_t id) const;
    void OnBegin(b2Fixture* fa, b2Fixture* fb, const PairInfo& info);
    void OnEnd(b2Fixture* fa, b2Fixture* fb);
    void Dispatch();

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<RigidBody*> bodies_;
    std::map<std::uint64_t, Collider*> colliders_;
    // Pairs begin and end touching all through a rally: their nodes come from a pool that keeps
    // what ended, so a new contact allocates nothing once the usual number have touched at once.
    std::pmr::unsynchronized_pool_resource pairNodes_;
    std::pmr::map<PairKey, PairInfo> touching_{
        &pairNodes_};  // ordered: reports come in the same order every run
    std::vector<Event> events_;
    std::vector<Event> dispatchBuffer_;
    std::vector<PairKey> stayingBuffer_;
    bool stepping_ = false;
};

}  // namespace eng
