// Scene objects: hierarchy, find by name and tag, deferred destruction, scenes by name, objects kept
// across scene changes, unit conversions.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/input/Input.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Screen.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace {

// Checks scene behaviour against a running engine whose frames the tests step by hand. Small probe
// components count or log the hooks they receive, and the tests compare those records with what
// should have happened. Scene changes come in two kinds: Destroy and LoadScene wait for the end of
// the frame, while DestroyImmediate, DestroyScene and LoadSceneNow act at once, so the checks sit
// before or after a frame accordingly. Later tests turn to conversion between canvas, world and
// screen units, to finger and key input, and to which object a touch reaches.
class Counter : public eng::Component {
public:
    using eng::Component::Component;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void OnDestroy() override { ++*destroyed; }
    int starts = 0;
    int updates = 0;
    // Must point at a test's own integer before the component goes, because OnDestroy writes
    // through it. The count lives outside the component so that it can still be read afterwards.
    int* destroyed = nullptr;
};

class SceneTest : public test::EngineFixture {};

TEST_F(SceneTest, FindDestroyAndInactiveObjects) {
    eng::Scene& s = ActiveScene();
    auto& parent = s.CreateObject("Parent");
    auto& child = s.CreateObject("Child", &parent);
    child.tag = "Marker";
    int destroyed = 0;
    auto& counter = child.AddComponent<Counter>();
    counter.destroyed = &destroyed;

    EXPECT_EQ(s.Find("Child"), &child);
    EXPECT_EQ(s.FindWithTag("Marker"), &child);
    Frames(2);
    // One start and two updates from two frames: Start and the first Update fall in the same
    // frame.
    EXPECT_EQ(counter.starts, 1);
    EXPECT_EQ(counter.updates, 2);

    parent.SetActive(false);
    Frames(2);
    EXPECT_EQ(counter.updates, 2) << "an inactive parent stops its children";
    EXPECT_FALSE(child.ActiveInHierarchy());
    parent.SetActive(true);

    // Only the parent is destroyed. The count that rises to 1 belongs to the child's component, so
    // destruction has to travel down the hierarchy.
    s.Destroy(parent);
    EXPECT_EQ(destroyed, 0) << "destruction waits for the end of the frame";
    Frames(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(s.Find("Child"), nullptr);
}

// World matrices are kept between queries: whatever moves above an object, the answer must be
// the product afresh, bit for bit.
TEST_F(SceneTest, AKeptWorldMatrixFollowsEveryChangeAboveIt) {
    auto& scenes = Engine().Scenes();
    scenes.Register("A", [](eng::Scene&) {});
    // The load comes before the reference to the active scene is taken, since it changes which
    // scene is active.
    scenes.LoadSceneNow("A");
    eng::Scene& scene = scenes.Active();
    auto& top = scene.CreateObject("Top");
    auto& middle = scene.CreateObject("Middle", &top);
    auto& leaf = scene.CreateObject("Leaf", &middle);
    auto& other = scene.CreateObject("Other");
    top.SetLocalPosition({100.0f, -20.0f});
    top.SetLocalRotation(30.0f);
    middle.SetLocalPosition({10.0f, 3.0f});
    middle.SetLocalScale({1.5f, 0.5f});
    leaf.SetLocalPosition({5.0f, 5.0f});
    other.SetLocalPosition({-40.0f, 7.0f});
    other.SetFacingBack(true);
    const auto afresh = [](const eng::SceneObject& o) {
        eng::Affine m = o.LocalMatrix();
        // Climbs from the object to the root, putting each parent on the left: for the leaf this
        // is top * (middle * leaf). Float products depend on their grouping, so the exact
        // comparisons below hold only if the kept matrix is built in the same order.
        for (const eng::SceneObject* p = o.Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
        return m;
    };
    const auto expectAfresh = [&](const char* after) {
        SCOPED_TRACE(after);
        // The other object is left out of the list; it matters only as something unrelated at
        // first and as the new parent later.
        for (const eng::SceneObject* o : {&top, &middle, &leaf}) {
            const eng::Affine kept = o->WorldMatrix();
            const eng::Affine fresh = afresh(*o);
            EXPECT_EQ(kept.a, fresh.a);
            EXPECT_EQ(kept.b, fresh.b);
            EXPECT_EQ(kept.c, fresh.c);
            EXPECT_EQ(kept.d, fresh.d);
            EXPECT_EQ(kept.tx, fresh.tx);
            EXPECT_EQ(kept.ty, fresh.ty);
        }
    };
    expectAfresh("the first query");
    // The second query in a row is the one that can be answered from the kept matrix, so it shows
    // that keeping it alters nothing.
    expectAfresh("a query with nothing changed");
    top.SetLocalPosition({90.0f, -25.0f});
    expectAfresh("the top moved");
    top.SetLocalRotation(-45.0f);
    expectAfresh("the top turned");
    middle.SetFacingBack(true);
    expectAfresh("the middle turned its back");
    // Moved before it becomes a parent, so the later reparenting cannot be noticed through a fresh
    // change to this object.
    other.Translate({3.0f, 4.0f});
    expectAfresh("another object moved");
    // Last touched above the leaf is the middle itself: only the change of chain tells.
    middle.SetParent(&other);
    expectAfresh("the middle went under another parent");
    // The expected value follows whatever Parent() returns afterwards, so the check holds whether
    // or not the move changes the chain.
    scenes.KeepAcrossScenes(middle);
    expectAfresh("the middle was kept across scenes");
    EXPECT_EQ(leaf.WorldMatrix().tx, afresh(leaf).tx);
    // A nonzero position shows that the equalities above did not merely match zeros with zeros.
    EXPECT_NE(leaf.WorldPosition().x, 0.0f);
}

TEST_F(SceneTest, SceneChangesKeepOnlyPersistentObjects) {
    auto& scenes = Engine().Scenes();
    // The function given to Register fills the scene when it is loaded, which is why FromA can be
    // found only after the load below.
    scenes.Register("A", [](eng::Scene& s) { s.CreateObject("FromA"); });
    scenes.Register("B", [](eng::Scene& s) { s.CreateObject("FromB"); });
    scenes.LoadSceneNow("A");
    auto& keeper = scenes.Active().CreateObject("Keeper");
    scenes.KeepAcrossScenes(keeper);
    scenes.LoadScene("B");
    EXPECT_NE(scenes.Find("FromA"), nullptr) << "a load waits for the end of the frame";
    Frames(1);
    EXPECT_EQ(scenes.Active().Name(), "B");
    EXPECT_EQ(scenes.Find("FromA"), nullptr);
    EXPECT_NE(scenes.Find("FromB"), nullptr);
    // Compares addresses: the kept object must be the very same one, so references to it stay good
    // across the change.
    EXPECT_EQ(scenes.Find("Keeper"), &keeper);
    scenes.LoadScene("NoSuchScene");
    Frames(1);
    EXPECT_EQ(scenes.Active().Name(), "B") << "an unknown scene is ignored";
}

TEST_F(SceneTest, LeavingASceneTellsItsComponentsOnce) {
    auto& scenes = Engine().Scenes();
    int destroyed = 0;
    bool foundOnItsWay = false;
    // Looks up another object of its scene while being told of the destruction. The lookup
    // succeeds only if every component is told before any object of the scene is taken away.
    struct Watcher : Counter {
        using Counter::Counter;
        bool* found = nullptr;
        void OnDestroy() override {
            // The override must still call the base, or the shared count would miss this
            // component.
            Counter::OnDestroy();
            *found = gameObject().GetScene().Find("Sibling") != nullptr;
        }
    };
    scenes.Register("A", [&](eng::Scene& s) {
        auto& w = s.CreateObject("Parent").AddComponent<Watcher>();
        w.destroyed = &destroyed;
        w.found = &foundOnItsWay;
        s.CreateObject("Sibling");
        auto& doomed = s.CreateObject("Doomed").AddComponent<Counter>();
        doomed.destroyed = &destroyed;
        // Queued while the scene is still being built, so it is carried out at the end of the
        // first frame. That gives the count of 1 below, before any scene change.
        s.Destroy(doomed.gameObject());
    });
    scenes.Register("B", [](eng::Scene&) {});
    scenes.LoadSceneNow("A");
    Frames(1);
    EXPECT_EQ(destroyed, 1) << "the object destroyed during the frame";
    scenes.LoadScene("B");
    Frames(1);
    // Only the watcher is left to report, so 1 + 1 = 2. A second call for the doomed component
    // would make it 3.
    EXPECT_EQ(destroyed, 2) << "the rest hears of it once when the scene goes";
    EXPECT_TRUE(foundOnItsWay) << "the scene is still whole while it is told";

    auto& extra = scenes.CreateScene("Extra");
    int extraDestroyed = 0;
    extra.CreateObject("X").AddComponent<Counter>().destroyed = &extraDestroyed;
    // No frame runs between this call and the check, so the components must hear of it inside the
    // call itself.
    scenes.DestroyScene(extra);
    EXPECT_EQ(extraDestroyed, 1);
}

/// Writes every hook it gets into a shared log; `idle` ones keep the base Update and LateUpdate.
class Logger : public eng::Component {
public:
    // The log belongs to the test and is shared by its loggers; it has to outlive them, as only
    // the pointer is held.
    Logger(eng::SceneObject& owner, std::string* log, char name)
        : eng::Component(owner), log_(log), name_(name) {}
    void Start() override { *log_ += std::string(1, name_) + "s "; }
    void Update() override {
        *log_ += std::string(1, name_) + "u ";
        // Runs after the letter is written, so the log shows this component's update even when the
        // hook changes the scene.
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { *log_ += std::string(1, name_) + "l "; }
    // Lets a test act from inside the update pass, between this component and those created after
    // it.
    std::function<void()> onUpdate;

private:
    std::string* log_;
    char name_;
};

// Overrides Start alone, so its letter can appear in the log only with an "s". It still has to be
// started although the passes have nothing else to call on it.
class IdleLogger : public eng::Component {
public:
    IdleLogger(eng::SceneObject& owner, std::string* log, char name)
        : eng::Component(owner), log_(log), name_(name) {}
    void Start() override { *log_ += std::string(1, name_) + "s "; }

private:
    std::string* log_;
    char name_;
};

// The passes leave out a component once its base Update or LateUpdate has run; what stays must
// keep its creation order, start late objects when they wake, and skip what was destroyed.
TEST_F(SceneTest, PassesKeepCreationOrderAroundIdleAndSleepingComponents) {
    eng::Scene& s = ActiveScene();
    std::string log;
    s.CreateObject("A").AddComponent<Logger>(&log, 'a');
    s.CreateObject("I").AddComponent<IdleLogger>(&log, 'i');
    auto& sleeper = s.CreateObject("B");
    // Put to sleep before its component is added, so Start stays owed until the object wakes.
    sleeper.SetActive(false);
    sleeper.AddComponent<Logger>(&log, 'b');
    auto& idleSleeper = s.CreateObject("J");
    idleSleeper.SetActive(false);
    idleSleeper.AddComponent<IdleLogger>(&log, 'j');
    s.CreateObject("C").AddComponent<Logger>(&log, 'c');

    Frames(2);
    // The first frame gives "as au is cs cu al cl", the second "au cu al cl". A component starts
    // right before its own first Update, not in a separate pass, hence "cs" after "au", while the
    // late updates follow once all updates are done.
    EXPECT_EQ(log, "as au is cs cu al cl au cu al cl ");

    log.clear();
    sleeper.SetActive(true);
    idleSleeper.SetActive(true);
    Frames(2);
    // Here b starts and updates between a and c, where it was created, and not at the end of the
    // list. The idle j starts in its place too and is absent from the second frame.
    EXPECT_EQ(log, "au bs bu js cu al bl cl au bu cu al bl cl ")
        << "woken components start in their own place, idle ones only once";

    log.clear();
    sleeper.SetActive(false);
    Frames(1);
    sleeper.SetActive(true);
    Frames(1);
    // The second waking shows "bu" without another "bs": Start is given once in a component's
    // life, not once per waking.
    EXPECT_EQ(log, "au cu al cl au bu cu al bl cl ") << "a sleeping component is only skipped";
}

TEST_F(SceneTest, AComponentDestroyedDuringThePassIsNotCalled) {
    eng::Scene& s = ActiveScene();
    std::string log;
    auto& killer = s.CreateObject("A").AddComponent<Logger>(&log, 'a');
    auto& victim = s.CreateObject("B");
    victim.AddComponent<Logger>(&log, 'b');
    s.CreateObject("C").AddComponent<Logger>(&log, 'c');
    // Uses up the starts, so that only updates are left in the log to compare.
    Frames(1);
    log.clear();
    killer.onUpdate = [&] {
        s.DestroyImmediate(victim);
        // Clears the hook so that it fires once. On the second frame the victim would name an
        // object that no longer exists.
        killer.onUpdate = nullptr;
    };
    Frames(2);
    // Both frames read the same. In the first, b is destroyed after the pass has begun but before
    // its turn, and c behind it must still be reached.
    EXPECT_EQ(log, "au cu al cl au cu al cl ");
}

TEST_F(SceneTest, AnObjectKeptAcrossScenesGoesOnUpdating) {
    auto& scenes = Engine().Scenes();
    std::string log;
    scenes.Register("A", [&](eng::Scene& s) {
        s.CreateObject("Kept").AddComponent<Logger>(&log, 'k');
        s.CreateObject("Idle").AddComponent<IdleLogger>(&log, 'i');
    });
    scenes.Register("B", [](eng::Scene&) {});
    scenes.LoadSceneNow("A");
    Frames(1);
    // Kept only after a frame has run, so both components have already started; the final log then
    // shows that changing scenes does not start them again.
    scenes.KeepAcrossScenes(*scenes.Find("Kept"));
    scenes.KeepAcrossScenes(*scenes.Find("Idle"));
    scenes.LoadScene("B");
    Frames(1);
    // Drops the starts and the frame of the change, leaving two ordinary frames in the new scene.
    log.clear();
    Frames(2);
    EXPECT_EQ(log, "ku kl ku kl ");
}

struct ConversionCase {
    int width, height;
};

class ConversionTest : public test::EngineFixture, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionTest, ScreenWorldCanvasRoundTrip) {
    const auto p = GetParam();
    // Comes before any object is created or reference taken, so that everything below belongs to
    // the engine with this screen size.
    ResetEngine(7, p.width, p.height);
    auto& canvasObj = ActiveScene().CreateObject("Canvas");
    auto& canvas = canvasObj.AddComponent<eng::Canvas>();
    const auto& screen = Engine().ScreenInfo();

    // The width alone sets the scale: 1440 x 1080 gives 0.75 and 2400 x 1080 gives 1.25, though
    // their heights are equal.
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), static_cast<float>(p.width) / 1920.0f);
    EXPECT_FLOAT_EQ(canvas.PixelWidth(), static_cast<float>(p.width));
    // The court's reference width always fills the screen width.
    EXPECT_NEAR(canvas.CanvasToScreen({-960, 0}).x, 0.0f, 1e-3f);
    EXPECT_NEAR(canvas.CanvasToScreen({960, 0}).x, static_cast<float>(p.width), 1e-2f);
    EXPECT_NEAR(canvas.CanvasToScreen({0, 0}).y, p.height / 2.0f, 1e-3f);

    // At 2400 x 1080 half the height is 540 / 1.25 = 432 canvas units, so the point at 525 lies
    // off the screen. It must still come back unchanged, which means the conversions may not
    // clamp.
    for (eng::Vec2 c : {eng::Vec2{-800, -295}, eng::Vec2{0, 0}, eng::Vec2{600, 525}}) {
        const eng::Vec2 world = canvas.CanvasToWorld(c);
        // One world unit is 100 canvas units: -800 becomes -8.
        EXPECT_NEAR(world.x, c.x / 100.0f, 1e-5f);
        const eng::Vec2 back = canvas.ScreenToCanvas(screen.WorldToScreen(world));
        EXPECT_NEAR(back.x, c.x, 1e-2f);
        EXPECT_NEAR(back.y, c.y, 1e-2f);
    }

    auto& rectObj = ActiveScene().CreateObject("Button", &canvasObj);
    rectObj.SetLocalPosition({100, 50});
    auto& rect = rectObj.AddComponent<eng::UiRect>(eng::Vec2{200, 100});
    eng::Vec2 bl, tr;
    // The rectangle is centred on its object: 100 - 200 / 2 = 0 and 100 + 200 / 2 = 200 canvas
    // units, or 0 and 2 in the world; vertically 50 - 50 and 50 + 50 give 0 and 1.
    rect.WorldCorners(bl, tr);
    EXPECT_NEAR(bl.x, 0.0f, 1e-5f);
    EXPECT_NEAR(bl.y, 0.0f, 1e-5f);
    EXPECT_NEAR(tr.x, 2.0f, 1e-5f);
    EXPECT_NEAR(tr.y, 1.0f, 1e-5f);
}

