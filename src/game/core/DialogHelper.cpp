/*
 * Builds the game's modal dialogs from two templates and fills them in for each call. A Show call
 * checks that there is a button text, instantiates the template under the dialog canvas, then
 * looks the parts up by child name, sets texts, places the parts, binds the actions and shows the
 * result. Optional parts start inactive in the templates and are switched on when the caller
 * supplies content, and the layout steps read that active state, so activation has to come before
 * layout. The purchase, error and delayed variants all end up in ShowDialog, while the rewards
 * dialog has its own template and fixed layout.
 */
#include "game/core/DialogHelper.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <vector>

#include "game/core/LocalizationManager.h"
#include "game/core/SortingLayers.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

std::string Localize(std::string_view key) {
    return LocalizationManager::GetLocalizeString(key);
}

using eng::Color;
using eng::Vec2;

constexpr float PANEL_WIDTH = 980.0f;
constexpr float PANEL_HEIGHT = 560.0f;
constexpr float IMAGE_SIZE = 220.0f;
// The 220 of the picture plus 30 of space between it and the message.
constexpr float IMAGE_EXTRA_HEIGHT = 250.0f;
constexpr float REWARDS_PANEL_HEIGHT = 660.0f;
// Three buttons with two gaps take 3 * 300 + 2 * 36 = 972 of the panel's 980, so a wider button or
// gap needs a wider panel too.
constexpr Vec2 BUTTON_SIZE{300.0f, 110.0f};
constexpr float BUTTON_GAP = 36.0f;
constexpr float BUTTONS_FROM_BOTTOM = 95.0f;
constexpr float TITLE_FROM_TOP = 85.0f;
constexpr float MESSAGE_WRAP = 820.0f;
constexpr int CANVAS_SORTING_ORDER = 100;

constexpr Color PANEL_COLOR = Color::Hex(0xF4F6FB);
constexpr Color TITLE_COLOR = Color::Hex(0x1E2233);
constexpr Color MESSAGE_COLOR = Color::Hex(0x3A4058);
constexpr Color NEGATIVE_COLOR = Color::Hex(0xE5534B);
constexpr Color POSITIVE_COLOR = Color::Hex(0x34C759);
constexpr Color OK_COLOR = Color::Hex(0x3D8BFF);
constexpr Color CLOSE_COLOR = Color::Hex(0xD5DAE6);

constexpr const char* COIN_ICON = "UI/Common/ic_coin";
constexpr const char* CRYSTAL_ICON = "UI/Common/ic_crystall";
constexpr const char* AD_ICON = "UI/Common/ic_ad";

// The parts both templates share. The child names "Title" and "Message" are what SetText and
// MoveChild search for later, so renaming one here without the callers leaves that part empty and
// unplaced, with no error.
eng::SceneObject& MakePanel(eng::Scene& scene, eng::SceneObject& root, float height) {
    eng::SceneObject& panel = scene.CreateObject("Panel", &root);
    panel.AddComponent<eng::UiRect>(Vec2{PANEL_WIDTH, height}).raycastTarget = true;
    panel.AddComponent<eng::Sprite>("UI/Common/Panel", Vec2{}, PANEL_COLOR);
    auto& title =
        scene.CreateObject("Title", &panel).AddComponent<eng::Text>(std::string{}, 56.0f, TITLE_COLOR);
    title.bold = true;
    // Leaves 100 free on each side of a centred title, about what the close button takes up in the
    // corner: its centre is 60 from the edge and it is 84 wide, so it reaches 102 inwards.
    title.wrapWidth = PANEL_WIDTH - 200.0f;
    auto& message =
        scene.CreateObject("Message", &panel).AddComponent<eng::Text>(std::string{}, 38.0f, MESSAGE_COLOR);
    message.wrapWidth = MESSAGE_WRAP;
    return panel;
}

// Buttons start inactive and are switched on once they get a text. SpreadRow counts active
// children only, so an unused button leaves no hole in the row.
eng::Button& MakeDialogButton(eng::Scene& scene, eng::SceneObject& parent, const char* name, Color color) {
    eng::Button& b = eng::Button::Create(scene, &parent, name, BUTTON_SIZE, {}, color);
    b.Label(42.0f);
    b.gameObject().SetActive(false);
    return b;
}

