#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <map>

#include "platform/core/PooledNodes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"

// Box2D 2.4.1 times the parts of every step for b2World::GetProfile(), which nothing here reads:
// some thirty clock reads a step, live and predicted alike, a fifth of a headless match. Debian's
// libbox2d.so exports b2Timer and calls all of its methods through the PLT (no -Bsymbolic), so the
// program's own definitions below take their place for the library too, and the profile reads
// zero. The layout stays the header's; a build of the library that binds them locally would only
// bring the clock reads back. They live in this file because every program that steps a world
// links it: an object of their own in the archive might not be pulled into the link.
b2Timer::b2Timer() {
    Reset();
}

void b2Timer::Reset() {
    m_start_sec = 0;
    m_start_usec = 0;
}

float b2Timer::GetMilliseconds() const {
    return 0.0f;
}

namespace eng {

namespace {
std::uint64_t IdOf(b2Fixture* f) {
    return static_cast<std::uint64_t>(f->GetUserData().pointer);
}
}  // namespace

class PhysicsWorld::Listener final : public b2ContactListener {
public:
    explicit Listener(PhysicsWorld& w) : world_(w) {}
    void BeginContact(b2Contact* contact) override {
        PairInfo info;
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        info.sensor = fa->IsSensor() || fb->IsSensor();
        if (!info.sensor) {
            b2WorldManifold m;
            contact->GetWorldManifold(&m);
            info.point = {m.points[0].x, m.points[0].y};
            info.normal = {m.normal.x, m.normal.y};
            const b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(m.points[0]);
            const b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(m.points[0]);
            info.relativeVelocity = {vb.x - va.x, vb.y - va.y};
        }
        world_.OnBegin(fa, fb, info);
    }
    void EndContact(b2Contact* contact) override {
        world_.OnEnd(contact->GetFixtureA(), contact->GetFixtureB());
    }

private:
    PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld(Vec2 gravity)
    : world_(std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y))),
      listener_(std::make_unique<Listener>(*this)) {
    world_->SetContactListener(listener_.get());
    // Room for a busy step's contacts from the start: a rally's first crowded moment (a block at
    // the net, both figures landing) comes at any time, and must not grow the lists or the pool.
    constexpr std::size_t kContacts = 64;
    events_.reserve(kContacts);
    dispatchBuffer_.reserve(kContacts);
    stayingBuffer_.reserve(kContacts);
    TakePoolNodes(touching_, kContacts, [](std::uint64_t i) { return PairKey{i, i + 1}; });
}

PhysicsWorld::~PhysicsWorld() {
    world_->SetContactListener(nullptr);
}

Vec2 PhysicsWorld::Gravity() const {
    const b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 g) {
    world_->SetGravity(b2Vec2(g.x, g.y));
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
    std::erase(bodies_, &b);
}

void PhysicsWorld::AddCollider(Collider& c) {
    colliders_[c.Id()] = &c;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    colliders_.erase(c.Id());
    std::erase_if(touching_, [&](const auto& kv) { return kv.first.a == c.Id() || kv.first.b == c.Id(); });
}

Collider* PhysicsWorld::ColliderById(std::uint64_t id) const {
    auto it = colliders_.find(id);
    return it == colliders_.end() ? nullptr : it->second;
}

void PhysicsWorld::OnBegin(b2Fixture* fa, b2Fixture* fb, const PairInfo& info) {
    std::uint64_t a = IdOf(fa), b = IdOf(fb);
    PairInfo i = info;
    if (a > b) {
        std::swap(a, b);
        i.normal = -i.normal;
        i.relativeVelocity = -i.relativeVelocity;
    }
    events_.push_back({{a, b}, i, true});
}

void PhysicsWorld::OnEnd(b2Fixture* fa, b2Fixture* fb) {
    std::uint64_t a = IdOf(fa), b = IdOf(fb);
    if (a > b) std::swap(a, b);
    if (!ColliderById(a) || !ColliderById(b)) return;  // a side is being destroyed
    events_.push_back({{a, b}, {}, false});
}

