/*
 * Builds one card of the item row and fills it from a Content worked out elsewhere. Create makes
 * the whole object tree once, with each possible part in it, and stores pointers to the parts;
 * Bind then switches on those that suit the item and its state. SetSelected and SetWorn change a
 * single mark later without a new Bind. The copy in content_ is what the getters answer from, so
 * each change of the picture is written there too.
 */
#include "game/team/SkinItemCell.h"

#include "game/daily/DailyUi.h"
#include "game/profile/CurrencyManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "game/progression/SkillParamIcon.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace sky {

namespace {

using dailyui::Child;
using dailyui::Label;
using dailyui::Picture;
using eng::Color;
using eng::Vec2;

constexpr Color RED_COLOR = Color::Hex(0xFF4D4D);
constexpr Color WHITE_COLOR = Color::White();
constexpr float FIGURE_SCALE = 0.78f;

// Bind asks for a picture only when there is a frame, so the empty result for NONE is not put on
// the sprite.
const char* FramePicture(SkinItemCell::TeamFrame frame) {
    switch (frame) {
        case SkinItemCell::TeamFrame::START:
            return "UI/Player/start_team_frame";
        case SkinItemCell::TeamFrame::MIDDLE:
            return "UI/Player/middle_team_frame";
        case SkinItemCell::TeamFrame::END:
            return "UI/Player/end_team_frame";
        case SkinItemCell::TeamFrame::NONE:
            break;
    }
    return "";
}

}  // namespace

SkinItemCell::SkinItemCell(eng::SceneObject& owner) : eng::Component(owner) {}

// The cell is a component of the root and its parts are children of that root, so the stored
// pointers hold as long as the cell does. Nothing here depends on an item; Bind must follow before
// the card shows anything meaningful.
SkinItemCell& SkinItemCell::Create(eng::Scene& scene, eng::SceneObject& parent) {
    eng::SceneObject& root = Child(scene, &parent, "Cell");
    root.AddComponent<eng::UiRect>(Vec2{SKIN_ITEM_WIDTH, SKIN_ITEM_HEIGHT});
    auto& cell = root.AddComponent<SkinItemCell>();
    // The card is 290 by 340 inside a cell of 310 by 360. The team frame takes the full cell, so
    // frames of neighbouring cells touch when the row puts no gap between them.
    const Vec2 size{SKIN_ITEM_WIDTH - 20.0f, SKIN_ITEM_HEIGHT - 20.0f};
    eng::Button& button = dailyui::MakeButton(scene, &root, "BtnCell", {}, size, {}, Color::White(), 30.0f,
                                              "UI/Player/skin_item_bg");
    cell.button = &button;
    cell.background = button.gameObject().GetComponent<eng::Sprite>();
    // The handler looks up cell.onClick at the moment of the tap, so the list can set it after
    // Create, and a cell without one ignores the tap.
    button.onClick = [&cell] {
        if (cell.onClick) cell.onClick(cell);
    };
    // The team frame sits behind the picture, a little larger than the card.
    cell.teamFrame = &Picture(scene, &root, "TeamFrame", {}, "UI/Player/start_team_frame",
                              {SKIN_ITEM_WIDTH, SKIN_ITEM_HEIGHT});
    cell.teamLabel = &Label(scene, &root, "TeamLabel", {0.0f, 150.0f}, 26.0f,
                            dailyui::Localize("string_team_label"), dailyui::GOLD)
                          .gameObject();

    // Both the figure and the ball are made for every cell, and Bind shows one of them.
    eng::SceneObject& figure = Child(scene, &root, "Figure", {0.0f, -10.0f});
    figure.SetLocalScale({FIGURE_SCALE, FIGURE_SCALE});
    auto& sprite = figure.AddComponent<eng::Sprite>("Character/Figure", Vec2{300.0f, 360.0f});
    sprite.pivot = {0.5f, 0.5f};
    figure.AddComponent<eng::Palette>();
    cell.figure = &figure;
    eng::SceneObject& ball = Child(scene, &root, "Ball", {0.0f, 10.0f});
    ball.AddComponent<eng::Sprite>("Ball/Ball", Vec2{170.0f, 170.0f});
    ball.AddComponent<eng::Palette>();
    cell.ball = &ball;

    cell.skillIcons = &Child(scene, &root, "SkillIcons", {0.0f, 120.0f});
    eng::SceneObject& price = Child(scene, &root, "Price", {0.0f, -135.0f});
    cell.priceRow = &price;
    cell.priceIcon = &Picture(scene, &price, "Icon", {-50.0f, 0.0f}, "UI/Common/ic_coin", {44.0f, 44.0f});
    cell.priceText = &Label(scene, &price, "Amount", {-20.0f, 0.0f}, 36.0f);
    cell.priceText->align = eng::Text::Align::Left;
    eng::SceneObject& lock = Child(scene, &root, "Lock");
    cell.lock = &lock;
    Picture(scene, &lock, "Shade", {}, "UI/Common/Panel", size, Color::Hex(0x080C18, 0.55f));
    Picture(scene, &lock, "Icon", {0.0f, 0.0f}, "UI/Player/ic_lock", {90.0f, 90.0f});
    cell.lockLevel = &Label(scene, &lock, "Level", {0.0f, -120.0f}, 40.0f, {}, Color::White());
    eng::SceneObject& worn = Child(scene, &root, "WornMark", {110.0f, 140.0f});
    Picture(scene, &worn, "Back", {}, "UI/Common/Circle", {56.0f, 56.0f}, dailyui::GREEN);
    Label(scene, &worn, "Check", {}, 36.0f, "✓");
    cell.wornMark = &worn;
    return cell;
}

