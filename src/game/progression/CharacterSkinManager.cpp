/*
 * Dresses a figure, a ball or a head portrait by turning skin ids into palette colours and style
 * numbers. Ids are first resolved against the catalogue, unknown ones being replaced by defaults;
 * each part then takes its catalogue look, with colours computed from the id number filling the
 * gaps. The resolved set is kept as the current skins, and the Dress methods read it, so it must
 * be set before they run. Random looks for opponents come from the same catalogue, limited by
 * level and kept different from the player's.
 */
#include "game/progression/CharacterSkinManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/OutfitLook.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneObject.h"

namespace sky {

namespace {

// Colours of ids that have no look of their own. Each garment has its own table so that one id
// ("1") still gives a kit of several colours; the tables are long enough that neighbouring ids
// never look alike.
constexpr std::array<unsigned, 16> kShirts = {0x2F6FD6, 0xD63A2F, 0x2FA84F, 0xF2C12E, 0x8E44AD, 0xF39C12,
                                              0x1ABC9C, 0xECF0F1, 0x2C3E50, 0xE84393, 0x16A085, 0x9B1B30,
                                              0x7F8C8D, 0x6AB04C, 0x30336B, 0xD35400};
constexpr std::array<unsigned, 16> kShorts = {0xF4F4F4, 0x1E1E1E, 0xF4F4F4, 0x2C3E50, 0xF2C12E, 0x1E1E1E,
                                              0xECF0F1, 0x2F6FD6, 0xD63A2F, 0x30336B, 0xF4F4F4, 0x1E1E1E,
                                              0x2FA84F, 0x8E44AD, 0xF39C12, 0x7F8C8D};
constexpr std::array<unsigned, 16> kSocks = {0x2F6FD6, 0xD63A2F, 0xF4F4F4, 0x1E1E1E, 0x8E44AD, 0xF39C12,
                                             0x1ABC9C, 0x2C3E50, 0xF2C12E, 0xE84393, 0x16A085, 0xF4F4F4,
                                             0x7F8C8D, 0x6AB04C, 0xD63A2F, 0xD35400};
// Pick wraps around, so with eight entries the id "9" gets the colour of "1" again.
constexpr std::array<unsigned, 8> kBumps = {0x3A3A3A, 0x1E1E1E, 0xF4F4F4, 0x2F6FD6,
                                            0xD63A2F, 0xF2C12E, 0x2FA84F, 0x8E44AD};
constexpr std::array<unsigned, 6> kSkins = {0xF1C27D, 0xE0AC69, 0xC68642, 0x8D5524, 0xFFDBAC, 0xA1665E};
constexpr std::array<unsigned, 7> kHair = {0x3B2A1A, 0x1C1C1C, 0x8B5A2B, 0xD9B26F,
                                           0xA0522D, 0x4A3728, 0xB0B0B0};
constexpr std::array<unsigned, 13> kBalls = {0xF8F8F8, 0xF2C12E, 0xD63A2F, 0x2F6FD6, 0x2FA84F,
                                             0xF39C12, 0x8E44AD, 0x1ABC9C, 0xE84393, 0x7F8C8D,
                                             0x2C3E50, 0xD35400, 0x6AB04C};
// Read with the same number as kBalls, so both tables must keep the same length and order: ball
// "2" is 0xF2C12E with 0x2F6FD6.
constexpr std::array<unsigned, 13> kBallPanels = {0x1E1E1E, 0x2F6FD6, 0xF8F8F8, 0xF8F8F8, 0xF8F8F8,
                                                  0x1E1E1E, 0xF2C12E, 0xF8F8F8, 0xF8F8F8, 0xF8F8F8,
                                                  0xD63A2F, 0x1E1E1E, 0xF8F8F8};
constexpr unsigned kEyes = 0x3B2A1A;
constexpr unsigned kShoes = 0x222222;
constexpr unsigned kCoachTracksuit = 0x3C4A5C;
constexpr unsigned kCoachTrim = 0xF4F4F4;

// HEAD and BODY are absent because ResolveSkins checks the character as one type and head pair,
// not as a single id.
constexpr SkinType kItemTypes[] = {SkinType::SHIRT, SkinType::SHORTS, SkinType::SOCKS, SkinType::BUMPS,
                                   SkinType::BALL};

/// A positive id number; anything that is not one counts as 1.
int IdNumber(const std::string& id) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    // The whole text must be a number: "12" gives 12, while "12a", "0", "-3" and an empty id give
    // 1. Pick relies on the result being at least 1.
    if (ec != std::errc{} || ptr != id.data() + id.size() || value < 1) return 1;
    return value;
}

template <std::size_t N>
eng::Color Pick(const std::array<unsigned, N>& table, int number) {
    // Numbers count from 1 and wrap: in a table of 16, number 16 takes the last entry and 17 the
    // first.
    return eng::Color::Hex(table[static_cast<std::size_t>(number - 1) % N]);
}

/// A colour that stands out from `c`: lighter on dark colours, darker on light ones.
eng::Color ContrastFor(eng::Color c) {
    const float luminance = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    // Dark colours move 55 percent of the way to white, others drop to 60 percent. 0x2F6FD6 has a
    // luminance of about 0.41 and is lightened; 0xF2C12E, at about 0.75, is darkened.
    if (luminance < 0.45f)
        return {eng::Lerp(c.r, 1.0f, 0.55f), eng::Lerp(c.g, 1.0f, 0.55f), eng::Lerp(c.b, 1.0f, 0.55f), 1};
    return c.Scaled(0.6f);
}

const char* PartName(SkinType type) {
    switch (type) {
        case SkinType::HEAD:
            return "character";
        case SkinType::BODY:
            return "body";
        case SkinType::SHIRT:
            return "shirt";
        case SkinType::SHORTS:
            return "shorts";
        case SkinType::SOCKS:
            return "socks";
        case SkinType::BUMPS:
            return "bumps";
        case SkinType::BALL:
            return "ball";
    }
    return "item";
}

// Gives a reference into `s`, so callers can read or replace the id in place. HEAD and BODY both
// lead to the head id, which is only half of a character's id; the callers here pass garments and
// balls.
std::string& IdOf(SkinsData& s, SkinType type) {
    switch (type) {
        case SkinType::SHIRT:
            return s.shirtId;
        case SkinType::SHORTS:
            return s.shortsId;
        case SkinType::SOCKS:
            return s.socksId;
        case SkinType::BUMPS:
            return s.bumpsId;
        case SkinType::BALL:
            return s.ballId;
        case SkinType::HEAD:
        case SkinType::BODY:
            break;
    }
    return s.headId;
}

const SkinItemParams* Find(const std::vector<SkinItemParams>& list, const std::string& id) {
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const SkinItemParams& p) { return p.id == id; });
    // The pointer leads into `list` and lasts only as long as the list stays alive and unchanged.
    return it == list.end() ? nullptr : &*it;
}