void PhysicsWorld::Step(float dt) {
    // A world with nothing in it (the persistent scene's) has nothing to move or report; the next
    // step after bodies arrive starts without stored impulses whichever way.
    if (bodies_.empty() && colliders_.empty() && events_.empty() && world_->GetBodyCount() == 0) return;
    for (RigidBody* b : bodies_) b->SyncFromObject();
    for (auto& [id, c] : colliders_) c->SyncShape();
    stepping_ = true;
    world_->Step(dt, velocityIterations, positionIterations);
    stepping_ = false;
    for (RigidBody* b : bodies_) b->SyncToObject();
    Dispatch();
}

namespace {
enum class Hook { Enter, Stay, Exit };

void Notify(Collider& self, Collider& other, const Vec2& point, const Vec2& normal, const Vec2& relVel,
            bool sensor, Hook hook) {
    SceneObject& obj = self.gameObject();
    SceneObject* bodyObj = self.Body() ? &self.Body()->gameObject() : nullptr;
    Collision col{&self, &other, &other.gameObject(), point, normal, relVel};
    auto call = [&](SceneObject& target) {
        // By index: a handler may add components to the object (they are not called this time).
        const auto& list = target.Components();
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count && i < list.size(); ++i) {
            Component* c = list[i].get();
            if (!c->IsActiveAndEnabled()) continue;
            if (sensor) {
                if (hook == Hook::Enter)
                    c->OnTriggerEnter(other);
                else if (hook == Hook::Stay)
                    c->OnTriggerStay(other);
                else
                    c->OnTriggerExit(other);
            } else {
                if (hook == Hook::Enter)
                    c->OnCollisionEnter(col);
                else if (hook == Hook::Stay)
                    c->OnCollisionStay(col);
                else
                    c->OnCollisionExit(col);
            }
        }
    };
    call(obj);
    if (bodyObj && bodyObj != &obj) call(*bodyObj);
}
}  // namespace

void PhysicsWorld::Dispatch() {
    // Pairs touching before this step's events get their stay reports after the events.
    // Both lists reuse the last step's storage (a step is no reason to allocate); taken out of the
    // members, so that a handler stepping this world again works on lists of its own.
    std::vector<PairKey> staying = std::move(stayingBuffer_);
    staying.clear();
    for (const auto& kv : touching_) staying.push_back(kv.first);

    std::vector<Event> events = std::move(dispatchBuffer_);
    events.clear();
    events.swap(events_);
    for (const Event& e : events) {
        Collider* a = ColliderById(e.key.a);
        Collider* b = ColliderById(e.key.b);
        if (!a || !b) continue;
        if (e.begin) {
            touching_[e.key] = e.info;
            Notify(*a, *b, e.info.point, e.info.normal, e.info.relativeVelocity, e.info.sensor, Hook::Enter);
            if ((a = ColliderById(e.key.a)) && (b = ColliderById(e.key.b)))
                Notify(*b, *a, e.info.point, -e.info.normal, -e.info.relativeVelocity, e.info.sensor,
                       Hook::Enter);
        } else {
            auto it = touching_.find(e.key);
            if (it == touching_.end()) continue;
            const PairInfo info = it->second;
            touching_.erase(it);
            std::erase(staying, e.key);
            Notify(*a, *b, info.point, info.normal, {}, info.sensor, Hook::Exit);
            if ((a = ColliderById(e.key.a)) && (b = ColliderById(e.key.b)))
                Notify(*b, *a, info.point, -info.normal, {}, info.sensor, Hook::Exit);
        }
    }
    for (const PairKey& k : staying) {
        auto it = touching_.find(k);
        if (it == touching_.end()) continue;
        Collider* a = ColliderById(k.a);
        Collider* b = ColliderById(k.b);
        if (!a || !b) continue;
        const PairInfo info = it->second;
        Notify(*a, *b, info.point, info.normal, {}, info.sensor, Hook::Stay);
        if ((a = ColliderById(k.a)) && (b = ColliderById(k.b)))
            Notify(*b, *a, info.point, -info.normal, {}, info.sensor, Hook::Stay);
    }
    stayingBuffer_ = std::move(staying);
    events.clear();
    dispatchBuffer_ = std::move(events);
}

}  // namespace eng
