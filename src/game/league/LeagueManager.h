#pragma once
// The seasonal league: twelve leagues (League.h), seasons of trusted time, one shared table per
// group of up to 50 real players (DBManagerDocumentsLeague) filled up with bots that live on this
// device, the player's entry inside the profile (ProfileLeague, field "league"), and at every
// season's end the player's place, reward and move up or down.
//
// Who calls what:
//
//   auto& league = sky::LeagueManager::Instance();
//   league.InitLeague();                                   // start-up, once signed in and set up
//   league.GetTableLeague([](const auto& rows) { ... });  // league and pre-match screens
//   league.CheckLeagueRewards(ShowLeagueRewards);         // main screen, when connected
//   league.AddMatchResultToLeague(result);                // match end ...
//   league.UpdateGoalDifference(own - opponent);          // ... right after it
//   league.UpdateBonusPoints(points);                     // a match bonus of league points
//   league.SetUserName(name);                              // settings screen
//   league.GetEndSeasonDate();                             // the season-end notification
//
// Every asynchronous operation answers on the main thread, once, and never reports an error: a
// store that cannot be reached leaves things as they were and the next check tries again.
//
// Season checks run one at a time. A check (and everything that runs one first: InitLeague,
// GetTableLeague, CheckLeagueRewards, AddMatchResultToLeague) asked for while another is waiting
// for the store waits its turn, so a finished season is settled, paid and moved once.
//
// A season change is done in this order: the finished table is read (the season waits when it
// cannot be); the player is placed in the rows a table view shows (the table's players with the
// player's own row from the local entry, and this device's bots); the reward, the badge and the
// new league are worked out; the player joins a table of the new season; and only once the store
// holds the player is the settled entry saved (which marks the season settled), its reward paid
// and the finished season's bots dropped, in one store transaction. Then the new table is read
// before anyone is shown it. The reward is paid when it is earned; the entry keeps it only as
// the dialog still to be seen: CheckLeagueRewards hands it out until MarkLeagueRewardsSeen (the
// player closed its dialog), so a dialog the player never saw comes again.
//
// Local store keys: "KEY_LEAGUE_NEW_LOGIC", "KEY_LEAGUE_CURRENT_SEASON_DURATION",
// "KEY_LEAGUE_BOTS", "KEY_LEAGUE_BOTS_POINTS_UPDATE", "KEY_LEAGUE_PLAYERS" (StorageKeys.h).
// Analytics: "event_league_join_to_league" ("season_id", "league_id").

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/SharedTypes.h"
#include "game/league/DBManagerDocumentsLeague.h"
#include "game/league/League.h"
#include "game/profile/ProfileLeague.h"
#include "platform/core/Random.h"

namespace sky {

class LeagueManager {
public:
    static constexpr int LEAGUE_PLAYERS_COUNT = 50;
    static constexpr const char* START_LEAGUE_ID = "league12";

    static constexpr const char* LEAGUE_PLATINUM_1_ID = "league1";
    static constexpr const char* LEAGUE_PLATINUM_2_ID = "league2";
    static constexpr const char* LEAGUE_PLATINUM_3_ID = "league3";
    static constexpr const char* LEAGUE_GOLD_1_ID = "league4";
    static constexpr const char* LEAGUE_GOLD_2_ID = "league5";
    static constexpr const char* LEAGUE_GOLD_3_ID = "league6";
    static constexpr const char* LEAGUE_SILVER_1_ID = "league7";
    static constexpr const char* LEAGUE_SILVER_2_ID = "league8";
    static constexpr const char* LEAGUE_SILVER_3_ID = "league9";
    static constexpr const char* LEAGUE_BRONZE_1_ID = "league10";
    static constexpr const char* LEAGUE_BRONZE_2_ID = "league11";
    static constexpr const char* LEAGUE_BRONZE_3_ID = "league12";

    static constexpr const char* LEAGUE_PLATINUM_1_IMAGE_PATH = "UI/League/ic_platinum_1";
    static constexpr const char* LEAGUE_PLATINUM_2_IMAGE_PATH = "UI/League/ic_platinum_2";
    static constexpr const char* LEAGUE_PLATINUM_3_IMAGE_PATH = "UI/League/ic_platinum_3";
    static constexpr const char* LEAGUE_GOLD_1_IMAGE_PATH = "UI/League/ic_gold_1";
    static constexpr const char* LEAGUE_GOLD_2_IMAGE_PATH = "UI/League/ic_gold_2";
    static constexpr const char* LEAGUE_GOLD_3_IMAGE_PATH = "UI/League/ic_gold_3";
    static constexpr const char* LEAGUE_SILVER_1_IMAGE_PATH = "UI/League/ic_silver_1";
    static constexpr const char* LEAGUE_SILVER_2_IMAGE_PATH = "UI/League/ic_silver_2";
    static constexpr const char* LEAGUE_SILVER_3_IMAGE_PATH = "UI/League/ic_silver_3";
    static constexpr const char* LEAGUE_BRONZE_1_IMAGE_PATH = "UI/League/ic_bronze_1";
    static constexpr const char* LEAGUE_BRONZE_2_IMAGE_PATH = "UI/League/ic_bronze_2";
    static constexpr const char* LEAGUE_BRONZE_3_IMAGE_PATH = "UI/League/ic_bronze_3";
    /// The head backdrop of an entry without a winner's badge.
    static constexpr const char* NO_BADGE_IMAGE_PATH = "UI/Leaderboard/leaderboard_image_circle_bg";

