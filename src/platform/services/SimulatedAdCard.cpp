/*
 * Builds a full-screen placeholder ad out of ordinary scene objects and runs its countdown. Open
 * creates the root object and its canvas, then adds the card, whose constructor lays out the
 * labels, progress bar and buttons. Start fixes the opening time and reports the ad as opened.
 * From then on Update redraws from the real time passed, and a button, the automatic close or the
 * object's destruction leads to Finish. The closed_ flag is what keeps those several ways out from
 * reporting the result twice.
 */
#include "platform/services/SimulatedAdCard.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/DrawOrder.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace eng {

namespace {

constexpr float BAR_WIDTH = 900.0f;
constexpr float BAR_HEIGHT = 26.0f;

Text& AddLabel(Scene& scene, SceneObject& parent, const char* name, Vec2 at, float size,
               const std::string& text, Color color = Color::White()) {
    SceneObject& object = scene.CreateObject(name, &parent);
    object.SetLocalPosition(at);
    auto& label = object.AddComponent<Text>(text, size, color);
    label.bold = true;
    label.shadow = true;
    return label;
}

}  // namespace

// The options are captured by value, so the returned function keeps its own copy and does not
// depend on the caller's object.
std::function<void(SimulatedAdShowing)> SimulatedAdCard::Presenter(Options options) {
    return [options](SimulatedAdShowing showing) { Open(std::move(showing), options); };
}

SimulatedAdCard& SimulatedAdCard::Open(SimulatedAdShowing showing, const Options& options) {
    Engine& engine = Engine::Instance();
    engine.Res().RegisterPicture(PICTURE);
    SceneObject& root = engine.Scenes().Active().CreateObject(CARD_NAME);
    // The frontmost layer whatever the game calls it, and the last of it.
    root.sortingLayer = SortingLayers().back();
    root.sortingOrder = SORTING_ORDER;
    // The canvas has to be added before the card: the card's constructor runs Build, which reads
    // the canvas height from this object without a null check.
    root.AddComponent<Canvas>();
    const float seconds = showing.rewarded ? options.rewardedSeconds : options.interstitialSeconds;
    return root.AddComponent<SimulatedAdCard>(std::move(showing), seconds, options.autoClose);
}

// Returns null without touching the engine when none exists. A card that has already finished is
// not returned, even if its object can still be found by name.
SimulatedAdCard* SimulatedAdCard::Find() {
    if (!Engine::Exists()) return nullptr;
    SceneObject* object = Engine::Instance().Scenes().Find(CARD_NAME);
    auto* card = object ? object->GetComponent<SimulatedAdCard>() : nullptr;
    return card && !card->closed_ ? card : nullptr;
}

SimulatedAdCard::SimulatedAdCard(SceneObject& owner, SimulatedAdShowing showing, float seconds,
                                 bool autoClose)
    : Component(owner),
      showing_(std::move(showing)),
      seconds_(std::max(0.0f, seconds)),
      autoClose_(autoClose) {
    Build();
}

