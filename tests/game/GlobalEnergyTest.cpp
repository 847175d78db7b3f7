// The per-character energy map read from the store as it may really be found there: fields of the
// wrong type or size and records that do not parse give logged defaults, and the text found is
// kept under a backup key.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "game/daily/GlobalEnergyManager.h"
#include "platform/store/KeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

using sky::GlobalEnergyManager;
constexpr const char* BACKUP = "KEY_GLOBAL_ENERGY_LIST_DATA_UNREADABLE_BACKUP";

struct StoredCase {
    const char* name;
    std::string stored;
    int energy;     // read for character "1-1"
    bool logged;    // a warning says what was wrong
    bool backedUp;  // spending keeps the old text under the backup key
};
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Item(const std::string& value) {
    return R"({"items":[{"key":"1-1","value":)" + value + "}]}";
}

const StoredCase STORED[] = {
    {"Good", Item(R"({"currentEnergy":7,"regenerationStartTime":5})"), 7, false, false},
    {"TextForANumber", Item(R"({"currentEnergy":"x"})"), 20, true, true},
    {"FractionForANumber", Item(R"({"currentEnergy":7.5})"), 20, true, true},
    {"BeyondAnInt", Item(R"({"currentEnergy":9999999999})"), 20, true, true},
    {"TextForTheTime", Item(R"({"currentEnergy":7,"regenerationStartTime":"soon"})"), 7, true, true},
    {"ValueNotARecord", Item(R"([1,2])"), 20, true, true},
    {"KeyNotAText", R"({"items":[{"key":11,"value":{"currentEnergy":3}}]})", 20, true, true},
    {"NotJson", "{\"items\":[", 20, true, true},
    {"ItemsNotAList", R"({"items":{"1-1":3}})", 20, true, true},
    {"TooDeep", "{\"items\":[" + std::string(200, '[') + std::string(200, ']') + "]}", 20, true, true},
};

class GlobalEnergyStoredTest : public test::EngineFixture,
                               public ::testing::WithParamInterface<StoredCase> {};

TEST_P(GlobalEnergyStoredTest, ReadsWhatItCanAndKeepsWhatItCannot) {
    const StoredCase& c = GetParam();
    auto& store = Engine().Store();
    store.SetString(GlobalEnergyManager::KEY_GLOBAL_ENERGY_LIST_DATA, c.stored);
    {
        test::LogCapture log;
        EXPECT_EQ(GlobalEnergyManager::Instance().GetCharacterGlobalEnergy("1-1").currentEnergy, c.energy);
        EXPECT_EQ(log.Contains("Stored record KEY_GLOBAL_ENERGY_LIST_DATA: "), c.logged);
    }

    GlobalEnergyManager::Instance().MinusGlobalEnergy("1-1", 5);
    EXPECT_EQ(store.GetString(BACKUP).value_or(""), c.backedUp ? c.stored : "");
    EXPECT_EQ(GlobalEnergyManager::Instance().GetCharacterGlobalEnergy("1-1").currentEnergy, c.energy - 5);
    // What is written back reads cleanly.
    test::LogCapture log;
    GlobalEnergyManager::Instance().GetCharacterGlobalEnergy("1-1");
    EXPECT_FALSE(log.Contains("Stored record KEY_GLOBAL_ENERGY_LIST_DATA: "));
}

INSTANTIATE_TEST_SUITE_P(Records, GlobalEnergyStoredTest, ::testing::ValuesIn(STORED),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
