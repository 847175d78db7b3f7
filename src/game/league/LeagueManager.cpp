/*
 * Keeps the player's entry in a league: joins a table, fills it with bots, turns seasons over and
 * pays the finished one. Season checks run as queued jobs, one at a time, because store answers
 * come through callbacks; match results and table requests go through such a check first. The
 * entry lives in the profile and is copied to the league documents, while table rows, bots, season
 * length and rule flag are stored preferences. A season id derived from the protected clock that
 * differs from the entry's starts the settlement.
 */
#include "game/league/LeagueManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "game/core/Analytics.h"
#include "game/core/LocalizationManager.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/StorageKeys.h"
#include "game/core/StoredRecord.h"
#include "game/profile/ProfileManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "game/time/TimeUtils.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace sky {

namespace {

using Rows = std::vector<ProfileLeague>;

// Rounds toward minus infinity where plain division rounds toward zero, so times before 1970 fall
// into the period that contains them: -1 by 7 gives -1, not 0. The divisor must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Returns a copy of the entry, so a change made to it counts only after it is saved back. Empty
// both without a profile and before the first league is joined.
std::optional<ProfileLeague> CurrentEntry() {
    const auto profile = ProfileManager::Instance().GetProfile();
    if (!profile) return std::nullopt;
    return profile->league;
}

// GetPlace reads the place from the position in the list, so rows must pass through here first.
// The stable sort leaves equal rows in the order they came in.
void SortBestFirst(Rows& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ProfileLeague& a, const ProfileLeague& b) { return a.CompareTo(b) < 0; });
}

// All three ids must match: a new season or a move to another league makes the saved rows and the
// entry belong to different tables.
bool SameTable(const ProfileLeague& a, const ProfileLeague& b) {
    return a.seasonId == b.seasonId && a.leagueId == b.leagueId && a.tableId == b.tableId;
}

// Adds in 64 bits and clamps, so a total at INT_MAX stays there when 1 is added instead of
// overflowing, which is undefined for int.
int SaturatingAdd(int value, int amount) {
    const long long sum = static_cast<long long>(value) + amount;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

/// The first letter of a localized unit, lower case ("d" of "days"); a letter outside ASCII is
/// kept whole.
std::string FirstLetter(const char* key) {
    const std::string word = LocalizationManager::GetLocalizeString(key);
    if (word.empty()) return {};
    // The unsigned cast matters: a plain char can be negative for bytes from 0x80 up, which would
    // pass the ASCII test below and hand tolower a value it does not accept.
    const auto c = static_cast<unsigned char>(word[0]);
    if (c < 0x80) return std::string(1, static_cast<char>(std::tolower(c)));
    // The lead byte of a UTF-8 character tells its length: 0xD0 masked with 0xE0 is 0xC0, so two
    // bytes are kept. A byte that starts no valid character counts as one, and the min below
    // covers a word cut short.
    std::size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    return word.substr(0, std::min(len, word.size()));
}

}  // namespace

// The queue of waiting jobs. The manager holds it only weakly, so its lifetime also serves as the
// sign that a check is running.
struct LeagueManager::Runner {
    std::deque<Job> jobs;
};

LeagueManager::LeagueManager() = default;

LeagueManager& LeagueManager::Instance() {
    static LeagueManager instance;
    return instance;
}

// The callback captures nothing and looks the manager up when it is called, so a character changed
// in the profile reaches the league entry through SetCharacter.
void LeagueManager::InstallProfileHooks() {
    ProfileManager::Instance().hooks.leagueCharacterChanged = [](const std::string& id) {
        LeagueManager::Instance().SetCharacter(id);
    };
}

// --- one check at a time -------------------------------------------------------------------------

// The runner lives exactly as long as some job is queued or waiting for the store: a waiting job's
// store callback holds it. When the engine goes (tests, a headless run ending), the callbacks go
// with its services, and so does the runner; nothing stays locked for the next engine.
void LeagueManager::Enqueue(Job job) {
    // A live runner means a job is on the stack or waiting for the store, so the new job only
    // joins the queue. This also holds for a job enqueued from inside another one, which therefore
    // runs after it and not within it.
    if (auto runner = runner_.lock()) {
        runner->jobs.push_back(std::move(job));
        return;
    }
    auto runner = std::make_shared<Runner>();
    runner_ = runner;
    runner->jobs.push_back(std::move(job));
    Pump(runner);
}