// Template builder for ShowDialog. It creates every optional part up front but hidden, with empty
// texts and no actions.
eng::SceneObject& BuildDialog(eng::Scene& scene, eng::SceneObject* parent) {
    eng::SceneObject& root = scene.CreateObject("DialogPrefab2", parent);
    root.AddComponent<eng::Dialog>();
    eng::SceneObject& panel = MakePanel(scene, root, PANEL_HEIGHT);

    eng::SceneObject& image = scene.CreateObject("Image", &panel);
    image.AddComponent<eng::Sprite>(std::string{}, Vec2{IMAGE_SIZE, IMAGE_SIZE});
    image.SetActive(false);

    eng::Button& close = eng::Button::Create(scene, &panel, "CloseButton", {84.0f, 84.0f}, {}, CLOSE_COLOR,
                                             "UI/Common/Circle");
    close.Icon("UI/Gameplay/ic_close", {40.0f, 40.0f}).tint = TITLE_COLOR;
    // Gives {430, 220} for the plain panel height. LayoutPanel places the button again, because a
    // picture makes the panel taller and moves its top edge.
    close.gameObject().SetLocalPosition({PANEL_WIDTH / 2 - 60.0f, PANEL_HEIGHT / 2 - 60.0f});
    close.gameObject().SetActive(false);

    // SpreadRow goes through the children in their order, so the order of creation here is the
    // order from left to right: negative, positive, OK.
    eng::SceneObject& buttons = scene.CreateObject("Buttons", &panel);
    MakeDialogButton(scene, buttons, "NegativeButton", NEGATIVE_COLOR);
    eng::Button& positive = MakeDialogButton(scene, buttons, "PositiveButton", POSITIVE_COLOR);
    positive.Icon({}, {64.0f, 64.0f}).gameObject().SetActive(false);
    MakeDialogButton(scene, buttons, "OkButton", OK_COLOR);
    return root;
}

// Template builder for ShowRewardsDialog. Unlike the other template it has no "Buttons" row: the
// OK button hangs directly on the panel, and ShowRewardsDialog looks for it there.
eng::SceneObject& BuildRewardsDialog(eng::Scene& scene, eng::SceneObject* parent) {
    eng::SceneObject& root = scene.CreateObject("DialogRewardsPrefab", parent);
    root.AddComponent<eng::Dialog>().hideOnOutsideClick = false;
    eng::SceneObject& panel = MakePanel(scene, root, REWARDS_PANEL_HEIGHT);

    eng::SceneObject& rewards = scene.CreateObject("Rewards", &panel);
    // The names must match the pairs in ShowRewardsDialog, which finds each item by them to fill
    // in its amount.
    for (auto [name, icon] : {std::pair{"Coins", COIN_ICON}, std::pair{"Crystals", CRYSTAL_ICON}}) {
        eng::SceneObject& item = scene.CreateObject(name, &rewards);
        eng::SceneObject& iconObject = scene.CreateObject("Icon", &item);
        iconObject.AddComponent<eng::Sprite>(icon, Vec2{96.0f, 96.0f});
        // The 96 wide icon covers -118 to -22 around the item's centre. The amount beside it is
        // left-aligned from -5, so a longer number grows away from the icon and not into it.
        iconObject.SetLocalPosition({-70.0f, 0.0f});
        eng::SceneObject& amountObject = scene.CreateObject("Amount", &item);
        auto& amount = amountObject.AddComponent<eng::Text>(std::string{}, 54.0f, TITLE_COLOR);
        amount.bold = true;
        amount.align = eng::Text::Align::Left;
        amountObject.SetLocalPosition({-5.0f, 0.0f});
        item.SetActive(false);
    }
    MakeDialogButton(scene, panel, "OkButton", OK_COLOR);
    return root;
}

// The templates can be replaced by others of the same names, so every part is looked up and
// skipped when missing.
void MoveChild(eng::SceneObject& parent, const char* child, Vec2 position) {
    if (eng::SceneObject* o = parent.FindChild(child)) o->SetLocalPosition(position);
}

void SetText(eng::SceneObject& panel, const char* child, const std::string& text) {
    if (eng::SceneObject* o = panel.FindChild(child))
        if (auto* t = o->GetComponent<eng::Text>()) t->text = text;
}

