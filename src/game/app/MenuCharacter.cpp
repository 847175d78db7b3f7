/*
 * Moves the menu figure along x and picks the animation for each phase. A walk stores its start,
 * target, duration and end animation; Update interpolates from these each frame until the fraction
 * reaches 1, then plays the end animation and runs the callback. StandAt cuts a walk short without
 * running its callback, and EnterTo is a walk begun at ENTER_FROM_X. The shadow is a separate
 * object that Update keeps under the figure.
 */
#include "game/app/MenuCharacter.h"

#include <algorithm>

#include "game/character/Character.h"
#include "game/character/CharacterAnimationManager.h"
#include "game/character/Shadow.h"
#include "game/core/SortingLayers.h"
#include "game/progression/CharacterSkinManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace sky {

namespace {
constexpr eng::Vec2 FIGURE_SIZE{300.0f, 360.0f};
constexpr eng::Vec2 SHADOW_SIZE{190.0f, 38.0f};
}  // namespace

MenuCharacter::MenuCharacter(eng::SceneObject& owner)
    : eng::Component(owner), animator_(owner.GetComponent<eng::Animator>()) {}

float MenuCharacter::X() const {
    return gameObject().LocalPosition().x;
}

void MenuCharacter::Play(const char* state) {
    if (animator_) animator_->Play(state);
}

void MenuCharacter::StandAt(float x) {
    walking_ = false;
    eng::Vec2 p = gameObject().LocalPosition();
    gameObject().SetLocalPosition({x, p.y});
    Play(CharacterAnimationManager::WAITING);
}

void MenuCharacter::EnterTo(float x, float seconds) {
    eng::Vec2 p = gameObject().LocalPosition();
    gameObject().SetLocalPosition({ENTER_FROM_X, p.y});
    // The jump to ENTER_FROM_X comes before this call, which reads the current x as its start; the
    // end state is set after it, because WalkTo sets WAITING.
    WalkTo(x, seconds);
    endState_ = CharacterAnimationManager::IDLE;
}

void MenuCharacter::WalkTo(float x, float seconds, std::function<void()> then) {
    fromX_ = X();
    toX_ = x;
    // Keeps the division in Update away from zero.
    seconds_ = std::max(seconds, 0.0001f);
    elapsed_ = 0.0f;
    walking_ = true;
    endState_ = CharacterAnimationManager::WAITING;
    then_ = std::move(then);
    Play(x >= fromX_ ? CharacterAnimationManager::MOVE_FORWARD : CharacterAnimationManager::MOVE_BACK);
}

void MenuCharacter::Update() {
    // Runs before the early return, so the shadow also follows a figure placed by StandAt.
    if (shadow_) shadow_->SetLocalPosition({X(), shadow_->LocalPosition().y});
    if (!walking_) return;
    elapsed_ += eng::Engine::Instance().Time().DeltaTime();
    // From -1150 to 0 in 2 s, x after 0.5 s is -1150 + 1150 * 0.25 = -862.5. The cap at 1 stops a
    // long frame from overshooting.
    const float t = std::min(1.0f, elapsed_ / seconds_);
    const eng::Vec2 p = gameObject().LocalPosition();
    gameObject().SetLocalPosition({fromX_ + (toX_ - fromX_) * t, p.y});
    if (t < 1.0f) return;
    walking_ = false;
    if (endState_) Play(endState_);
    if (then_) {
        // Moved out and cleared before the call, so the callback can start another walk and set a
        // new then_.
        auto then = std::move(then_);
        then_ = {};
        then();
    }
}

MenuCharacter& MenuCharacter::Create(eng::Scene& scene, eng::SceneObject* parent, float groundY) {
    eng::SceneObject& shadow = scene.CreateObject("MenuCharacterShadow", parent);
    shadow.sortingLayer = layers::SHADOWS;
    shadow.SetLocalPosition({0.0f, groundY});
    shadow.AddComponent<eng::Sprite>(Shadow::PICTURE, SHADOW_SIZE);

    eng::SceneObject& figure = scene.CreateObject("MenuCharacter", parent);
    figure.sortingLayer = layers::CHARACTER_LEFT;
    // The origin lies above the feet, so it is raised by that distance, scaled like the figure.
    figure.SetLocalPosition({0.0f, groundY + Character::FEET_BELOW_ORIGIN * SCALE});
    figure.SetLocalScale({SCALE, SCALE});
    auto& sprite = figure.AddComponent<eng::Sprite>("Character/Figure", FIGURE_SIZE);
    sprite.pivot = {0.5f, Character::FEET_BELOW_ORIGIN / FIGURE_SIZE.y};
    figure.AddComponent<eng::Palette>();
    figure.AddComponent<eng::Animator>(CharacterAnimationManager::SharedController());
    CharacterSkinManager(&figure).SetupUserSkins();
    auto& character = figure.AddComponent<MenuCharacter>();
    character.shadow_ = &shadow;
    character.Play(CharacterAnimationManager::IDLE);
    return character;
}

}  // namespace sky