// Runs jobs in order until the queue is empty or a job has to wait. A job that finishes during its
// own call lets the loop go on; one that finishes later calls Pump again from its callback, so a
// long row of immediate jobs does not deepen the stack.
void LeagueManager::Pump(const std::shared_ptr<Runner>& runner) {
    // A copy of its own, because the reference may point into a callback that is destroyed while
    // the loop runs.
    const std::shared_ptr<Runner> keep = runner;
    while (!keep->jobs.empty()) {
        Job job = std::move(keep->jobs.front());
        keep->jobs.pop_front();
        // Shared between the loop and the finish callback. The flag inside is true while the job's
        // own call is on the stack, and finished makes a second call of the same callback do
        // nothing.
        struct Step {
            bool inside = true;
            bool finished = false;
        };
        auto step = std::make_shared<Step>();
        job([keep, step] {
            if (step->finished) return;
            step->finished = true;
            if (!step->inside) Pump(keep);
        });
        // From here on a finish has to restart the queue itself, since this loop is about to
        // return if the job is still open.
        step->inside = false;
        // A job waiting for the store goes on from its own answer.
        if (!step->finished) return;
    }
}

// True from the first enqueued job until the last callback holding the runner is gone, including
// the time spent waiting for the store.
bool LeagueManager::IsCheckRunning() const {
    return !runner_.expired();
}

// --- start-up and season checks --------------------------------------------------------------

void LeagueManager::InitLeague(std::function<void()> doNext) {
    // Everything happens inside one job, and each path ends in a call of end. A path that forgot
    // it would hold up the jobs queued behind.
    Enqueue([this, doNext = std::move(doNext)](Finish finish) {
        // The caller's continuation runs before finish, so the job still counts as running while
        // it executes and a check it enqueues waits its turn.
        auto end = [doNext, finish] {
            if (doNext) doNext();
            finish();
        };
        const auto profile = ProfileManager::Instance().GetProfile();
        if (!profile) {
            spdlog::warn("InitLeague(): no profile; the league starts with the next start");
            end();
            return;
        }
        if (profile->league) {
            // Calls RunSeasonCheck directly. CheckSeasonLeague would queue a job behind this one
            // while this one waited for its answer, and neither could end.
            RunSeasonCheck([this, end](bool isNewSeason) {
                // A season change has already read its new table.
                if (isNewSeason) {
                    end();
                    return;
                }
                if (const auto entry = CurrentEntry())
                    UpdateTableLaegue(*entry, end);
                else
                    end();
            });
            return;
        }
        // First league of this profile. The flag and the length are stored before the season id is
        // computed, because GetCurrentSeason divides time by the stored length.
        PlayerPrefExtension::SetBool(keys::KEY_LEAGUE_NEW_LOGIC, true);
        PlayerPrefExtension::SetInt(keys::KEY_LEAGUE_CURRENT_SEASON_DURATION,
                                    RemoteConfigManger::Instance().GetLeagueSeasonDuration());
        const std::string seasonId = GetCurrentSeason();
        JoinToLeague(
            CreateProfileLeague(seasonId), seasonId, START_LEAGUE_ID,
            [this, seasonId, end](std::optional<ProfileLeague> joined) {
                if (!joined) {
                    spdlog::info("InitLeague(): no table could be joined; tried again at the next start");
                    end();
                    return;
                }
                // Saved only after the store confirmed the join. After a failed join the profile
                // still has no entry, which brings the next start back to this branch.
                SaveProfileLeague(*joined);
                Analytics::Instance().Event(EVENT_JOIN_TO_LEAGUE,
                                            {{"season_id", seasonId}, {"league_id", START_LEAGUE_ID}});
                UpdateTableLaegue(*joined, end);
            });
    });
}

// The public way into the season check. The caller's function runs inside the job, so no other
// check can change the entry between the check and what the caller does with it.
void LeagueManager::CheckSeasonLeague(std::function<void(bool isNewSeason)> doNext) {
    Enqueue([this, doNext = std::move(doNext)](Finish finish) {
        RunSeasonCheck([doNext, finish](bool isNewSeason) {
            if (doNext) doNext(isNewSeason);
            finish();
        });
    });
}

