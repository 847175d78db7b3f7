/*
 * Runs one figure on the court: walking, jumping, striking, serving and the energy these cost.
 * Orders enter through HandleAction, which filters them by match state, playing animation and
 * serve wait, and DoAction carries out what passes. Update drives automatic walks towards
 * targetPositionX by giving such orders each frame. A strike opens a timed window (needKick with
 * kickData) in which a zone's contact with the ball leads through OnCollisionForKick and DoKick to
 * KickBall. The prediction methods replay the same jump and window in numbers, so they have to
 * follow a change to StartKick or KickWindow.
 */
#include "game/character/Character.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <box2d/box2d.h>
#include <spdlog/spdlog.h>

#include "game/ball/Ball.h"
#include "game/character/CharacterAnimationManager.h"
#include "game/character/CharacterPhysics.h"
#include "game/character/CharacterTransform.h"
#include "game/character/Collision.h"
#include "game/character/ServeCountdown.h"
#include "game/character/Shadow.h"
#include "game/character/Stamina.h"
#include "game/character/UserIndicator.h"
#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/SortingLayers.h"
#include "game/core/SoundSettings.h"
#include "game/court/CourtLayout.h"
#include "game/court/ResolutionManager.h"
#include "game/progression/CharacterSkillManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/loop/GameTime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/scene/Units.h"

namespace sky {

namespace {
using A = CharacterAnimationManager;

constexpr const char* CHARACTERS_CANVAS = "CharactersCanvas";
// Made once: it is sent in the middle of a rally, and the name is too long to be kept inline.
const std::string LOW_ENERGY_EVENT = "g_match_is_low_energy";
constexpr float LOW_ENERGY_VALUE = 0.2f;
constexpr float MENU_FORWARD_SPEED = 5.0f;
constexpr float MENU_BACK_SPEED = -7.0f;
constexpr float MIN_STAMINA_SPEED_FACTOR = 0.5f;
constexpr float MIN_IDLE_ENERGY = 0.7f;
/// Box2D keeps a polygon's edges this far (court units) outside its box: a box zone touches the
/// ball that much earlier than its size says.
constexpr float BOX_SKIN = 1.0f;
}  // namespace

// Collects the parts the object already has and adds only a body and an animation manager when
// they are missing. The sound, indicator, countdown and dust may stay null, so later code tests
// them. transform_ is given *physics_, which therefore has to exist first.
Character::Character(eng::SceneObject& owner) : eng::Component(owner) {
    auto* body = owner.GetComponent<eng::RigidBody>();
    if (!body) {
        body = &owner.AddComponent<eng::RigidBody>(eng::BodyType::Dynamic);
        body->SetFixedRotation(true);
    }
    body->SetGravityScale(CharacterTransform::GRAVITY_SCALE_DEFAULT);
    physics_ = std::make_unique<CharacterPhysics>(owner, *body);
    transform_ = std::make_unique<CharacterTransform>(owner, *physics_);
    animation_ = owner.GetComponent<CharacterAnimationManager>();
    if (!animation_) animation_ = &owner.AddComponent<CharacterAnimationManager>();
    // The mouth is open from the start of a kick until the character stands again.
    animation_->delegateAnimation = [this](const std::string& id) {
        if (!skins_) return;
        if (id == A::KICK || id == A::LIGHT_KICK || id == A::JUMP_HEAD || id == A::JUMP_BICYCLE_KICK ||
            id == A::JUMP_BLOCK || id == A::SERVE || id == A::LIGHT_SERVE)
            skins_->SetMouth(true);
        else if (id == A::IDLE || id == A::WAITING || id == A::MOVE_FORWARD || id == A::MOVE_BACK ||
                 id == A::SERVE_IDLE)
            skins_->SetMouth(false);
    };
    resolution_ = owner.GetComponent<ResolutionManager>();
    kickSound_ = owner.GetComponent<eng::AudioSource>();
    indicator_ = owner.GetComponentInChildren<UserIndicator>();
    if (!serveCountdown) serveCountdown = owner.GetComponentInChildren<ServeCountdown>();
    if (eng::SceneObject* dust = owner.FindChild("Dust")) dust_ = dust->GetComponent<eng::Particles>();
    // Gathered once: a zone added to the object later takes part in neither the linking in SetUp
    // nor the contact prediction.
    owner.GetComponentsInChildren(kickZones_);
    zoneShapes_.reserve(kickZones_.size());
}

Character::~Character() = default;

// --- set-up ----------------------------------------------------------------------------------

void Character::Start() {
    SetUp();
}

// Runs its body once, whether Start or an earlier caller comes first. `control` must have its
// final value by then, because it chooses the skill manager, the linking of the kick zones and the
// visibility of the indicator.
void Character::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    eng::SceneObject& self = gameObject();
    eng::Scene& scene = self.GetScene();
    eng::SceneObject* canvas = scene.Find(CHARACTERS_CANVAS);
    if (canvas && self.Parent() != canvas) self.SetParent(canvas);

    if (!skins_) skins_ = std::make_unique<CharacterSkinManager>(&self);
    if (!skills_) skills_ = std::make_unique<CharacterSkillManager>(control == Control::USER);
    if (dust_) dust_->gameObject().SetDepth(-10.0f);

    // Made beside the character and not below it, so hiding or destroying the character does not
    // take the shadow along; Hide and OnDestroy deal with it themselves.
    eng::SceneObject& shadowObject = scene.CreateObject("Shadow", canvas);
    shadowObject.sortingLayer = layers::SHADOWS;
    shadowObject.AddComponent<eng::Sprite>(Shadow::PICTURE, eng::Vec2{170.0f, 36.0f});
    shadowObject.AddComponent<ResolutionManager>();
    shadow_ = &shadowObject.AddComponent<Shadow>();
    shadow_->SetTarget(&self, FEET_BELOW_ORIGIN);

    if (!kickSound_) kickSound_ = &self.AddComponent<eng::AudioSource>(KICK_SOUND, 1.0f);
    kickSound_->clip = KICK_SOUND;
    kickSound_->volume = 1.0f;
    kickSound_->enabled = PlayerPrefExtension::GetBool(KEY_SETTINGS_SOUND, true);

    if (control != Control::OPPONENT)
        for (Collision* zone : kickZones_) zone->character = this;
    if (indicator_) {
        indicator_->SetTarget(&self);
        if (control != Control::USER) indicator_->Hide();
    }
    if (serveCountdown) serveCountdown->character = this;
}

void Character::OnDestroy() {
    if (!shadow_) return;
    shadow_->SetTarget(nullptr);
    shadow_->gameObject().SetActive(false);
    shadow_ = nullptr;
}