// Two screens at 16:9, one narrower at 4:3 and one wider at 20:9, so a mistaken use of the height
// for the scale would show.
INSTANTIATE_TEST_SUITE_P(Screens, ConversionTest,
                         ::testing::Values(ConversionCase{1920, 1080}, ConversionCase{1280, 720},
                                           ConversionCase{1440, 1080}, ConversionCase{2400, 1080}));

TEST_F(SceneTest, OnlyASceneThatUsesTheRoomBesideTheScreenSeesIt) {
    // A 1280 x 720 screen in a window 160 pixels wider on each side: 240 canvas units a side.
    Engine().ScreenInfo().SetSize(1280, 720);
    Engine().ScreenInfo().SetSideMargin(160);
    auto& canvas = ActiveScene().CreateObject("Canvas").AddComponent<eng::Canvas>();
    auto& scenes = Engine().Scenes();
    EXPECT_FLOAT_EQ(canvas.VisibleHalfWidth(), 960.0f) << "pillar-boxed";
    EXPECT_EQ(scenes.ShownSideMargin(Engine().ScreenInfo()), 0);
    // The flag is read when the values are asked for, with no frame in between. The scale is 1280
    // / 1920, so 160 pixels are 240 units and the half width becomes 960 + 240 = 1200.
    ActiveScene().usesSideRoom = true;
    EXPECT_FLOAT_EQ(canvas.VisibleHalfWidth(), 1200.0f);
    EXPECT_EQ(scenes.ShownSideMargin(Engine().ScreenInfo()), 160);
}

