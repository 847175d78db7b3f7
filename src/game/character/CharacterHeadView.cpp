/*
 * Builds a portrait as a small object tree and leaves its dressing to CharacterSkinManager. The
 * constructor creates empty sprites and keeps pointers to them; SetSkins and SetBackground later
 * fill these in, so nothing has a picture until they are called. The mouth hangs under the head
 * rather than the owner, so it follows the head's transform.
 */
#include "game/character/CharacterHeadView.h"

#include "game/progression/CharacterSkinManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace sky {

CharacterHeadView::CharacterHeadView(eng::SceneObject& owner, float size) : eng::Component(owner) {
    eng::Scene& scene = owner.GetScene();
    background =
        &scene.CreateObject("Background", &owner).AddComponent<eng::Sprite>("", eng::Vec2{size, size});
    eng::SceneObject& headObject = scene.CreateObject("Head", &owner);
    head = &headObject.AddComponent<eng::Sprite>("", eng::Vec2{size * 0.8f, size * 0.8f});
    eng::SceneObject& mouthObject = scene.CreateObject("Mouth", &headObject);
    // Offsets are measured from the head's centre: at size 200 the head is 160 wide and the mouth
    // sits at about (25, -31).
    mouthObject.SetLocalPosition({size * 0.8f * MOUTH_X, size * 0.8f * MOUTH_Y});
    mouth = &mouthObject.AddComponent<eng::Sprite>("", eng::Vec2{size * 0.3f, size * 0.15f});
}

CharacterHeadView::~CharacterHeadView() = default;

std::string CharacterHeadView::HeadPicture(const std::string& typeId, const std::string& headId) {
    return CharacterSkinManager::GetHeadPicture(typeId, headId);
}

std::string CharacterHeadView::MouthPicture(const std::string& typeId) {
    return CharacterSkinManager::GetMouthPicture(typeId);
}

void CharacterHeadView::SetSkins(const SkinsData& skins) {
    CharacterSkinManager::SetupHead(head->gameObject(), mouth, skins);
}

void CharacterHeadView::SetBackground(const std::string& imagePath) {
    background->picture = imagePath;
}

}  // namespace sky
