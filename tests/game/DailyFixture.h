#pragma once
// What the tests of the daily systems share: a fresh engine with a profile, remote settings the
// test can change, recorded analytics and online-record mirrors, the profile's reports wired to
// the daily tasks as at start-up, a clock set by wall-clock date, and a rewarded-video stand-in.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/SharedTypes.h"
#include "game/daily/DailyTasksManager.h"
#include "game/daily/RewardedVideoHook.h"
#include "game/profile/ProfileManager.h"
#include "game/time/TimeUtils.h"
#include "platform/loop/Loop.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace test {

/// Milliseconds since 1970 of a UTC wall-clock time.
inline std::int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return (sky::CalendarDateTime::DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 +
            second) *
           1000;
}

/// Answers every rewarded video as told: completed, failed with a code, or held until the test
/// lets it end.
struct FakeRewardedVideos {
    enum class Answer { Complete, Fail, Hold };
    Answer answer = Answer::Complete;
    std::string errorCode = "530";
    std::vector<std::string> asked;
    sky::RewardedVideoHook::Completed heldCompleted;

    void Install() {
        sky::RewardedVideoHook::Set([this](const std::string& from, sky::RewardedVideoHook::Completed done,
                                           sky::RewardedVideoHook::Failed failed) {
            asked.push_back(from);
            if (answer == Answer::Complete) done();
            if (answer == Answer::Fail) failed(errorCode);
            if (answer == Answer::Hold) heldCompleted = std::move(done);
        });
    }
};

class DailyFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseSettings({});
        sky::Analytics::SetInstance(std::make_unique<RecordingAnalytics>(events));
        sky::ScreenTransferData::Reset();
        sky::RewardedVideoHook::Set({});
        auto& profiles = sky::ProfileManager::Instance();
        profiles.hooks = {};
        profiles.hooks.mirrorToOnlineRecord = [this](const std::vector<std::string>& fields) {
            mirrored.insert(mirrored.end(), fields.begin(), fields.end());
        };
        sky::DailyTasksManager::Instance().InstallProfileHooks();
        DeviceClock().Set(Utc(2026, 6, 10, 12));
        profiles.CreateProfile(sky::ProfileManager::TEMPORARY_USER_ID_PREFIX);
        mirrored.clear();
    }
    void TearDown() override {
        sky::RewardedVideoHook::Set({});
        sky::ProfileManager::Instance().hooks = {};
        sky::Analytics::ResetInstance();
        sky::ScreenTransferData::Reset();
        EngineFixture::TearDown();
    }

    void UseSettings(const eng::RemoteValueMap& overrides) {
        Engine().Services().SetRemoteSettings(std::make_unique<FixedRemoteSettings>(overrides));
    }
    /// An empty scene to put dialogs on.
    eng::Scene& LoadEmptyScene() {
        Engine().Scenes().Register("Empty", [](eng::Scene&) {});
        return Engine().Scenes().LoadSceneNow("Empty");
    }
    void At(std::int64_t utcMillis) { DeviceClock().Set(utcMillis); }
    void Later(std::int64_t millis) { DeviceClock().Advance(millis); }

    const RecordedEvent* FindEvent(const std::string& name) const {
        for (const RecordedEvent& e : events)
            if (e.name == name) return &e;
        return nullptr;
    }
    static std::string Param(const RecordedEvent* event, const std::string& name) {
        if (!event) return "<no event>";
        for (const auto& p : event->params)
            if (p.name == name) return p.value;
        return "<none>";
    }

    static sky::Profile Profile() { return sky::ProfileManager::Instance().GetProfile().value(); }
    static void SetBalances(int coins, int crystals, int drinks) {
        sky::Profile p = Profile();
        p.coins = coins;
        p.crystals = crystals;
        p.energy_drinks = drinks;
        sky::ProfileManager::Instance().SaveProfile(p);
    }

    /// The visible object named `name` under `root` (depth first), or null.
    static eng::SceneObject* Visible(eng::SceneObject& root, const std::string& name) {
        eng::SceneObject* found = root.FindDescendant(name);
        return found && found->ActiveInHierarchy() ? found : nullptr;
    }
    static std::string TextOf(eng::SceneObject* object) {
        if (!object) return "<missing>";
        if (auto* text = object->GetComponent<eng::Text>()) return text->text;
        if (auto* button = object->GetComponent<eng::Button>()) return button->Label().text;
        return "<no text>";
    }

    std::vector<RecordedEvent> events;
    std::vector<std::string> mirrored;
};

}  // namespace test