void Character::SetSkillManager(std::unique_ptr<CharacterSkillManager> skills) {
    skills_ = std::move(skills);
}

// --- per frame -----------------------------------------------------------------------------

void Character::KeepFeetOnTheGround() {
    // The ground is bouncy for the ball, and a contact takes the larger restitution of its two
    // sides: left alone, a character would bounce off every landing and, under its strong jump
    // gravity, jitter while it stands. Its own contacts never bounce. A contact is made before the
    // shapes touch, so setting it here, between steps, is in time for the landing.
    for (b2ContactEdge* edge = physics_->Body().Native()->GetContactList(); edge; edge = edge->next)
        edge->contact->SetRestitution(0.0f);
}

// Energy is settled before the walk gives its new order, so the amount follows the action that was
// current until then. An automatic walk has no routine of its own: it lasts only as long as this
// method keeps calling MoveToPositionX.
void Character::Update() {
    KeepFeetOnTheGround();
    transform_->Update();
    CalculateEnergyByMove();
    if (control == Control::USER && energyBar && !isWasLowEnergy && GetEnergy() < LOW_ENERGY_VALUE) {
        isWasLowEnergy = true;
        Analytics::Instance().Event(LOW_ENERGY_EVENT);
    }
    if (isAutoMove) MoveToPositionX(targetPositionX);
}

// Reacts to the ground only. The old isGrounded is read before it is overwritten, so dust is
// raised by a real landing and not by a further contact while standing.
void Character::OnCollisionEnter(const eng::Collision& collision) {
    if (!collision.other || collision.other->tag != court::TAG_GROUND) return;
    const bool landed = !isGrounded;
    isGrounded = true;
    transform_->OnGrounded();
    if (shadow_) shadow_->SetStartTargetPositionY(LocalPosition().y - FEET_BELOW_ORIGIN);
    if (landed && dust_) dust_->Play();
}

// Settles one frame's worth of energy, so it must be called once per frame. The bot's coefficient
// changes what a walk costs but not what idling restores: with a cost of 2, a back coefficient of
// 1.5 and a bot coefficient of 0.5, a backward frame takes 1.5.
void Character::CalculateEnergyByMove() {
    if (!isEnergySystemActive || isServeWaiting || isEnergySaving || !energyBar) return;
    const float c = control == Control::AI ? energyBar->GetStaminaCostBotCoefficient() : 1.0f;
    switch (currentAction) {
        case CharacterAction::MOVE_BACK:
            energyBar->MinusEnergy(c * energyBar->GetStaminaMoveBackCoefficient() *
                                   energyBar->GetStaminaCostPerFrameMove());
            break;
        case CharacterAction::MOVE_FORWARD:
            energyBar->MinusEnergy(c * energyBar->GetStaminaCostPerFrameMove());
            break;
        case CharacterAction::IDLE:
            energyBar->PlusEnergy(energyBar->GetStaminaRestorePerFrameIdle() *
                                  GetSkillValue(SkillType::ENERGY));
            break;
        default:
            break;
    }
}

// Takes the price of a strike when it starts, whether or not it meets the ball. Strong or light is
// decided by comparing power with the level, where an equal power counts as strong, and not by
// isPowerfulKick. An order without power, like an action outside the switch, is free.
void Character::CalculateEnergyByKick(CharacterAction action, std::optional<float> power) {
    if (!power || !energyBar) return;
    const float c = control == Control::AI ? energyBar->GetStaminaCostBotCoefficient() : 1.0f;
    int cost = 0;
    switch (action) {
        case CharacterAction::BLOCK:
            cost = energyBar->GetStaminaCostBlockKick();
            break;
        case CharacterAction::BASE_JUMP_KICK:
            cost = *power >= STRONG_JUMP_KICK_POWER_LEVEL ? energyBar->GetStaminaCostBicycleKick()
                                                          : energyBar->GetStaminaCostJumpKick();
            break;
        case CharacterAction::BASE_KICK:
            cost = *power >= STRONG_KICK_POWER_LEVEL ? energyBar->GetStaminaCostKick()
                                                     : energyBar->GetStaminaCostLightKick();
            break;
        default:
            return;
    }
    energyBar->MinusEnergy(c * static_cast<float>(cost));
}

// --- positions -------------------------------------------------------------------------------

float Character::GetStartRoundPosition() const {
    return side == Side::RIGHT ? START_ROUND_POSITION_VALUE : -START_ROUND_POSITION_VALUE;
}
float Character::GetStartPositionForJumpKick() const {
    return side == Side::RIGHT ? START_POSITION_FOR_JUMP_KICK_VALUE : -START_POSITION_FOR_JUMP_KICK_VALUE;
}
float Character::GetStartPositionForServeBicycle() const {
    return side == Side::RIGHT ? START_POSITION_FOR_SERVE_BICYCLE_VALUE
                               : -START_POSITION_FOR_SERVE_BICYCLE_VALUE;
}

eng::Vec2 Character::LocalPosition() const {
    return gameObject().LocalPosition();
}

// --- walking ---------------------------------------------------------------------------------

eng::RoutineHandle Character::MoveToPosition(float targetX, bool energySaving, float delay) {
    // The walk's fields change only when the delay is over, so stopping the returned handle before
    // that leaves the current movement as it is. delegateIsMovingDone is not replaced: a callback
    // left from an earlier walk is called again on arrival, and its owner has to recognise that.
    return eng::Sched().After(this, delay, [this, targetX, energySaving] {
        targetPositionX = targetX;
        isAutoMove = true;
        isEnergySaving = energySaving;
    });
}

// Starts at once and replaces the stored callback, so an empty one also removes the callback of an
// earlier walk.
void Character::MoveToPosition(float targetX, bool energySaving, std::function<void()> onMovingDone) {
    targetPositionX = targetX;
    isAutoMove = true;
    isEnergySaving = energySaving;
    delegateIsMovingDone = std::move(onMovingDone);
}

// isServeWaiting is set as the walk begins: from then on energy stands still, CanKick refuses, and
// a strike order is dropped until IsServing accepts it as a serve.
eng::RoutineHandle Character::MoveToStartPositionForServe(float delay, std::function<void()> onMovingDone) {
    return eng::Sched().After(this, delay, [this, done = std::move(onMovingDone)]() mutable {
        targetPositionX = GetStartRoundPosition();
        isAutoMove = true;
        isServeWaiting = true;
        delegateIsMovingDone = std::move(done);
    });
}

eng::RoutineHandle Character::MoveToStartPositionForServeBicycle(float delay) {
    return eng::Sched().After(this, delay, [this] {
        targetPositionX = GetStartPositionForServeBicycle();
        isAutoMove = true;
        isServeWaiting = true;
    });
}

