#include "game/bot/BotDrivers.h"

// Placeholder until the bot drivers land: the match runs without a bot.
namespace sky {

BotDrivers BuildBotDrivers(eng::Scene&) { return {}; }

}  // namespace sky
