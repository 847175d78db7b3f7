#pragma once
// The placeholder the simulated ad network shows where a real network would play an ad: a card
// over the whole screen, above everything else, that counts down and then offers its close
// button, as a full-screen ad does. It counts in real time: an interstitial stops the game's time.
//
// Closing it after the countdown counts as watched. A rewarded video may be skipped before its
// end, without a reward. With `autoClose` the card closes by itself when the countdown ends
// (watched unless the mediation's `complete` is off), which keeps headless runs going on their
// own. A card destroyed before it was closed counts as closed early; one that goes with its scene
// reports nothing, since whoever asked for the ad went with that scene.
//
//   auto& ads = *eng::Engine::Instance().Services().As<eng::SimulatedAdMediation>();
//   ads.presenter = eng::SimulatedAdCard::Presenter({});   // scripts then `tap "Close ad"`

#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/services/SmallServices.h"

namespace eng {

class Button;
class Text;
class Sprite;

class SimulatedAdCard : public Component {
public:
    /// The card's object, its picture, and its two buttons (by name; they show "Close ad" and
    /// "Skip").
    static constexpr const char* CARD_NAME = "SimulatedAdCard";
    static constexpr const char* PICTURE = "Ads/SimulatedAdCard";
    static constexpr const char* CLOSE_BUTTON = "BtnCloseAd";
    static constexpr const char* SKIP_BUTTON = "BtnSkipAd";
    /// Above everything else of its sorting layer (the frontmost one).
    static constexpr int SORTING_ORDER = 10000;

    struct Options {
        /// Real seconds before the close button comes.
        float rewardedSeconds = 5.0f;
        float interstitialSeconds = 3.0f;
        bool autoClose = false;
    };

    /// A presenter for SimulatedAdMediation::presenter that opens a card with these options.
    static std::function<void(SimulatedAdShowing)> Presenter(Options options);
    /// Puts a card for `showing` into the active scene.
    static SimulatedAdCard& Open(SimulatedAdShowing showing, const Options& options);
    /// The card on the screen now, or null.
    static SimulatedAdCard* Find();

    SimulatedAdCard(SceneObject& owner, SimulatedAdShowing showing, float seconds, bool autoClose);

    /// Takes the card down and tells the mediation (once; later calls do nothing).
    void Close(bool watched);
    bool IsRewarded() const { return showing_.rewarded; }
    /// Real seconds left before the close button; 0 once it is there.
    float RemainingSeconds() const;
    bool IsClosed() const { return closed_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Build();
    void Refresh();
    void Finish(bool watched);

    SimulatedAdShowing showing_;
    float seconds_;
    bool autoClose_;
    double openedAt_ = -1.0;
    bool closed_ = false;
    Text* countdown_ = nullptr;
    Sprite* progress_ = nullptr;
    Button* close_ = nullptr;
    Button* skip_ = nullptr;
};

}  // namespace eng