// Settles the finished season and joins the next in fixed steps: read the final table, merge in
// the bots, compute place and reward, join a new table, then save and pay. Answers true only after
// a completed change; false covers both the same season and a change that must be tried again.
void LeagueManager::RunSeasonCheck(std::function<void(bool isNewSeason)> done) {
    // Computed before the rules and the length below are stored: they count from the next one.
    const std::string seasonId = GetSeasonIdInForce();
    const auto start = CurrentEntry();
    if (!start || start->seasonId == seasonId) {
        done(false);
        return;
    }
    PlayerPrefExtension::SetInt(keys::KEY_LEAGUE_CURRENT_SEASON_DURATION,
                                RemoteConfigManger::Instance().GetLeagueSeasonDuration());
    PlayerPrefExtension::SetBool(keys::KEY_LEAGUE_NEW_LOGIC, true);

    // A copy taken before the read, compared later with the entry held then, to notice a profile
    // or table that changed while the store was answering.
    const ProfileLeague finished = *start;
    DBManagerDocumentsLeague::Instance().GetPlayersLeague(finished, [this, seasonId, finished,
                                                                     done](std::optional<Rows> players) {
        if (!players) {
            // Nothing is settled on a guess: the saved table, the bots and the entry stay as
            // they are until the finished table can be read.
            spdlog::info("CheckSeasonLeague(): season {} waits: its table cannot be read", finished.seasonId);
            done(false);
            return;
        }
        // The finished table is kept locally too, so if the join below fails the table screen can
        // still show it for the unchanged entry.
        PlayerPrefExtension::SetString(keys::KEY_LEAGUE_PLAYERS, RecordToText(*players));
        // The entry as it stands now: a goal difference added while the table was read counts.
        const auto current = CurrentEntry();
        if (!current || !SameTable(*current, finished) || current->id != finished.id) {
            done(false);
            return;
        }
        // Uses the current entry and not the copy from before the read, so the place is worked out
        // from the newest numbers. The result exists only in memory until the join succeeds.
        const ProfileLeague settled = SetLeagueResult(MergePlayersWithBots(*players, *current), *current);
        JoinToLeague(
            settled, seasonId, settled.leagueId, [this, seasonId, done](std::optional<ProfileLeague> joined) {
                // Nothing was saved or paid yet. The profile still holds the finished season's
                // entry, so the next check finds the same mismatch and settles again from the
                // start.
                if (!joined) {
                    spdlog::info(
                        "CheckSeasonLeague(): no table of season {} could be joined; tried again later",
                        seasonId);
                    done(false);
                    return;
                }
                {
                    // The settled entry, its reward and the end of the finished season's bots, all
                    // or none: the season is paid in the same write that marks it settled, so no
                    // later check can pay it again, and a player who never sees the dialog has
                    // the reward all the same.
                    eng::KeyValueStore::Transaction transaction(eng::Engine::Instance().Store());
                    ProfileManager::Instance().SaveProfileLeague(*joined);
                    // Pays from the joined entry, which carries the reward over from the
                    // settlement. The record itself stays on the entry afterwards, so that the
                    // dialog can show it.
                    if (joined->rewards) PaySeasonRewards(*joined->rewards);
                    PlayerPrefExtension::SetString(keys::KEY_LEAGUE_BOTS, "");
                    PlayerPrefExtension::SetInt(keys::KEY_LEAGUE_BOTS_POINTS_UPDATE, 0);
                }
                // The transaction object is destroyed at the brace above, so the document write
                // and the analytics event stay outside it.
                DBManagerDocumentsLeague::Instance().SaveProfileLeague(*joined);
                Analytics::Instance().Event(EVENT_JOIN_TO_LEAGUE,
                                            {{"season_id", seasonId}, {"league_id", joined->leagueId}});
                // Answers true even if the new table cannot be read: the season has changed by
                // then, and SavedPlayers drops rows that belong to the old table.
                UpdateTableLaegue(*joined, [done] { done(true); });
            });
    });
}

// Works on a copy and leaves the given entry alone. The rows must be sorted best first. Season and
// table ids are still those of the finished season; JoinToLeague replaces them.
ProfileLeague LeagueManager::SetLeagueResult(const Rows& rows, const ProfileLeague& entry) const {
    ProfileLeague settled = entry;
    const int place = GetPlace(rows, entry.id);
    // Must come before the league id is replaced below, because the win belongs to the league just
    // played.
    if (place == 1) UpdateLeagueWinner(settled);
    // Set even when the amounts are zero; GetLeagueRewardsNotSeen filters such a record out. It
    // uses the old league and season from the entry, not the next ones.
    settled.rewards = GetLeagueRewards(entry.leagueId, entry.seasonId, place);
    settled.leagueId = GetNewLeagueId(entry, place);
    settled.wins = 0;
    settled.draws = 0;
    settled.loses = 0;
    settled.goalDifference = 0;
    settled.bonusPoints = 0;
    spdlog::info("League season {} of {} ended: place {}, reward {} coins and {} crystals, next league {}",
                 entry.seasonId, entry.leagueId, place, settled.rewards->coins, settled.rewards->crystals,
                 settled.leagueId);
    return settled;
}

// Changes the balances at once, so it has to run inside the transaction that saves the settled
// entry. Each balance is mirrored by field name after its change, and an amount of zero or less
// touches neither.
void LeagueManager::PaySeasonRewards(const LeagueRewards& rewards) {
    ProfileManager& profiles = ProfileManager::Instance();
    if (rewards.coins > 0) {
        profiles.ChangeCoins(rewards.coins);
        if (profiles.hooks.mirrorToOnlineRecord) profiles.hooks.mirrorToOnlineRecord({"coins"});
    }
    if (rewards.crystals > 0) {
        profiles.ChangeCrystals(rewards.crystals);
        if (profiles.hooks.mirrorToOnlineRecord) profiles.hooks.mirrorToOnlineRecord({"crystals"});
    }
}