/// The three colours of a part as drawn: its look's, or table colours of its id.
struct PartColours {
    eng::Color main, pattern, trim;
    // Stays 0 when the look names no pattern or an unknown one.
    int style = 0;
};

// Works in two layers: colours from the id number first, then the catalogue look over them.
// `params` may be null, which leaves the first layer as the result; it is read only during the
// call.
PartColours ColoursOf(SkinType type, const std::string& id, const SkinItemParams* params) {
    PartColours c;
    const int n = IdNumber(id);
    switch (type) {
        case SkinType::SHIRT:
            c.main = Pick(kShirts, n);
            break;
        case SkinType::SHORTS:
            c.main = Pick(kShorts, n);
            break;
        case SkinType::SOCKS:
            c.main = Pick(kSocks, n);
            break;
        case SkinType::BUMPS:
            c.main = Pick(kBumps, n);
            break;
        case SkinType::BALL:
            c.main = Pick(kBalls, n);
            break;
        case SkinType::HEAD:
        case SkinType::BODY:
            // Characters have no table here; without a look colour their main colour is white.
            // Their real colours come from CharacterColoursOf.
            c.main = eng::Color::White();
            break;
    }
    c.pattern = type == SkinType::BALL ? Pick(kBallPanels, n) : ContrastFor(c.main);
    c.trim = ContrastFor(c.main);
    if (!params) return c;
    const SkinItemLook& look = params->look;
    if (const auto v = look.ColorValue(0)) c.main = eng::Color::Hex(*v);
    // Comes after the main colour is final, so a look that gives only its first colour still gets
    // a pattern and a trim that contrast with that colour and not with the table's.
    c.pattern = look.ColorValue(1) ? eng::Color::Hex(*look.ColorValue(1)) : ContrastFor(c.main);
    c.trim = look.ColorValue(2) ? eng::Color::Hex(*look.ColorValue(2)) : ContrastFor(c.main);
    if (!look.pattern.empty()) {
        // An unknown pattern costs only the style: the colours already taken from the look stay.
        if (const auto index = outfit::PatternIndex(type, look.pattern))
            c.style = *index;
        else
            spdlog::warn("CharacterSkinManager: {} \"{}\" has the unknown pattern \"{}\"; drawn plain",
                         PartName(type), id, look.pattern);
    }
    return c;
}

