/*
 * Keeps a stamina pool within its bounds and mirrors its fraction onto the bar. A change enters
 * through Minus or Plus, which clamp the amount and then call the stored action; the bar's
 * constructor points both actions at SetEnergy, so picture, stored fill and warning follow within
 * the same call. The cost getters hold no copies and ask the remote settings each time.
 */
#include "game/match/EnergyBar.h"

#include <algorithm>

#include "game/settings/RemoteConfigManger.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneObject.h"

namespace sky {

void EnergySystem::Minus(float value) {
    // Stops at 0: with 30 left, a cost of 50 leaves 0, and the action still runs with fraction 0.
    energyAmount = std::max(energyAmount - value, 0.0f);
    if (OnEnergyMinused) OnEnergyMinused(GetEnergyNormalized());
}

void EnergySystem::Plus(float value) {
    energyAmount = std::min(energyAmount + value, energyAmountMax);
    if (OnEnergyPlused) OnEnergyPlused(GetEnergyNormalized());
}

EnergyBar::EnergyBar(eng::SceneObject& owner, eng::Sprite* fill) : eng::Component(owner), fill_(fill) {
    animator_ = owner.GetComponent<eng::Animator>();
    energySystem_.SetActionEnergyPlused([this](float f) { SetEnergy(f); });
    energySystem_.SetActionEnergyMinused([this](float f) { SetEnergy(f); });
    // Neither action has run yet, so the full pool's 1.0 is pushed once by hand to bring picture
    // and warning in line.
    SetEnergy(energySystem_.GetEnergyNormalized());
}

void EnergyBar::SetEnergy(float energyNormalized) {
    fillAmount_ = energyNormalized;
    if (fill_) fill_->fillAmount = energyNormalized;
    // The limit is inclusive: 400 of 1000 warns, 401 does not.
    isShow_ = energyNormalized <= WARNING_FRACTION;
    if (animator_ && animator_->HasParameter("isShow")) animator_->SetBool("isShow", isShow_);
}

int EnergyBar::GetStaminaCostLightKick() const {
    return RemoteConfigManger::Instance().GetStaminaCostLightKick();
}
int EnergyBar::GetStaminaCostKick() const {
    return RemoteConfigManger::Instance().GetStaminaCostKick();
}
int EnergyBar::GetStaminaCostJumpKick() const {
    return RemoteConfigManger::Instance().GetStaminaCostJumpKick();
}
int EnergyBar::GetStaminaCostBicycleKick() const {
    return RemoteConfigManger::Instance().GetStaminaCostBicycleKick();
}
int EnergyBar::GetStaminaCostBlockKick() const {
    return RemoteConfigManger::Instance().GetStaminaCostBlockKick();
}
float EnergyBar::GetStaminaCostPerFrameMove() const {
    return RemoteConfigManger::Instance().GetStaminaCostPerFrameMove();
}
float EnergyBar::GetStaminaMoveBackCoefficient() const {
    return RemoteConfigManger::Instance().GetStaminaMoveBackCoefficient();
}
float EnergyBar::GetStaminaRestorePerFrameIdle() const {
    return RemoteConfigManger::Instance().GetStaminaRestorePerFrameIdle();
}
float EnergyBar::GetStaminaCostBotCoefficient() const {
    return RemoteConfigManger::Instance().GetStaminaCostBotCoefficient();
}

}  // namespace sky