// A cell can be bound again, as when its item becomes owned, so each optional part is set both on
// and off here rather than only on. onClick is left alone and survives a second Bind. itemType_
// and content_ must be stored first, because ShowSkillIcons reads them instead of taking
// arguments.
void SkinItemCell::Bind(SkinType type, const Content& content) {
    itemType_ = type;
    content_ = content;
    gameObject().name = "SkinItem_" + content.params.id;
    button->gameObject().name = "Cell_" + content.params.id;

    const bool isBall = type == SkinType::BALL;
    figure->SetActive(!isBall);
    ball->SetActive(isBall);
    if (isBall) {
        // The ball is passed to SetBall directly, so no character object is needed for the manager
        // here.
        CharacterSkinManager(nullptr).SetBall(ball, content.params.id);
    } else {
        CharacterSkinManager(figure).SetupSkins(content.look);
    }

    // Text, colour and currency icon are refreshed only while the price shows. In the other states
    // they may hold old values, which is harmless because the whole row is hidden.
    priceRow->SetActive(content.state == State::FOR_SALE);
    if (content.state == State::FOR_SALE) {
        priceText->text = CurrencyManager::GetFormattedCurrency(content.price, false);
        priceText->color = content.priceShort ? RED_COLOR : WHITE_COLOR;
        priceIcon->picture = CurrencyManager::GetIconPathByCurrency(content.params.currency);
    }
    lock->SetActive(content.state == State::LOCKED);
    lockLevel->text = std::to_string(content.params.level);

    const bool framed = content.frame != TeamFrame::NONE;
    teamFrame->gameObject().SetActive(framed);
    if (framed) teamFrame->picture = FramePicture(content.frame);
    // Only the first owned character carries the team caption; the frames after it continue the
    // same group.
    teamLabel->SetActive(content.frame == TeamFrame::START);

    ShowSkillIcons();
    SetWorn(content.worn);
    SetSelected(content.selected);
}

// Touches the stored flag and the background only, so the list can call it on every cell at each
// tap without rebuilding figures or icons.
void SkinItemCell::SetSelected(bool selected) {
    content_.selected = selected;
    if (background) {
        background->picture = selected ? "UI/Player/skin_item_selected_bg" : "UI/Player/skin_item_bg";
    }
}

void SkinItemCell::SetWorn(bool worn) {
    content_.worn = worn;
    if (wornMark) wornMark->SetActive(worn);
}

// Replaces the icons of an earlier Bind with one per non-zero bonus, centred on the row.
void SkinItemCell::ShowSkillIcons() {
    eng::Scene& scene = gameObject().GetScene();
    // The pointers are gathered first, so that destroying icons cannot disturb the child list
    // while it is being walked. Each is also hidden before Destroy, so an old icon does not show
    // among the new ones.
    std::vector<eng::SceneObject*> old;
    for (const auto& icon : skillIcons->Children()) old.push_back(icon.get());
    for (eng::SceneObject* icon : old) {
        icon->SetActive(false);
        scene.Destroy(*icon);
    }
    // A character's skills are its levels, shown on the skills screen, not a bonus.
    if (itemType_ == SkinType::HEAD) return;
    const auto bonuses = content_.params.GetNonZeroParamsMap();
    const float n = static_cast<float>(bonuses.size());
    // The first icon goes half the row's span to the left: three bonuses give -50, 0 and 50, two
    // give -25 and 25. With no bonuses the value is unused, since the loop does not run.
    float x = -SKILL_ICON_PITCH * (n - 1.0f) / 2.0f;
    const eng::Resources& res = eng::Engine::Instance().Res();
    for (const auto& [skill, value] : bonuses) {
        eng::SceneObject* icon = res.Instantiate(SKILL_PARAM_ICON_PREFAB, scene, skillIcons);
        if (icon) {
            icon->name = std::to_string(static_cast<int>(skill)) + "_" + content_.params.id;
            icon->SetLocalPosition({x, 0.0f});
            SetSkillParamIcon(*icon, skill, value);
        }
        // The step is taken even when the prefab gave no icon, so the others keep their places.
        x += SKILL_ICON_PITCH;
    }
}

}  // namespace sky