class InputTest : public test::EngineFixture {};

TEST_F(InputTest, MouseBecomesOneFingerWithPhases) {
    auto& in = Engine().InputState();
    // Fed events take effect at the next frame, so each feed here is followed by one before the
    // touch is read.
    in.FeedFingerDown(0, {10, 10});
    Frames(1);
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.Touches()[0].phase, eng::TouchPhase::Began);
    Frames(1);
    EXPECT_EQ(in.Touches()[0].phase, eng::TouchPhase::Stationary);
    in.FeedFingerMove(0, {20, 10});
    Frames(1);
    EXPECT_EQ(in.Touches()[0].phase, eng::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.Touches()[0].position.x, 20.0f);
    in.FeedFingerUp(0, {25, 10});
    Frames(1);
    EXPECT_EQ(in.Touches()[0].phase, eng::TouchPhase::Ended);
    // An ended touch stays readable for one whole frame and is dropped by the next.
    Frames(1);
    EXPECT_EQ(in.TouchCount(), 0);

    // A tap inside one frame still begins and then ends.
    in.FeedFingerDown(0, {5, 5});
    in.FeedFingerUp(0, {5, 5});
    Frames(1);
    ASSERT_EQ(in.TouchCount(), 1);
    // The release is already known but held back a frame, so code that looks once per frame sees
    // both phases.
    EXPECT_EQ(in.Touches()[0].phase, eng::TouchPhase::Began);
    Frames(1);
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.Touches()[0].phase, eng::TouchPhase::Ended);
}

