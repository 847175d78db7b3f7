#pragma once
// A head portrait for menu lists and dialogs: a background picture, the head and its mouth,
// dressed by CharacterSkinManager::SetupHead.

#include <string>

#include "game/core/SharedTypes.h"
#include "platform/scene/Component.h"

namespace eng {
class Sprite;
}

namespace sky {

class CharacterHeadView : public eng::Component {
public:
    static constexpr const char* TYPES_FOLDER = "Character/Sprite/Skins/Types/";
    /// Where the mouth sits on the head picture, as shares of its size from its centre (the
    /// portrait is a profile facing right).
    static constexpr float MOUTH_X = 0.156f;
    static constexpr float MOUTH_Y = -0.193f;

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
};

}  // namespace sky