/// Skin, hair, eyes and hair style of a character.
struct CharacterColours {
    eng::Color skin, hair, eyes;
    int hairStyle = 0;
};

CharacterColours CharacterColoursOf(const SkinsData& s, const SkinItemParams* params) {
    // The coach's type id is no number, so it is named here to count as body type 1.
    const int type = s.typeId == CharacterSkinManager::COACH_TYPE_ID ? 1 : IdNumber(s.typeId);
    const int head = IdNumber(s.headId);
    CharacterColours c;
    // Each body type starts at another tone so equal head numbers of two types differ.
    c.skin = Pick(kSkins, head + 2 * (type - 1));
    // Number 1 of type 1 gives 4, the fourth entry, 0xD9B26F; number 1 of type 2 gives 5, the
    // fifth, 0xA0522D.
    c.hair = Pick(kHair, head * 3 + type);
    c.eyes = eng::Color::Hex(kEyes);
    // Each further body type starts four styles later, and the remainder keeps the result a valid
    // style index.
    c.hairStyle = (head - 1 + 4 * (type - 1)) % outfit::HAIR_STYLE_COUNT;
    if (!params) return c;
    const SkinItemLook& look = params->look;
    // Each look colour replaces its own computed one, so a missing or malformed text leaves just
    // that colour as computed from the ids.
    if (const auto v = look.ColorValue(0)) c.skin = eng::Color::Hex(*v);
    if (const auto v = look.ColorValue(1)) c.hair = eng::Color::Hex(*v);
    if (const auto v = look.ColorValue(2)) c.eyes = eng::Color::Hex(*v);
    if (!look.pattern.empty()) {
        if (const auto index = outfit::PatternIndex(SkinType::HEAD, look.pattern))
            c.hairStyle = *index;
        else
            spdlog::warn("CharacterSkinManager: character \"{}\" has the unknown hair style \"{}\"",
                         params->id, look.pattern);
    }
    return c;
}

eng::Palette& PaletteOf(eng::SceneObject& object) {
    auto* palette = object.GetComponent<eng::Palette>();
    // Adds the palette on first use and returns the same one afterwards, so dressing again
    // overwrites the entries instead of piling up components.
    return palette ? *palette : object.AddComponent<eng::Palette>();
}

// Shared by the full figure and the head portrait, so both show a character with the same skin,
// hair and eyes.
void SetCharacterColours(eng::Palette& palette, const SkinsData& s, const SkinItemParams* params) {
    const bool coach = s.typeId == CharacterSkinManager::COACH_TYPE_ID;
    CharacterColours c = CharacterColoursOf(s, params);
    // Runs after CharacterColoursOf so that grey parted hair replaces whatever the ids gave the
    // coach.
    if (coach) {
        c.hair = eng::Color::Hex(0xB0B0B0);
        c.hairStyle = static_cast<int>(outfit::HairStyle::PARTED);
    }
    palette.Set(outfit::SKIN, c.skin);
    palette.Set(outfit::HAIR, c.hair);
    palette.Set(outfit::EYES, c.eyes);
    // The palette holds style, type and head as floats, hence the casts of these whole numbers.
    palette.SetValue(outfit::HAIR_STYLE, static_cast<float>(c.hairStyle));
    // The coach has the build of the first body type; every other look names its own.
    const int type = coach ? 1 : eng::Clamp(IdNumber(s.typeId), 1, CharacterSkinManager::BODY_TYPES_COUNT);
    palette.SetValue(outfit::TYPE, static_cast<float>(type));
    // 20 is the largest head count, that of body type 1; a higher number in an id is drawn as head
    // 20.
    palette.SetValue(outfit::HEAD, static_cast<float>(eng::Clamp(IdNumber(s.headId), 1, 20)));
}

/// Uniform draw of one entry of a list; null for an empty one.
const SkinItemParams* Draw(const std::vector<const SkinItemParams*>& list) {
    if (list.empty()) return nullptr;
    // The list size is passed as the upper end, so this relies on Range leaving that end out.
    return list[static_cast<std::size_t>(eng::Rng().Range(0, static_cast<int>(list.size())))];
}

/// The catalogue's lists, read once for a whole draw.
struct Catalogue {
    std::vector<SkinItemParams> characters, shirts, shorts, socks, bumps, balls;
};

Catalogue ReadCatalogue() {
    const ProfileManager& profiles = ProfileManager::Instance();
    // Filled by position: the order must match the members of Catalogue, or garments would be
    // drawn from another garment's list.
    return {profiles.GetSkinItemsParams(SkinType::HEAD),   profiles.GetSkinItemsParams(SkinType::SHIRT),
            profiles.GetSkinItemsParams(SkinType::SHORTS), profiles.GetSkinItemsParams(SkinType::SOCKS),
            profiles.GetSkinItemsParams(SkinType::BUMPS),  profiles.GetSkinItemsParams(SkinType::BALL)};
}

