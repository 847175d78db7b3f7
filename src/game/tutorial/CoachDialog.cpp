/*
 * Types the coach's words into the bubble one step at a time, and sets the stage counter and the
 * picture. ShowMessage has PrintSteps cut the text into steps_, then PrintNext appends the entry
 * at next_ and books itself again until the list is used up. IsPrinting compares the same index
 * with the same list, so steps_ and next_ must change together.
 */
#include "game/tutorial/CoachDialog.h"

#include "game/core/LocalizationManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement is not itself searched. `from`
    // must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/// The UTF-8 characters of `text`, each as its bytes: a letter is never cut in half.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: 0xD0 >> 5 is 6, hence two bytes. A stray
        // continuation byte counts as one, so the loop moves on whatever the input.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 1;
        // A character cut off by the end of the text keeps just the bytes that are there.
        if (i + length > text.size()) length = text.size() - i;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace

CoachDialog::CoachDialog(eng::SceneObject& owner) : eng::Component(owner) {}

CoachDialog::~CoachDialog() {
    // A booked PrintNext holds `this` and must not run after the dialog is gone.
    if (eng::Engine::Exists()) eng::Sched().StopAll(this);
}

void CoachDialog::UpdateStageNumber(int number, int total) {
    if (!title) return;
    title->text = number == -1 ? std::string()
                               : LocalizationManager::GetLocalizeString("string_tutorial_step") + " " +
                                     std::to_string(number) + "/" + std::to_string(total);
}

void CoachDialog::UpdateImage(const std::string& path) {
    if (image) image->picture = path;
}

std::vector<std::string> CoachDialog::PrintSteps(const std::string& text) {
    // Bold runs become one bold tag per letter, so a half-typed word is always valid rich text.
    const std::string marked = ReplaceAll(ReplaceAll(text, "</b>", ">"), "<b>", "<");
    // One-character marks stand in for the tags here, so "<" and ">" switch bold and are not typed
    // themselves.
    std::string tagged;
    bool bold = false;
    for (const std::string& c : Characters(marked)) {
        if (c == "<") {
            bold = true;
        } else if (c == ">") {
            bold = false;
        } else {
            tagged += bold ? "<b>" + c + "</b>" : c;
        }
    }
    std::vector<std::string> steps;
    std::size_t start = 0;
    // Empty words yield no steps, so several spaces in a row shrink to one and an empty text types
    // nothing.
    while (start <= tagged.size()) {
        std::size_t end = tagged.find(' ', start);
        if (end == std::string::npos) end = tagged.size();
        const std::string word = tagged.substr(start, end - start);
        start = end + 1;
        // Bold is decided per word: a single bold letter makes the whole word bold.
        const bool isBold = word.find("<b>") != std::string::npos;
        const std::string letters = ReplaceAll(ReplaceAll(word, "<b>", ""), "</b>", "");
        const std::vector<std::string> chars = Characters(letters);
        for (std::size_t i = 0; i < chars.size(); ++i) {
            std::string step = isBold ? "<b>" + chars[i] + "</b>" : chars[i];
            if (i + 1 == chars.size()) step += ' ';
            steps.push_back(std::move(step));
        }
    }
    return steps;
}

void CoachDialog::ShowMessage(const std::string& text) {
    gameObject().SetActive(true);
    if (message) message->text.clear();
    // The old message's next step must be cancelled before steps_ is replaced, or it would type
    // into the new message at double pace.
    eng::Sched().Stop(print_);
    steps_ = PrintSteps(text);
    next_ = 0;
    PrintNext();
}

void CoachDialog::PrintNext() {
    if (next_ >= steps_.size()) return;
    if (message) message->text += steps_[next_];
    ++next_;
    // Nothing is booked after the last step, so IsPrinting turns false as soon as the last letter
    // shows.
    if (next_ < steps_.size()) print_ = eng::Sched().After(this, LETTER_DELAY, [this] { PrintNext(); });
}

bool CoachDialog::IsPrinting() const {
    return next_ < steps_.size();
}

}  // namespace sky