/// Places the title, the optional picture, the message and the button row top to bottom.
void LayoutPanel(eng::SceneObject& panel, bool withImage) {
    // Positions are relative to the panel's centre with y pointing up. Without a picture the
    // height is 560: title at 195, message at 0, buttons at -185. With one it is 810: title at
    // 320, picture at 145, message at -125, buttons at -310. A panel without a UiRect keeps the
    // positions it came with.
    auto* rect = panel.GetComponent<eng::UiRect>();
    if (!rect) return;
    rect->size.y = PANEL_HEIGHT + (withImage ? IMAGE_EXTRA_HEIGHT : 0.0f);
    const float top = rect->size.y / 2;
    const float bottom = -top;
    MoveChild(panel, "Title", {0.0f, top - TITLE_FROM_TOP});
    float messageTop = top - 150.0f;
    if (eng::SceneObject* image = panel.FindChild("Image"); image && withImage) {
        image->SetLocalPosition({0.0f, top - 150.0f - IMAGE_SIZE / 2});
        // The panel grows by the same 250, half upwards and half downwards, so the message keeps a
        // band 260 high: 130 to -130 without a picture, 5 to -255 with one.
        messageTop -= IMAGE_EXTRA_HEIGHT;
    }
    const float buttonsY = bottom + BUTTONS_FROM_BOTTOM;
    // The top edge of the buttons. The message is centred between it and messageTop, but its
    // height is not limited here, so a very long text can run past the band.
    const float messageBottom = buttonsY + BUTTON_SIZE.y / 2;
    MoveChild(panel, "Message", {0.0f, 0.5f * (messageTop + messageBottom)});
    if (eng::SceneObject* buttons = panel.FindChild("Buttons")) buttons->SetLocalPosition({0.0f, buttonsY});
    if (eng::SceneObject* close = panel.FindChild("CloseButton"))
        close->SetLocalPosition({PANEL_WIDTH / 2 - 60.0f, top - 60.0f});
}

/// Spreads the active children of `row` evenly around its centre, `pitch` apart.
void SpreadRow(eng::SceneObject& row, float pitch) {
    // Hidden children are left out, so callers must finish switching children on and off before
    // they spread the row.
    std::vector<eng::SceneObject*> shown;
    for (const auto& ch : row.Children())
        if (ch->ActiveSelf()) shown.push_back(ch.get());
    // Half the row's length to the left of the centre. With a pitch of 336, two children land at
    // -168 and 168, three at -336, 0 and 336, and a single one at 0. The inner condition keeps an
    // empty row from computing 0 - 1 in an unsigned type, which would wrap to a huge number.
    const float first = -0.5f * pitch * static_cast<float>(shown.size() - (shown.empty() ? 0 : 1));
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->SetLocalPosition({first + pitch * static_cast<float>(i), shown[i]->LocalPosition().y});
}

bool AnyButton(const std::string& negative, const std::string& positive, const std::string& ok) {
    if (!negative.empty() || !positive.empty() || !ok.empty()) return true;
    spdlog::error(DialogHelper::NO_BUTTON_ERROR);
    return false;
}

// Registers the templates on each call, so a dialog works without any setup step and after the
// resources were reset. The object is created in the canvas's own scene, which need not be the
// active one. The result can be null, and callers check for it.
eng::SceneObject* Instantiate(const char* path) {
    DialogHelper::RegisterTemplates();
    eng::SceneObject& canvas = DialogHelper::DialogCanvas();
    return eng::Engine::Instance().Res().Instantiate(path, canvas.GetScene(), &canvas);
}

// Null means an unknown currency; the caller then leaves the amount without an icon.
const char* CurrencyIcon(const std::string& currency) {
    if (currency == "coins") return COIN_ICON;
    if (currency == "crystals") return CRYSTAL_ICON;
    if (currency == "ad") return AD_ICON;
    return nullptr;
}

}  // namespace

void DialogHelper::RegisterTemplates() {
    eng::Resources& res = eng::Engine::Instance().Res();
    // A template already registered under the path is kept, which lets a replacement stay in place
    // and makes repeated calls harmless.
    if (!res.HasTemplate(DIALOG_PREFAB_PATH)) res.RegisterTemplate(DIALOG_PREFAB_PATH, BuildDialog);
    if (!res.HasTemplate(REWARDS_DIALOG_PREFAB_PATH))
        res.RegisterTemplate(REWARDS_DIALOG_PREFAB_PATH, BuildRewardsDialog);
}