// Tests whether x lies within the tolerance around the target, ends included: for a target of -300
// and a tolerance of 10, from -310 to -290. A target of 0, where the net is, stands for no target.
bool Character::IsMovingDone() const {
    if (targetPositionX == 0.0f) return false;
    const float t = isMenuCharacter ? MENU_MOVEMENT_APPROXIMATION_VALUE : POSITION_VALUE;
    const float x = X();
    return x >= targetPositionX - t && x <= targetPositionX + t;
}

// Makes one frame's step of an automatic walk by giving a move order towards the target. The right
// side faces the net at smaller x, so a larger target means backing off there and going forward on
// the left. At the net limit or the screen edge the order turns into IDLE while isAutoMove stays
// set, so a target beyond them never completes the walk.
void Character::MoveToPositionX(float target) {
    const float t = isMenuCharacter ? MENU_MOVEMENT_APPROXIMATION_VALUE : POSITION_VALUE;
    const float x = X();
    if (x < target - t) {
        HandleAction(side == Side::RIGHT ? CharacterAction::MOVE_BACK : CharacterAction::MOVE_FORWARD);
    } else if (x > target + t) {
        HandleAction(side == Side::RIGHT ? CharacterAction::MOVE_FORWARD : CharacterAction::MOVE_BACK);
    } else {
        // Cleared before the IDLE order, which HandleAction ignores during an automatic walk.
        isAutoMove = false;
        isEnergySaving = false;
        HandleAction(CharacterAction::IDLE, 0.0f);
        if (delegateIsMovingDone) {
            // The callback may set a new one: call a copy.
            const std::function<void()> done = delegateIsMovingDone;
            done();
        }
    }
}

// Ends the walk without calling delegateIsMovingDone, which stays stored. The flag has to go first
// for the IDLE order to be accepted.
void Character::StopMove() {
    isAutoMove = false;
    HandleAction(CharacterAction::IDLE);
}

// Compares in screen pixels, with the margin scaled from the reference width: a margin of 100 at a
// reference of 1920 is 50 pixels on a canvas 960 wide. Without a canvas the screen's width takes
// its place.
bool Character::CanMoveToBack() const {
    const eng::Canvas* canvas = gameObject().GetComponentInParent<eng::Canvas>();
    const float width =
        canvas ? canvas->PixelWidth() : static_cast<float>(eng::Engine::Instance().ScreenInfo().Width());
    const float reference = canvas ? canvas->ReferenceResolution().x : eng::kReferenceWidth;
    const float d = DISTANCE_FROM_EDGE_OF_SCREEN * width / reference;
    const float screenX = eng::Engine::Instance().ScreenInfo().WorldToScreen(gameObject().WorldPosition()).x;
    return side == Side::RIGHT ? screenX < width - d : screenX > d;
}

bool Character::CanMoveToForward() const {
    return side == Side::RIGHT ? X() > CHARACTER_DISTANCE_TO_NET_BIG_SIZE
                               : X() < -CHARACTER_DISTANCE_TO_NET_BIG_SIZE;
}

// Energy scales the speed skill between one half and one: with a skill of 8, energy 1 gives 8,
// energy 0.5 gives 6 and energy 0 gives 4. Menu characters have fixed speeds and ignore both.
float Character::GetResultMoveForwardSpeed() const {
    if (isMenuCharacter) return MENU_FORWARD_SPEED;
    const float e = GetEnergy();
    const float f = std::max((1.0f + e) * 0.5f, MIN_STAMINA_SPEED_FACTOR);
    return f * GetSkillValue(SkillType::SPEED);
}

float Character::GetResultMoveBackSpeed() const {
    if (isMenuCharacter) return MENU_BACK_SPEED;
    return -MOVE_BACK_COEFFICIENT * GetResultMoveForwardSpeed();
}

// Estimates the walk with the present speed; energy lost or won on the way is not counted. A speed
// of zero gives infinity, so the spot never looks reachable in time.
float Character::TimeMoveToPosition(float position) const {
    const float x = X();
    const bool forward = side == Side::RIGHT ? position < x : position > x;
    const float speed = forward ? GetResultMoveForwardSpeed() : std::fabs(GetResultMoveBackSpeed());
    const float courtSpeed = eng::WorldToCourt(speed);
    if (courtSpeed <= 0.0f) return std::numeric_limits<float>::infinity();
    return std::fabs(x - position) / courtSpeed;
}

// Signed court distance covered in this frame. A back speed is negative, so it leads to smaller x
// on the left and to larger x on the right.
float Character::ToCourtX(float speed) const {
    // The character's own x axis points at the net: +x on the left, -x on the right.
    const float axis = gameObject().FacingBack() ? -1.0f : 1.0f;
    return axis * eng::WorldToCourt(speed) * eng::Time().DeltaTime();
}

// Shortens the last step: with 3 units left and a step of 12, a speed of 8 becomes 8 * 3 / 12 = 2.
// A step leading away from the target, or one that stops short of it, is left alone.
float Character::LimitToTarget(float speed) const {
    if (!isAutoMove || targetPositionX == 0.0f) return speed;
    const float step = ToCourtX(speed);
    const float x = X();
    const float left = targetPositionX - x;
    // A fast walker would step over the tolerance and turn back and forth for ever: the last step
    // ends on the target instead.
    if (step != 0.0f && left * step > 0.0f && std::fabs(step) > std::fabs(left)) return speed * left / step;
    return speed;
}

// The animation really playing decides, not the order, so a move order cannot push the body during
// a kick, a serve or the serve stance.
void Character::MoveCharacter(float speed) {
    if (!AnimationIs({A::MOVE_FORWARD, A::MOVE_BACK, A::IDLE, A::WAITING})) return;
    transform_->Run(LimitToTarget(speed));
}

// Idles faster when tired: energy 0.8 plays at 1.25, and anything below 0.7 at about 1.43.
float Character::GetIdleAnimationsSpeed() const {
    if (!energyBar) return 1.0f;
    return 1.0f / std::max(GetEnergy(), MIN_IDLE_ENERGY);
}

// --- geometry for the bot ------------------------------------------------------------------

float Character::GetHeightJumpKick() const {
    return GetSkillValue(SkillType::JUMP_HEIGHT);
}
float Character::GetHeightBlock() const {
    return GetSkillValue(SkillType::JUMP_HEIGHT) + BLOCK_PLUS_JUMP_HEIGHT;
}

const Collision* Character::FindZone(CharacterAction action) const {
    for (const Collision* zone : kickZones_)
        if (zone->action == action) return zone;
    return nullptr;
}

