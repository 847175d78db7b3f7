/*
 * Answers questions about catalogue entries: parsed look colours, the price after the remote
 * multiplier, skill bonuses and the list that belongs to a skin type. Results are worked out from
 * the record's fields at each call, so nothing here needs refreshing when a record changes.
 */
#include "game/profile/SkinItemParams.h"

#include <charconv>

#include "game/settings/RemoteConfigManger.h"

namespace sky {

std::optional<std::uint32_t> SkinItemLook::ColorValue(std::size_t index) const {
    if (index >= colors.size()) return std::nullopt;
    const std::string& text = colors[index];
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    // Parsing stops at the first character that is no hex digit, so the end check rejects
    // "#12G456", while "#D63A2F" gives 0xD63A2F.
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

int SkinItemParams::GetResultCost() const {
    // The product becomes an int on return, which cuts off any fraction.
    return cost * RemoteConfigManger::Instance().GetSkinItemsCostMultiplier();
}

std::vector<std::pair<SkillType, int>> SkinItemParams::GetNonZeroParamsMap() const {
    std::vector<std::pair<SkillType, int>> out;
    for (SkillType type : {SkillType::KICK_POWER, SkillType::SPEED, SkillType::JUMP_HEIGHT, SkillType::ENERGY,
                           SkillType::CHARISMA})
        if (GetSkill(type) > 0) out.emplace_back(type, GetSkill(type));
    return out;
}

int SkinItemParams::GetSkill(SkillType type) const {
    const int* level = SkillField(*this, type);
    return level ? *level : 0;
}

const std::vector<SkinItemParams>* SkinItemsParamsData::ListOf(SkinType type) const {
    // Dropping const selects the other overload instead of calling this one again; that overload
    // only takes addresses, and the result is const once more.
    return const_cast<SkinItemsParamsData*>(this)->ListOf(type);
}

std::vector<SkinItemParams>* SkinItemsParamsData::ListOf(SkinType type) {
    switch (type) {
        case SkinType::HEAD:
            return &characters;
        case SkinType::SHIRT:
            return &shirts;
        case SkinType::SHORTS:
            return &shorts;
        case SkinType::SOCKS:
            return &socks;
        case SkinType::BUMPS:
            return &bumps;
        case SkinType::BALL:
            return &balls;
        case SkinType::BODY:
            break;
    }
    return nullptr;
}

SKY_STORED_RECORD(SkinItemLook, colors, pattern)

SKY_STORED_RECORD(SkinItemParams, id, index, level, cost, currency, kick_power, speed, jump_height, energy,
                  charisma, look)

SKY_STORED_RECORD(SkinItemsParamsData, characters, shirts, shorts, socks, bumps, balls)

}  // namespace sky