/// The entries a player of `level` could buy, in catalogue order.
std::vector<const SkinItemParams*> Allowed(const std::vector<SkinItemParams>& list, int level) {
    // The pointers lead into `list`, so the catalogue must outlive the result; RandomLook holds it
    // by reference throughout.
    std::vector<const SkinItemParams*> out;
    for (const SkinItemParams& p : list)
        if (p.level <= level) out.push_back(&p);
    return out;
}

/// The lowest catalogue level of anything in `list` other than `id`; nullopt when nothing else.
std::optional<int> LowestLevelOfAnotherThan(const std::vector<SkinItemParams>& list, const std::string& id) {
    std::optional<int> lowest;
    // With another shirt at level 4 and one at level 3 the result is 3; entries that share the
    // excluded id do not count.
    for (const SkinItemParams& p : list)
        if (p.id != id && (!lowest || p.level < *lowest)) lowest = p.level;
    return lowest;
}

/// The random look of GetRandomSkinData(level), drawn from `all`: each draw uniform, as among the
/// whole catalogue, but only among what the level allows.
SkinsData RandomLook(const Catalogue& all, int level) {
    // Starting from the defaults means a part with no entry at this level keeps its default id.
    SkinsData s = CharacterSkinManager::GetDefaultSkins();
    // A body type among those with a character of that level, then one of its heads.
    const auto characters = Allowed(all.characters, level);
    std::vector<std::string> types;
    for (const SkinItemParams* c : characters) {
        const std::string type = CharacterSkinManager::GetTypeIdFromCharacterId(c->id);
        // Each type is listed once, so a body type with many heads is no likelier than one with
        // few.
        if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    }
    if (!types.empty()) {
        // Sorted so that the type a random number picks does not depend on the order of the
        // catalogue.
        std::sort(types.begin(), types.end());
        const std::string type =
            types[static_cast<std::size_t>(eng::Rng().Range(0, static_cast<int>(types.size())))];
        std::vector<const SkinItemParams*> heads;
        for (const SkinItemParams* c : characters)
            if (CharacterSkinManager::GetTypeIdFromCharacterId(c->id) == type) heads.push_back(c);
        s.typeId = type;
        // The draw cannot be null: the type was taken from these same characters, so at least one
        // head matches.
        s.headId = CharacterSkinManager::GetHeadIdFromCharacterId(Draw(heads)->id);
    }
    // Drawn once for the whole outfit: below the percentage all garments match the shirt,
    // otherwise each is drawn by itself.
    const int r = eng::Rng().Range(0, 100);
    const auto shirts = Allowed(all.shirts, level);
    const SkinItemParams* shirt = Draw(shirts);
    if (shirt) s.shirtId = shirt->id;
    // The shirt's place among the allowed shirts, not among the whole catalogue; the search
    // compares pointers, which are unique to an entry.
    const std::size_t place =
        shirt ? static_cast<std::size_t>(std::find(shirts.begin(), shirts.end(), shirt) - shirts.begin()) : 0;
    const std::pair<SkinType, const std::vector<SkinItemParams>*> garments[] = {
        {SkinType::SHORTS, &all.shorts}, {SkinType::SOCKS, &all.socks}, {SkinType::BUMPS, &all.bumps}};
    for (const auto& [type, list] : garments) {
        const auto items = Allowed(*list, level);
        if (items.empty()) continue;
        if (r >= CharacterSkinManager::BOT_SOLID_FORM_POSSIBILITY_PERCENT || !shirt)
            IdOf(s, type) = Draw(items)->id;
        else
            IdOf(s, type) = items[std::min(place, items.size() - 1)]->id;
    }
    if (const SkinItemParams* ball = Draw(Allowed(all.balls, level))) s.ballId = ball->id;
    return s;
}

}  // namespace

// The figure may be null: skins are then still resolved and remembered, and only the drawing steps
// return early. The pointer is kept, so the figure must outlive its use here.
CharacterSkinManager::CharacterSkinManager(eng::SceneObject* figure) : figure_(figure) {}

// Works on a copy, so the caller's look stays as it was, and does not check the id against the
// catalogue. A HEAD id changes both type and head; BODY changes nothing, unlike in SetupSkinItem.
SkinsData CharacterSkinManager::Wearing(SkinsData look, SkinType type, const std::string& id) {
    switch (type) {
        case SkinType::HEAD:
            look.typeId = GetTypeIdFromCharacterId(id);
            look.headId = GetHeadIdFromCharacterId(id);
            break;
        case SkinType::SHIRT:
            look.shirtId = id;
            break;
        case SkinType::SHORTS:
            look.shortsId = id;
            break;
        case SkinType::SOCKS:
            look.socksId = id;
            break;
        case SkinType::BUMPS:
            look.bumpsId = id;
            break;
        case SkinType::BALL:
            look.ballId = id;
            break;
        case SkinType::BODY:
            break;
    }
    return look;
}

