#pragma once
// A head portrait for menu lists and dialogs: a background picture, the head and its mouth,
// dressed by a skin manager of its own.

#include <memory>
#include <string>

#include "game/core/SharedTypes.h"
#include "platform/scene/Component.h"

namespace eng {
class Sprite;
}

namespace sky {

class CharacterSkinManager;

class CharacterHeadView : public eng::Component {
public:
    static constexpr const char* TYPES_FOLDER = "Character/Sprite/Skins/Types/";

    /// Builds the three picture holders as children of `owner`, `size` court units square.
    CharacterHeadView(eng::SceneObject& owner, float size = 200.0f);
    ~CharacterHeadView() override;

    /// Head picture from the look's type and head id (head "1" of the type when that picture is
    /// unknown), mouth "mouth1" of the type; the head's palette takes the look's colours.
    void SetSkins(const SkinsData& skins);
    void SetBackground(const std::string& imagePath);

    /// "Character/Sprite/Skins/Types/Type2/Head/Head5/head".
    static std::string HeadPicture(const std::string& typeId, const std::string& headId);
    /// "Character/Sprite/Skins/Types/Type2/mouth1".
    static std::string MouthPicture(const std::string& typeId);

    eng::Sprite* background = nullptr;
    eng::Sprite* head = nullptr;
    eng::Sprite* mouth = nullptr;

private:
    std::unique_ptr<CharacterSkinManager> skins_;
};

}  // namespace sky
