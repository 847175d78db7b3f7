/*
 * Keeps the score and the clock of a match and draws both. The clock has two halves that meet in
 * currentTime: a scheduler routine takes the seconds off, and Update copies the value to the
 * label, raises the alert and reports the end. Active arms the finish callback and refills the
 * clock, after which ResumeCountdown and PauseCountdown switch the routine on and off.
 */
#include "game/match/Scoreboard.h"

#include <cmath>

#include "game/core/SortingLayers.h"
#include "game/match/MatchUi.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

constexpr eng::Color TIME_COLOR = eng::Color::White();
constexpr eng::Color ALERT_COLOR = eng::Color::Hex(0xFF4D4D);

// Built on the first call and then shared by every clock label. Alert loops in 0.5 s, and
// LateUpdate takes its beat from that loop, so changing the length here changes the speed of the
// pulse.
std::shared_ptr<const eng::AnimatorController> TimeAlertController() {
    static const auto controller = [] {
        auto c = std::make_shared<eng::AnimatorController>();
        c->name = "ScoreboardTime";
        c->parameters = {{"isShow", eng::AnimParamType::Bool, 0.0f}};
        c->states = {matchui::State("Idle", 1.0f, true), matchui::State("Alert", 0.5f, true)};
        c->defaultState = "Idle";
        c->transitions = {matchui::Transition("Idle", "Alert", {matchui::If("isShow")}),
                          matchui::Transition("Alert", "Idle", {matchui::IfNot("isShow")})};
        return c;
    }();
    return controller;
}

}  // namespace

Scoreboard::Scoreboard(eng::SceneObject& owner) : eng::Component(owner) {}

void Scoreboard::Start() {
    ReadMatchDuration();
}

void Scoreboard::ReadMatchDuration() {
    // Once per match, whichever comes first: the scoreboard may start only when the match
    // interface is first shown, after the match has already armed the clock.
    if (durationRead_) return;
    durationRead_ = true;
    matchDuration = RemoteConfigManger::Instance().GetMatchDuration();
    // This refills the clock, which is why the read happens once: a late second read would hand
    // back seconds already played.
    currentTime = matchDuration;
    if (timeView) timeView->text = GetTimeFormat(matchDuration);
}

void Scoreboard::Init(const std::string& leftName, const std::string& rightName) {
    ReadMatchDuration();
    score = {};
    leftName_ = leftName;
    rightName_ = rightName;
    if (leftPlayerName) leftPlayerName->text = leftName;
    if (rightPlayerName) rightPlayerName->text = rightName;
}

void Scoreboard::Active(std::function<void()> finishAction) {
    ReadMatchDuration();
    isActive = true;
    matchFinishAction = std::move(finishAction);
    UpdateScoreboard();
    // Needed even though ReadMatchDuration sets the same value, because that call returns early
    // when the duration was read before.
    currentTime = matchDuration;
}

void Scoreboard::StartCountdown() {
    // Stop first so that two sequences never take two seconds off in one second.
    eng::Sched().Stop(countdownCoroutine);
    countdownCoroutine = eng::Sched().Start(this, ClockSequence());
}

eng::Routine Scoreboard::ClockSequence() {
    while (currentTime > 0 && isActive) {
        co_await eng::WaitSeconds(1.0f);
        // The pause may have come during the wait, so the flag is tested again before the second
        // is taken off. Without this test a point scored in mid-second could still cost that
        // second.
        if (isActive) --currentTime;
    }
}

void Scoreboard::PauseCountdown() {
    isActive = false;
    eng::Sched().Stop(countdownCoroutine);
    countdownCoroutine = {};
}

void Scoreboard::ResumeCountdown() {
    // The flag has to be up before the routine starts, since ClockSequence tests it first and
    // would end without waiting once.
    isActive = true;
    StartCountdown();
}

bool Scoreboard::IsClockRunning() const {
    return eng::Engine::Instance().Sched().IsRunning(countdownCoroutine);
}

void Scoreboard::UpdateScore(Side side) {
    if (side == Side::LEFT)
        ++score.leftScore;
    else
        ++score.rightScore;
    UpdateScoreboard();
}

void Scoreboard::UpdateScoreboard() {
    if (scoreView) scoreView->text = std::to_string(score.leftScore) + ":" + std::to_string(score.rightScore);
}

