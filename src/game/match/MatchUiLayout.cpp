#include "game/match/MatchUiLayout.h"

#include <algorithm>

#include "platform/scene/Canvas.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Units.h"
#include "platform/ui/Dialog.h"

namespace sky {

namespace {
constexpr float CORNER_MARGIN = 35.0f;
constexpr float BUTTON_HALF = 55.0f;
/// The panel opens under the button, from the same left edge.
constexpr eng::Vec2 PANEL_FROM_BUTTON{40.0f, -320.0f};
constexpr float DEMO_HALF_WIDTH = 80.0f;
/// The stamina bars hang this far under the scoreboard's centre, this far in from the edges.
constexpr float ENERGY_BELOW_BOARD = 87.0f;
constexpr float ENERGY_X = 560.0f;
/// PAUSED stands this far under the scoreboard's centre: clear of the stamina bars, over the heads.
constexpr float PAUSED_BELOW_BOARD = 215.0f;
}  // namespace

float MatchUiLayout::Scale(float canvasHeight) {
    // A third of the extra height goes into a larger interface, up to nearly twice the size.
    const float extra = std::max(0.0f, canvasHeight / eng::kReferenceHeight - 1.0f);
    return std::min(1.8f, 1.0f + 0.35f * extra);
}

void MatchUiLayout::LateUpdate() {
    if (!canvas) return;
    const float boardY = scoreboard ? scoreboard->LocalPosition().y : 0.0f;
    const std::size_t dialogs = dialogCanvas ? dialogCanvas->Children().size() : 0;
    if (canvas->VisibleHalfWidth() != appliedHalfWidth_ || canvas->CanvasHeight() != appliedHeight_ ||
        boardY != appliedBoardY_ || dialogs != dialogChildren_)
        Apply();
}

void MatchUiLayout::Apply() {
    const float half = canvas ? canvas->VisibleHalfWidth() : 0.5f * eng::kReferenceWidth;
    const float height =
        canvas ? std::max(eng::kReferenceHeight, canvas->CanvasHeight()) : eng::kReferenceHeight;
    appliedHalfWidth_ = canvas ? canvas->VisibleHalfWidth() : half;
    appliedHeight_ = canvas ? canvas->CanvasHeight() : height;
    appliedBoardY_ = scoreboard ? scoreboard->LocalPosition().y : 0.0f;
    dialogChildren_ = dialogCanvas ? dialogCanvas->Children().size() : 0;
    const float s = Scale(height);
    const eng::Vec2 size{s, s};
    const float top = 0.5f * height;

    if (settingsButton) {
        const eng::Vec2 at{-half + CORNER_MARGIN + BUTTON_HALF * s, top - CORNER_MARGIN - BUTTON_HALF * s};
        settingsButton->SetLocalPosition(at);
        settingsButton->SetLocalScale(size);
        if (settingsPanel) {
            settingsPanel->SetLocalPosition(at + PANEL_FROM_BUTTON * s);
            settingsPanel->SetLocalScale(size);
        }
    }
    if (demoLabel) {
        demoLabel->SetLocalPosition(
            {half - CORNER_MARGIN - DEMO_HALF_WIDTH * s, top - CORNER_MARGIN - 30.0f * s});
        demoLabel->SetLocalScale(size);
    }
    if (scoreboard) {
        scoreboard->SetLocalScale(size);
        const float y = scoreboard->LocalPosition().y - ENERGY_BELOW_BOARD * s;
        // Bigger bars move out toward the edges so they keep clear of the bigger scoreboard.
        const float x = std::min(ENERGY_X * s, 0.5f * eng::kReferenceWidth - 200.0f * s);
        for (auto [bar, sign] : {std::pair{energyLeft, -1.0f}, std::pair{energyRight, 1.0f}}) {
            if (!bar) continue;
            bar->SetLocalPosition({sign * x, y});
            bar->SetLocalScale(size);
        }
        if (pausedLabel) {
            pausedLabel->SetLocalPosition({0.0f, scoreboard->LocalPosition().y - PAUSED_BELOW_BOARD * s});
            pausedLabel->SetLocalScale(size);
        }
    }
    for (eng::SceneObject* object : grown)
        if (object) object->SetLocalScale(size);
    if (dialogCanvas)
        for (const auto& child : dialogCanvas->Children())
            if (child->GetComponent<eng::Dialog>()) child->SetLocalScale(size);
}

}  // namespace sky
