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
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

int SkinItemParams::GetResultCost() const {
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
    switch (type) {
        case SkillType::KICK_POWER:
            return kick_power;
        case SkillType::SPEED:
            return speed;
        case SkillType::JUMP_HEIGHT:
            return jump_height;
        case SkillType::ENERGY:
            return energy;
        case SkillType::CHARISMA:
            return charisma;
    }
    return 0;
}

const std::vector<SkinItemParams>* SkinItemsParamsData::ListOf(SkinType type) const {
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

void to_json(RecordJson& j, const SkinItemLook& v) {
    j = RecordJson::object();
    j["colors"] = v.colors;
    j["pattern"] = v.pattern;
}

void from_json(const RecordJson& j, SkinItemLook& v) {
    record::Field(j, "colors", v.colors);
    record::Field(j, "pattern", v.pattern);
}

void to_json(RecordJson& j, const SkinItemParams& v) {
    j = RecordJson::object();
    j["id"] = v.id;
    j["index"] = v.index;
    j["level"] = v.level;
    j["cost"] = v.cost;
    j["currency"] = v.currency;
    j["kick_power"] = v.kick_power;
    j["speed"] = v.speed;
    j["jump_height"] = v.jump_height;
    j["energy"] = v.energy;
    j["charisma"] = v.charisma;
    j["look"] = v.look;
}

void from_json(const RecordJson& j, SkinItemParams& v) {
    record::Field(j, "id", v.id);
    record::Field(j, "index", v.index);
    record::Field(j, "level", v.level);
    record::Field(j, "cost", v.cost);
    record::Field(j, "currency", v.currency);
    record::Field(j, "kick_power", v.kick_power);
    record::Field(j, "speed", v.speed);
    record::Field(j, "jump_height", v.jump_height);
    record::Field(j, "energy", v.energy);
    record::Field(j, "charisma", v.charisma);
    record::Field(j, "look", v.look);
}

void to_json(RecordJson& j, const SkinItemsParamsData& v) {
    j = RecordJson::object();
    j["characters"] = v.characters;
    j["shirts"] = v.shirts;
    j["shorts"] = v.shorts;
    j["socks"] = v.socks;
    j["bumps"] = v.bumps;
    j["balls"] = v.balls;
}

void from_json(const RecordJson& j, SkinItemsParamsData& v) {
    record::Field(j, "characters", v.characters);
    record::Field(j, "shirts", v.shirts);
    record::Field(j, "shorts", v.shorts);
    record::Field(j, "socks", v.socks);
    record::Field(j, "bumps", v.bumps);
    record::Field(j, "balls", v.balls);
}

}  // namespace sky
