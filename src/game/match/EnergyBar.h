#pragma once
// In-match stamina: the pool (EnergySystem) and its bar above each side of the court.
// Kicks and running drain it, standing still refills it; it lives for the whole match.

#include <functional>

#include "game/character/Stamina.h"
#include "platform/scene/Component.h"

namespace eng {
class Sprite;
class Animator;
}  // namespace eng

namespace sky {

class EnergySystem {
public:
    explicit EnergySystem(float energyInit) : energyAmount(energyInit), energyAmountMax(energyInit) {}

    float energyAmount;
    float energyAmountMax;

    /// amount = max(amount - value, 0), then OnEnergyMinused(fraction).
    void Minus(float value);
    /// amount = min(amount + value, capacity), then OnEnergyPlused(fraction).
    void Plus(float value);
    float GetEnergyNormalized() const { return energyAmountMax > 0 ? energyAmount / energyAmountMax : 0.0f; }
    void SetActionEnergyPlused(std::function<void(float)> action) { OnEnergyPlused = std::move(action); }
    void SetActionEnergyMinused(std::function<void(float)> action) { OnEnergyMinused = std::move(action); }

    std::function<void(float)> OnEnergyPlused;
    std::function<void(float)> OnEnergyMinused;
};

class EnergyBar : public eng::Component, public Stamina {
public:
    static constexpr float ENERGY_INIT = 1000.0f;
    static constexpr float WARNING_FRACTION = 0.4f;

    /// `fill` is the bar's fill picture (may be null in tests).
    EnergyBar(eng::SceneObject& owner, eng::Sprite* fill = nullptr);

    /// fill = the fraction; the warning ("isShow") while the fraction is <= 0.4.
    void SetEnergy(float energyNormalized);
    void PlusEnergy(float value) override { energySystem_.Plus(value); }
    void MinusEnergy(float value) override { energySystem_.Minus(value); }
    /// The displayed fill (equal to the pool's fraction after every change).
    float GetEnergyPercent() const override { return fillAmount_; }
    bool IsWarningShown() const { return isShow_; }
    EnergySystem& Pool() { return energySystem_; }

    // Settings read each time they are used.
    int GetStaminaCostLightKick() const override;
    int GetStaminaCostKick() const override;
    int GetStaminaCostJumpKick() const override;
    int GetStaminaCostBicycleKick() const override;
    int GetStaminaCostBlockKick() const override;
    float GetStaminaCostPerFrameMove() const override;
    float GetStaminaMoveBackCoefficient() const override;
    float GetStaminaRestorePerFrameIdle() const override;
    float GetStaminaCostBotCoefficient() const override;

private:
    EnergySystem energySystem_{ENERGY_INIT};
    eng::Sprite* fill_;
    eng::Animator* animator_ = nullptr;
    float fillAmount_ = 1.0f;
    bool isShow_ = false;
};

}  // namespace sky