    /// Bots made for a season; the table takes the weakest ones for its free places.
    static constexpr int BOTS_COUNT = 50;
    /// In each hourly step a bot plays with this chance in 100.
    static constexpr int BOT_PLAYS_PERCENT = 4;
    static constexpr std::int64_t MINUTE_MILLIS = 60'000;
    static constexpr std::int64_t HOUR_MILLIS = 3'600'000;
    static constexpr std::int64_t DAY_MILLIS = 86'400'000;

    static constexpr const char* EVENT_JOIN_TO_LEAGUE = "event_league_join_to_league";
    static constexpr const char* SEASON_END_NOTIFICATION_TITLE = "League Season finished";
    static constexpr const char* SEASON_END_NOTIFICATION_TEXT =
        "Claim your League Rewards and reach first place in new League Season!";

    /// The one league of the process, created on first use.
    static LeagueManager& Instance();
    /// From now on a change of the worn character reaches the table entry (the profile's
    /// leagueCharacterChanged hook).
    void InstallProfileHooks();

    // --- start-up and season checks -----------------------------------------------------------

    /// With an entry: the season check, then (when the season still runs) the saved table is
    /// read afresh. Without one: switches to the current season rules, makes the entry (profile
    /// id, user name, worn character, counters 0) and joins a table of "league12"; a join that
    /// does not complete stores nothing and is tried again at the next start. Then `doNext`.
    void InitLeague(std::function<void()> doNext = {});
    /// Settles a finished season and joins the new one (see the top of this file).
    /// `doNext(true)` once a season change is done; `doNext(false)` when the season still runs,
    /// the player has no entry, or the change could not be completed now.
    void CheckSeasonLeague(std::function<void(bool isNewSeason)> doNext);
    /// The season check, then the table to show, best first: the saved players of the entry's
    /// table with the player's own row from the local entry, and bots for the free places.
    /// Empty when the player has no entry.
    void GetTableLeague(std::function<void(const std::vector<ProfileLeague>& players)> doNext);
    /// The season check, then a reward with coins or crystals above 0 (already paid at the
    /// season's end) whose dialog has not been seen goes to `action(rewards)` to be shown.
    void CheckLeagueRewards(std::function<void(const LeagueRewards& rewards)> action);
    /// The player has seen the dialog of `rewards`: the entry lets go of it (and is saved). A
    /// reward of a later season that has taken its place stays.
    void MarkLeagueRewardsSeen(const LeagueRewards& rewards);
    /// The reward in the entry whose dialog is still to be seen, with coins or crystals above 0.
    std::optional<LeagueRewards> GetLeagueRewardsNotSeen() const;
    /// Whether a season check (or the start-up join) is waiting for the store.
    bool IsCheckRunning() const;

    // --- the player's entry (each does nothing without an entry) --------------------------------

    /// Match end: the season check, then one win (WIN), draw (DRAW) or loss (LOSE,
    /// TECHNICAL_LOSE) on the entry as it then stands.
    void AddMatchResultToLeague(MatchResultStatus result);
    /// Match end, right after the result: adds own score minus the opponent's, at once (no
    /// season check).
    void UpdateGoalDifference(int goalDifference);
    /// Adds league bonus points earned after a match, at once.
    void UpdateBonusPoints(int bonusPoints);
    void SetUserName(const std::string& username);
    /// The worn character changed (the profile's leagueCharacterChanged hook calls it).
    void SetCharacter(const std::string& characterId);

    // --- ladder, places and rewards ----------------------------------------------------------

    /// The reward of `place` in that league: coins = base / place for places 1 to 9, crystals =
    /// base / place for places 1 to 4, else 0 (and 0 and 0 for place 0 or an unknown league).
    LeagueRewards GetLeagueRewards(const std::string& leagueId, const std::string& seasonId, int place) const;
    /// "Bronze League 3": the localized league name, a space and its number; an id not in the
    /// ladder is named as "league12".
    std::string GetLeagueName(const std::string& leagueId) const;
    /// The league of the entry, or "league12" without an entry (or with an unknown id).
    League GetCurrentLeague() const;
    std::vector<League> GetLeagues() const { return League::Ladder(); }
    /// Whether `first` stands higher in the ladder than `second`; an id not in the ladder, or
    /// none, counts as the top.
    static bool CompareLeagueIds(const std::optional<std::string>& first, const std::string& second);
    /// The league after the season: up one for places 1..levelTop, down one for places after
    /// 50 - levelBottom, else (and for place 0) the same. An unknown league starts again at the
    /// bottom.
    static std::string GetNewLeagueId(const ProfileLeague& entry, int place);
    /// After a first place: the badge becomes the league won when CompareLeagueIds(badge, league)
    /// holds. So a first badge comes with a win of any league but "league1", and a badge is only
    /// replaced by a win in a lower league than its own.
    static void UpdateLeagueWinner(ProfileLeague& entry);
    /// The head backdrop of an entry: its badge's league image, or NO_BADGE_IMAGE_PATH.
    static std::string GetLeagueWinnerImage(const ProfileLeague& entry);
    /// The 1-based place of the first row with that id; 0 when there is none.
    static int GetPlace(const std::vector<ProfileLeague>& rows, const std::string& id);

