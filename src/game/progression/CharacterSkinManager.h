#pragma once
// Dresses a character: a look (SkinsData: body type, head and the worn items) becomes the colours
// and numbers of the figure's eng::Palette, which the procedural "Character/Figure" art reads
// (OutfitLook.h holds the keys), and the ball's colours and pattern. Also the catalogue of valid
// ids, random looks for opponents, head portraits and the open mouth while kicking (the figure's
// Sprite::param).
//
// Every character and item of the catalogue (KEY_SKIN_ITEMS_PARAMS_DATA, SkinItemParams.h) names
// its own colours and pattern in its "look", so two outfits are told apart at a glance. An id the
// catalogue does not hold (an owned item a later catalogue dropped) is logged and worn as the
// default item of its part, never as an empty figure. Without any catalogue in the store (tests,
// a broken install) each id picks its colours from fixed tables, as an item without a look does.
//
//   sky::CharacterSkinManager skins(&figureObject);
//   skins.SetupUserSkins();                        // the profile's outfit
//   skins.SetupSkinItem(sky::SkinType::SHIRT, "7"); // preview another shirt

#include <optional>
#include <string>

#include "game/core/SharedTypes.h"
#include "platform/core/Math.h"

namespace eng {
class SceneObject;
class Sprite;
}  // namespace eng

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
    /// Head portraits: TYPES_FOLDER + "Type2" + "/Head/Head5/head", the mouth TYPES_FOLDER + "Type2/mouth1".
    static constexpr const char* TYPES_FOLDER = "Character/Sprite/Skins/Types/";

    /// `figure` is the object with the character's Sprite and Palette; null for a manager that only
    /// answers catalogue questions or dresses head portraits.
    explicit CharacterSkinManager(eng::SceneObject* figure = nullptr);

    /// The player's worn look from the profile, applied. The very first time it also reports
    /// "player_default_skins_applied" and remembers that it did.
    SkinsData SetupUserSkins();
    /// The look handed over by matchmaking, applied. Until an opponent is handed over, a random
    /// look a player of the local player's level could own, in another shirt and with another
    /// face than the player's (GetRandomOpponentSkinData).
    SkinsData SetupOpponentSkins();
    /// The tutorial coach's look, applied.
    SkinsData SetupCoachSkins();
    /// Remembers `skins` (with unknown ids replaced by the defaults, see ResolveSkins) as the
    /// current look and dresses the figure (and the ball, when set).
    void SetupSkins(const SkinsData& skins);
    /// Dresses one part: HEAD takes a character id ("2-5"), the others an item id.
    void SetupSkinItem(SkinType type, const std::string& itemId);
    /// Remembers the ball's object and dresses it (its eng::Palette, which the ball art reads).
    void SetBall(eng::SceneObject* ball, const std::string& ballId);
    /// Opens the mouth while kicking; needs a current look.
    void SetMouth(bool isKick);

    const std::optional<SkinsData>& GetCurrentSkins() const { return currentSkins_; }
    /// The profile's worn character id ("1-1").
    static std::string GetCharacterId();
    /// The number of body types for BODY, of characters for HEAD, else of ids of that type.
    static int GetItemsCount(SkinType type);
    /// Heads of a body type ("1": 20, "2": 13, "3": 17); 0 for an unknown type.
    static int GetHeadsCount(const std::string& typeId);
    /// "3-17" -> "3" and "17"; the whole text and "" when there is no '-'.
    static std::string GetTypeIdFromCharacterId(const std::string& characterId);
    static std::string GetHeadIdFromCharacterId(const std::string& characterId);
    static std::string GetCharacterId(const SkinsData& skins) { return skins.typeId + "-" + skins.headId; }

    static SkinsData GetDefaultSkins();
    static SkinsData GetCoachSkins();
    /// `look` with the item `id` of `type` worn instead: a character id ("3-17") for HEAD, an
    /// item id otherwise; BODY comes with the head and changes nothing on its own.
    static SkinsData Wearing(SkinsData look, SkinType type, const std::string& id);
    /// A random look drawn from eng::Rng() among every id of the catalogue: 30 % of them wear a
    /// matching kit (shorts, socks and bumps at the shirt's place in their lists).
    static SkinsData GetRandomSkinData();
    /// The same draw among what a player of `level` could have bought: characters and items whose
    /// catalogue level is at most `level`. A part of which nothing qualifies wears its default.
    static SkinsData GetRandomSkinData(int level);
    /// A random look for an opponent of a player at `level` who wears `player`: drawn as
    /// GetRandomSkinData(level), again while it shares the player's shirt or character. When
    /// that level offers nothing else (a new player owns the defaults, and so would anyone of
    /// level 1), the lowest level that does is used.
    static SkinsData GetRandomOpponentSkinData(const SkinsData& player, int level);

    /// `skins` with every id the catalogue does not hold replaced by its part's default (one log
    /// line each). The coach's look, and any part while the catalogue has no list of it, stay.
    static SkinsData ResolveSkins(const SkinsData& skins);

    /// Dresses a detached head portrait: `head` shows the character's head picture (head "1" of
    /// the type when that one is not a known picture) with the character's colours on its
    /// palette, `mouth` (when given) "mouth1" of the type.
    static void SetupHead(eng::SceneObject& head, eng::Sprite* mouth, const SkinsData& skins);
    /// "Character/Sprite/Skins/Types/Type2/Head/Head5/head" ("Coach" for the coach).
    static std::string GetHeadPicture(const std::string& typeId, const std::string& headId);
    /// "Character/Sprite/Skins/Types/Type2/mouth1".
    static std::string GetMouthPicture(const std::string& typeId);
    /// Registers the head portrait pictures of every character of the fixed catalogue (and the
    /// coach's) with the engine's resources.
    static void RegisterPictures();

    /// The main colour of an item as drawn: its look's first colour, else the table colour of
    /// its id.
    static eng::Color ItemColor(SkinType type, const std::string& itemId);

private:
    void Dress();
    void DressBall();

    eng::SceneObject* figure_;
    eng::SceneObject* ball_ = nullptr;
    std::string ballId_;
    std::optional<SkinsData> currentSkins_;
};

}  // namespace sky