namespace {
/// Centre and half size of a zone's collider in `parent`'s units; `round` tells a circle (whose
/// radius is half.x) from a box.
bool ZoneInParent(const Collision* zone, const eng::SceneObject* parent, eng::Vec2& centre, eng::Vec2& half,
                  bool* round = nullptr) {
    // On false the caller's centre and half are untouched, which lets callers fill in fallback
    // values beforehand.
    if (!zone) return false;
    const eng::SceneObject& object = zone->gameObject();
    const auto* collider = object.GetComponent<eng::Collider>();
    if (!collider) return false;
    // The collider's offset is in the zone's own space, so it goes through world space to reach
    // the parent's units, the ones LocalPosition is given in.
    const eng::Vec2 world = object.TransformPoint(collider->Offset());
    centre = parent ? parent->InverseTransformPoint(world) : world;
    if (round) *round = false;
    if (const auto* circle = dynamic_cast<const eng::CircleCollider*>(collider)) {
        half = {circle->Radius(), circle->Radius()};
        if (round) *round = true;
    } else if (const auto* box = dynamic_cast<const eng::BoxCollider*>(collider)) {
        half = box->Size() * 0.5f;
    }
    const eng::Vec2 scale = object.LocalScale();
    half = {half.x * std::fabs(scale.x), half.y * std::fabs(scale.y)};
    return true;
}
}  // namespace

void Character::GetSimpleKickColliderPosition(eng::Vec2& centre, float& radius) const {
    eng::Vec2 half;
    if (!ZoneInParent(FindZone(CharacterAction::BASE_KICK), gameObject().Parent(), centre, half)) {
        centre = LocalPosition() + eng::Vec2{0.0f, -240.0f};
        half = {70.0f, 70.0f};
    }
    radius = half.x;
}

// Gives the vertical span of the zone at the character's present height, so a caller planning from
// the ground has to add the jump itself. The starting values serve as the fallback; x is not used.
void Character::GetJumpKickColliderPosition(float& lower, float& upper) const {
    eng::Vec2 centre{0.0f, LocalPosition().y - 10.0f};
    eng::Vec2 half{75.0f, 75.0f};
    ZoneInParent(FindZone(CharacterAction::BASE_JUMP_KICK), gameObject().Parent(), centre, half);
    lower = centre.y - half.y;
    upper = centre.y + half.y;
}

void Character::GetBlockColliderPosition(float& lower, float& upper) const {
    eng::Vec2 centre{0.0f, LocalPosition().y + 90.0f};
    eng::Vec2 half{60.0f, 70.0f};
    ZoneInParent(FindZone(CharacterAction::BLOCK), gameObject().Parent(), centre, half);
    lower = centre.y - half.y;
    upper = centre.y + half.y;
}

bool Character::GetKickZone(CharacterAction action, eng::Vec2& centre, eng::Vec2& half) const {
    return ZoneInParent(FindZone(action), gameObject().Parent(), centre, half);
}

// --- orders ----------------------------------------------------------------------------------

bool Character::AnimationIs(std::initializer_list<const char*> names) const {
    const std::string_view current = animation_->GetCurrentAnimation();
    for (const char* n : names)
        if (current == n) return true;
    return false;
}

bool Character::CanMove() const {
    return AnimationIs({A::MOVE_FORWARD, A::MOVE_BACK, A::IDLE, A::WAITING});
}
// SERVE_IDLE is included so that an IDLE order can lead out of the serve stance once
// isServeWaiting is cleared. A strike's animation is not, so the strike is played out.
bool Character::CanIdle() const {
    return AnimationIs({A::MOVE_BACK, A::MOVE_FORWARD, A::SERVE_IDLE, A::IDLE});
}
// isGrounded allows one strike per jump: StartKick clears it and the landing sets it again.
bool Character::CanKick() const {
    return AnimationIs({A::MOVE_FORWARD, A::MOVE_BACK, A::IDLE}) && isGrounded && !isServeWaiting;
}
bool Character::IsServing() const {
    return AnimationIs({A::SERVE_IDLE}) && IsMovingDone() && isServeWaiting;
}

// Gate for orders from outside: one that does not fit the match state, the playing animation or
// the serve wait is dropped without notice, and the rest goes to DoAction.
void Character::HandleAction(CharacterAction action, std::optional<float> angle, std::optional<float> power,
                             std::optional<bool> isPowerfulKick) {
    if (isMatchEnd && action != CharacterAction::WIN && action != CharacterAction::LOSE &&
        action != CharacterAction::IDLE)
        return;
    switch (action) {
        case CharacterAction::MOVE_BACK:
            if (!CanMove()) return;
            // Blocked by the edge, the order becomes IDLE through DoAction directly; the IDLE case
            // below would refuse it during an automatic walk.
            DoAction(CanMoveToBack() ? CharacterAction::MOVE_BACK : CharacterAction::IDLE, angle, power,
                     isPowerfulKick);
            return;
        case CharacterAction::MOVE_FORWARD:
            if (!CanMove()) return;
            DoAction(CanMoveToForward() ? CharacterAction::MOVE_FORWARD : CharacterAction::IDLE, angle, power,
                     isPowerfulKick);
            return;
        case CharacterAction::IDLE: {
            // An automatic walk outranks IDLE, so the bot driver may ask for IDLE every frame
            // without stopping its own walk.
            if (isAutoMove || !CanIdle()) return;
            const CharacterAction wanted =
                IsMovingDone() && isServeWaiting ? CharacterAction::SERVE_IDLE : CharacterAction::IDLE;
            if (wanted != currentAction) DoAction(wanted, angle, power, isPowerfulKick);
            return;
        }
        case CharacterAction::BASE_KICK:
        case CharacterAction::BASE_JUMP_KICK:
        case CharacterAction::BLOCK:
            // While waiting to serve, a strike order means the serve, whichever strike was asked
            // for; on the way to the spot it is dropped.
            if (isServeWaiting) {
                if (!IsServing()) return;
                action = CharacterAction::SERVE;
            }
            DoAction(action, angle, power, isPowerfulKick);
            return;
        // SERVE, SERVE_BICYCLE, WIN and LOSE get through without a look at animation or stance, so
        // whoever orders them has to check first.
        default:
            DoAction(action, angle, power, isPowerfulKick);
            return;
    }
}

eng::RoutineHandle Character::HandleAction(CharacterAction action, std::optional<float> angle,
                                           std::optional<float> power, std::optional<bool> isPowerfulKick,
                                           float delay) {
    // The checks run when the delay is over, against the state at that time.
    return eng::Sched().After(this, delay, [this, action, angle, power, isPowerfulKick] {
        HandleAction(action, angle, power, isPowerfulKick);
    });
}