eng::SceneObject& DialogHelper::DialogCanvas() {
    eng::SceneManager& scenes = eng::Engine::Instance().Scenes();
    if (eng::SceneObject* canvas = scenes.FindWithTag(DIALOG_CANVAS_TAG)) return *canvas;
    eng::SceneObject& canvas = scenes.Active().CreateObject("DialogCanvas");
    // The tag is what the search above looks for, so the next dialog reuses this canvas instead of
    // making another.
    canvas.tag = DIALOG_CANVAS_TAG;
    canvas.sortingLayer = layers::UI;
    // Above the screen's own panels even where the layer list lacks "UI".
    canvas.sortingOrder = CANVAS_SORTING_ORDER;
    canvas.AddComponent<eng::Canvas>();
    return canvas;
}

std::string DialogHelper::FormatAmount(double amount) {
    const double whole = std::nearbyint(amount);
    // Tolerates small rounding errors: 999.9995 counts as 1000 and is grouped, while 12.5 is
    // printed as it is, without grouping.
    if (std::fabs(amount - whole) >= 0.001) return fmt::format("{}", amount);
    const long long n = std::llround(whole);
    // The sign is taken off so that only digits are counted for the grouping, and put back at the
    // end: -1250 becomes "1250", then "1 250", then "-1 250".
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever the number of digits still to come is a multiple of three. The
        // test for i > 0 prevents a leading space in numbers such as 125000, where six digits are
        // still to come at the start.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(' ');
        out.push_back(digits[i]);
    }
    return n < 0 ? "-" + out : out;
}

eng::Dialog* DialogHelper::ShowDialog(const std::string& title, const std::string& message,
                                      const std::string& dialogImage, const std::string& negativeButtonText,
                                      Action negativeButtonAction, const std::string& positiveButtonText,
                                      const std::string& positiveBtnIcon, Action positiveButtonAction,
                                      const std::string& okButtonText, Action okButtonAction,
                                      bool showCloseButton, Action closeButtonAction,
                                      Action outsideDialogClickAction) {
    // Checked before anything is created, so a call without buttons leaves no object behind. Null
    // also comes back when the template yields no object, no Dialog component or no panel, so
    // callers must test the result.
    if (!AnyButton(negativeButtonText, positiveButtonText, okButtonText)) return nullptr;
    eng::SceneObject* root = Instantiate(DIALOG_PREFAB_PATH);
    eng::Dialog* dialog = root ? root->GetComponent<eng::Dialog>() : nullptr;
    eng::SceneObject* panel = dialog ? dialog->Panel() : nullptr;
    if (!panel) return nullptr;

    SetText(*panel, "Title", title);
    SetText(*panel, "Message", message);
    eng::SceneObject* image = panel->FindChild("Image");
    // The picture has to be activated before LayoutPanel runs, since its active state decides
    // whether the panel gets the extra height. If the template has no usable picture object, the
    // panel stays at its plain height even when a path was given.
    if (eng::Sprite* sprite = image ? image->GetComponent<eng::Sprite>() : nullptr;
        sprite && !dialogImage.empty()) {
        sprite->picture = dialogImage;
        image->SetActive(true);
    }
    LayoutPanel(*panel, image && image->ActiveSelf());

    eng::SceneObject* buttons = panel->FindChild("Buttons");
    // Finds, labels, binds and shows one button. With an empty text or a missing button it does
    // nothing, so an action passed without its text is dropped and can never run.
    auto setUp = [&](const char* name, const std::string& text, Action action) {
        eng::SceneObject* o = buttons ? buttons->FindChild(name) : nullptr;
        auto* button = o ? o->GetComponent<eng::Button>() : nullptr;
        if (!button || text.empty()) return;
        button->SetText(text);
        dialog->BindButton(*button, std::move(action));
        o->SetActive(true);
    };
    setUp("NegativeButton", negativeButtonText, std::move(negativeButtonAction));
    setUp("PositiveButton", positiveButtonText, std::move(positiveButtonAction));
    setUp("OkButton", okButtonText, std::move(okButtonAction));
    // Runs after all three setUp calls because only then is it known which buttons are active.
    if (buttons) SpreadRow(*buttons, BUTTON_SIZE.x + BUTTON_GAP);

    eng::SceneObject* positive = buttons ? buttons->FindChild("PositiveButton") : nullptr;
    if (auto* button = positive ? positive->GetComponent<eng::Button>() : nullptr;
        button && !positiveBtnIcon.empty()) {
        eng::Sprite& icon = button->Icon(positiveBtnIcon, {64.0f, 64.0f});
        // Puts the icon's centre 90 left of the button's centre, so at 64 wide it covers -122 to
        // -58. The label moves 30 to the right to make room for it.
        icon.gameObject().SetLocalPosition({-BUTTON_SIZE.x / 2 + 60.0f, 0.0f});
        icon.gameObject().SetActive(true);
        button->Label().gameObject().SetLocalPosition({30.0f, 0.0f});
    }

    eng::SceneObject* close = panel->FindChild("CloseButton");
    if (auto* closeButton = close ? close->GetComponent<eng::Button>() : nullptr;
        closeButton && showCloseButton) {
        dialog->BindButton(*closeButton, std::move(closeButtonAction));
        close->SetActive(true);
    }
    dialog->outsideClickAction = std::move(outsideDialogClickAction);
    dialog->Show();
    return dialog;
}

