#pragma once
// The league's tests stand on a real engine: simulated device clock, the embedded document
// database in memory (behind a wrapper that can fail chosen calls, as a network does), the
// shipped catalogues, a signed-in profile, fixed remote settings and recorded analytics.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/StorageKeys.h"
#include "game/core/StoredRecord.h"
#include "game/league/DBManagerDocumentsLeague.h"
#include "game/league/LeagueManager.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "platform/core/Engine.h"
#include "platform/loop/MainThread.h"
#include "platform/services/Databases.h"
#include "platform/services/OnlineServices.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"

namespace test {

/// The embedded document database, with chosen calls failing (answered "not ok" on a later
/// frame, as a lost network answers) and, on request, a query that does not filter.
class FlakyDocuments final : public eng::DocumentDatabase {
public:
    FlakyDocuments() : inner_(std::filesystem::path()) {}

    /// The next `times` calls of `operation` ("Get", "Set", "Update", "List", "Query", "Add")
    /// whose path contains `pathPart` fail.
    void FailNext(const std::string& operation, const std::string& pathPart = {}, int times = 1) {
        failures_.push_back({operation, pathPart, times});
    }
    /// The query answers every document of the collection, as a careless backend might.
    bool queryIgnoresFilter = false;

    eng::EmbeddedDocumentDatabase& Inner() { return inner_; }
    /// The stored fields at `path`, null when absent.
    eng::Json Read(const std::string& path) const { return inner_.Read(path); }
    /// Writes at once (the test's own set-up, not a device's call; the embedded database writes
    /// before it answers).
    void Put(const std::string& path, const eng::Json& fields) { inner_.Set(path, fields, false, nullptr); }

    void Get(const std::string& path, std::function<void(bool, bool, const eng::Json&)> done) override {
        if (Fails("Get", path)) return Later([done] { done(false, false, eng::Json()); });
        inner_.Get(path, std::move(done));
    }
    void Set(const std::string& path, eng::Json fields, bool merge, std::function<void(bool)> done) override {
        if (Fails("Set", path))
            return Later([done] {
                if (done) done(false);
            });
        inner_.Set(path, std::move(fields), merge, std::move(done));
    }
    void Update(const std::string& path, eng::Json fieldPaths, std::function<void(bool)> done) override {
        if (Fails("Update", path))
            return Later([done] {
                if (done) done(false);
            });
        inner_.Update(path, std::move(fieldPaths), std::move(done));
    }
    void Delete(const std::string& path, std::function<void(bool)> done) override {
        inner_.Delete(path, std::move(done));
    }
    void List(const std::string& path,
              std::function<void(bool, const std::vector<Document>&)> done) override {
        if (Fails("List", path)) return Later([done] { done(false, {}); });
        inner_.List(path, std::move(done));
    }
    void Query(const std::string& path, const std::string& field, const eng::Json& value,
               std::function<void(bool, const std::vector<Document>&)> done) override {
        if (Fails("Query", path)) return Later([done] { done(false, {}); });
        if (queryIgnoresFilter) return inner_.List(path, std::move(done));
        inner_.Query(path, field, value, std::move(done));
    }
    void Add(const std::string& path, eng::Json fields,
             std::function<void(bool, const std::string&)> done) override {
        if (Fails("Add", path))
            return Later([done] {
                if (done) done(false, {});
            });
        inner_.Add(path, std::move(fields), std::move(done));
    }

private:
    struct Failure {
        std::string operation;
        std::string pathPart;
        int times;
    };
    bool Fails(const std::string& operation, const std::string& path) {
        for (Failure& f : failures_)
            if (f.times > 0 && f.operation == operation && path.find(f.pathPart) != std::string::npos) {
                --f.times;
                return true;
            }
        return false;
    }
    static void Later(std::function<void()> fn) { eng::Engine::Instance().MainThread().Post(std::move(fn)); }

    eng::EmbeddedDocumentDatabase inner_;
    std::vector<Failure> failures_;
};

class LeagueFixture : public EngineFixture {
protected:
    static constexpr std::int64_t MINUTE = 60'000;
    static constexpr std::int64_t HOUR = 3'600'000;
    static constexpr std::int64_t DAY = 86'400'000;
    static constexpr std::int64_t WEEK = 7 * DAY;
    /// Thursday 2026-06-11 00:00 UTC: a season start with the default length.
    static constexpr std::int64_t SEASON = 2945 * WEEK;
    static constexpr const char* PLAYER = "player1";