eng::RoutineHandle Character::DoAction(CharacterAction action, std::optional<float> angle,
                                       std::optional<float> power, std::optional<bool> isPowerfulKick,
                                       float delay) {
    return eng::Sched().After(this, delay, [this, action, angle, power, isPowerfulKick] {
        DoAction(action, angle, power, isPowerfulKick);
    });
}

// Carries out an order that has passed the checks. currentAction changes first, even for a strike
// that CanKick then refuses, and CalculateEnergyByMove reads it at the next Update.
void Character::DoAction(CharacterAction action, std::optional<float> angle, std::optional<float> power,
                         std::optional<bool> isPowerfulKick) {
    currentAction = action;
    // Relies on the enum's order: an action listed after BLOCK is only recorded.
    if (static_cast<int>(action) > static_cast<int>(CharacterAction::BLOCK)) return;
    const bool powerful = isPowerfulKick.value_or(false);
    switch (action) {
        case CharacterAction::MOVE_BACK: {
            const float b = GetResultMoveBackSpeed();
            // Fits the step animation to the speed: -2.1 gives 0.8 and -7 gives 0.8 + 4.9 * 0.4 /
            // 4.9 = 1.2, before the clamp.
            const float m = eng::Clamp(0.8f + (-b - 2.1f) * 0.4f / 4.9f, A::MIN_SPEED_MULTIPLIER,
                                       A::MAX_SPEED_MULTIPLIER);
            animation_->DoAnimation(A::MOVE_BACK, m);
            MoveCharacter(b);
            break;
        }
        case CharacterAction::MOVE_FORWARD: {
            const float b = GetResultMoveForwardSpeed();
            const float m =
                eng::Clamp(0.8f + (b - 3.0f) * 0.4f / 7.0f, A::MIN_SPEED_MULTIPLIER, A::MAX_SPEED_MULTIPLIER);
            animation_->DoAnimation(A::MOVE_FORWARD, m);
            MoveCharacter(b);
            break;
        }
        case CharacterAction::IDLE:
            animation_->DoAnimation(isMenuCharacter ? A::WAITING : A::IDLE, GetIdleAnimationsSpeed());
            break;
        case CharacterAction::SERVE_IDLE:
            animation_->DoAnimation(A::SERVE_IDLE);
            // A handle still held means the countdown was started already; StopCountdownForServe
            // empties it for the next serve.
            if (!isTutorial && !serveCoroutine) StartCountdownForServe();
            break;
        case CharacterAction::SERVE:
            if (!isTutorial) StopCountdownForServe();
            if (delegateServe) delegateServe();
            // DoKick accepts the ball only in ACTIVE or RESUME, so the state changes before the
            // toss.
            if (ball) ball->UpdateState(Ball::State::ACTIVE);
            animation_->DoAnimation(powerful ? A::SERVE : A::LIGHT_SERVE);
            if (ball) ball->Throw(powerful ? THROW_POWERFUL_VALUE : THROW_VALUE);
            HandleMoveBall(CharacterAction::SERVE, power, angle, isPowerfulKick, DEFAULT_KICK_DURATION,
                           SERVE_KICK_DELAY);
            // The foot meets the ball when the window opens.
            eng::Sched().After(this, SERVE_KICK_DELAY, [this] { PlayKickSound(); });
            isServeWaiting = false;
            // Told after HandleMoveBall has stored kickData, so a correction sent from the
            // callback through UpdateKickData is accepted and not cleared.
            if (delegatePrepareKick) delegatePrepareKick(CharacterAction::SERVE);
            break;
        case CharacterAction::SERVE_BICYCLE:
            if (!isTutorial) StopCountdownForServe();
            if (delegateServe) delegateServe();
            if (ball) ball->UpdateState(Ball::State::ACTIVE);
            animation_->DoAnimation(A::THROW);
            // The toss is followed by an ordinary jump kick. isServeWaiting is cleared below,
            // before the delay ends; otherwise HandleAction would turn this order into SERVE.
            HandleAction(CharacterAction::BASE_JUMP_KICK, angle, power, true, GetBicycleServeKickDelay());
            if (ball) ball->Throw(THROW_BICYCLE_VALUE);
            isServeWaiting = false;
            break;
        case CharacterAction::WIN:
            animation_->DoAnimation(A::WIN);
            break;
        case CharacterAction::LOSE:
            animation_->DoAnimation(A::LOSE);
            break;
        case CharacterAction::BASE_KICK:
        case CharacterAction::BASE_JUMP_KICK:
        case CharacterAction::BLOCK:
            if (CanKick()) StartKick(action, angle, power, isPowerfulKick);
            break;
    }
}

// Returns height, hanging time, animation, lead and duration of a strike; the lead is how long
// before the top of the jump the window opens. `powerful` changes only the animation and, for the
// jump kick, the hanging time, which is why the timing methods can pass false.
Character::KickParameters Character::GetKickParameters(CharacterAction action, bool powerful) const {
    const float jump = GetHeightJumpKick();
    switch (action) {
        case CharacterAction::BASE_KICK:
            return {BASE_KICK_JUMP_HEIGHT, CharacterTransform::HANGING_TIME_BASE_KICK,
                    powerful ? A::KICK : A::LIGHT_KICK, KICK_DELAY, BASE_KICK_DURATION};
        case CharacterAction::BASE_JUMP_KICK:
            return {jump,
                    powerful ? CharacterTransform::HANGING_TIME_BICYCLE_KICK
                             : CharacterTransform::HANGING_TIME_HEAD_KICK,
                    powerful ? A::JUMP_BICYCLE_KICK : A::JUMP_HEAD, JUMP_KICK_DELAY, JUMP_KICK_DURATION};
        default:
            return {jump + BLOCK_PLUS_JUMP_HEIGHT, CharacterTransform::HANGING_TIME_BLOCK, A::JUMP_BLOCK,
                    BLOCK_DELAY, BLOCK_DURATION};
    }
}

// Seconds from the order to the middle of the useful part of the window. A rise of 0.4 s, a lead
// of 0.1 and a duration of 0.3 open it at 0.3 and close it at 0.6; counted from the top at 0.4,
// the middle is 0.5. Actions other than the three strikes give 0.
float Character::GetKickContactTime(CharacterAction action) const {
    if (action != CharacterAction::BASE_KICK && action != CharacterAction::BASE_JUMP_KICK &&
        action != CharacterAction::BLOCK)
        return 0.0f;
    const KickParameters p = GetKickParameters(action, false);
    const float top = physics_->GetJumpTime(p.height, CharacterTransform::GRAVITY_SCALE_DEFAULT);
    // The same window the kick opens (see StartKick and KickWindow).
    const float opens = std::max(0.0f, top - p.lead);
    const float closes = opens + p.duration;
    // Before the top the zone is still below the place it was aimed at.
    const float atTop = std::min(std::max(top, opens), closes);
    return 0.5f * (atTop + closes);
}

