#include "game/character/CharacterHeadView.h"

#include "game/progression/CharacterSkinManager.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace sky {

namespace {
std::string TypeFolder(const std::string& typeId) {
    return typeId == CharacterSkinManager::COACH_TYPE_ID ? typeId : "Type" + typeId;
}
}  // namespace

CharacterHeadView::CharacterHeadView(eng::SceneObject& owner, float size) : eng::Component(owner) {
    eng::Scene& scene = owner.GetScene();
    background =
        &scene.CreateObject("Background", &owner).AddComponent<eng::Sprite>("", eng::Vec2{size, size});
    eng::SceneObject& headObject = scene.CreateObject("Head", &owner);
    head = &headObject.AddComponent<eng::Sprite>("", eng::Vec2{size * 0.8f, size * 0.8f});
    mouth = &scene.CreateObject("Mouth", &headObject)
                 .AddComponent<eng::Sprite>("", eng::Vec2{size * 0.3f, size * 0.15f});
    skins_ = std::make_unique<CharacterSkinManager>(&headObject);
}

CharacterHeadView::~CharacterHeadView() = default;

std::string CharacterHeadView::HeadPicture(const std::string& typeId, const std::string& headId) {
    return TYPES_FOLDER + TypeFolder(typeId) + "/Head/Head" + headId + "/head";
}

std::string CharacterHeadView::MouthPicture(const std::string& typeId) {
    return TYPES_FOLDER + TypeFolder(typeId) + "/mouth1";
}

void CharacterHeadView::SetSkins(const SkinsData& skins) {
    skins_->SetupSkins(skins);
    const eng::Resources& res = eng::Engine::Instance().Res();
    std::string picture = HeadPicture(skins.typeId, skins.headId);
    if (!res.HasPicture(picture)) picture = HeadPicture(skins.typeId, "1");
    head->picture = picture;
    mouth->picture = MouthPicture(skins.typeId);
}

void CharacterHeadView::SetBackground(const std::string& imagePath) {
    background->picture = imagePath;
}

}  // namespace sky