    // --- season clock (trusted time, milliseconds since 1970) --------------------------------

    /// Whether the current season rules are in force (else the weekly ones).
    bool IsNewLogic() const;
    /// The season length in minutes in force: the stored one, else the setting (written back).
    int GetCurrentSeasonDuration() const;
    /// Current rules: seasons of the duration in force, aligned to 1970-01-01 00:00 UTC; the id is
    /// the start in milliseconds as decimal text.
    std::string GetCurrentSeason() const;
    std::string GetCurrentSeason(std::int64_t time) const;
    std::int64_t GetStartSeasonDate(std::int64_t time) const;
    std::int64_t GetEndSeasonDate(std::int64_t time) const;
    /// Weekly rules: from Monday 00:00 UTC for 7 days; the id is the start's day, month and year
    /// in decimal, written one after another ("362024" for 3 June 2024).
    static std::string GetCurrentSeasonOld(std::int64_t time);
    static std::int64_t GetStartSeasonDateOld(std::int64_t time);
    static std::int64_t GetEndSeasonDateOld(std::int64_t time);
    /// The id, start and end of the season running now under the rules in force.
    std::string GetSeasonIdInForce() const;
    std::int64_t GetStartSeasonDateInForce() const;
    std::int64_t GetEndSeasonDate() const;
    /// The season countdown: "2d 12h 1m" (days, hours, minutes rounded up, each followed by the
    /// first letter of its localized unit).
    static std::string FormatLeftTime(std::int64_t remainingMillis);

    // --- table assembly and bots --------------------------------------------------------------

    /// The players (the player's own row replaced by the local `entry`) and bots for the free
    /// places, best first. More than 50 players get no bots.
    std::vector<ProfileLeague> MergePlayersWithBots(std::vector<ProfileLeague> players,
                                                    const ProfileLeague& entry);
    /// The `count` weakest bots of that season and league, weakest first. The saved bots are made
    /// afresh when there are none or they belong to another season or league; they grow hourly
    /// while their season is the one in force, and are saved.
    std::vector<ProfileLeague> GetBots(int count, const std::string& seasonId, const std::string& leagueId);
    /// A bot: "bot" and a number from 10000 to 99998, a player name ("Player" and a number from
    /// 10000 to 99998), counters 0.
    static ProfileLeague CreateBot(const std::string& seasonId, const std::string& leagueId,
                                   eng::Random& random);
    /// One hourly step over all bots (each plays with a chance of 4 in 100).
    static void UpdateStatsOfBots(std::vector<ProfileLeague>& bots, eng::Random& random);
    /// The bots' own random source for `purpose`: seeded from the run's seed, the player's id and
    /// `purpose`, never the engine's, so that looking at a table cannot change a match and a
    /// seeded run repeats.
    static eng::Random BotRandom(const std::string& purpose);

private:
    LeagueManager();

    using Finish = std::function<void()>;
    using Job = std::function<void(Finish finish)>;
    struct Runner;
    void Enqueue(Job job);
    static void Pump(const std::shared_ptr<Runner>& runner);

    void RunSeasonCheck(std::function<void(bool isNewSeason)> done);
    void JoinToLeague(ProfileLeague entry, const std::string& seasonId, const std::string& leagueId,
                      std::function<void(std::optional<ProfileLeague> joined)> doNext);
    void UpdateTableLaegue(const ProfileLeague& entry, std::function<void()> doNext);
    /// Applies the hours of growth not yet applied, when `seasonId` is the season in force, and
    /// saves the bots.
    void CheckStatsOfBots(std::vector<ProfileLeague>& bots, const std::string& seasonId) const;
    /// Credits a season's coins (when above 0) and then its crystals (likewise), each copied to
    /// the online record.
    static void PaySeasonRewards(const LeagueRewards& rewards);
    /// The settled entry of a finished season: badge, reward, new league, counters 0.
    ProfileLeague SetLeagueResult(const std::vector<ProfileLeague>& rows, const ProfileLeague& entry) const;
    ProfileLeague CreateProfileLeague(const std::string& seasonId) const;
    /// Saves the whole profile locally and the entry in the player's own document.
    void SaveProfileLeague(const ProfileLeague& entry) const;
    void UpdateProfileLeagueData(const ProfileLeague& entry, const LeagueChanges& changes) const;
    /// The saved players of the entry's own table.
    std::vector<ProfileLeague> SavedPlayers(const ProfileLeague& entry) const;

    std::weak_ptr<Runner> runner_;
};

}  // namespace sky