std::optional<TrajectoryPoint> Character::PredictKickContact(
    CharacterAction action, const std::vector<TrajectoryPoint>& flight) const {
    // Replays an order given now against the ball's flight, frame by frame, and returns the flight
    // point at which it would be struck, or nothing on a miss. flight[0] is the ball after the
    // first frame, and the points must be one frame apart.
    const bool serve = action == CharacterAction::SERVE;
    if (!serve && action != CharacterAction::BASE_KICK && action != CharacterAction::BASE_JUMP_KICK &&
        action != CharacterAction::BLOCK)
        return std::nullopt;
    // Judged for the present moment: a character still in the air or on its way to the serve spot
    // gets no answer.
    if (flight.empty() || !(serve ? IsServing() : CanKick())) return std::nullopt;
    // A serve strikes with any zone, wherever the ball is; a kick only with its own, on its own half.
    // The bot asks at every strike: the list keeps its storage (nothing below asks again).
    std::vector<ZoneShape>& zones = zoneShapes_;
    zones.clear();
    for (const Collision* candidate : kickZones_) {
        if (!serve && candidate->action != action) continue;
        ZoneShape zone;
        if (ZoneInParent(candidate, gameObject().Parent(), zone.centre, zone.half, &zone.round))
            zones.push_back(zone);
    }
    if (zones.empty()) return std::nullopt;

    // The kick's own jump (see StartKick): the impulse makes the stepped flight pass through the
    // continuous parabola at every step, and the hover holds the first height past its start. A
    // serve stands on the ground.
    const float dt = eng::GameTime::kFrameSeconds;
    const KickParameters p = serve ? KickParameters{0.0f, 0.0f, "", 0.0f, DEFAULT_KICK_DURATION}
                                   : GetKickParameters(action, false);
    const float gravity = physics_->Gravity() * CharacterTransform::GRAVITY_SCALE_DEFAULT;
    const float worldHeight = physics_->WorldHeightAbove(p.height);
    const bool jumps = worldHeight > 0.0f && gravity > 0.0f;
    // Take-off speed for the height: gravity 20 and height 2.5 in world units give sqrt(2 * 20 *
    // 2.5) = 10. toCourt turns the rise back into court units, here 250 / 2.5 = 100 if p.height is
    // 250.
    const float lift = jumps ? std::sqrt(2.0f * gravity * worldHeight) : 0.0f;
    const float toCourt = jumps ? p.height / worldHeight : 0.0f;
    const float hoverFrom = p.height - CharacterTransform::HANGING_START_DISTANCE;

    // The window as the scheduler runs it: set in the frame `opens` frames after the order (at
    // once when the lead exceeds the rise), cleared `duration` later; the steps in between strike.
    constexpr float TIME_EPSILON = 1e-6f;
    const float delay =
        serve ? SERVE_KICK_DELAY
              : physics_->GetJumpTime(p.height, CharacterTransform::GRAVITY_SCALE_DEFAULT) - p.lead;
    // Frames of 0.02 s and a delay of 0.1 s give 5. The epsilon keeps a quotient that rounding
    // pushed just above 5 from becoming 6.
    const int opens =
        delay > 0.0f ? std::max(1, static_cast<int>(std::ceil((delay - TIME_EPSILON) / dt))) : 0;
    // A duration of 0.3 s adds 15 such frames, so with `opens` at 5 the steps 6 to 20 can strike.
    const int closes = opens + std::max(1, static_cast<int>(std::ceil((p.duration - TIME_EPSILON) / dt)));

    auto overlaps = [&](eng::Vec2 at, float rise) {
        for (const ZoneShape& zone : zones) {
            const eng::Vec2 c{zone.centre.x, zone.centre.y + rise};
            const float reach = court::BALL_RADIUS + (zone.round ? 0.0f : BOX_SKIN);
            if (zone.round) {
                if (eng::Vec2::Distance(at, c) < zone.half.x + reach) return true;
                continue;
            }
            // Distance from the ball's centre to the box's edge, 0 inside it: a half size of 60 by
            // 70 and a ball 80 across and 90 up leave 20 and 20, so 800 is compared with the
            // squared reach.
            const float dx = std::max(std::fabs(at.x - c.x) - zone.half.x, 0.0f);
            const float dy = std::max(std::fabs(at.y - c.y) - zone.half.y, 0.0f);
            if (dx * dx + dy * dy < reach * reach) return true;
        }
        return false;
    };

    // The physics reports an overlap one step late: the contact it tells of after a step was found
    // at the positions the step started from, and the kick then meets the ball where the step left it.
    float rise = 0.0f;
    float previousRise = 0.0f;
    bool hovering = !jumps;
    const int steps = std::min(closes, static_cast<int>(flight.size()));
    for (int j = 1; j <= steps; ++j) {
        previousRise = rise;
        if (!hovering) {
            const float t = static_cast<float>(j) * dt;
            rise = std::max(0.0f, (lift * t - 0.5f * gravity * t * t) * toCourt);
            hovering = rise > hoverFrom;
        }
        if (j <= opens) continue;
        const TrajectoryPoint& struck = flight[static_cast<std::size_t>(j - 1)];
        // At step 6 the struck point is flight[5], while the overlap is tested with flight[4] and
        // the rise of step 5. The first step has no earlier point and uses flight[0].
        const eng::Vec2 seen = flight[static_cast<std::size_t>(std::max(j - 2, 0))].positon;
        const bool ownHalf = side == Side::RIGHT ? struck.positon.x > 0.0f : struck.positon.x < 0.0f;
        if ((serve || ownHalf) && overlaps(seen, previousRise)) return struck;
    }
    return std::nullopt;
}

std::optional<TrajectoryPoint> Character::PredictServeContact(bool powerful) const {
    if (!ball) return std::nullopt;
    BallPredictionManager* prediction = ball->Prediction();
    if (!prediction) return std::nullopt;
    // The toss the serve gives the hanging ball (see DoAction), followed to the window's end.
    const eng::Vec2 toss{
        0.0f, (powerful ? THROW_POWERFUL_VALUE : THROW_VALUE) * ball->physics.ScaleFactorForVelocity()};
    // PredictKickContact rounds delay and duration up separately, which can exceed this joint
    // rounding by one frame; the 2 extra steps cover it.
    const int steps = static_cast<int>(std::ceil((SERVE_KICK_DELAY + DEFAULT_KICK_DURATION) /
                                                 eng::GameTime::kFrameSeconds)) +
                      2;
    const std::vector<TrajectoryPoint> flight = prediction->GetTrajectoryPoints(
        ball->physics.GetGravityScale(), ball->LocalPosition(), toss, steps, {});
    return PredictKickContact(CharacterAction::SERVE, flight);
}