// Looks for an open table of this season and league, creates one if none comes back, then adds the
// player. The continuation gets the entry with its new ids, or nothing if creating or adding
// failed. Saving the entry is left to the caller.
void LeagueManager::JoinToLeague(ProfileLeague entry, const std::string& seasonId,
                                 const std::string& leagueId,
                                 std::function<void(std::optional<ProfileLeague>)> doNext) {
    auto& store = DBManagerDocumentsLeague::Instance();
    // Holds copies of the entry and the continuation, since the store may answer after this method
    // has returned. Table, league and season ids come from the table actually joined.
    auto addTo = [entry, doNext](const Table& table) {
        ProfileLeague joining = entry;
        joining.tableId = table.id;
        joining.leagueId = table.leagueId;
        joining.seasonId = table.seasonId;
        DBManagerDocumentsLeague::Instance().AddPlayerToLeague(joining, table, [joining, doNext](bool added) {
            if (doNext) doNext(added ? std::optional<ProfileLeague>(joining) : std::nullopt);
        });
    };
    store.GetNotCompletedTable(seasonId, leagueId,
                               [seasonId, leagueId, addTo, doNext](std::optional<Table> open) {
                                   if (open) {
                                       addTo(*open);
                                       return;
                                   }
                                   Table table;
                                   table.isCompleted = false;
                                   table.leagueId = leagueId;
                                   table.createdAt = TimeUtils::GetCurrentTimeInMillis();
                                   table.seasonId = seasonId;
                                   DBManagerDocumentsLeague::Instance().CreateTable(
                                       table, [addTo, doNext](std::optional<Table> created) {
                                           if (!created) {
                                               if (doNext) doNext(std::nullopt);
                                               return;
                                           }
                                           // Joins the table handed back by the store and not the
                                           // local one, whose id was never set here.
                                           addTo(*created);
                                       });
                               });
}

// Refreshes the saved rows and always goes on to the continuation, so a failed read cannot block
// the start or a season change.
void LeagueManager::UpdateTableLaegue(const ProfileLeague& entry, std::function<void()> doNext) {
    DBManagerDocumentsLeague::Instance().GetPlayersLeague(entry, [doNext](std::optional<Rows> players) {
        // A read that fails keeps the table saved last.
        if (players) PlayerPrefExtension::SetString(keys::KEY_LEAGUE_PLAYERS, RecordToText(*players));
        if (doNext) doNext();
    });
}

// Shows the saved rows, completed with the local entry and bots; the store is read only if the
// check before it finds a new season. Without an entry the caller gets an empty list.
void LeagueManager::GetTableLeague(std::function<void(const Rows& players)> doNext) {
    CheckSeasonLeague([this, doNext](bool) {
        const auto entry = CurrentEntry();
        const Rows rows = entry ? MergePlayersWithBots(SavedPlayers(*entry), *entry) : Rows{};
        if (doNext) doNext(rows);
    });
}

// The action is called only when there is a reward to show. The check comes first so that a season
// that has just ended is settled before the entry is looked at.
void LeagueManager::CheckLeagueRewards(std::function<void(const LeagueRewards& rewards)> action) {
    CheckSeasonLeague([this, action](bool) {
        // Paid already: handing it out again shows it again and pays nothing, so it stays until
        // the player has seen it.
        const std::optional<LeagueRewards> rewards = GetLeagueRewardsNotSeen();
        if (rewards && action) action(*rewards);
    });
}

std::optional<LeagueRewards> LeagueManager::GetLeagueRewardsNotSeen() const {
    const auto entry = CurrentEntry();
    if (!entry || !entry->rewards) return std::nullopt;
    // A place without a prize still leaves a reward record on the entry; with both amounts at zero
    // there is nothing to show.
    if (entry->rewards->coins <= 0 && entry->rewards->crystals <= 0) return std::nullopt;
    return entry->rewards;
}

// Removes the record from the entry and moves no money. Season, league and position must all
// match, so closing a dialog for one season cannot remove the reward of a later one.
void LeagueManager::MarkLeagueRewardsSeen(const LeagueRewards& rewards) {
    auto entry = CurrentEntry();
    if (!entry || !entry->rewards) return;
    const LeagueRewards& held = *entry->rewards;
    if (held.seasonId != rewards.seasonId || held.leagueId != rewards.leagueId ||
        held.position != rewards.position)
        return;
    entry->rewards.reset();
    SaveProfileLeague(*entry);
}

Rows LeagueManager::SavedPlayers(const ProfileLeague& entry) const {
    // A missing or unreadable record becomes an empty list, which MergePlayersWithBots then fills
    // with the player's own row and bots.
    Rows saved = ReadStoredRecord<Rows>(keys::KEY_LEAGUE_PLAYERS).value_or(Rows{});
    // A table saved for another season or table is never shown as this one.
    std::erase_if(saved, [&entry](const ProfileLeague& row) { return !SameTable(row, entry); });
    return saved;
}

// --- the player's entry ------------------------------------------------------------------------

