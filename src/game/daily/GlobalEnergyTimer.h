#pragma once
// The countdown to a character's next unit of energy, as "mm:ss". It counts down by frame time
// and, a second after it has shown 00:00, runs its action once (the dialog reads the energy
// again, which gives the unit). Hidden while there is nothing to count.

#include <functional>
#include <string>

#include "platform/scene/Component.h"

namespace eng {
class Text;
}

namespace sky {

class GlobalEnergyTimer : public eng::Component {
public:
    /// `label` shows the time; the timer's own object is what is shown and hidden.
    GlobalEnergyTimer(eng::SceneObject& owner, eng::Text* label);

    /// Starts counting from `timeToRegen` seconds; shown only when that is above 0.
    void SetTimeToRegenInSec(float timeToRegen, std::function<void()> onGlobalEnergyRegenerated);
    double TimeToRegen() const { return timeToRegen_; }
    /// "mm:ss" of t (never below 0).
    static std::string Format(double seconds);

    void Update() override;

private:
    eng::Text* label_;
    double timeToRegen_ = 0.0;
    std::function<void()> onRegenerated_;
};

}  // namespace sky