float Character::GetBicycleServeKickDelay() const {
    // The tossed ball rises for three quarters of a second and comes back down past the jump kick's
    // zone; ordered a fixed 0.8 s after the toss, this court's quicker jump has closed its window
    // while the ball is still far above. The kick goes up as long before the ball falls to the
    // zone's height at the top of the jump as the kick takes to meet it, never before that wait.
    if (!ball) return SERVE_BICYCLE_KICK_DELAY;
    BallPredictionManager* prediction = ball->Prediction();
    eng::Vec2 centre;
    eng::Vec2 half;
    if (!prediction || !GetKickZone(CharacterAction::BASE_JUMP_KICK, centre, half))
        return SERVE_BICYCLE_KICK_DELAY;
    // The zone is measured with the character standing, so the jump's height is added to find
    // where its centre is at the top.
    const float meetY = centre.y + GetHeightJumpKick();
    const eng::Vec2 toss{0.0f, THROW_BICYCLE_VALUE * ball->physics.ScaleFactorForVelocity()};
    // The fall is required because the tossed ball can already be below meetY on its way up.
    auto down = [meetY](const TrajectoryPoint& p) { return p.velocity.y < 0.0f && p.positon.y <= meetY; };
    const std::vector<TrajectoryPoint> flight =
        prediction->GetTrajectoryPoints(ball->physics.GetGravityScale(), ball->LocalPosition(), toss,
                                        BallPredictionManager::ITERATION_COUNT, down);
    if (flight.empty() || !down(flight.back())) return SERVE_BICYCLE_KICK_DELAY;
    // A point's time counts from the end of the first step.
    const float falls = flight.back().time + eng::GameTime::kFrameSeconds;
    // A ball back at meetY after 1.5 s and a kick that meets after 0.5 s give an order at 1.0 s; a
    // ball back after 1.2 s would give 0.7, so the 0.8 s wait stands.
    return std::max(SERVE_BICYCLE_KICK_DELAY, falls - GetKickContactTime(CharacterAction::BASE_JUMP_KICK));
}

// Takes off, opens the kick window and pays the energy. isGrounded is cleared first, so that a
// second strike is refused and the next ground contact counts as a landing.
void Character::StartKick(CharacterAction action, std::optional<float> angle, std::optional<float> power,
                          std::optional<bool> isPowerfulKick) {
    isGrounded = false;
    if (delegatePrepareKick) delegatePrepareKick(action);
    const KickParameters p = GetKickParameters(action, isPowerfulKick.value_or(false));
    // A height that gives no impulse leaves the character standing: it must not wait in the air
    // for a landing that never comes.
    if (!transform_->Jump(p.height, p.hanging, CharacterTransform::GRAVITY_SCALE_DEFAULT)) isGrounded = true;
    animation_->DoAnimation(p.animation);
    // A rise of 0.4 s with a lead of 0.1 opens the window 0.3 s after the order, shortly before
    // the top; the value may be negative for a low jump.
    HandleMoveBall(action, power, angle, isPowerfulKick, p.duration,
                   physics_->GetJumpTime(p.height) - p.lead);
    if (!isTutorial) CalculateEnergyByKick(action, power);
    lastKickAction = action;
    PlayKickSound();
}

// Only while needKick is true can a zone's contact strike. Stopping this routine half way leaves
// the flag as it stands, so whoever stops it has to clear the flag as well.
eng::Routine Character::KickWindow(float delay, float duration) {
    // A jump too low for the lead time asks for a window in the past: it opens at once.
    if (delay > 0.0f) co_await eng::WaitSeconds(delay);
    needKick = true;
    co_await eng::WaitSeconds(duration);
    needKick = false;
}

eng::RoutineHandle Character::HandleMoveBall(CharacterAction action, std::optional<float> power,
                                             std::optional<float> angle, std::optional<bool> isPowerfulKick,
                                             float duration, float delay) {
    kickData = KickData(action, power, angle, isPowerfulKick);
    // A correction belongs to the kick it was sent for, never to a later one.
    updateKickData.reset();
    // An old window left running would clear needKick in the middle of the new one.
    eng::Sched().Stop(kickWindow_);
    needKick = false;
    kickWindow_ = eng::Sched().Start(this, KickWindow(delay, duration));
    return kickWindow_;
}

void Character::UpdateKickData(const KickData& data) {
    // kickData stays until DoKick uses it or another strike replaces it; with none pending the
    // correction is dropped.
    if (kickData) updateKickData = data;
}

// Entry for a zone touching the ball. A serve may strike with any zone and anywhere; another
// strike needs its own zone and the ball on the character's half, where x = 0 belongs to neither
// side.
void Character::OnCollisionForKick(CharacterAction zoneAction) {
    if (!needKick || !kickData || !ball) return;
    if (kickData->Action != CharacterAction::SERVE) {
        if (zoneAction != kickData->Action) return;
        const float ballX = ball->LocalPosition().x;
        const bool ownHalf = side == Side::RIGHT ? ballX > 0.0f : ballX < 0.0f;
        if (!ownHalf) return;
    }
    DoKick();
    // One contact uses up the window, even when DoKick turns the ball down.
    needKick = false;
}

void Character::DoKick() {
    if (!kickData || !ball) return;
    // The side that touched the ball last cannot strike it again.
    if (ball->GetLastTouch() == side) return;
    if (ball->state != Ball::State::ACTIVE && ball->state != Ball::State::RESUME) return;
    std::optional<float> power = kickData->Power;
    std::optional<float> angle = kickData->Angle;
    // A correction replaces power and angle only, and only if it names the same action; a serve
    // takes one with any action.
    if (updateKickData &&
        (kickData->Action == CharacterAction::SERVE || updateKickData->Action == kickData->Action)) {
        power = updateKickData->Power;
        angle = updateKickData->Angle;
    }
    KickBall(power, angle);
    kickData.reset();
    updateKickData.reset();
}

void Character::KickBall(std::optional<float> power, std::optional<float> angle) {
    if (!power || !angle || !kickData || !ball) return;
    // Copied so that the action is still at hand for delegateKick, whatever KickWithVelocity sets
    // off.
    const KickData kick = *kickData;
    const float v = GetVelocityByPower(*power, kick.Action);
    ball->KickWithVelocity(v * ball->physics.ScaleFactorForVelocity(), *angle, side, control == Control::AI,
                           kick.Action, kick.IsPowerfulKick);
    if (delegateKick) delegateKick(kick.Action);
}

