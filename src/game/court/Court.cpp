/*
 * Builds the match court as scene objects: solids with box colliders, the net with its post, cap
 * and trigger zone, and the art behind them. BuildCourt registers layers and pictures first, makes
 * the four canvases, places the sky and stands for the current screen shape, and then calls
 * BuildCourtColliders, which can also run alone without art. The solids are created at reference
 * heights and carry a ResolutionManager that shifts them later, while the backdrop gets its shift
 * at once.
 */
#include "game/court/Court.h"

#include <algorithm>
#include <memory>

#include "game/core/SortingLayers.h"
#include "game/court/CourtLayout.h"
#include "game/court/Net.h"
#include "game/court/ResolutionManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Units.h"

namespace sky {

namespace {

// Comes to 275: from the ground line at -295 up to the net's top at -20.
constexpr float NET_HEIGHT = court::NET_TOP_Y - court::GROUND_Y;
/// The net's box reaches this far into the ground, so no ball squeezes under it.
constexpr float NET_SINK = 20.0f;
constexpr float NET_PICTURE_WIDTH = 56.0f;
constexpr float NET_HIT_SECONDS = 0.45f;
/// The stands fill the screen from this height above the ground line up to the top edge.
constexpr float STANDS_ABOVE_GROUND = 115.0f;
constexpr float GROUND_PICTURE_DEPTH = 700.0f;
constexpr float ART_MARGIN = 40.0f;

// The ball brings restitution 0 and friction 0.2. Box2D mixes by maximum and by geometric mean, so
// a bounce on the ground runs with restitution 0.65 and friction of about 0.28, one on a wall with
// 0.55 and 0.2.
const eng::PhysicsMaterial kGroundMaterial{court::GROUND_FRICTION, court::GROUND_RESTITUTION, 1.0f};
const eng::PhysicsMaterial kWallMaterial{court::WALL_FRICTION, court::WALL_RESTITUTION, 1.0f};

// The static local runs the lambda on the first call only, and later nets share the same const
// controller. The trigger names come from Net, which fires them in Hitting, so both must keep
// using the same constants.
std::shared_ptr<const eng::AnimatorController> NetAnimation() {
    static const std::shared_ptr<const eng::AnimatorController> controller = [] {
        auto c = std::make_shared<eng::AnimatorController>();
        c->name = "Net";
        c->parameters = {{Net::NET_LEFT, eng::AnimParamType::Trigger, 0.0f},
                         {Net::NET_RIGHT, eng::AnimParamType::Trigger, 0.0f}};
        c->states = {{"Idle", 1.0f, true, 1.0f, {}},
                     {"LeftHit", NET_HIT_SECONDS, false, 1.0f, {}},
                     {"RightHit", NET_HIT_SECONDS, false, 1.0f, {}}};
        // A second hit while the net still shakes starts the shake again.
        eng::AnimTransition left;
        left.from = eng::AnimTransition::kAnyState;
        left.to = "LeftHit";
        left.conditions = {{Net::NET_LEFT, eng::AnimCondition::Op::If, 0.0f}};
        left.canTransitionToSelf = true;
        // Copied from the left transition, so the right one keeps the any-state start and the self
        // restart; only target and trigger differ.
        eng::AnimTransition right = left;
        right.to = "RightHit";
        right.conditions = {{Net::NET_RIGHT, eng::AnimCondition::Op::If, 0.0f}};
        eng::AnimTransition leftBack;
        leftBack.from = "LeftHit";
        leftBack.to = "Idle";
        leftBack.hasExitTime = true;
        leftBack.exitTime = 1.0f;
        eng::AnimTransition rightBack = leftBack;
        rightBack.from = "RightHit";
        c->transitions = {left, right, leftBack, rightBack};
        c->defaultState = "Idle";
        return c;
    }();
    return controller;
}

eng::SceneObject& MakeCanvas(eng::Scene& scene, const char* name) {
    auto& object = scene.CreateObject(name);
    object.AddComponent<eng::Canvas>();
    return object;
}

// The position is the face the ball meets, and the offset moves the box's centre away from the
// court by half its thickness, so that face stays on the layout's coordinate when the thickness
// changes.
eng::SceneObject& MakeSolid(eng::Scene& scene, eng::SceneObject& parent, const char* name, const char* tag,
                            eng::Vec2 position, eng::Vec2 size, eng::Vec2 offset,
                            const eng::PhysicsMaterial& material, eng::ColliderFilter filter) {
    auto& object = scene.CreateObject(name, &parent);
    object.tag = tag;
    object.SetLocalPosition(position);
    auto& collider = object.AddComponent<eng::BoxCollider>(size, offset, false, material);
    collider.SetFilter(filter);
    object.AddComponent<ResolutionManager>();
    return object;
}

eng::SceneObject& MakeNet(eng::Scene& scene, eng::SceneObject& parent, bool drawn) {
    const eng::ColliderFilter wallFilter{court::CATEGORY_WALL, court::MASK_WALL, 0};
    auto& net = scene.CreateObject("NetPrefab", &parent);
    net.tag = court::TAG_NET;
    net.SetLocalPosition({0.0f, court::GROUND_Y});

    // A thin post topped by a round cap: a ball that clips the top glances off it instead of
    // catching on a corner.
    const float r = court::NET_HALF_WIDTH;
    const float boxTop = NET_HEIGHT - r;
    // With r = 10 the box ends at 265 and is 285 tall; its centre at 122.5 puts it from -20 to
    // 265, measured from the ground line. The cap is centred at 265 and reaches 275, the full net
    // height.
    auto& post =
        net.AddComponent<eng::BoxCollider>(eng::Vec2{2.0f * r, boxTop + NET_SINK},
                                           eng::Vec2{0.0f, 0.5f * (boxTop - NET_SINK)}, false, kWallMaterial);
    post.SetFilter(wallFilter);
    auto& cap = net.AddComponent<eng::CircleCollider>(r, eng::Vec2{0.0f, boxTop}, false, kWallMaterial);
    cap.SetFilter(wallFilter);

    auto& component = net.AddComponent<Net>();
    // NetTop gets no ResolutionManager of its own: it hangs under the net and moves with it, so a
    // second one would shift it twice. The same goes for NetZone.
    auto& top = scene.CreateObject("NetTop", &net);
    top.SetLocalPosition({0.0f, NET_HEIGHT});
    component.topPoint = &top;

    net.AddComponent<ResolutionManager>();
    if (drawn) {
        // Only the drawing order needs the zone; the prediction's copy does without its contacts.
        auto& zone = scene.CreateObject("NetZone", &net);
        // 275 + 150 gives a zone 425 high, centred at 212.5, so it stands on the ground line.
        const float zoneHeight = NET_HEIGHT + court::NET_ZONE_ABOVE_TOP;
        auto& trigger =
            zone.AddComponent<eng::BoxCollider>(eng::Vec2{2.0f * court::NET_ZONE_HALF_WIDTH, zoneHeight},
                                                eng::Vec2{0.0f, 0.5f * zoneHeight}, true);
        trigger.SetFilter({court::CATEGORY_NET_ZONE, court::MASK_NET_ZONE, 0});
        // Stays null on an undrawn net; Net::SetBall checks for that.
        component.netCollision = &zone.AddComponent<NetCollision>();

        net.sortingLayer = layers::NET;
        auto& sprite = net.AddComponent<eng::Sprite>("Court/Net", eng::Vec2{NET_PICTURE_WIDTH, NET_HEIGHT});
        sprite.pivot = {0.5f, 0.0f};
        net.AddComponent<eng::Animator>(NetAnimation());
    }
    return net;
}

}  // namespace

CourtObjects BuildCourtColliders(eng::Scene& scene, eng::SceneObject& canvas, bool drawn) {
    CourtObjects out;
    out.field = &canvas;
    const eng::ColliderFilter wallFilter{court::CATEGORY_WALL, court::MASK_WALL, 0};

    // The box is centred 300 below the ground line, so its top face lies exactly on that line.
    out.ground = &MakeSolid(scene, canvas, "Ground", court::TAG_GROUND, {0.0f, court::GROUND_Y},
                            {2.0f * court::GROUND_HALF_WIDTH, court::GROUND_DEPTH},
                            {0.0f, -0.5f * court::GROUND_DEPTH}, kGroundMaterial,
                            {court::CATEGORY_GROUND, court::MASK_GROUND, 0});
    // The ground has just been created and not yet shifted, so this is still -295 and the top
    // wall's lower face lands at 525. Ground and wall later move by the same amount, which keeps
    // 820 between them.
    const float groundY = out.ground->LocalPosition().y;
    out.topWall =
        &MakeSolid(scene, canvas, "TopWall", court::TAG_WALL, {0.0f, groundY + court::TOP_WALL_ABOVE_GROUND},
                   {2.0f * court::GROUND_HALF_WIDTH, court::TOP_WALL_THICKNESS},
                   {0.0f, 0.5f * court::TOP_WALL_THICKNESS}, kWallMaterial, wallFilter);
    const eng::Vec2 sideSize{court::SIDE_WALL_THICKNESS, court::SIDE_WALL_HEIGHT};
    // The box spans x from -1260 to -960; the right wall mirrors it.
    out.leftWall =
        &MakeSolid(scene, canvas, "LeftWall", court::TAG_WALL, {-court::SIDE_WALL_X, 0.0f}, sideSize,
                   {-0.5f * court::SIDE_WALL_THICKNESS, 0.0f}, kWallMaterial, wallFilter);
    out.rightWall =
        &MakeSolid(scene, canvas, "RightWall", court::TAG_WALL, {court::SIDE_WALL_X, 0.0f}, sideSize,
                   {0.5f * court::SIDE_WALL_THICKNESS, 0.0f}, kWallMaterial, wallFilter);
    out.net = &MakeNet(scene, canvas, drawn);

    if (drawn) {
        out.ground->sortingLayer = layers::COURT;
        auto& sprite = out.ground->AddComponent<eng::Sprite>(
            "Court/Ground", eng::Vec2{eng::kReferenceWidth + 2.0f * ART_MARGIN, GROUND_PICTURE_DEPTH});
        sprite.pivot = {0.5f, 1.0f};  // its top edge is the ground line
        sprite.param = 1.0f;          // the match's ground: it fills whatever the window shows
    }
    return out;
}

CourtObjects BuildCourt(eng::Scene& scene) {
    // The layers are installed before the objects below name them.
    RegisterCourtResources();

    eng::SceneObject& field = MakeCanvas(scene, "Field");
    eng::SceneObject& ballCanvas = MakeCanvas(scene, "BallCanvas");
    eng::SceneObject& charactersCanvas = MakeCanvas(scene, "CharactersCanvas");
    eng::SceneObject& ballMarkCanvas = MakeCanvas(scene, "BallMarkCanvas");

    // The backdrop and the stands are placed for this screen's shape at once; they have no
    // colliders, so nothing waits for them to adapt.
    const float canvasHeight =
        std::max(eng::kReferenceHeight, field.GetComponent<eng::Canvas>()->CanvasHeight());
    const float screenTop = 0.5f * canvasHeight;
    // The same shift the colliders get after they start. With 200 units of extra canvas height it
    // is 50, so the ground line goes to -345, the sky to y = -50 and the foot of the stands to
    // -230. On a screen wider than the reference shape the extra height is negative and all three
    // move up.
    const float adaptedGround = court::GROUND_Y - ResolutionManager::ComputeAdaptedValueY();

    auto& sky = scene.CreateObject("Sky", &field);
    sky.sortingLayer = layers::BACKGROUND;
    // The sky's horizon stays behind the gap between the stands, wherever the court has gone.
    sky.SetLocalPosition({0.0f, adaptedGround - court::GROUND_Y});
    sky.AddComponent<eng::Sprite>(
        "Court/Sky", eng::Vec2{eng::kReferenceWidth + 2.0f * ART_MARGIN, canvasHeight + 2.0f * ART_MARGIN});

    auto& stands = scene.CreateObject("Stands", &field);
    stands.sortingLayer = layers::STANDS;
    const float standsBottom = adaptedGround + STANDS_ABOVE_GROUND;
    stands.SetLocalPosition({0.0f, standsBottom});
    auto& standsSprite = stands.AddComponent<eng::Sprite>(
        "Court/Stands", eng::Vec2{eng::kReferenceWidth, screenTop - standsBottom});
    standsSprite.pivot = {0.5f, 0.0f};
    standsSprite.param = 1.0f;  // the match's stands: as far as the window shows

    CourtObjects out = BuildCourtColliders(scene, field, true);
    out.ballCanvas = &ballCanvas;
    out.charactersCanvas = &charactersCanvas;
    out.ballMarkCanvas = &ballMarkCanvas;

    // Markers without colliders; their ResolutionManager keeps them at the height of the shifted
    // ground.
    out.leftPoint = &scene.CreateObject("LeftPoint", &field);
    out.leftPoint->SetLocalPosition({-court::COURT_END_X, court::GROUND_Y});
    out.leftPoint->AddComponent<ResolutionManager>();
    out.rightPoint = &scene.CreateObject("RightPoint", &field);
    out.rightPoint->SetLocalPosition({court::COURT_END_X, court::GROUND_Y});
    out.rightPoint->AddComponent<ResolutionManager>();
    return out;
}

void RegisterCourtResources() {
    layers::Install();
    eng::Resources& res = eng::Engine::Instance().Res();
    for (const char* picture : {"Court/Sky", "Court/Stands", "Court/Ground", "Court/Net"})
        res.RegisterPicture(picture);
}

}  // namespace sky
