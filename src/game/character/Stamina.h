#pragma once
// What a character spends its stamina from and gets it back into: the match's stamina bar
// (EnergyBar) implements it and is handed to each character when the match is assembled, so the
// character needs nothing else of the match.
//
// The costs are settings read each time they are used.

namespace sky {

class Stamina {
public:
    virtual void PlusEnergy(float value) = 0;
    virtual void MinusEnergy(float value) = 0;
    /// The displayed fraction 0..1.
    virtual float GetEnergyPercent() const = 0;

    virtual int GetStaminaCostLightKick() const = 0;
    virtual int GetStaminaCostKick() const = 0;
    virtual int GetStaminaCostJumpKick() const = 0;
    virtual int GetStaminaCostBicycleKick() const = 0;
    virtual int GetStaminaCostBlockKick() const = 0;
    virtual float GetStaminaCostPerFrameMove() const = 0;
    virtual float GetStaminaMoveBackCoefficient() const = 0;
    virtual float GetStaminaRestorePerFrameIdle() const = 0;
    virtual float GetStaminaCostBotCoefficient() const = 0;

protected:
    ~Stamina() = default;
};

}  // namespace sky