eng::RoutineHandle DialogHelper::ShowDialogDelay(
    float delaySeconds, const std::string& title, const std::string& message, const std::string& dialogImage,
    const std::string& negativeButtonText, Action negativeButtonAction, const std::string& positiveButtonText,
    const std::string& positiveBtnIcon, Action positiveButtonAction, const std::string& okButtonText,
    Action okButtonAction, bool showCloseButton, Action closeButtonAction, Action outsideDialogClickAction) {
    // Checked here as well as in ShowDialog, so the mistake is reported at the call that made it
    // and not after the delay.
    if (!AnyButton(negativeButtonText, positiveButtonText, okButtonText)) return {};
    eng::SceneObject& canvas = DialogCanvas();
    const eng::Component* owner = canvas.GetComponent<eng::Canvas>();
    // An object carrying the tag may come without a Canvas component; its first component then
    // owns the wait. If it has no components at all, the owner stays null.
    if (!owner && !canvas.Components().empty()) owner = canvas.Components().front().get();
    // The closure outlives this call, so it must hold its own copies. Capturing by value copies
    // the strings themselves even though the parameters are references, and the actions are moved
    // in. Capturing by reference would leave dangling strings by the time the delay ends.
    return eng::Sched().AfterReal(
        owner, delaySeconds,
        [=, neg = std::move(negativeButtonAction), pos = std::move(positiveButtonAction),
         ok = std::move(okButtonAction), close = std::move(closeButtonAction),
         outside = std::move(outsideDialogClickAction)] {
            // The captured actions are const inside the closure, so ShowDialog receives copies of
            // them. Its returned pointer is discarded: a caller that needs the dialog object has
            // to use ShowDialog directly.
            ShowDialog(title, message, dialogImage, negativeButtonText, neg, positiveButtonText,
                       positiveBtnIcon, pos, okButtonText, ok, showCloseButton, close, outside);
        });
}

eng::Dialog* DialogHelper::ShowBuyCurrencyApproveDialog(
    const std::string& title, const std::string& currency, double amount,
    const std::string& negativeButtonText, Action negativeButtonAction, const std::string& positiveButtonText,
    const std::string& positiveBtnIcon, Action positiveButtonAction, const std::string& okButtonText,
    Action okButtonAction, bool showCloseButton, Action closeButtonAction, Action outsideDialogClickAction) {
    const std::string amountText = FormatAmount(amount);
    // The amount goes in as an ordinary message, so the dialog is already complete and showing
    // when this returns. What follows only restyles the message and adds the icon, and each early
    // return below leaves a working dialog.
    eng::Dialog* dialog = ShowDialog(
        title, amountText, {}, negativeButtonText, std::move(negativeButtonAction), positiveButtonText,
        positiveBtnIcon, std::move(positiveButtonAction), okButtonText, std::move(okButtonAction),
        showCloseButton, std::move(closeButtonAction), std::move(outsideDialogClickAction));
    if (!dialog) return nullptr;
    const char* icon = CurrencyIcon(currency);
    if (!icon) {
        spdlog::warn("DialogHelper -> ShowBuyCurrencyApproveDialog: no icon for currency '{}'", currency);
        return dialog;
    }
    eng::SceneObject* message = dialog->Panel()->FindChild("Message");
    auto* text = message ? message->GetComponent<eng::Text>() : nullptr;
    if (!text) return dialog;
    text->fontSize = 60.0f;
    text->bold = true;
    // Icon and amount side by side, centred together. No font metrics here, so the width is the
    // usual estimate of about half an em per glyph.
    const float textWidth = 0.55f * text->fontSize * static_cast<float>(amountText.size());
    const float iconSize = 84.0f;
    // For "1 250", five glyphs at size 60, the text width is estimated as 165, so the total is 84
    // + 16 + 165 = 265. The message moves right by 50 and the text covers -32.5 to 132.5 around
    // the old centre; the icon covers -132.5 to -48.5, which leaves the gap of 16.
    const float gap = 16.0f;
    const float total = iconSize + gap + textWidth;
    const Vec2 at = message->LocalPosition();
    message->SetLocalPosition({at.x + (iconSize + gap) / 2, at.y});
    // The icon is a child of the message, which has just been moved right, so its position below
    // takes that same shift off again. In the example this gives -132.5 + 42 - 50 = -140.5.
    eng::SceneObject& iconObject = dialog->scene().CreateObject("CurrencyIcon", message);
    iconObject.AddComponent<eng::Sprite>(icon, Vec2{iconSize, iconSize});
    iconObject.SetLocalPosition({-total / 2 + iconSize / 2 - (iconSize + gap) / 2, 0.0f});
    return dialog;
}