ProfileLeague LeagueManager::CreateProfileLeague(const std::string& seasonId) const {
    const ProfileManager& profiles = ProfileManager::Instance();
    const auto profile = profiles.GetProfile();
    // League and table ids are not set here; JoinToLeague fills them from the table it joins.
    ProfileLeague entry;
    if (profile) {
        entry.id = profile->id;
        entry.name = profile->username;
        entry.characterId = profile->skin.GetCharacterId();
    }
    entry.seasonId = seasonId;
    return entry;
}

void LeagueManager::SaveProfileLeague(const ProfileLeague& entry) const {
    ProfileManager::Instance().SaveProfileLeague(entry);
    DBManagerDocumentsLeague::Instance().SaveProfileLeague(entry);
}

// Saves the whole entry locally but sends only the named fields to the documents. The two must
// agree: callers first change the entry, then pass the same new value in the changes.
void LeagueManager::UpdateProfileLeagueData(const ProfileLeague& entry, const LeagueChanges& changes) const {
    ProfileManager::Instance().SaveProfileLeague(entry);
    DBManagerDocumentsLeague::Instance().UpdateProfileLeagueData(entry, changes);
}

// The check runs first, so a result played after the season's end counts for the new season if the
// change succeeds. The entry is read again afterwards, because the check may have replaced it and
// reset the counters.
void LeagueManager::AddMatchResultToLeague(MatchResultStatus result) {
    CheckSeasonLeague([this, result](bool) {
        auto entry = CurrentEntry();
        if (!entry) return;
        switch (result) {
            case MatchResultStatus::WIN:
                entry->wins = SaturatingAdd(entry->wins, 1);
                // Sends the new total and not an increment, so writing it twice gives the same
                // value.
                UpdateProfileLeagueData(*entry, {{"wins", entry->wins}});
                break;
            case MatchResultStatus::DRAW:
                entry->draws = SaturatingAdd(entry->draws, 1);
                UpdateProfileLeagueData(*entry, {{"draws", entry->draws}});
                break;
            case MatchResultStatus::LOSE:
            case MatchResultStatus::TECHNICAL_LOSE:
                entry->loses = SaturatingAdd(entry->loses, 1);
                UpdateProfileLeagueData(*entry, {{"loses", entry->loses}});
                break;
        }
    });
}

// Applied at once without a queued check, so it can land while a check is waiting for the store.
// That is why RunSeasonCheck reads the entry again after its table arrives. A negative value
// lowers the total.
void LeagueManager::UpdateGoalDifference(int goalDifference) {
    auto entry = CurrentEntry();
    if (!entry) return;
    entry->goalDifference = SaturatingAdd(entry->goalDifference, goalDifference);
    UpdateProfileLeagueData(*entry, {{"goalDifference", entry->goalDifference}});
}

// Like the goal difference, added at once and not queued. Without an entry the points are dropped.
void LeagueManager::UpdateBonusPoints(int bonusPoints) {
    auto entry = CurrentEntry();
    if (!entry) return;
    entry->bonusPoints = SaturatingAdd(entry->bonusPoints, bonusPoints);
    UpdateProfileLeagueData(*entry, {{"bonusPoints", entry->bonusPoints}});
}

// Changes the name on the league entry only, which is the copy shown in the table; without an
// entry there is nothing to do.
void LeagueManager::SetUserName(const std::string& username) {
    auto entry = CurrentEntry();
    if (!entry) return;
    entry->name = username;
    UpdateProfileLeagueData(*entry, {{"name", username}});
}

void LeagueManager::SetCharacter(const std::string& characterId) {
    auto entry = CurrentEntry();
    if (!entry) return;
    entry->characterId = characterId;
    UpdateProfileLeagueData(*entry, {{"characterId", characterId}});
}

// --- ladder, places and rewards ------------------------------------------------------------------

LeagueRewards LeagueManager::GetLeagueRewards(const std::string& leagueId, const std::string& seasonId,
                                              int place) const {
    // The identifying fields are filled first, so an unknown league or a place below 1 still
    // returns a record that MarkLeagueRewardsSeen can match.
    LeagueRewards rewards;
    rewards.leagueId = leagueId;
    rewards.seasonId = seasonId;
    rewards.position = std::to_string(place);
    const auto league = League::Find(leagueId);
    if (!league || place < 1) return rewards;
    // The first prize is divided by the place, dropping fractions. With 1000 coins and 100
    // crystals, place 3 gets 333 and 33, place 5 gets 200 coins and no crystals, and place 10 gets
    // nothing.
    if (place <= 9) rewards.coins = league->rewards.coins / place;
    if (place <= 4) rewards.crystals = league->rewards.crystals / place;
    return rewards;
}

