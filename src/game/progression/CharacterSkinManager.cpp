#include "game/progression/CharacterSkinManager.h"

#include <array>
#include <charconv>

#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneObject.h"

namespace sky {

namespace {

// Kit colours. Each garment has its own table so that one id ("1") still gives a kit of several
// colours; the tables are long enough that neighbouring ids never look alike.
constexpr std::array<unsigned, 16> kShirts = {0x2F6FD6, 0xD63A2F, 0x2FA84F, 0xF2C12E, 0x8E44AD, 0xF39C12,
                                              0x1ABC9C, 0xECF0F1, 0x2C3E50, 0xE84393, 0x16A085, 0x9B1B30,
                                              0x7F8C8D, 0x6AB04C, 0x30336B, 0xD35400};
constexpr std::array<unsigned, 16> kShorts = {0xF4F4F4, 0x1E1E1E, 0xF4F4F4, 0x2C3E50, 0xF2C12E, 0x1E1E1E,
                                              0xECF0F1, 0x2F6FD6, 0xD63A2F, 0x30336B, 0xF4F4F4, 0x1E1E1E,
                                              0x2FA84F, 0x8E44AD, 0xF39C12, 0x7F8C8D};
constexpr std::array<unsigned, 16> kSocks = {0x2F6FD6, 0xD63A2F, 0xF4F4F4, 0x1E1E1E, 0x8E44AD, 0xF39C12,
                                             0x1ABC9C, 0x2C3E50, 0xF2C12E, 0xE84393, 0x16A085, 0xF4F4F4,
                                             0x7F8C8D, 0x6AB04C, 0xD63A2F, 0xD35400};
constexpr std::array<unsigned, 8> kBumps = {0x3A3A3A, 0x1E1E1E, 0xF4F4F4, 0x2F6FD6,
                                            0xD63A2F, 0xF2C12E, 0x2FA84F, 0x8E44AD};
constexpr std::array<unsigned, 6> kSkins = {0xF1C27D, 0xE0AC69, 0xC68642, 0x8D5524, 0xFFDBAC, 0xA1665E};
constexpr std::array<unsigned, 7> kHair = {0x3B2A1A, 0x1C1C1C, 0x8B5A2B, 0xD9B26F,
                                           0xA0522D, 0x4A3728, 0xB0B0B0};
constexpr std::array<unsigned, 13> kBalls = {0xF8F8F8, 0xF2C12E, 0xD63A2F, 0x2F6FD6, 0x2FA84F,
                                             0xF39C12, 0x8E44AD, 0x1ABC9C, 0xE84393, 0x7F8C8D,
                                             0x2C3E50, 0xD35400, 0x6AB04C};
constexpr std::array<unsigned, 13> kBallPanels = {0x1E1E1E, 0x2F6FD6, 0xF8F8F8, 0xF8F8F8, 0xF8F8F8,
                                                  0x1E1E1E, 0xF2C12E, 0xF8F8F8, 0xF8F8F8, 0xF8F8F8,
                                                  0xD63A2F, 0x1E1E1E, 0xF8F8F8};
constexpr unsigned kShoes = 0x222222;
constexpr unsigned kCoachTracksuit = 0x3C4A5C;

/// A positive id number; anything that is not one counts as 1.
int IdNumber(const std::string& id) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (ec != std::errc{} || ptr != id.data() + id.size() || value < 1) return 1;
    return value;
}

template <std::size_t N>
eng::Color Pick(const std::array<unsigned, N>& table, int number) {
    return eng::Color::Hex(table[static_cast<std::size_t>(number - 1) % N]);
}

/// A stripe colour that stands out from the shirt: lighter on dark shirts, darker on light ones.
eng::Color TrimFor(eng::Color shirt) {
    const float luminance = 0.299f * shirt.r + 0.587f * shirt.g + 0.114f * shirt.b;
    if (luminance < 0.45f)
        return {eng::Lerp(shirt.r, 1.0f, 0.55f), eng::Lerp(shirt.g, 1.0f, 0.55f),
                eng::Lerp(shirt.b, 1.0f, 0.55f), 1};
    return shirt.Scaled(0.6f);
}

std::string Number(int n) {
    return std::to_string(n);
}

}  // namespace

CharacterSkinManager::CharacterSkinManager(eng::SceneObject* figure) : figure_(figure) {}