SkinsData CharacterSkinManager::GetDefaultSkins() {
    return {TYPE_DEFAULT_ID,  HEAD_DEFAULT_ID,  SHIRT_DEFAULT_ID, SHORTS_DEFAULT_ID,
            SOCKS_DEFAULT_ID, BUMPS_DEFAULT_ID, BALL_DEFAULT_ID};
}

SkinsData CharacterSkinManager::GetCoachSkins() {
    // The order is type, head, shirt, shorts, socks, bumps, ball. Dress replaces the colours of
    // shirt, shorts and socks for the coach, while bumps keep those of their id.
    return {COACH_TYPE_ID, "1", "1", "1", "1", "1", "1"};
}

std::string CharacterSkinManager::GetCharacterId() {
    return ProfileManager::Instance().GetProfileSkin().GetCharacterId();
}

// Puts on the profile's skins and returns them as resolved, which may differ from the stored ids
// when the catalogue lacks one.
SkinsData CharacterSkinManager::SetupUserSkins() {
    const SkinsData worn = ProfileManager::Instance().GetProfileSkin().ToSkinsData();
    SetupSkins(worn);
    // The stored flag limits the event to the first setup; it is written after the event and
    // outlives the process. The event carries the type from the profile, before resolving.
    if (!PlayerPrefExtension::GetBool(KEY_IS_FIRST_SETUP_SKINS_APPLIED, false)) {
        Analytics::Instance().Event("player_default_skins_applied",
                                    {{"player_default_skin_type", worn.typeId}});
        PlayerPrefExtension::SetBool(KEY_IS_FIRST_SETUP_SKINS_APPLIED, true);
    }
    return *currentSkins_;
}

SkinsData CharacterSkinManager::SetupOpponentSkins() {
    const auto& handedOver = ScreenTransferData::Instance().opponentSkinData;
    if (handedOver) {
        // A look that was handed over wins, so the opponent keeps the appearance chosen earlier
        // instead of being drawn again.
        SetupSkins(*handedOver);
    } else {
        const ProfileManager& profiles = ProfileManager::Instance();
        // The player's skins are resolved first, so the opponent is made to differ from what the
        // player is seen wearing. A level below 1 counts as 1.
        SetupSkins(GetRandomOpponentSkinData(ResolveSkins(profiles.GetProfileSkin().ToSkinsData()),
                                             std::max(profiles.GetLevel(), 1)));
    }
    return *currentSkins_;
}

SkinsData CharacterSkinManager::SetupCoachSkins() {
    SetupSkins(GetCoachSkins());
    return *currentSkins_;
}

void CharacterSkinManager::SetupSkins(const SkinsData& skins) {
    // Must come first: Dress reads the current skins and DressBall reads the ball id taken from
    // them.
    currentSkins_ = ResolveSkins(skins);
    // Without a ball object the id is left alone; SetBall sets it when one is attached.
    if (ball_) ballId_ = currentSkins_->ballId;
    Dress();
    if (ball_) DressBall();
}

// Changes one part of the current skins, or of the defaults when none were set up, and runs the
// full setup again. The new id is thereby resolved and every palette entry rewritten.
void CharacterSkinManager::SetupSkinItem(SkinType type, const std::string& itemId) {
    SkinsData skins = currentSkins_.value_or(GetDefaultSkins());
    switch (type) {
        case SkinType::HEAD:
            skins.typeId = GetTypeIdFromCharacterId(itemId);
            skins.headId = GetHeadIdFromCharacterId(itemId);
            break;
        case SkinType::BODY:
            // Keeps the head id; if the new type has no such head in the catalogue, ResolveSkins
            // falls back to the default character.
            skins.typeId = itemId;
            break;
        case SkinType::SHIRT:
        case SkinType::SHORTS:
        case SkinType::SOCKS:
        case SkinType::BUMPS:
        case SkinType::BALL:
            IdOf(skins, type) = itemId;
            break;
    }
    SetupSkins(skins);
}