// With a label present its text is the answer, even if it was changed after Init. The stored name
// is the fallback for a board without labels.
std::string Scoreboard::GetLeftPlayerName() const {
    return leftPlayerName ? leftPlayerName->text : leftName_;
}
std::string Scoreboard::GetRightPlayerName() const {
    return rightPlayerName ? rightPlayerName->text : rightName_;
}

Side Scoreboard::GetWinner() const {
    if (score.leftScore > score.rightScore) return Side::LEFT;
    if (score.rightScore > score.leftScore) return Side::RIGHT;
    return Side::UNKNOWN;
}

Side Scoreboard::GetLoser() const {
    switch (GetWinner()) {
        case Side::LEFT:
            return Side::RIGHT;
        case Side::RIGHT:
            return Side::LEFT;
        case Side::UNKNOWN:
            break;
    }
    return Side::UNKNOWN;
}

std::string Scoreboard::FormatValue(int value) {
    return (value <= 9 ? "0" : "") + std::to_string(value);
}

std::string Scoreboard::GetTimeFormat(int value) {
    // Keeps the division and remainder from giving negative parts, so -5 is shown as 00:00.
    if (value < 0) value = 0;
    return FormatValue(value / 60) + ":" + FormatValue(value % 60);
}

void Scoreboard::Update() {
    if (isMatchFinished) return;
    if (timeView) timeView->text = GetTimeFormat(currentTime);
    // Set again on every frame from 10 s down, also while the clock is paused between rallies, so
    // the alert does not stop with play.
    if (currentTime <= REMAIN_TIME_ALERT && timeViewAnim) timeViewAnim->SetBool("isShow", true);
    if (currentTime <= 0) {
        if (timeViewAnim) timeViewAnim->SetBool("isShow", false);
        // The flag goes up before the callback runs, so the end already counts as reported if the
        // callback reaches this object again. Later frames return at the top and leave the label
        // at its last text.
        isMatchFinished = true;
        if (matchFinishAction) matchFinishAction();
    }
}

void Scoreboard::LateUpdate() {
    // The alert: the clock turns red and beats once per half-second loop of its state.
    if (!timeView) return;
    const bool alert = timeViewAnim && timeViewAnim->CurrentState() == "Alert";
    timeView->color = alert ? ALERT_COLOR : TIME_COLOR;
    // Only the fraction of the normalized time matters, because it grows by 1 with each loop. At
    // 3.5 the phase is 0.5, the sine is 1 and the scale is 1.18; at the start and end of a loop
    // the scale is back at 1.
    const float phase =
        alert ? timeViewAnim->NormalizedTime() - std::floor(timeViewAnim->NormalizedTime()) : 0.0f;
    const float pulse = alert ? 1.0f + 0.18f * std::sin(phase * 3.14159265f) : 1.0f;
    // Written outside the alert too, so a label caught in mid-pulse returns to its normal size.
    timeView->gameObject().SetLocalScale({pulse, pulse});
}

Scoreboard& Scoreboard::Create(eng::Scene& scene, eng::SceneObject* parent) {
    eng::SceneObject& root = scene.CreateObject("Scoreboard", parent);
    root.sortingLayer = layers::HUD;
    root.SetLocalPosition({0.0f, 465.0f});
    matchui::Picture(scene, &root, "Panel", {0.0f, 0.0f}, "Court/Scoreboard", {760.0f, 120.0f});
    auto& board = root.AddComponent<Scoreboard>();
    board.leftPlayerName = &matchui::Label(scene, &root, "LeftPlayerName", {-240.0f, 18.0f}, 34.0f);
    board.rightPlayerName = &matchui::Label(scene, &root, "RightPlayerName", {240.0f, 18.0f}, 34.0f);
    board.scoreView = &matchui::Label(scene, &root, "Score", {0.0f, 12.0f}, 64.0f, "0:0");
    board.timeView =
        &matchui::Label(scene, &root, "Time", {0.0f, -38.0f}, 32.0f, GetTimeFormat(board.matchDuration));
    // The animator sits on the label's own object and serves as a timer: its state and time are
    // read in LateUpdate, which sets the colour and scale itself.
    board.timeViewAnim = &board.timeView->gameObject().AddComponent<eng::Animator>(TimeAlertController());
    return board;
}

}  // namespace sky