SkinsData CharacterSkinManager::GetDefaultSkins() {
    return {TYPE_DEFAULT_ID,  HEAD_DEFAULT_ID,  SHIRT_DEFAULT_ID, SHORTS_DEFAULT_ID,
            SOCKS_DEFAULT_ID, BUMPS_DEFAULT_ID, BALL_DEFAULT_ID};
}

SkinsData CharacterSkinManager::GetOpponentDefaultSkins() {
    return {"2", "3", "2", "2", "2", "2", BALL_DEFAULT_ID};
}

SkinsData CharacterSkinManager::GetCoachSkins() {
    return {COACH_TYPE_ID, "1", "1", "1", "1", "1", "1"};
}

SkinsData CharacterSkinManager::SetupUserSkins() {
    const ProfileSkin worn = ProfileManager::Instance().GetProfileSkin();
    const SkinsData skins{worn.skin_type_id,  worn.skin_head_id,  worn.skin_shirt_id, worn.skin_shorts_id,
                          worn.skin_socks_id, worn.skin_bumps_id, worn.skin_ball_id};
    SetupSkins(skins);
    if (!PlayerPrefExtension::GetBool(KEY_IS_FIRST_SETUP_SKINS_APPLIED, false)) {
        Analytics::Instance().Event("player_default_skins_applied",
                                    {{"player_default_skin_type", skins.typeId}});
        PlayerPrefExtension::SetBool(KEY_IS_FIRST_SETUP_SKINS_APPLIED, true);
    }
    return skins;
}

SkinsData CharacterSkinManager::SetupOpponentSkins() {
    const auto& handedOver = ScreenTransferData::Instance().opponentSkinData;
    const SkinsData skins = handedOver ? *handedOver : GetOpponentDefaultSkins();
    SetupSkins(skins);
    return skins;
}

SkinsData CharacterSkinManager::SetupCoachSkins() {
    const SkinsData skins = GetCoachSkins();
    SetupSkins(skins);
    return skins;
}

void CharacterSkinManager::SetupSkins(const SkinsData& skins) {
    currentSkins_ = skins;
    Dress();
    if (ball_) DressBall();
}

void CharacterSkinManager::SetupSkinItem(SkinType type, const std::string& itemId) {
    SkinsData skins = currentSkins_.value_or(GetDefaultSkins());
    switch (type) {
        case SkinType::HEAD:
            skins.typeId = GetTypeIdFromCharacterId(itemId);
            skins.headId = GetHeadIdFromCharacterId(itemId);
            break;
        case SkinType::BODY:
            skins.typeId = itemId;
            break;
        case SkinType::SHIRT:
            skins.shirtId = itemId;
            break;
        case SkinType::SHORTS:
            skins.shortsId = itemId;
            break;
        case SkinType::SOCKS:
            skins.socksId = itemId;
            break;
        case SkinType::BUMPS:
            skins.bumpsId = itemId;
            break;
        case SkinType::BALL:
            skins.ballId = itemId;
            ballId_ = itemId;
            break;
    }
    SetupSkins(skins);
}

void CharacterSkinManager::SetBall(eng::SceneObject* ball, const std::string& ballId) {
    ball_ = ball;
    ballId_ = ballId;
    DressBall();
}

void CharacterSkinManager::SetMouth(bool isKick) {
    if (!currentSkins_ || !figure_) return;
    if (auto* sprite = figure_->GetComponent<eng::Sprite>()) sprite->param = isKick ? 1.0f : 0.0f;
}

void CharacterSkinManager::Dress() {
    if (!figure_ || !currentSkins_) return;
    auto* palette = figure_->GetComponent<eng::Palette>();
    if (!palette) palette = &figure_->AddComponent<eng::Palette>();
    const SkinsData& s = *currentSkins_;
    const bool coach = s.typeId == COACH_TYPE_ID;
    const eng::Color shirt = coach ? eng::Color::Hex(kCoachTracksuit) : ItemColor(SkinType::SHIRT, s.shirtId);
    palette->Set("skin", SkinColor(s));
    palette->Set("hair", HairColor(s));
    palette->Set("shirt", shirt);
    palette->Set("shirtTrim", TrimFor(shirt));
    palette->Set("shorts",
                 coach ? eng::Color::Hex(kCoachTracksuit) : ItemColor(SkinType::SHORTS, s.shortsId));
    palette->Set("socks", coach ? eng::Color::Hex(0xF4F4F4) : ItemColor(SkinType::SOCKS, s.socksId));
    palette->Set("bumps", ItemColor(SkinType::BUMPS, s.bumpsId));
    palette->Set("shoes", eng::Color::Hex(kShoes));
    // The coach has the build of the first body type; every other look names its own.
    const int type = coach ? 1 : eng::Clamp(IdNumber(s.typeId), 1, BODY_TYPES_COUNT);
    palette->SetValue("type", static_cast<float>(type));
    palette->SetValue("head", static_cast<float>(eng::Clamp(IdNumber(s.headId), 1, 20)));
}

