#pragma once
// Dresses a character: a look (SkinsData: body type, head and the worn items) becomes the colours
// and values of the figure's eng::Palette, which the procedural "Character/Figure" art reads, and
// the ball's colours. Also the catalogue of valid ids, random looks for opponents and the open
// mouth while kicking (the figure's Sprite::param).
//
// The game has no art files per item: each id picks its colours from fixed tables, so the same id
// always looks the same and two different kits are told apart at a glance.

#include <optional>
#include <string>

#include "game/core/SharedTypes.h"
#include "platform/core/Math.h"

namespace eng {
class SceneObject;
}

namespace sky {

class CharacterSkinManager {
public:
    static constexpr const char* TYPE_DEFAULT_ID = "1";
    static constexpr const char* HEAD_DEFAULT_ID = "1";
    static constexpr const char* SHIRT_DEFAULT_ID = "1";
    static constexpr const char* SHORTS_DEFAULT_ID = "1";
    static constexpr const char* SOCKS_DEFAULT_ID = "1";
    static constexpr const char* BUMPS_DEFAULT_ID = "1";
    static constexpr const char* BALL_DEFAULT_ID = "1";
    static constexpr const char* CHARACTER_DEFAULT_ID = "1-1";
    static constexpr const char* COACH_TYPE_ID = "Coach";
    static constexpr int BOT_SOLID_FORM_POSSIBILITY_PERCENT = 30;
    static constexpr int BODY_TYPES_COUNT = 3;
    static constexpr int FORM_ITEMS_COUNT = 62;  ///< shirts, shorts, socks and bumps each
    static constexpr int BALLS_COUNT = 13;
    static constexpr const char* KEY_IS_FIRST_SETUP_SKINS_APPLIED = "IS_FIRST_SETUP_SKINS_APPLIED";

    /// `figure` is the object with the character's Sprite and Palette; null for a manager that only
    /// answers catalogue questions or dresses head portraits.
    explicit CharacterSkinManager(eng::SceneObject* figure = nullptr);

    /// The player's worn look from the profile, applied. The very first time it also reports
    /// "player_default_skins_applied" and remembers that it did.
    SkinsData SetupUserSkins();
    /// The look handed over by matchmaking, or a default kit unlike the player's, applied.
    SkinsData SetupOpponentSkins();
    /// The tutorial coach's look, applied.
    SkinsData SetupCoachSkins();
    /// Remembers `skins` as the current look and dresses the figure (and the ball, when set).
    void SetupSkins(const SkinsData& skins);
    /// Dresses one part: HEAD takes a character id ("2-5"), the others an item id.
    void SetupSkinItem(SkinType type, const std::string& itemId);
    /// Remembers the ball's object and colours it (its eng::Palette, which the ball art reads).
    void SetBall(eng::SceneObject* ball, const std::string& ballId);
    /// Opens the mouth while kicking; needs a current look.
    void SetMouth(bool isKick);

    const std::optional<SkinsData>& GetCurrentSkins() const { return currentSkins_; }
    /// The number of body types for BODY, of characters for HEAD, else of ids of that type.
    static int GetItemsCount(SkinType type);
    /// Heads of a body type ("1": 20, "2": 13, "3": 17); 0 for an unknown type.
    static int GetHeadsCount(const std::string& typeId);
    /// "3-17" -> "3" and "17"; the whole text and "" when there is no '-'.
    static std::string GetTypeIdFromCharacterId(const std::string& characterId);
    static std::string GetHeadIdFromCharacterId(const std::string& characterId);
    static std::string GetCharacterId(const SkinsData& skins) { return skins.typeId + "-" + skins.headId; }

    static SkinsData GetDefaultSkins();
    /// The kit an opponent wears when matchmaking handed over none: a different shirt and head.
    static SkinsData GetOpponentDefaultSkins();
    static SkinsData GetCoachSkins();
    /// A random look drawn from eng::Rng(): 30 % of them wear a matching kit.
    static SkinsData GetRandomSkinData();

    /// The colour an item id stands for.
    static eng::Color ItemColor(SkinType type, const std::string& itemId);
    static eng::Color SkinColor(const SkinsData& skins);
    static eng::Color HairColor(const SkinsData& skins);

private:
    void Dress();
    void DressBall();

    eng::SceneObject* figure_;
    eng::SceneObject* ball_ = nullptr;
    std::string ballId_;
    std::optional<SkinsData> currentSkins_;
};

}  // namespace sky