// Runs once from the constructor. The widget pointers it stores stay null until their widget is
// made, and skip_ stays null for an interstitial, so Refresh tests each pointer before use.
void SimulatedAdCard::Build() {
    Scene& s = scene();
    SceneObject& root = gameObject();
    const float height = std::max(kReferenceHeight, root.GetComponent<Canvas>()->CanvasHeight());

    // The backdrop takes every touch: nothing of the game under the ad can be pressed.
    SceneObject& backdrop = s.CreateObject("Backdrop", &root);
    backdrop.AddComponent<UiRect>(Vec2{4000.0f, 4000.0f}).raycastTarget = true;
    backdrop.AddComponent<Sprite>(PICTURE, Vec2{kReferenceWidth, height});

    const std::string kind = showing_.rewarded ? "Rewarded video" : "Interstitial";
    AddLabel(s, root, "Title", {0.0f, 345.0f}, 92.0f, "Simulated ad");
    AddLabel(s, root, "Kind", {0.0f, 255.0f}, 44.0f, kind + " - " + showing_.placement, Color::Hex(0xC9D3F5));
    countdown_ = &AddLabel(s, root, "Countdown", {0.0f, -210.0f}, 40.0f, {});

    SceneObject& back = s.CreateObject("ProgressBack", &root);
    back.SetLocalPosition({0.0f, -280.0f});
    back.AddComponent<Sprite>("UI/Common/BarBack", Vec2{BAR_WIDTH, BAR_HEIGHT});
    SceneObject& fill = s.CreateObject("ProgressFill", &root);
    fill.SetLocalPosition({0.0f, -280.0f});
    // The fill is 6 units smaller than the bar behind it in both directions, 894 by 20 inside 900
    // by 26, which leaves a 3 unit rim on every side.
    progress_ = &fill.AddComponent<Sprite>("UI/Common/BarFill", Vec2{BAR_WIDTH - 6.0f, BAR_HEIGHT - 6.0f},
                                           Color::Hex(0xFFC83D));
    progress_->fill = Sprite::Fill::Horizontal;
    progress_->fillAmount = 0.0f;

    close_ = &Button::Create(s, &root, CLOSE_BUTTON, {380.0f, 110.0f}, "Close ad", Color::Hex(0x3DBB5C));
    close_->gameObject().SetLocalPosition({0.0f, -400.0f});
    close_->onClick = [this] { Close(true); };
    close_->gameObject().SetActive(false);

    if (showing_.rewarded) {
        skip_ = &Button::Create(s, &root, SKIP_BUTTON, {200.0f, 80.0f}, "Skip", Color::Hex(0x4A5568));
        skip_->Label(34.0f);
        // Placed from the actual canvas height so that it keeps to the top edge: with a height of
        // 1200 the button's y is 600 - 70 = 530.
        skip_->gameObject().SetLocalPosition({800.0f, 0.5f * height - 70.0f});
        skip_->onClick = [this] { Close(false); };
    }
    // Sets the first text and button states before Start has run; RemainingSeconds then still
    // answers the full duration.
    Refresh();
}

// A negative openedAt_ means that Start has not run yet. The difference is taken in double, since
// a large clock value held in a float would lose fractions of a second.
float SimulatedAdCard::RemainingSeconds() const {
    if (openedAt_ < 0.0) return seconds_;
    const double passed = Engine::Instance().Time().RealTime() - openedAt_;
    return static_cast<float>(std::max(0.0, static_cast<double>(seconds_) - passed));
}

void SimulatedAdCard::Start() {
    openedAt_ = Engine::Instance().Time().RealTime();
    if (showing_.opened) showing_.opened();
    Refresh();
}

void SimulatedAdCard::Update() {
    if (closed_ || openedAt_ < 0.0) return;
    Refresh();
    // Passes on the mediation's `complete` setting, so an automatic close can also play the part
    // of a viewer who left early.
    if (autoClose_ && RemainingSeconds() <= 0.0f) Close(showing_.complete);
}

void SimulatedAdCard::Refresh() {
    const float left = RemainingSeconds();
    const bool done = left <= 0.0f;
    if (countdown_) {
        // Rounding up keeps the text from showing 0 while time is left: 4.2 seconds reads "5" and
        // 0.3 reads "1".
        const int whole = static_cast<int>(std::ceil(left));
        if (!done)
            countdown_->text = (showing_.rewarded ? "Reward in " : "Closes in ") + std::to_string(whole);
        else
            countdown_->text = showing_.rewarded ? "Reward earned" : "";
    }
    // With 5 seconds in all and 4.2 left, the bar is at 1 - 4.2 / 5 = 0.16. A duration of 0 shows
    // a full bar and avoids the division.
    if (progress_) progress_->fillAmount = seconds_ > 0.0f ? 1.0f - left / seconds_ : 1.0f;
    if (close_) close_->gameObject().SetActive(done);
    if (skip_) skip_->gameObject().SetActive(!done);
}

void SimulatedAdCard::Close(bool watched) {
    if (closed_) return;
    // The card is hidden and handed over for destruction before the result is reported, so
    // whatever the callback opens does not share the screen with it.
    gameObject().SetActive(false);
    scene().Destroy(gameObject());
    Finish(watched);
}

void SimulatedAdCard::Finish(bool watched) {
    // Set before the callback runs, so that a Close or OnDestroy arriving during or after it does
    // not report again.
    closed_ = true;
    spdlog::info("Ads (simulated): '{}' closed{}", showing_.placement, watched ? "" : " early");
    // Last: the mediation's answers may open the next screen, or the next card.
    if (auto finished = std::move(showing_.finished)) finished(watched);
}

void SimulatedAdCard::OnDestroy() {
    // Taken down with the card still up: as if closed before its end.
    if (!closed_) Finish(false);
}

}  // namespace eng
