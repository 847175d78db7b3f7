#pragma once
// The coach's speech bubble: a picture of the coach, the stage counter ("Step 2/5") and the
// coach's words, typed letter by letter. Words marked bold ("<b>...</b>") stay bold while typed.

#include <string>
#include <vector>

#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class Sprite;
class Text;
}  // namespace eng

namespace sky {

class CoachDialog : public eng::Component {
public:
    static constexpr const char* IC_COACH_1 = "UI/Tutorial/ic_coach_1";
    static constexpr const char* IC_COACH_2 = "UI/Tutorial/ic_coach_2";
    static constexpr float LETTER_DELAY = 0.03f;

    explicit CoachDialog(eng::SceneObject& owner);
    ~CoachDialog() override;

    eng::Text* title = nullptr;
    eng::Text* message = nullptr;
    eng::Sprite* image = nullptr;

    /// Empty for -1, else "Step 2/5".
    void UpdateStageNumber(int number, int total);
    void ShowMessage(const std::string& text);
    void UpdateImage(const std::string& path);
    /// Whether the last message is still being typed.
    bool IsPrinting() const;

    /// What ShowMessage types, one entry per wait: each letter (bold ones wrapped in <b>...</b>),
    /// the last letter of a word followed by a space.
    static std::vector<std::string> PrintSteps(const std::string& text);

private:
    void PrintNext();

    std::vector<std::string> steps_;
    std::size_t next_ = 0;
    eng::RoutineHandle print_;
};

}  // namespace sky