std::string LeagueManager::GetLeagueName(const std::string& leagueId) const {
    // value_or evaluates its argument even when the league is found, so START_LEAGUE_ID must be on
    // the ladder on every call.
    const League league = League::Find(leagueId).value_or(*League::Find(START_LEAGUE_ID));
    return LocalizationManager::GetLocalizeString(league.nameStringKey) + " " +
           std::to_string(league.nameNumber);
}

// An entry with an unknown league id is treated like no entry: both give the start league, which
// therefore has to exist on the ladder.
League LeagueManager::GetCurrentLeague() const {
    const auto entry = CurrentEntry();
    if (entry)
        if (auto league = League::Find(entry->leagueId)) return *league;
    return *League::Find(START_LEAGUE_ID);
}

bool LeagueManager::CompareLeagueIds(const std::optional<std::string>& first, const std::string& second) {
    const int a = first ? std::max(0, League::IndexOf(*first)) : 0;
    const int b = std::max(0, League::IndexOf(second));
    return a < b;
}

// Going up means a smaller index on the ladder. With 50 places and a levelBottom of 10, places 41
// and beyond go down one league, places up to levelTop go up one, and the rest stay. An unknown
// league restarts at START_LEAGUE_ID.
std::string LeagueManager::GetNewLeagueId(const ProfileLeague& entry, int place) {
    const int index = League::IndexOf(entry.leagueId);
    if (index < 0) return START_LEAGUE_ID;
    const auto ladder = League::Ladder();
    const League& league = ladder[static_cast<std::size_t>(index)];
    int next = index;
    // Place 0 is GetPlace's answer for a player who is not in the rows. Without this case it would
    // pass the levelTop test and move the player up.
    if (place <= 0) {
        next = index;
    } else if (place <= league.levelTop) {
        next = index - 1;
    } else if (place > LEAGUE_PLAYERS_COUNT - league.levelBottom) {
        next = index + 1;
    }
    // Nothing above the top or below the bottom: a table of more than 50 players can put a
    // bottom-league player beyond place 50.
    next = std::clamp(next, 0, static_cast<int>(ladder.size()) - 1);
    return ladder[static_cast<std::size_t>(next)].id;
}

void LeagueManager::UpdateLeagueWinner(ProfileLeague& entry) {
    if (CompareLeagueIds(entry.leagueWinner, entry.leagueId)) entry.leagueWinner = entry.leagueId;
}

// The fallback badge covers both an entry with no win recorded and a recorded league that is not
// on the ladder.
std::string LeagueManager::GetLeagueWinnerImage(const ProfileLeague& entry) {
    if (entry.leagueWinner)
        if (const auto league = League::Find(*entry.leagueWinner)) return league->image;
    return NO_BADGE_IMAGE_PATH;
}

// Counts from 1 and expects rows sorted best first; 0 means the id was not found.
int LeagueManager::GetPlace(const Rows& rows, const std::string& id) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id) return static_cast<int>(i) + 1;
    return 0;
}

// --- season clock ----------------------------------------------------------------------------

bool LeagueManager::IsNewLogic() const {
    return PlayerPrefExtension::GetBool(keys::KEY_LEAGUE_NEW_LOGIC, false);
}

// The stored length wins over the remote setting, so a changed setting does not shift the season
// that is running. RunSeasonCheck and InitLeague store the new one when a season starts.
int LeagueManager::GetCurrentSeasonDuration() const {
    const char* key = keys::KEY_LEAGUE_CURRENT_SEASON_DURATION;
    const bool stored = PlayerPrefExtension::HasKey(key);
    const int storedMinutes = PlayerPrefExtension::GetInt(key, 0);
    // A stored length that cannot be a season's (0 would divide by zero) counts as none; the
    // setting's getter already refuses such values.
    if (stored && storedMinutes > 0) return storedMinutes;
    const int minutes = RemoteConfigManger::Instance().GetLeagueSeasonDuration();
    PlayerPrefExtension::SetInt(key, minutes);
    return minutes;
}

// Seasons are equal periods counted from time 0. With 60 minutes the period is 3600000, so time
// 9000000 gives 2 whole periods and a start of 7200000; the matching end is 10800000.
std::int64_t LeagueManager::GetStartSeasonDate(std::int64_t time) const {
    // In 64 bits: every length the setting allows (up to a year) gives a real period.
    const std::int64_t period = static_cast<std::int64_t>(GetCurrentSeasonDuration()) * MINUTE_MILLIS;
    return FloorDiv(time, period) * period;
}

std::int64_t LeagueManager::GetEndSeasonDate(std::int64_t time) const {
    return GetStartSeasonDate(time) + static_cast<std::int64_t>(GetCurrentSeasonDuration()) * MINUTE_MILLIS;
}

// The id is the start time in milliseconds as text, so every moment in one period gives the same
// id. It depends on the stored length: another length can give another id for the same moment.
std::string LeagueManager::GetCurrentSeason(std::int64_t time) const {
    return std::to_string(GetStartSeasonDate(time));
}