    void SetUp() override {
        EngineFixture::SetUp();
        settings = &static_cast<FixedRemoteSettings&>(
            Engine().Services().SetRemoteSettings(std::make_unique<FixedRemoteSettings>()));
        sky::Analytics::SetInstance(std::make_unique<RecordingAnalytics>(events));
        docs = &static_cast<FlakyDocuments&>(
            Engine().Services().SetDocuments(std::make_unique<FlakyDocuments>()));
        sky::CopyShippedCatalogues();
        sky::ProfileManager::Instance().hooks = {};
        DeviceClock().Set(SEASON + 30 * MINUTE);
        sky::ProfileManager::Instance().CreateProfile(PLAYER);
        League().InstallProfileHooks();
    }
    void TearDown() override {
        sky::ProfileManager::Instance().hooks = {};
        sky::Analytics::ResetInstance();
        EngineFixture::TearDown();
    }

    static sky::LeagueManager& League() { return sky::LeagueManager::Instance(); }

    /// Frames until no season check waits for the store, then one more for the writes that
    /// nobody waits for.
    void Settle() {
        for (int i = 0; i < 600 && League().IsCheckRunning(); ++i) Frames(1);
        ASSERT_FALSE(League().IsCheckRunning()) << "a season check never ended";
        Frames(2);
    }
    void Join() {
        League().InitLeague();
        Settle();
        ASSERT_TRUE(Entry()) << "the player has no league entry";
    }
    std::optional<sky::ProfileLeague> Entry() const {
        const auto profile = sky::ProfileManager::Instance().GetProfile();
        return profile ? profile->league : std::nullopt;
    }
    std::vector<sky::ProfileLeague> Table() {
        std::vector<sky::ProfileLeague> rows;
        bool answered = false;
        League().GetTableLeague([&](const std::vector<sky::ProfileLeague>& r) {
            rows = r;
            answered = true;
        });
        Settle();
        EXPECT_TRUE(answered);
        return rows;
    }
    static std::string Stored(const char* key) { return sky::PlayerPrefExtension::GetString(key); }
    int JoinEvents() const {
        int n = 0;
        for (const auto& e : events) n += e.name == sky::LeagueManager::EVENT_JOIN_TO_LEAGUE;
        return n;
    }
    static sky::ProfileLeague Row(const std::string& id, int wins, int draws, int loses,
                                  int goalDifference = 0) {
        sky::ProfileLeague row;
        row.id = id;
        row.name = "Name " + id;
        row.wins = wins;
        row.draws = draws;
        row.loses = loses;
        row.goalDifference = goalDifference;
        return row;
    }
    /// Another device's entry in the table of `where` (its season, league and table).
    void PutPlayer(const sky::ProfileLeague& where, sky::ProfileLeague row) {
        row.seasonId = where.seasonId;
        row.leagueId = where.leagueId;
        row.tableId = where.tableId;
        docs->Put(sky::DBManagerDocumentsLeague::PlayersPath(row) + "/" + row.id,
                  sky::DBManagerDocumentsLeague::EntryDocument(row));
    }
    /// The player's entry as stored, replaced.
    static void SaveEntry(const sky::ProfileLeague& entry) {
        sky::ProfileManager::Instance().SaveProfileLeague(entry);
    }
    /// 50 saved bots of that season and league, best first: bot i has 1000 - i points and no goal
    /// difference, so a table takes bots with 999 ... 951 points for its 49 free places.
    static std::vector<sky::ProfileLeague> LadderOfBots(const std::string& seasonId,
                                                        const std::string& leagueId) {
        std::vector<sky::ProfileLeague> bots;
        for (int i = 0; i < 50; ++i) {
            const int points = 1000 - i;
            sky::ProfileLeague bot = Row("bot" + std::to_string(10000 + i), points / 3, points % 3, 0);
            bot.seasonId = seasonId;
            bot.leagueId = leagueId;
            bots.push_back(bot);
        }
        return bots;
    }

    FixedRemoteSettings* settings = nullptr;
    FlakyDocuments* docs = nullptr;
    std::vector<RecordedEvent> events;
};

}  // namespace test
