// The character template "Prefabs/CharacterPrefab".
//
// Court units, for a character facing +x (the bot's is turned back by the match, which mirrors
// its kick zones too): the origin stands 295 above the feet, so a standing character has y = 0.

#include "game/character/Character.h"
#include "game/character/CharacterAnimationManager.h"
#include "game/character/Collision.h"
#include "game/character/ServeCountdown.h"
#include "game/character/Shadow.h"
#include "game/character/UserIndicator.h"
#include "game/core/SortingLayers.h"
#include "game/court/CourtLayout.h"
#include "game/court/ResolutionManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace sky {

namespace {

constexpr eng::Vec2 FIGURE_SIZE{300.0f, 360.0f};
constexpr eng::Vec2 BODY_SIZE{100.0f, 330.0f};
// Box2D keeps resting shapes a contact skin apart (two polygon radii less the allowed overlap,
// 1.5 court units): the box stops that much short of the feet, so the skin puts them on the
// ground line and a standing character has y = 0.
constexpr float CONTACT_SKIN = 1.5f;
constexpr eng::Vec2 BODY_OFFSET{0.0f, -130.0f + CONTACT_SKIN};
constexpr eng::Vec2 KICK_ZONE_CENTRE{70.0f, -240.0f};
constexpr float KICK_ZONE_RADIUS = 70.0f;
constexpr eng::Vec2 JUMP_KICK_ZONE_CENTRE{60.0f, -10.0f};
constexpr eng::Vec2 JUMP_KICK_ZONE_SIZE{150.0f, 150.0f};
constexpr eng::Vec2 BLOCK_ZONE_CENTRE{40.0f, 90.0f};
constexpr eng::Vec2 BLOCK_ZONE_SIZE{120.0f, 140.0f};
constexpr float SERVE_COUNTDOWN_Y = 150.0f;
constexpr float INDICATOR_SIZE = 56.0f;

// Kick zones touch only the ball and weigh nothing, so they neither push nor change the jump.
constexpr eng::PhysicsMaterial ZONE_MATERIAL{0.0f, 0.0f, 0.0f};
constexpr eng::ColliderFilter ZONE_FILTER{court::CATEGORY_KICK_ZONE, court::MASK_KICK_ZONE, 0};

eng::SceneObject& Zone(eng::Scene& scene, eng::SceneObject& character, const char* name,
                       CharacterAction action) {
    eng::SceneObject& zone = scene.CreateObject(name, &character);
    zone.AddComponent<Collision>(action);
    return zone;
}

eng::SceneObject& BuildCharacter(eng::Scene& scene, eng::SceneObject* parent) {
    if (!parent) parent = scene.Find("CharactersCanvas");
    eng::SceneObject& o = scene.CreateObject("CharacterPrefab", parent);
    o.sortingLayer = layers::CHARACTER_LEFT;

    auto& body = o.AddComponent<eng::RigidBody>(eng::BodyType::Dynamic);
    body.SetFixedRotation(true);
    auto& box = o.AddComponent<eng::BoxCollider>(BODY_SIZE, BODY_OFFSET, false,
                                                 eng::PhysicsMaterial{0.2f, 0.0f, 1.0f});
    box.SetFilter({court::CATEGORY_CHARACTER, court::MASK_CHARACTER, 0});

    auto& figure = o.AddComponent<eng::Sprite>("Character/Figure", FIGURE_SIZE);
    figure.pivot = {0.5f, Character::FEET_BELOW_ORIGIN / FIGURE_SIZE.y};
    o.AddComponent<eng::Palette>();
    o.AddComponent<eng::Animator>(CharacterAnimationManager::SharedController());
    o.AddComponent<eng::AudioSource>(Character::KICK_SOUND, 1.0f, false, false);
    o.AddComponent<ResolutionManager>();

    eng::SceneObject& kick = Zone(scene, o, "KickZone", CharacterAction::BASE_KICK);
    kick.AddComponent<eng::CircleCollider>(KICK_ZONE_RADIUS, KICK_ZONE_CENTRE, true, ZONE_MATERIAL)
        .SetFilter(ZONE_FILTER);
    eng::SceneObject& jump = Zone(scene, o, "JumpKickZone", CharacterAction::BASE_JUMP_KICK);
    jump.AddComponent<eng::BoxCollider>(JUMP_KICK_ZONE_SIZE, JUMP_KICK_ZONE_CENTRE, true, ZONE_MATERIAL)
        .SetFilter(ZONE_FILTER);
    eng::SceneObject& block = Zone(scene, o, "BlockZone", CharacterAction::BLOCK);
    block.AddComponent<eng::BoxCollider>(BLOCK_ZONE_SIZE, BLOCK_ZONE_CENTRE, true, ZONE_MATERIAL)
        .SetFilter(ZONE_FILTER);

    eng::SceneObject& dust = scene.CreateObject("Dust", &o);
    dust.SetLocalPosition({0.0f, -Character::FEET_BELOW_ORIGIN});
    auto& puff = dust.AddComponent<eng::Particles>(eng::Color::Hex(0xD8C9A8, 0.8f));
    puff.burstCount = 10;
    puff.spreadDegrees = 80.0f;

    eng::SceneObject& marker = scene.CreateObject("UserIndicator", &o);
    marker.sortingLayer = layers::EFFECTS;
    marker.AddComponent<eng::Sprite>(UserIndicator::PICTURE, eng::Vec2{INDICATOR_SIZE, INDICATOR_SIZE});
    marker.AddComponent<UserIndicator>();

    auto& character = o.AddComponent<Character>();
    character.serveCountdown = &CreateServeCountdown(o, &character, SERVE_COUNTDOWN_Y);
    return o;
}

}  // namespace

void RegisterCharacterTemplate() {
    eng::Resources& res = eng::Engine::Instance().Res();
    for (const char* picture :
         {"Character/Figure", Shadow::PICTURE, UserIndicator::PICTURE, ServeCountdown::PICTURE})
        res.RegisterPicture(picture);
    res.RegisterSound(Character::KICK_SOUND);
    res.RegisterTemplate(Character::PREFAB, BuildCharacter);
    CharacterSkinManager::RegisterPictures();
}

}  // namespace sky