std::string LeagueManager::GetCurrentSeason() const {
    return GetCurrentSeason(TimeUtils::GetProtectedCurrentTimeInMillis());
}

std::int64_t LeagueManager::GetStartSeasonDateOld(std::int64_t time) {
    const std::int64_t days = FloorDiv(time, DAY_MILLIS);
    // 1970-01-01 was a Thursday: three days after a Monday.
    const std::int64_t sinceMonday = ((days + 3) % 7 + 7) % 7;
    return (days - sinceMonday) * DAY_MILLIS;
}

std::int64_t LeagueManager::GetEndSeasonDateOld(std::int64_t time) {
    return GetStartSeasonDateOld(time) + 7 * DAY_MILLIS;
}

// Joins day, month and year of the week's Monday without padding or separators. Entries are
// matched against this exact text, so another format would look like a new season.
std::string LeagueManager::GetCurrentSeasonOld(std::int64_t time) {
    const CalendarDateTime start = CalendarDateTime::FromWallMillis(GetStartSeasonDateOld(time));
    return std::to_string(start.day) + std::to_string(start.month) + std::to_string(start.year);
}

// RunSeasonCheck compares this with the id in the entry, and CheckStatsOfBots uses it to tell
// whether the bots still play.
std::string LeagueManager::GetSeasonIdInForce() const {
    const std::int64_t now = TimeUtils::GetProtectedCurrentTimeInMillis();
    return IsNewLogic() ? GetCurrentSeason(now) : GetCurrentSeasonOld(now);
}

// Must follow the same flag as GetSeasonIdInForce, because the bots' hours are counted from this
// start.
std::int64_t LeagueManager::GetStartSeasonDateInForce() const {
    const std::int64_t now = TimeUtils::GetProtectedCurrentTimeInMillis();
    return IsNewLogic() ? GetStartSeasonDate(now) : GetStartSeasonDateOld(now);
}

std::int64_t LeagueManager::GetEndSeasonDate() const {
    const std::int64_t now = TimeUtils::GetProtectedCurrentTimeInMillis();
    return IsNewLogic() ? GetEndSeasonDate(now) : GetEndSeasonDateOld(now);
}

// Splits the milliseconds into days, hours and minutes. With 23 hours, 59 minutes and 59 seconds
// left, the minutes come to 60, which carries into the hours and then the days, giving 1 day, 0
// hours and 0 minutes.
std::string LeagueManager::FormatLeftTime(std::int64_t remaining) {
    std::int64_t days = remaining / DAY_MILLIS;
    std::int64_t hours = remaining / HOUR_MILLIS - 24 * days;
    // The minutes are rounded up by adding one; in the last minute of an hour that makes a whole
    // hour, shown as the next hour ("12h 0m", never "11h 60m").
    std::int64_t minutes = remaining / MINUTE_MILLIS - 60 * (remaining / HOUR_MILLIS) + 1;
    if (minutes == 60) {
        minutes = 0;
        if (++hours == 24) {
            hours = 0;
            ++days;
        }
    }
    return std::to_string(days) + FirstLetter("string_days") + " " + std::to_string(hours) +
           FirstLetter("string_hours") + " " + std::to_string(minutes) + FirstLetter("string_minutes");
}

// --- table assembly and bots -------------------------------------------------------------------

Rows LeagueManager::MergePlayersWithBots(Rows players, const ProfileLeague& entry) {
    // The player's newest numbers are the local ones; a saved table read before the player's
    // own row reached it still shows the player, who is in that table.
    const auto own = std::find_if(players.begin(), players.end(),
                                  [&entry](const ProfileLeague& row) { return row.id == entry.id; });
    if (own != players.end())
        *own = entry;
    else
        players.push_back(entry);
    // The own row must already be in the list, or the count of free places would be one too high.
    // With 50 places and 12 players, 38 bots are asked for; a full table asks for none.
    Rows bots =
        GetBots(LEAGUE_PLAYERS_COUNT - static_cast<int>(players.size()), entry.seasonId, entry.leagueId);
    players.insert(players.end(), bots.begin(), bots.end());
    // Sorted last, since the own row and the bots were added without regard to their points.
    SortBestFirst(players);
    return players;
}