void CharacterSkinManager::DressBall() {
    if (!ball_) return;
    eng::SceneObject& object = *ball_;
    auto* palette = object.GetComponent<eng::Palette>();
    if (!palette) palette = &object.AddComponent<eng::Palette>();
    const int number = IdNumber(ballId_);
    palette->Set("ball", Pick(kBalls, number));
    palette->Set("ballSecondary", Pick(kBallPanels, number));
}

int CharacterSkinManager::GetHeadsCount(const std::string& typeId) {
    if (typeId == "1") return 20;
    if (typeId == "2") return 13;
    if (typeId == "3") return 17;
    return 0;
}

int CharacterSkinManager::GetItemsCount(SkinType type) {
    switch (type) {
        case SkinType::HEAD:
            return GetHeadsCount("1") + GetHeadsCount("2") + GetHeadsCount("3");
        case SkinType::BODY:
            return BODY_TYPES_COUNT;
        case SkinType::SHIRT:
        case SkinType::SHORTS:
        case SkinType::SOCKS:
        case SkinType::BUMPS:
            return FORM_ITEMS_COUNT;
        case SkinType::BALL:
            return BALLS_COUNT;
    }
    return 0;
}

std::string CharacterSkinManager::GetTypeIdFromCharacterId(const std::string& characterId) {
    const auto dash = characterId.find('-');
    return dash == std::string::npos ? characterId : characterId.substr(0, dash);
}

std::string CharacterSkinManager::GetHeadIdFromCharacterId(const std::string& characterId) {
    const auto dash = characterId.find('-');
    return dash == std::string::npos ? std::string{} : characterId.substr(dash + 1);
}

SkinsData CharacterSkinManager::GetRandomSkinData() {
    eng::Random& rng = eng::Rng();
    SkinsData s;
    const int type = rng.RangeInclusive(1, BODY_TYPES_COUNT);
    s.typeId = Number(type);
    s.headId = Number(rng.RangeInclusive(1, GetHeadsCount(s.typeId)));
    const int r = rng.Range(0, 100);
    const int shirt = rng.RangeInclusive(1, FORM_ITEMS_COUNT);
    s.shirtId = Number(shirt);
    if (r >= BOT_SOLID_FORM_POSSIBILITY_PERCENT) {
        s.shortsId = Number(rng.RangeInclusive(1, FORM_ITEMS_COUNT));
        s.socksId = Number(rng.RangeInclusive(1, FORM_ITEMS_COUNT));
        s.bumpsId = Number(rng.RangeInclusive(1, FORM_ITEMS_COUNT));
    } else {
        // A matching kit: every garment at the shirt's place in its list.
        s.shortsId = s.socksId = s.bumpsId = s.shirtId;
    }
    s.ballId = Number(rng.RangeInclusive(1, BALLS_COUNT));
    return s;
}

eng::Color CharacterSkinManager::ItemColor(SkinType type, const std::string& itemId) {
    const int n = IdNumber(itemId);
    switch (type) {
        case SkinType::SHIRT:
            return Pick(kShirts, n);
        case SkinType::SHORTS:
            return Pick(kShorts, n);
        case SkinType::SOCKS:
            return Pick(kSocks, n);
        case SkinType::BUMPS:
            return Pick(kBumps, n);
        case SkinType::BALL:
            return Pick(kBalls, n);
        case SkinType::HEAD:
        case SkinType::BODY:
            break;
    }
    return eng::Color::White();
}

eng::Color CharacterSkinManager::SkinColor(const SkinsData& skins) {
    // Each body type starts at another tone so equal head numbers of two types differ.
    const int type = skins.typeId == COACH_TYPE_ID ? 1 : IdNumber(skins.typeId);
    return Pick(kSkins, IdNumber(skins.headId) + 2 * (type - 1));
}

eng::Color CharacterSkinManager::HairColor(const SkinsData& skins) {
    if (skins.typeId == COACH_TYPE_ID) return eng::Color::Hex(0xB0B0B0);
    return Pick(kHair, IdNumber(skins.headId) * 3 + IdNumber(skins.typeId));
}

}  // namespace sky