eng::Dialog* DialogHelper::ShowSmthWentWrongDialog(const std::string& message, Action okButtonAction) {
    // The six empty arguments are the picture, the negative text and action, and the positive
    // text, icon and action, so OK is the only button. They are matched by position, so a change
    // to ShowDialog's parameter order must be repeated here and in ShowNoConnectionDialog.
    return ShowDialog(Localize("string_oops_title"),
                      message.empty() ? Localize("string_dialog_smth_went_wrong_message") : message, {}, {},
                      {}, {}, {}, {}, Localize("string_ok_button"), std::move(okButtonAction));
}

eng::Dialog* DialogHelper::ShowNoConnectionDialog(Action okButtonAction) {
    return ShowDialog(Localize("string_oops_title"), Localize("string_no_connection_message"), {}, {}, {}, {},
                      {}, {}, Localize("string_ok_button"), std::move(okButtonAction));
}

std::string DialogHelper::GetMessageRewardedFailed(const std::string& errorCode) {
    return Localize(errorCode == NO_CONNECTION_ERROR_CODE ? "string_no_connection_message"
                                                          : "string_dialog_ad_reward_not_available_message");
}

eng::Dialog* DialogHelper::ShowRewardsDialog(const std::string& title, const std::string& message,
                                             long long coins, long long crystals,
                                             const std::string& okButtonText, Action okButtonAction) {
    if (!AnyButton({}, {}, okButtonText)) return nullptr;
    eng::SceneObject* root = Instantiate(REWARDS_DIALOG_PREFAB_PATH);
    eng::Dialog* dialog = root ? root->GetComponent<eng::Dialog>() : nullptr;
    eng::SceneObject* panel = dialog ? dialog->Panel() : nullptr;
    if (!panel) return nullptr;

    // This panel's height is fixed, so the positions are set here without LayoutPanel: title at
    // 245, message at 130, rewards at -30 and the button at -235.
    const float top = REWARDS_PANEL_HEIGHT / 2;
    SetText(*panel, "Title", title);
    SetText(*panel, "Message", message);
    MoveChild(*panel, "Title", {0.0f, top - TITLE_FROM_TOP});
    MoveChild(*panel, "Message", {0.0f, top - 200.0f});

    if (eng::SceneObject* rewards = panel->FindChild("Rewards")) {
        rewards->SetLocalPosition({0.0f, -30.0f});
        for (auto [name, amount] : {std::pair{"Coins", coins}, std::pair{"Crystals", crystals}}) {
            eng::SceneObject* item = rewards->FindChild(name);
            if (!item) continue;
            if (eng::SceneObject* amountObject = item->FindChild("Amount"))
                if (auto* text = amountObject->GetComponent<eng::Text>())
                    text->text = FormatAmount(static_cast<double>(amount));
            // An amount of zero or less still gets its text but stays hidden, and the row closes
            // up around what is left.
            item->SetActive(amount > 0);
        }
        // Both rewards sit at -170 and 170, a single one in the middle. With neither, the dialog
        // shows just its texts and the button.
        SpreadRow(*rewards, 340.0f);
    }

    if (eng::SceneObject* okObject = panel->FindChild("OkButton")) {
        if (auto* ok = okObject->GetComponent<eng::Button>()) {
            ok->SetText(okButtonText);
            okObject->SetLocalPosition({0.0f, -top + BUTTONS_FROM_BOTTOM});
            okObject->SetActive(true);
            // Outside taps are switched off in this template and it has no close button, so this
            // binding is the player's way out of the dialog.
            dialog->BindButton(*ok, std::move(okButtonAction));
        }
    }
    dialog->Show();
    return dialog;
}

}  // namespace sky