// Attaches a ball and colours it at once, without touching the current skins. A later SetupSkins
// replaces this id with the one in its own set. Null detaches the ball, after which DressBall does
// nothing.
void CharacterSkinManager::SetBall(eng::SceneObject* ball, const std::string& ballId) {
    ball_ = ball;
    // ResolveSkins works on whole sets, so the ball id is wrapped in the defaults and only the
    // ball is taken back out.
    SkinsData probe = GetDefaultSkins();
    probe.ballId = ballId;
    ballId_ = ResolveSkins(probe).ballId;
    DressBall();
}

void CharacterSkinManager::SetMouth(bool isKick) {
    if (!currentSkins_ || !figure_) return;
    // The mouth travels in the sprite's parameter, 1 for a kick and 0 otherwise, so no palette
    // entry changes.
    if (auto* sprite = figure_->GetComponent<eng::Sprite>()) sprite->param = isKick ? 1.0f : 0.0f;
}

SkinsData CharacterSkinManager::ResolveSkins(const SkinsData& skins) {
    // The coach is not looked up in the catalogue, so the ids pass through untouched.
    if (skins.typeId == COACH_TYPE_ID) return skins;
    SkinsData out = skins;
    const ProfileManager& profiles = ProfileManager::Instance();
    const std::string characterId = GetCharacterId(skins);
    // An empty catalogue list proves nothing about an id, so ids are then kept. Otherwise type and
    // head are replaced together, since a default head on another body type might be no valid
    // pair.
    if (!profiles.GetSkinItemsParams(SkinType::HEAD).empty() &&
        !profiles.GetParamsBySkinItem(SkinType::HEAD, characterId)) {
        spdlog::warn("CharacterSkinManager: character \"{}\" is not in the catalogue; wearing \"{}\"",
                     characterId, CHARACTER_DEFAULT_ID);
        out.typeId = TYPE_DEFAULT_ID;
        out.headId = HEAD_DEFAULT_ID;
    }
    for (SkinType type : kItemTypes) {
        std::string& id = IdOf(out, type);
        const auto list = profiles.GetSkinItemsParams(type);
        // `id` refers into `out`, so the assignment below changes the result directly; the log
        // line has to come before it to show the old id.
        if (list.empty() || Find(list, id)) continue;
        spdlog::warn("CharacterSkinManager: {} \"{}\" is not in the catalogue; wearing \"1\"", PartName(type),
                     id);
        id = "1";
    }
    return out;
}

// Writes the whole palette of the figure from the current skins. Every entry is set each time, so
// nothing of an earlier outfit remains.
void CharacterSkinManager::Dress() {
    if (!figure_ || !currentSkins_) return;
    eng::Palette& palette = PaletteOf(*figure_);
    const SkinsData& s = *currentSkins_;
    const ProfileManager& profiles = ProfileManager::Instance();
    const bool coach = s.typeId == COACH_TYPE_ID;
    // A named local keeps the entry alive while SetCharacterColours reads it through a pointer.
    const auto character =
        coach ? std::nullopt : profiles.GetParamsBySkinItem(SkinType::HEAD, GetCharacterId(s));
    SetCharacterColours(palette, s, character ? &*character : nullptr);

    auto part = [&](SkinType type, const std::string& id) {
        const auto params = profiles.GetParamsBySkinItem(type, id);
        // The pointer is valid only inside this call; PartColours is returned by value, so nothing
        // refers to `params` afterwards.
        return ColoursOf(type, id, params ? &*params : nullptr);
    };
    PartColours shirt = part(SkinType::SHIRT, s.shirtId);
    PartColours shorts = part(SkinType::SHORTS, s.shortsId);
    PartColours socks = part(SkinType::SOCKS, s.socksId);
    const PartColours bumps = part(SkinType::BUMPS, s.bumpsId);
    // Overrides only after the parts were computed, so the coach goes through the same palette
    // writes as a player.
    if (coach) {
        // A plain tracksuit whatever the ids: the coach is no player.
        shirt = shorts = {eng::Color::Hex(kCoachTracksuit), eng::Color::Hex(kCoachTrim),
                          eng::Color::Hex(kCoachTrim), 0};
        socks = {eng::Color::Hex(0xF4F4F4), eng::Color::Hex(kCoachTracksuit),
                 eng::Color::Hex(kCoachTracksuit), 0};
    }
    palette.Set(outfit::SHIRT, shirt.main);
    palette.Set(outfit::SHIRT_PATTERN, shirt.pattern);
    palette.Set(outfit::SHIRT_TRIM, shirt.trim);
    palette.SetValue(outfit::SHIRT_STYLE, static_cast<float>(shirt.style));
    // The number shown comes from the id, not the style: shirt "7" gives 7, and an id that is no
    // positive number gives 1.
    palette.SetValue(outfit::SHIRT_NUMBER, static_cast<float>(IdNumber(s.shirtId)));
    palette.Set(outfit::SHORTS, shorts.main);
    palette.Set(outfit::SHORTS_PATTERN, shorts.pattern);
    palette.Set(outfit::SHORTS_TRIM, shorts.trim);
    palette.SetValue(outfit::SHORTS_STYLE, static_cast<float>(shorts.style));
    palette.Set(outfit::SOCKS, socks.main);
    palette.Set(outfit::SOCKS_PATTERN, socks.pattern);
    palette.Set(outfit::SOCKS_TRIM, socks.trim);
    palette.SetValue(outfit::SOCKS_STYLE, static_cast<float>(socks.style));
    palette.Set(outfit::BUMPS, bumps.main);
    palette.Set(outfit::BUMPS_PATTERN, bumps.pattern);
    palette.Set(outfit::BUMPS_EDGE, bumps.trim);
    palette.SetValue(outfit::BUMPS_STYLE, static_cast<float>(bumps.style));
    palette.Set(outfit::SHOES, eng::Color::Hex(kShoes));
}

