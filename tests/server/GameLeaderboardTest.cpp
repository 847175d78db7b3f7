// Whole games on one skyrally-server: each starts with its own saved game, signs in, plays its
// matches as the result screen counts them (profile, player document, leaderboard), and sees the
// others on the board. The server checks every commit against its access rules, so the game's
// own entries, the removal of the weakest and the board's mark must be exactly what they allow.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/app/Game.h"
#include "game/core/StorageKeys.h"
#include "game/league/DBManager.h"
#include "game/league/DBManagerDocuments.h"
#include "game/league/LeaderboardManager.h"
#include "game/league/LeaderboardUIController.h"
#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/OnlineServices.h"
#include "platform/store/KeyValueStore.h"
#include "server/ServerHarness.h"
#include "support/EngineFixture.h"
#include "support/Pump.h"

namespace test {
namespace {

using sky::LeaderboardManager;
using sky::LeaderboardUIEntity;
using sky::MatchResultStatus;
using sky::ProfileManager;

constexpr int kCapacity = 2;

class GameLeaderboard : public EngineFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        db_ = std::make_unique<TestDatabase>(GetParam());
        if (db_->Unavailable()) GTEST_SKIP() << "PostgreSQL is not available here (scripts/test starts one)";
        server_ = std::make_unique<ServerProcess>(
            db_->Url(), std::vector<std::string>{"--leaderboard-capacity", std::to_string(kCapacity)});
        ASSERT_TRUE(server_->Start());
    }
    void TearDown() override {
        EngineFixture::TearDown();
        server_.reset();
        db_.reset();
    }

    /// One start of the game whose saved game is `store` (empty: a new player).
    void StartGame(std::unique_ptr<eng::KeyValueStore>& store) {
        ResetEngine();
        if (store) Engine().SetStore(std::move(store));
        Engine().Store().SetInt(sky::keys::LEADERBOARD_MAX_CAPACITY, kCapacity);
        sky::RegisterGame();
        sky::GameOptions options;
        options.services.servicesEndpoint = server_->Url();
        options.settingsWaitSeconds = 15.0f;
        options.firstScene = sky::LeaderboardUIController::SCREEN_NAME;
        ASSERT_TRUE(sky::StartGame(options));
        ASSERT_FALSE(ProfileManager::Instance().IsTempProfile()) << "signed in on the server";
    }
    void QuitGame(std::unique_ptr<eng::KeyValueStore>& store) {
        store = Engine().TakeStore();
        eng::Engine::Shutdown();
    }
    std::string Me() { return ProfileManager::Instance().GetProfile().value().id; }

    /// A finished match as the result screen records it; waits until every request it made has
    /// been answered (the board's mark follows the board's own commit).
    void Play(MatchResultStatus result) {
        ProfileManager::Instance().AddMatchToProfileStats(result);
        sky::DBManagerDocuments::Instance().AddMatchToProfileStats(result);
        LeaderboardManager::Instance().TryToUpdateLeaderboard();
        ASSERT_TRUE(PumpFramesUntil([this] { return Engine().Services().Http().InFlight() == 0; }, 20000));
    }
    std::vector<std::string> Board() {
        std::vector<std::string> ids;
        bool answered = false;
        LeaderboardManager::Instance().GetLeaderboard([&](const std::vector<LeaderboardUIEntity>& rows) {
            for (const auto& r : rows) ids.push_back(r.userId);
            answered = true;
        });
        EXPECT_TRUE(PumpFramesUntil([&] { return answered; }, 20000));
        return ids;
    }
    std::int64_t Mark() {
        std::int64_t mark = -1;
        sky::DBManager::Instance().GetLastTopScore([&mark](std::int64_t score) { mark = score; });
        EXPECT_TRUE(PumpFramesUntil([&] { return mark >= 0; }, 20000));
        return mark;
    }

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<ServerProcess> server_;
};

TEST_P(GameLeaderboard, TwoGamesSeeEachOtherAndAThirdPushesOutTheWeakest) {
    std::unique_ptr<eng::KeyValueStore> first, second, third;

    StartGame(first);
    const std::string a = Me();
    Play(MatchResultStatus::WIN);
    EXPECT_EQ(Board(), std::vector<std::string>{a});
    QuitGame(first);

    StartGame(second);
    const std::string b = Me();
    ASSERT_NE(a, b);
    Play(MatchResultStatus::WIN);
    Play(MatchResultStatus::WIN);
    EXPECT_EQ(Board(), (std::vector<std::string>{b, a})) << "each sees the other, best first";
    EXPECT_EQ(Mark(), 3) << "the board filled: its mark is its weakest entry";
    QuitGame(second);

    // A third player: refused with fewer points than the mark, then in, pushing out the weakest.
    StartGame(third);
    const std::string c = Me();
    Play(MatchResultStatus::LOSE);
    EXPECT_EQ(Board(), (std::vector<std::string>{b, a}));
    EXPECT_EQ(Mark(), 3);
    Play(MatchResultStatus::WIN);  // 3 points, as many as the weakest: in, and the weakest out
    const std::vector<std::string> afterFirstWin = Board();
    EXPECT_EQ(std::set<std::string>(afterFirstWin.begin(), afterFirstWin.end()),
              (std::set<std::string>{b, c}));
    Play(MatchResultStatus::WIN);
    const std::vector<std::string> board = Board();
    EXPECT_EQ(std::set<std::string>(board.begin(), board.end()), (std::set<std::string>{b, c}));
    EXPECT_EQ(Mark(), 6);
    QuitGame(third);

    // The first player comes back: off the board, and its screen says so.
    StartGame(first);
    EXPECT_EQ(Me(), a);
    auto* canvas = Engine().Scenes().Active().Find("LeaderboardCanvas");
    ASSERT_TRUE(canvas);
    auto& screen = *canvas->GetComponent<sky::LeaderboardUIController>();
    ASSERT_TRUE(PumpFramesUntil([&] { return !screen.IsLoading(); }, 20000));
    ASSERT_EQ(screen.Rows().size(), 2u);
    EXPECT_EQ(sky::LeaderboardUIController::SummaryPlace(screen.Rows(), a, kCapacity), ">2.");
}

INSTANTIATE_TEST_SUITE_P(Backends, GameLeaderboard, ::testing::Values("sqlite", "postgresql"), BackendName);

}  // namespace
}  // namespace test
