// The profile on disk: it outlives a restart of the game, a writer killed between two writes,
// and January 2038.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/app/Game.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/StoredRecord.h"
#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "platform/services/OnlineServices.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"
#include "support/TempDir.h"

namespace {

using sky::ProfileManager;

// Each test writes through one engine, shuts it down and opens another on the same directory, so
// the values it checks have to come back from the SQLite file. StartOn runs the whole start-up of
// the game, while OpenStore puts only the store in place, so no start-up step touches the records
// under test.
class ProfilePersistence : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>());
    }
    void TearDown() override {
        sky::Analytics::ResetInstance();
        EngineFixture::TearDown();
    }

    /// A new run of the game on the data directory: a fresh engine, then the whole start-up.
    void StartOn(const std::filesystem::path& dir) {
        // The reset comes first, since settings put on the old engine would be lost with it; they
        // have to be in place before StartGame runs.
        ResetEngine();
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>());
        sky::RegisterGame();
        sky::GameOptions options;
        options.services.dataDir = dir;
        options.settingsWaitSeconds = 0.5f;
        ASSERT_TRUE(sky::StartGame(options));
    }
    /// Only the store of the data directory, as a tool reading it would open it.
    void OpenStore(const std::filesystem::path& dir) {
        ResetEngine();
        Engine().SetStore(std::make_unique<eng::SqliteKeyValueStore>(sky::StoreFile(dir)));
    }

    // Built with the fixture object before SetUp and destroyed after TearDown, so the path stays
    // valid for both engines a test opens.
    test::TempDir dir;
};

TEST_F(ProfilePersistence, TheProfileSurvivesARestart) {
    StartOn(dir.Path());
    // One reference serves both runs, so ProfileManager must not depend on the life of a single
    // engine.
    auto& profiles = ProfileManager::Instance();
    const sky::Profile first = profiles.GetProfile().value();
    profiles.ChangeCoins(1200);
    profiles.SetProfileSkinItem(sky::SkinType::HEAD, "2-1");
    profiles.AddMatchToProfileStats(sky::MatchResultStatus::WIN);
    eng::Engine::Shutdown();

    StartOn(dir.Path());
    const sky::Profile again = profiles.GetProfile().value();
    EXPECT_EQ(again.id, first.id) << "the stored profile is used, not a new one";
    EXPECT_EQ(again.coins, 1200);
    EXPECT_EQ(again.skin.GetCharacterId(), "2-1");
    EXPECT_EQ(again.statistics.wins, 1);
}

TEST_F(ProfilePersistence, AWriterKilledBetweenWritesLeavesAWholeProfile) {
    OpenStore(dir.Path());
    ProfileManager::Instance().CreateProfile("user-7");
    // Closed before the fork because an SQLite connection must not be carried into a child
    // process; each side opens its own afterwards.
    eng::Engine::Shutdown();

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The writer: one coin at a time, telling the parent after each stored change.
        ::close(pipeFds[0]);
        eng::Engine::Reset(eng::EngineConfig{});
        eng::Engine::Instance().SetStore(
            std::make_unique<eng::SqliteKeyValueStore>(sky::StoreFile(dir.Path())));
        for (std::int32_t n = 1; n < 1'000'000; ++n) {
            ProfileManager::Instance().ChangeCoins(1);
            // Sent only once ChangeCoins has returned, so reading n from the pipe means that n
            // coins were stored.
            if (::write(pipeFds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) break;
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::int32_t acknowledged = 0;
    while (acknowledged < 40) {
        std::int32_t n = 0;
        // Once the writer is gone this returns 0 instead of blocking, because the parent has
        // closed its own copy of the write end.
        if (::read(pipeFds[0], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) break;
        acknowledged = n;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    // A writer that left its loop by itself ends through _exit(0) and fails here; the test counts
    // only if the kill cut it off.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(acknowledged, 40);

    OpenStore(dir.Path());
    // Starts as Absent, so the Read expected below can only have been set by the call.
    sky::StoredRecordStatus read = sky::StoredRecordStatus::Absent;
    const auto profile = sky::ReadStoredRecord<sky::Profile>(ProfileManager::KEY_PROFILE, &read);
    ASSERT_TRUE(profile);
    EXPECT_EQ(read, sky::StoredRecordStatus::Read) << "no half-written record";
    EXPECT_EQ(profile->id, "user-7");
    EXPECT_GE(profile->coins, acknowledged) << "every acknowledged change is on disk";
    EXPECT_LE(profile->coins, acknowledged + 1) << "at most the one write under way when killed";
}

TEST_F(ProfilePersistence, TimesPast2038KeepEveryBit) {
    // 2040-01-01 in seconds no longer fits 32 bits; in milliseconds it never did.
    constexpr std::int64_t kSeconds2040 = 2'208'988'800LL;
    OpenStore(dir.Path());
    sky::PlayerPrefExtension::SetInt("KEY_OLD_SECONDS", 1'700'000'000);
    sky::PlayerPrefExtension::SetString("KEY_TEXT_SECONDS", "2208988800");
    sky::PlayerPrefExtension::SetLong("KEY_DAILY_TASKS_START_TIME", kSeconds2040);
    // The endings 7 and 9 tell created_at, taken from the clock, from last_online, passed in
    // below, and would vanish if either were cut to whole seconds.
    DeviceClock().Set(kSeconds2040 * 1000 + 7);
    ProfileManager::Instance().CreateProfile("user-2040");
    ProfileManager::Instance().SetLastOnline(kSeconds2040 * 1000 + 9);
    eng::Engine::Shutdown();

    OpenStore(dir.Path());
    EXPECT_EQ(sky::PlayerPrefExtension::GetLong("KEY_DAILY_TASKS_START_TIME"), kSeconds2040);
    EXPECT_EQ(sky::PlayerPrefExtension::GetLong("KEY_OLD_SECONDS"), 1'700'000'000)
        << "older values read as they are";
    // Written with SetString, yet GetLong turns the digits into the number.
    EXPECT_EQ(sky::PlayerPrefExtension::GetLong("KEY_TEXT_SECONDS"), kSeconds2040);
    EXPECT_EQ(sky::PlayerPrefExtension::GetLong("KEY_MISSING", -1), -1);
    const sky::Profile p = ProfileManager::Instance().GetProfile().value();
    EXPECT_EQ(p.created_at, kSeconds2040 * 1000 + 7);
    EXPECT_EQ(p.last_online, kSeconds2040 * 1000 + 9);
}

}  // namespace