void CharacterSkinManager::DressBall() {
    // SetupSkins and SetBall may arrive in either order, so a missing ball is simply skipped.
    if (!ball_) return;
    const auto params = ProfileManager::Instance().GetParamsBySkinItem(SkinType::BALL, ballId_);
    const PartColours c = ColoursOf(SkinType::BALL, ballId_, params ? &*params : nullptr);
    eng::Palette& palette = PaletteOf(*ball_);
    palette.Set(outfit::BALL, c.main);
    palette.Set(outfit::BALL_SECONDARY, c.pattern);
    palette.Set(outfit::BALL_SEAM, c.trim);
    palette.SetValue(outfit::BALL_STYLE, static_cast<float>(c.style));
}

// --- head portraits --------------------------------------------------------------------------

std::string CharacterSkinManager::GetHeadPicture(const std::string& typeId, const std::string& headId) {
    // Type "2" with head "5" gives "Type2/Head/Head5/head" under the types folder; the coach's
    // folder is the bare type id without the "Type" prefix.
    const std::string folder = typeId == COACH_TYPE_ID ? typeId : "Type" + typeId;
    return TYPES_FOLDER + folder + "/Head/Head" + headId + "/head";
}

std::string CharacterSkinManager::GetMouthPicture(const std::string& typeId) {
    const std::string folder = typeId == COACH_TYPE_ID ? typeId : "Type" + typeId;
    return TYPES_FOLDER + folder + "/mouth1";
}

// Dresses a portrait without a manager object: it reads nothing from the current skins and changes
// only the given head and mouth. The mouth may be null, and a head without a sprite still gets its
// palette.
void CharacterSkinManager::SetupHead(eng::SceneObject& head, eng::Sprite* mouth, const SkinsData& skins) {
    const SkinsData s = ResolveSkins(skins);
    const eng::Resources& res = eng::Engine::Instance().Res();
    std::string picture = GetHeadPicture(s.typeId, s.headId);
    // Only the picture falls back to head 1 of the same type; the colours below still follow the
    // resolved head id.
    if (!res.HasPicture(picture)) picture = GetHeadPicture(s.typeId, "1");
    if (auto* sprite = head.GetComponent<eng::Sprite>()) sprite->picture = picture;
    if (mouth) mouth->picture = GetMouthPicture(s.typeId);
    const auto character = s.typeId == COACH_TYPE_ID ? std::nullopt
                                                     : ProfileManager::Instance().GetParamsBySkinItem(
                                                           SkinType::HEAD, GetCharacterId(s));
    SetCharacterColours(PaletteOf(head), s, character ? &*character : nullptr);
}

void CharacterSkinManager::RegisterPictures() {
    eng::Resources& res = eng::Engine::Instance().Res();
    // Uses the same path builders as SetupHead, so a change to the folder layout reaches both
    // registering and lookup.
    for (int type = 1; type <= BODY_TYPES_COUNT; ++type) {
        const std::string typeId = std::to_string(type);
        res.RegisterPicture(GetMouthPicture(typeId));
        for (int head = 1; head <= GetHeadsCount(typeId); ++head)
            res.RegisterPicture(GetHeadPicture(typeId, std::to_string(head)));
    }
    res.RegisterPicture(GetMouthPicture(COACH_TYPE_ID));
    // The coach has a single head, so it is registered outside the loop over numbered types.
    res.RegisterPicture(GetHeadPicture(COACH_TYPE_ID, "1"));
}

// --- catalogue -------------------------------------------------------------------------------

int CharacterSkinManager::GetHeadsCount(const std::string& typeId) {
    if (typeId == "1") return 20;
    if (typeId == "2") return 13;
    if (typeId == "3") return 17;
    // Zero stands for an unknown type, the coach included, and makes loops over heads run no
    // times.
    return 0;
}