// Loads the stored bots or builds a new list, brings their results up to date and returns as many
// as needed. Growth and saving happen even when no bot is asked for.
Rows LeagueManager::GetBots(int count, const std::string& seasonId, const std::string& leagueId) {
    Rows bots = ReadStoredRecord<Rows>(keys::KEY_LEAGUE_BOTS).value_or(Rows{});
    // The empty test is needed because all_of is true for an empty list. One row from another
    // season or league is enough to rebuild the whole list.
    const bool ours = !bots.empty() && std::all_of(bots.begin(), bots.end(), [&](const ProfileLeague& bot) {
        return bot.seasonId == seasonId && bot.leagueId == leagueId;
    });
    if (!ours) {
        bots.clear();
        // The seed comes from the profile, season and league, so building the list again for the
        // same three draws the same bots under the same engine seed.
        eng::Random random = BotRandom("bots|" + seasonId + "|" + leagueId);
        for (int i = 0; i < BOTS_COUNT; ++i) bots.push_back(CreateBot(seasonId, leagueId, random));
        // The count of hours applied belongs to the list it was applied to.
        PlayerPrefExtension::SetInt(keys::KEY_LEAGUE_BOTS_POINTS_UPDATE, 0);
    }
    CheckStatsOfBots(bots, seasonId);
    if (count <= 0) return {};
    const std::size_t take = std::min(static_cast<std::size_t>(count), bots.size());
    // Takes from the weak end of a list kept best first: 3 out of A, B, C, D, E gives E, D, C. As
    // real players fill the table, the strongest bots leave first. The caller sorts the result.
    return Rows(bots.rbegin(), bots.rbegin() + static_cast<std::ptrdiff_t>(take));
}

// Plays the full hours since the season's start that were not applied yet. With 5 applied and 8
// passed, three rounds are added and 8 is stored. If the clock reads earlier than before, nothing
// is added or taken back.
void LeagueManager::CheckStatsOfBots(Rows& bots, const std::string& seasonId) const {
    // Bots play in the season in force only; a finished season's bots stand as they were shown.
    if (seasonId == GetSeasonIdInForce()) {
        const std::int64_t now = TimeUtils::GetProtectedCurrentTimeInMillis();
        const std::int64_t hours = (now - GetStartSeasonDateInForce()) / HOUR_MILLIS;
        const std::int64_t applied =
            std::max<std::int64_t>(0, PlayerPrefExtension::GetInt(keys::KEY_LEAGUE_BOTS_POINTS_UPDATE, 0));
        if (applied < hours) {
            eng::Random random = BotRandom("growth|" + seasonId + "|" + std::to_string(applied));
            for (std::int64_t step = applied; step < hours; ++step) UpdateStatsOfBots(bots, random);
            // GetBots cuts from the end of this list, so the order has to be restored after the
            // results change and before the list is saved.
            SortBestFirst(bots);
            PlayerPrefExtension::SetInt(keys::KEY_LEAGUE_BOTS_POINTS_UPDATE, static_cast<int>(hours));
        }
    }
    // Saved outside the condition, so a list GetBots has just built is kept even when there was no
    // hour to play.
    PlayerPrefExtension::SetString(keys::KEY_LEAGUE_BOTS, RecordToText(bots));
}

// Hashes profile id and purpose into a seed, mixed with the engine's own. The same inputs repeat
// the same draws, while a different purpose text separates building bots from growing them.
eng::Random LeagueManager::BotRandom(const std::string& purpose) {
    const auto profile = ProfileManager::Instance().GetProfile();
    const std::string text = (profile ? profile->id : std::string()) + "|" + purpose;
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return eng::Random(hash ^ eng::Engine::Instance().Config().seed);
}

// The order of the two draws is part of the result: swapping them or adding one between would
// change every bot built from the same seed. Counters are left as a new entry has them.
ProfileLeague LeagueManager::CreateBot(const std::string& seasonId, const std::string& leagueId,
                                       eng::Random& random) {
    ProfileLeague bot;
    bot.id = "bot" + std::to_string(random.Range(10000, 99999));
    bot.name = "Player" + std::to_string(random.Range(10000, 99999));
    bot.seasonId = seasonId;
    bot.leagueId = leagueId;
    bot.characterId = "1-1";
    return bot;
}

void LeagueManager::UpdateStatsOfBots(Rows& bots, eng::Random& random) {
    for (ProfileLeague& bot : bots) {
        // The draw decides per bot whether it plays this hour; skipped bots keep their numbers and
        // use no further draws.
        if (random.Range(0, 100) < 100 - BOT_PLAYS_PERCENT) continue;
        const int wins = bot.wins;
        const int loses = bot.loses;
        // The range depends on the record before this round: a bot with more wins than losses may
        // gain up to 8 wins, others up to 3, and losses work the same way in reverse. Leaders and
        // stragglers therefore drift apart over a season.
        const int w = wins > loses ? random.Range(1, 8) : random.Range(1, 3);
        const int d = random.Range(1, 3);
        const int l = loses > wins ? random.Range(1, 8) : random.Range(1, 3);
        int g = 0;
        // The goal difference follows the round's balance. With 3 wins and 1 loss it is drawn
        // between 1 and 6, with 1 win and 3 losses between -4 and 0, and an even round leaves it
        // unchanged.
        if (w > l)
            g = random.Range(1, 3 * (w - l));
        else if (w < l)
            g = random.Range(2 * (w - l), 0);
        bot.wins += w;
        bot.draws += d;
        bot.loses += l;
        bot.goalDifference += g;
    }
}

}  // namespace sky