TEST_F(InputTest, KeysHeldPressedReleased) {
    auto& in = Engine().InputState();
    in.FeedKey(eng::Key::Left, true);
    Frames(1);
    EXPECT_TRUE(in.KeyHeld(eng::Key::Left));
    // Held lasts as long as the key is down; pressed and released are true only in the frame of
    // the change.
    EXPECT_TRUE(in.KeyPressed(eng::Key::Left));
    Frames(1);
    EXPECT_TRUE(in.KeyHeld(eng::Key::Left));
    EXPECT_FALSE(in.KeyPressed(eng::Key::Left));
    in.FeedKey(eng::Key::Left, false);
    Frames(1);
    EXPECT_FALSE(in.KeyHeld(eng::Key::Left));
    EXPECT_TRUE(in.KeyReleased(eng::Key::Left));
    in.FeedKey(eng::Key::Escape, true);
    in.FeedKey(eng::Key::Escape, false);
    Frames(1);
    EXPECT_TRUE(in.BackPressed()) << "a tap within one frame is still seen";
}

}  // namespace

namespace {

class Tapped : public eng::Component, public eng::PointerHandler {
public:
    using eng::Component::Component;
    void OnPointerDown(int) override { ++downs; }
    int downs = 0;
};

// Needs its own fixture only for the test name; the engine and frames come from the base.
class UiHitTest : public test::EngineFixture {};

TEST_F(UiHitTest, APartHiddenByAClippingParentTakesNoTouches) {
    auto& canvas = ActiveScene().CreateObject("Canvas");
    canvas.AddComponent<eng::Canvas>();
    auto& viewport = ActiveScene().CreateObject("Viewport", &canvas);
    viewport.AddComponent<eng::UiRect>(eng::Vec2{400, 200});
    viewport.AddComponent<eng::ClipChildren>();
    auto& item = ActiveScene().CreateObject("Item", &viewport);
    // The item covers 50 to 250 in height and the viewport ends at 100, so only the strip from 50
    // to 100 can be touched.
    item.SetLocalPosition({0, 150});  // half of it sticks out above the viewport
    item.AddComponent<eng::UiRect>(eng::Vec2{300, 200}).raycastTarget = true;
    auto& tapped = item.AddComponent<Tapped>();

    // Down and up are fed together, so two frames are needed: one for the touch to begin and one
    // for it to end before the next tap.
    auto tap = [&](eng::Vec2 canvasPoint) {
        const auto screen = canvas.GetComponent<eng::Canvas>()->CanvasToScreen(canvasPoint);
        Engine().InputState().FeedFingerDown(0, screen);
        Engine().InputState().FeedFingerUp(0, screen);
        Frames(2);
    };
    tap({0, 80});  // inside the viewport and the item
    EXPECT_EQ(tapped.downs, 1);
    tap({0, 200});  // on the item, but where the viewport hides it
    EXPECT_EQ(tapped.downs, 1);
}

}  // namespace