float Character::GetVelocityByPower(float power, CharacterAction action) const {
    // Linear from MIN_VELOCITY at power 0 to the skill's maximum at power 10: a minimum of 5 and a
    // maximum of 15 turn power 6 into 11. Power is not clamped.
    const float v =
        BallPhysics::MIN_VELOCITY + (GetMaxVelocity() - BallPhysics::MIN_VELOCITY) * power / 10.0f;
    if (RemoteConfigManger::Instance().IsAdaptivePowerEnabled()) return GetAdaptiveVelocity(v, action);
    return v;
}

float Character::GetVelocityByPower(float power, CharacterAction action, float ballY) const {
    const float v =
        BallPhysics::MIN_VELOCITY + (GetMaxVelocity() - BallPhysics::MIN_VELOCITY) * power / 10.0f;
    if (RemoteConfigManger::Instance().IsAdaptivePowerEnabled()) return GetAdaptiveVelocity(v, action, ballY);
    return v;
}

float Character::GetAdaptiveVelocity(float velocity, CharacterAction action) const {
    if (!ball) return velocity;
    return GetAdaptiveVelocity(velocity, action, ball->LocalPosition().y);
}

// Strengthens a BASE_KICK on a low ball, in proportion to how far it lies below the optimal
// height. With an optimum of -100, a ground of -400 and a bonus of 20 percent, a ball at -250 gets
// 150 * 20 / 300 = 10 percent more, one on the ground the full 20.
float Character::GetAdaptiveVelocity(float velocity, CharacterAction action, float ballY) const {
    if (action != CharacterAction::BASE_KICK || !ball) return velocity;
    const float a = ballY - OPTIMAL_KICK_BALL_POSITION_Y;
    const float b = ball->GroundY();
    if (a < 0.0f && a > 1.05f * b)
        return velocity * (1.0f + std::fabs(a * ADAPTIVE_VALUE_PERCENT_VELOCITY_KICK_BALL /
                                            (OPTIMAL_KICK_BALL_POSITION_Y - b)) /
                                      100.0f);
    return velocity;
}

float Character::GetMaxVelocity() const {
    return GetSkillValue(SkillType::KICK_POWER);
}

float Character::GetSkillValue(SkillType type) const {
    // While there is no manager the lowest value of the skill is used.
    return skills_ ? skills_->GetSkillValue(type) : CharacterSkillManager::GetMinSkillValue(type);
}

float Character::GetEnergy() const {
    return energyBar ? energyBar->GetEnergyPercent() : 1.0f;
}

void Character::PlayKickSound() {
    if (kickSound_) kickSound_->Play();
}

// --- serve countdown -----------------------------------------------------------------------

void Character::StartCountdownForServe() {
    if (!serveCountdown) return;
    // When time runs out the default serve is ordered straight through DoAction, as a light one
    // because no powerful flag is given. A match that ended in the meantime cancels it.
    serveCoroutine = serveCountdown->StartCountdown([this] {
        if (!isMatchEnd) DoAction(CharacterAction::SERVE, SERVE_ANGLE_BY_DEFAULT, SERVE_POWER_BY_DEFAULT);
    });
}

void Character::StopCountdownForServe() {
    if (serveCountdown) serveCountdown->StopCountdown();
    eng::Sched().Stop(serveCoroutine);
    serveCoroutine = {};
}

// --- match -----------------------------------------------------------------------------------

void Character::MatchStatusListener(GameplayStatus status) {
    if (status == GameplayStatus::MATCH_END) {
        isMatchEnd = true;
        // Otherwise a later IDLE order could lead back into SERVE_IDLE and start the countdown
        // again.
        isServeWaiting = false;
        StopCountdownForServe();
    } else if (status == GameplayStatus::MATCH_START) {
        if (indicator_) indicator_->Hide();
        isEnergySystemActive = true;
    }
}

void Character::ResetAllActions() {
    // Stops the delayed walks, the delayed orders and the kick window at once. needKick, which the
    // stopped window would have cleared, and the walk flags are therefore reset by hand below.
    eng::Sched().StopAll(this);
    StopCountdownForServe();
    kickWindow_ = {};
    needKick = false;
    isAutoMove = false;
    isServeWaiting = false;
}

void Character::SetBall(Ball* matchBall, const std::string& ballId) {
    ball = matchBall;
    if (!skins_) skins_ = std::make_unique<CharacterSkinManager>(&gameObject());
    if (ball) skins_->SetBall(&ball->gameObject(), ballId);
}

void Character::UpdateState(State state) {
    eng::Animator* animator = animation_->animator;
    eng::RigidBody& body = physics_->Body();
    if (state == State::PAUSE) {
        if (animator) animator->speed = 0.0f;
        // A kinematic body keeps moving at its speed: a character paused in the air would drift
        // away. It stands still and takes up its motion again on resume.
        pausedVelocity_ = body.Velocity();
        body.SetKinematic(true);
        body.SetVelocity({0.0f, 0.0f});
        body.SetGravityScale(0.0f);
    } else {
        if (animator) animator->speed = 1.0f;
        // The kinematic flag marks a paused body. Without this test a resume that follows no pause
        // would overwrite the velocity of a character in mid-jump.
        if (!body.IsKinematic()) return;  // not paused: nothing to take up again
        body.SetKinematic(false);
        body.SetVelocity(pausedVelocity_);
        pausedVelocity_ = {};
    }
}

void Character::Hide() {
    if (indicator_) indicator_->Hide();
    // A countdown left running would make the hidden character serve.
    StopCountdownForServe();
    if (shadow_) shadow_->gameObject().SetActive(false);
    gameObject().SetActive(false);
}

void Character::SetSortingLayout() {
    const char* layer = side == Side::RIGHT ? layers::CHARACTER_RIGHT : layers::CHARACTER_LEFT;
    eng::SceneObject& self = gameObject();
    self.sortingLayer = layer;
    // Every part of the figure with it; the badge and the marker stay over everything.
    std::vector<eng::Sprite*> sprites;
    self.GetComponentsInChildren(sprites);
    for (eng::Sprite* sprite : sprites) {
        eng::SceneObject& o = sprite->gameObject();
        // Only an object that holds one of these components itself is passed over; sprites on its
        // children take the character's layer.
        if (o.GetComponent<UserIndicator>() || o.GetComponent<ServeCountdown>()) continue;
        o.sortingLayer = layer;
    }
}

SkinsData Character::SetupLocalPlayerSkins() {
    if (!skins_) skins_ = std::make_unique<CharacterSkinManager>(&gameObject());
    return skins_->SetupUserSkins();
}

SkinsData Character::SetupOpponentSkins() {
    if (!skins_) skins_ = std::make_unique<CharacterSkinManager>(&gameObject());
    return skins_->SetupOpponentSkins();
}

}  // namespace sky
