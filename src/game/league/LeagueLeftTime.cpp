/*
 * Writes the time left in the running league season on a label: each Update takes the season's end
 * from LeagueManager, subtracts the protected current time and puts the prefix in front, and a
 * null label is skipped.
 */
#include "game/league/LeagueLeftTime.h"

#include "game/league/LeagueManager.h"
#include "game/time/TimeUtils.h"
#include "platform/ui/Text.h"

namespace sky {

LeagueLeftTime::LeagueLeftTime(eng::SceneObject& owner, eng::Text* label, std::string prefixText)
    : eng::Component(owner), prefix(std::move(prefixText)), label_(label) {}

std::string LeagueLeftTime::Compose(const std::string& before) {
    const std::int64_t remaining =
        LeagueManager::Instance().GetEndSeasonDate() - TimeUtils::GetProtectedCurrentTimeInMillis();
    const std::string time = LeagueManager::FormatLeftTime(remaining);
    return before.empty() ? time : before + " " + time;
}

void LeagueLeftTime::Update() {
    if (label_) label_->text = Compose();
}

}  // namespace sky
