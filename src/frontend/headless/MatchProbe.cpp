/*
 * Follows a match by looking at its status once a frame and by wrapping two of the ball's
 * callbacks, and turns what it sees into one record per rally. The callbacks gather kicks, strikes
 * and the point's winner; status changes open and close the record. StateHash folds the match
 * state into one number for comparing runs. The wrapped callbacks hold a pointer to the probe, so
 * it must stay at its address for as long as the ball can call them.
 */
#include "frontend/headless/MatchProbe.h"

#include <cstring>

#include "game/ball/Ball.h"
#include "game/character/Character.h"
#include "game/character/CharacterAnimationManager.h"
#include "game/court/CourtLayout.h"
#include "game/match/Gameplay.h"
#include "game/match/GameplayScene.h"
#include "game/match/Scoreboard.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"

namespace sky::headless {

namespace {
struct Fnv {
    std::uint64_t h = 1469598103934665603ULL;
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
    }
    // Hashes the raw bytes, so T must be a plain value without padding or pointers; otherwise
    // equal states could give different hashes.
    template <typename T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
    // The length keeps neighbouring texts apart: "ab" then "c" feeds a, b, 2, c, 1, while "a" then
    // "bc" feeds a, 1, b, c, 2.
    void Text(const std::string& s) {
        Bytes(s.data(), s.size());
        Value(s.size());
    }
};

// Power matters only for the jump kick, and actions without a kind of their own count as a base
// kick.
Strike StrikeOf(CharacterAction action, bool powerful) {
    switch (action) {
        case CharacterAction::SERVE:
            return Strike::SERVE;
        case CharacterAction::BASE_JUMP_KICK:
            return powerful ? Strike::BICYCLE_KICK : Strike::BASE_JUMP_KICK;
        case CharacterAction::BLOCK:
            return Strike::BLOCK;
        default:
            return Strike::BASE_KICK;
    }
}
}  // namespace

std::string_view ToString(Strike strike) {
    switch (strike) {
        case Strike::SERVE:
            return "SERVE";
        case Strike::BASE_KICK:
            return "BASE_KICK";
        case Strike::BASE_JUMP_KICK:
            return "BASE_JUMP_KICK";
        case Strike::BICYCLE_KICK:
            return "BICYCLE_KICK";
        case Strike::BLOCK:
            return "BLOCK";
    }
    return "UNKNOWN";
}

int MatchProbe::Clock() const {
    return game_ && game_->scoreboard ? game_->scoreboard->currentTime : 0;
}

bool MatchProbe::Finished() const {
    return game_ && game_->IsMatchClosed();
}

// Called on each frame until the ball exists, then acts once; wrapping twice would count each kick
// double.
void MatchProbe::Hook() {
    if (hooked_ || !game_ || !game_->ball) return;
    hooked_ = true;
    Ball* ball = game_->ball;
    // Chain onto the ball's events: count kicks, note who won the point, then let the match act.
    auto kick = ball->delegateKick;
    ball->delegateKick = [this, ball, kick](Side side, float angle) {
        if (inRally_) {
            ++kicks_;
            // The kick is on record (moveState) before the ball tells of it.
            if (ball->moveState && side != Side::UNKNOWN) {
                const auto& m = *ball->moveState;
                // A missing power flag counts as not powerful. Kicks with no side or no move data
                // raise kicks_ alone, so the strikes can add up to less than the kicks.
                ++strikes_[side == Side::LEFT ? 0 : 1]
                          [static_cast<int>(StrikeOf(m.Action, m.isPowerfullKick.value_or(false)))];
            }
        }
        if (kick) kick(side, angle);
    };
    auto scoring = ball->delegateScoring;
    ball->delegateScoring = [this, scoring](Side side, float x, std::optional<float> net,
                                            CharacterAction action, std::optional<bool> powerful) {
        // The status is read before the chained handler runs, since that may change it. If
        // COURT_END_X were 10, a point for the right at x 10.5 would be out, as would one for the
        // left at -10.5; exactly 10 is not.
        if (game_ && game_->status == GameplayStatus::ROUND_IN_PROGRESS) {
            pendingWinner_ = side;
            // Beyond the far end of the side the point went to: the other side struck last.
            pendingOut_ = side == Side::RIGHT ? x > court::COURT_END_X : x < -court::COURT_END_X;
        }
        if (scoring) scoring(side, x, net, action, powerful);
    };
}

void MatchProbe::OnStatus(GameplayStatus status, std::int64_t frame) {
    switch (status) {
        case GameplayStatus::ROUND_START:
            // Held apart from current_, which is cleared when the rally opens.
            pendingServer_ = game_->GetServesSide();
            break;
        case GameplayStatus::ROUND_IN_PROGRESS:
            inRally_ = true;
            kicks_ = 0;
            strikes_ = {};
            pendingWinner_ = Side::UNKNOWN;
            pendingOut_ = false;
            current_ = {};
            current_.server = pendingServer_;
            current_.startFrame = frame;
            current_.clockStart = Clock();
            break;
        case GameplayStatus::ROUND_END:
        case GameplayStatus::MATCH_END:
        case GameplayStatus::DISCONNECT:
            // Guards against a second record when, say, MATCH_END follows ROUND_END.
            if (inRally_) {
                inRally_ = false;
                // A rally cut off by the match end or a disconnect has no winner, even if a point
                // was already reported.
                current_.winner = status == GameplayStatus::ROUND_END ? pendingWinner_ : Side::UNKNOWN;
                current_.kicks = kicks_;
                current_.out = status == GameplayStatus::ROUND_END && pendingOut_;
                current_.strikes = strikes_;
                current_.endFrame = frame;
                current_.clockEnd = Clock();
                rallies_.push_back(current_);
            }
            break;
        default:
            break;
    }
}

void MatchProbe::AfterFrame(std::int64_t frame) {
    if (!game_) game_ = FindGameplay(eng::Engine::Instance().Scenes().Active());
    if (!game_) return;
    Hook();
    // Only a change counts, so a status lasting many frames is handled once, with the number of
    // the frame after which it was first seen.
    if (game_->status != last_) {
        last_ = game_->status;
        OnStatus(last_, frame);
    }
}

// Fields and their order are part of the recording format: adding, dropping or moving one makes
// the hashes of existing recordings mismatch. Until the match is found, the result is the bare
// start value.
std::uint64_t MatchProbe::StateHash() const {
    Fnv f;
    if (!game_) return f.h;
    f.Value(static_cast<int>(game_->status));
    if (game_->scoreboard) {
        f.Value(game_->scoreboard->GetScore().leftScore);
        f.Value(game_->scoreboard->GetScore().rightScore);
        f.Value(game_->scoreboard->currentTime);
    }
    if (Ball* b = game_->ball) {
        f.Value(b->LocalPosition());
        f.Value(b->Velocity());
        f.Value(static_cast<int>(b->state));
    }
    for (const Character* c : game_->characters) {
        if (!c) continue;
        f.Value(c->LocalPosition());
        f.Value(static_cast<int>(c->currentAction));
        f.Text(std::string(c->Animation().GetCurrentAnimation()));
    }
    return f.h;
}

}  // namespace sky::headless