int CharacterSkinManager::GetItemsCount(SkinType type) {
    switch (type) {
        case SkinType::HEAD:
            // 20 + 13 + 17 = 50 characters; a further body type has to be added here as well as in
            // GetHeadsCount.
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
    // "3-17" gives "3"; a text without a dash is taken as the type alone.
    return dash == std::string::npos ? characterId : characterId.substr(0, dash);
}

std::string CharacterSkinManager::GetHeadIdFromCharacterId(const std::string& characterId) {
    const auto dash = characterId.find('-');
    // "3-17" gives "17". Without a dash the head id is empty, which IdNumber later counts as 1.
    return dash == std::string::npos ? std::string{} : characterId.substr(dash + 1);
}

// Draws by number from the fixed counts, without the catalogue or any level limit, so the ids are
// not checked here.
SkinsData CharacterSkinManager::GetRandomSkinData() {
    eng::Random& rng = eng::Rng();
    SkinsData s;
    const int type = rng.RangeInclusive(1, BODY_TYPES_COUNT);
    s.typeId = std::to_string(type);
    // The type comes first because it sets the range: a head is one of 20 for type "1" but one of
    // 13 for type "2". Every type up to BODY_TYPES_COUNT therefore needs a head count above zero.
    s.headId = std::to_string(rng.RangeInclusive(1, GetHeadsCount(s.typeId)));
    const int r = rng.Range(0, 100);
    s.shirtId = std::to_string(rng.RangeInclusive(1, FORM_ITEMS_COUNT));
    if (r >= BOT_SOLID_FORM_POSSIBILITY_PERCENT) {
        s.shortsId = std::to_string(rng.RangeInclusive(1, FORM_ITEMS_COUNT));
        s.socksId = std::to_string(rng.RangeInclusive(1, FORM_ITEMS_COUNT));
        s.bumpsId = std::to_string(rng.RangeInclusive(1, FORM_ITEMS_COUNT));
    } else {
        // A matching kit: every garment at the shirt's place in its list.
        s.shortsId = s.socksId = s.bumpsId = s.shirtId;
    }
    s.ballId = std::to_string(rng.RangeInclusive(1, BALLS_COUNT));
    return s;
}

SkinsData CharacterSkinManager::GetRandomSkinData(int level) {
    return RandomLook(ReadCatalogue(), level);
}

// Redraws whole looks until both shirt and character differ from the player's, and changes them by
// hand if that never happens. The catalogue is read once and shared by all the draws.
SkinsData CharacterSkinManager::GetRandomOpponentSkinData(const SkinsData& player, int level) {
    const Catalogue all = ReadCatalogue();
    // A new player owns the defaults, as would anyone of level 1: look as high as the lowest level
    // that offers another shirt and another character, so the two sides never wear one kit.
    int drawLevel = level;
    // Raises the level, never lowers it: for a level 1 player, with another shirt from level 3 and
    // another character from level 5, everything is drawn at level 5.
    if (const auto shirt = LowestLevelOfAnotherThan(all.shirts, player.shirtId))
        drawLevel = std::max(drawLevel, *shirt);
    if (const auto character = LowestLevelOfAnotherThan(all.characters, GetCharacterId(player)))
        drawLevel = std::max(drawLevel, *character);
    // Bounds the loop, since a catalogue without an alternative, or an empty one, would give the
    // same look forever.
    constexpr int kDraws = 32;
    SkinsData look;
    for (int i = 0; i < kDraws; ++i) {
        look = RandomLook(all, drawLevel);
        if (look.shirtId != player.shirtId && GetCharacterId(look) != GetCharacterId(player)) return look;
    }
    // Unlucky draws, or no catalogue to draw from: another shirt and face by number.
    if (look.shirtId == player.shirtId) look.shirtId = player.shirtId == "2" ? "3" : "2";
    if (GetCharacterId(look) == GetCharacterId(player)) {
        // Changing the body type makes the character id differ whatever the head, so the default
        // head can be used.
        look.typeId = player.typeId == "2" ? "3" : "2";
        look.headId = HEAD_DEFAULT_ID;
    }
    return look;
}

// Gives the main colour the part is drawn with, by the same rules as dressing, but for the raw id:
// an id outside the catalogue is not replaced by a default and takes its table colour.
eng::Color CharacterSkinManager::ItemColor(SkinType type, const std::string& itemId) {
    const auto params = ProfileManager::Instance().GetParamsBySkinItem(type, itemId);
    return ColoursOf(type, itemId, params ? &*params : nullptr).main;
}

}  // namespace sky
