// Physics: contacts and triggers reported with tags, in two worlds at once, and bodies following
// their scene objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "support/EngineFixture.h"

namespace {

/// Records every contact hook with the other object's tag.
class Recorder : public eng::Component {
public:
    using eng::Component::Component;
    // Enters and exits in the order they arrive. Stays repeat for as long as a contact lasts, so
    // they are only counted and do not shift the entries that tests look up by index.
    std::vector<std::string> log;
    void OnCollisionEnter(const eng::Collision& c) override { log.push_back("enter:" + c.other->tag); }
    // The comparison adds 1 for the ground and 0 for anything else.
    void OnCollisionStay(const eng::Collision& c) override { stays += c.other->tag == "Ground"; }
    void OnCollisionExit(const eng::Collision& c) override { log.push_back("exit:" + c.other->tag); }
    void OnTriggerEnter(eng::Collider& o) override { log.push_back("trigger-enter:" + o.gameObject().tag); }
    void OnTriggerStay(eng::Collider&) override { ++triggerStays; }
    void OnTriggerExit(eng::Collider& o) override { log.push_back("trigger-exit:" + o.gameObject().tag); }
    int stays = 0;
    int triggerStays = 0;
};

// Plain pointers to objects that live in the scene, valid only as long as the scene keeps them.
struct MiniCourt {
    eng::SceneObject* ground;
    eng::SceneObject* ball;
    eng::SceneObject* zone;
    Recorder* recorder;
};

// Sets up a drop along x = 0. The ground is centred at -1 and 2 high, so its top is at y = 0; the
// zone reaches from 1.5 to 2.5. A ball of radius 0.25 let go at 4 overlaps the zone while its
// centre is between 2.75 and 1.25, and comes to rest at 0.25.
MiniCourt Build(eng::Scene& scene, float ballY) {
    MiniCourt c{};
    c.ground = &scene.CreateObject("Ground");
    c.ground->tag = "Ground";
    c.ground->SetLocalPosition({0.0f, -1.0f});
    c.ground->AddComponent<eng::BoxCollider>(eng::Vec2{20.0f, 2.0f});

    c.zone = &scene.CreateObject("Zone");
    c.zone->tag = "Zone";
    c.zone->SetLocalPosition({0.0f, 2.0f});
    // The last argument makes this collider a trigger: the ball falls through it and is reported
    // by the trigger hooks.
    c.zone->AddComponent<eng::BoxCollider>(eng::Vec2{2.0f, 1.0f}, eng::Vec2{}, true);

    c.ball = &scene.CreateObject("Ball");
    c.ball->tag = "Ball";
    c.ball->SetLocalPosition({0.0f, ballY});
    c.ball->AddComponent<eng::RigidBody>(eng::BodyType::Dynamic);
    c.ball->AddComponent<eng::CircleCollider>(0.25f);
    c.recorder = &c.ball->AddComponent<Recorder>();
    return c;
}

class PhysicsTest : public test::EngineFixture {};

TEST_F(PhysicsTest, TriggersAndContactsAreReportedWithTheOtherTagInOrder) {
    MiniCourt c = Build(ActiveScene(), 4.0f);
    Seconds(2.0f);
    // An ASSERT, because the lines below index the first three entries.
    ASSERT_GE(c.recorder->log.size(), 3u);
    EXPECT_EQ(c.recorder->log[0], "trigger-enter:Zone");
    EXPECT_EQ(c.recorder->log[1], "trigger-exit:Zone");
    EXPECT_EQ(c.recorder->log[2], "enter:Ground");
    EXPECT_GT(c.recorder->triggerStays, 0) << "every frame of overlap reports a stay";
    EXPECT_GT(c.recorder->stays, 10) << "a ball resting on the ground keeps reporting stays";
    EXPECT_NEAR(c.ball->WorldPosition().y, 0.25f, 0.02f) << "the ball rests on the ground's top face";
}

TEST_F(PhysicsTest, TwoWorldsStepIndependently) {
    MiniCourt live = Build(ActiveScene(), 4.0f);
    eng::Scene& extra = Engine().Scenes().CreateScene("Extra");
    MiniCourt copy = Build(extra, 4.0f);

    Seconds(0.75f);
    EXPECT_LT(live.ball->WorldPosition().y, 2.0f) << "the loop steps the active scene";
    EXPECT_FLOAT_EQ(copy.ball->WorldPosition().y, 4.0f) << "an extra scene is only stepped by hand";

    // 45 steps are the 0.75 seconds the loop has just run at 60 frames a second, so both balls
    // have fallen equally long.
    for (int i = 0; i < 45; ++i) extra.Physics().Step(eng::GameTime::kFrameSeconds);
    EXPECT_NEAR(copy.ball->WorldPosition().y, live.ball->WorldPosition().y, 1e-4f)
        << "the same shapes and steps give the same flight";
    ASSERT_FALSE(copy.recorder->log.empty());
    EXPECT_EQ(copy.recorder->log.front(), "trigger-enter:Zone");
    EXPECT_EQ(live.recorder->log.front(), "trigger-enter:Zone");
}

TEST_F(PhysicsTest, FilteringKeepsApartWhatMustNotMeet) {
    MiniCourt c = Build(ActiveScene(), 4.0f);
    auto* ballCollider = c.ball->GetComponent<eng::CircleCollider>();
    // Each filter is a category followed by a mask, and both sides have to agree. The zone's mask
    // 0x0004 accepts the ball, but the ball's mask 0x0001 has no bit in common with the zone's
    // 0x0010, so they never meet. The ground keeps its default filter and still stops the ball.
    ballCollider->SetFilter({0x0004, 0x0001});                              // meets only category 1
    c.zone->GetComponent<eng::BoxCollider>()->SetFilter({0x0010, 0x0004});  // zone category 0x10
    Seconds(2.0f);
    for (const auto& e : c.recorder->log) EXPECT_EQ(e.find("Zone"), std::string::npos) << e;
    EXPECT_EQ(c.recorder->log.front(), "enter:Ground");
}

TEST_F(PhysicsTest, MovingAnObjectTeleportsItsBodyAndChildCollidersFollow) {
    eng::Scene& scene = ActiveScene();
    auto& holder = scene.CreateObject("Holder");
    // Gravity does not move a kinematic body, so any change of place comes from the scene object.
    auto& body = holder.AddComponent<eng::RigidBody>(eng::BodyType::Kinematic);
    auto& child = scene.CreateObject("Foot", &holder);
    child.SetLocalPosition({1.0f, 0.0f});
    // The foot has no body of its own; its collider belongs to the holder's body, where the
    // fixture is looked up below.
    child.AddComponent<eng::CircleCollider>(0.1f, eng::Vec2{}, true);

    holder.SetLocalPosition({3.0f, 2.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(body.Position().x, 3.0f);
    EXPECT_FLOAT_EQ(body.Position().y, 2.0f);

    // Facing back mirrors the child's place on the body.
    holder.SetFacingBack(true);
    Frames(1);
    // The foot sits 1 to the right of the holder at x = 3. Mirrored it is at 3 - 1 = 2; without
    // mirroring it would be at 4.
    EXPECT_NEAR(child.WorldPosition().x, 2.0f, 1e-5f);
    auto* fixture = body.Native()->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    // Box2D may keep this box larger than the shape, so the test compares its centre and not its
    // edges.
    b2AABB box = fixture->GetAABB(0);
    EXPECT_NEAR(box.GetCenter().x, 2.0f, 1e-3f);
}

TEST_F(PhysicsTest, TimeScaleZeroStopsThePhysics) {
    MiniCourt c = Build(ActiveScene(), 4.0f);
    Frames(10);
    // Taken in mid-fall, so even one more physics step would change the height.
    const float y = c.ball->WorldPosition().y;
    Engine().Time().SetTimeScale(0.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(c.ball->WorldPosition().y, y);
}

}  // namespace

// Box2D's own step timing is replaced by the program's (no clock reads): a heap of boxes that
// takes well over a microsecond a step, with the library's timer, reports a step time of zero
// while it still falls and piles up.
TEST(Box2DProfileClock, TheLibrarysStepsReadNoClock) {
    b2World world(b2Vec2(0.0f, -9.81f));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape floor;
    floor.SetAsBox(20.0f, 0.5f);
    ground->CreateFixture(&floor, 0.0f);
    b2PolygonShape box;
    // SetAsBox takes half sizes: the boxes are 0.8 wide and stand 1 apart in their rows.
    box.SetAsBox(0.4f, 0.4f);
    b2Body* top = nullptr;
    for (int i = 0; i < 200; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        // Twenty columns of ten boxes. The last one, i = 199, starts at x = 19 - 10 = 9 and y = 1
        // + 9 = 10, which is the height the final check compares with.
        def.position.Set(static_cast<float>(i % 20) - 10.0f, 1.0f + static_cast<float>(i / 20));
        top = world.CreateBody(&def);
        top->CreateFixture(&box, 1.0f);
    }
    for (int i = 0; i < 30; ++i) {
        world.Step(1.0f / 60.0f, 8, 3);
        // The profile describes the latest step, so it is read after each one.
        EXPECT_EQ(world.GetProfile().step, 0.0f);
        EXPECT_EQ(world.GetProfile().solve, 0.0f);
    }
    EXPECT_LT(top->GetPosition().y, 10.0f);
    // Asks the timer directly as well, apart from what the world does with it.
    b2Timer timer;
    EXPECT_EQ(timer.GetMilliseconds(), 0.0f);
}
