/*
 * Builds the two screens that lead into a match, the pre-match screen and the opponent search,
 * entirely in code. Each builder registers the pictures, makes a canvas with the shared backdrop,
 * adds the controller to it, and then creates the widgets and stores pointers to them in that
 * controller. Button handlers only forward to the controller, so behaviour lives there and layout
 * lives here. RegisterMatchmakingScenes ties both builders to their scene names, and must run
 * before either scene is loaded by name.
 */
#include "game/matchmaking/MatchmakingScenes.h"

#include <memory>
#include <string>

#include "game/character/CharacterHeadView.h"
#include "game/core/DialogHelper.h"
#include "game/core/SortingLayers.h"
#include "game/daily/DailyScenes.h"
#include "game/daily/DailyUi.h"
#include "game/matchmaking/MatchmakingManager.h"
#include "game/matchmaking/MatchmakingScreenUIController.h"
#include "game/matchmaking/MatchmakingSkillsController.h"
#include "game/matchmaking/PreMatchScreenUIController.h"
#include "game/progression/CharacterSkillManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "game/progression/PreviewFigure.h"
#include "game/time/InternetConnectionChecker.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

using eng::Color;
using eng::Vec2;
using namespace dailyui;

// The pictures of both screens in one list. A widget added below with a new picture path needs its
// path here too, unless one of the other calls in RegisterPictures covers it.
constexpr const char* PICTURES[] = {
    "Court/OpenSky",        "UI/Common/Panel",       "UI/Common/Button",
    "UI/Common/BarBack",    "UI/Common/BarFill",     "UI/Common/Circle",
    "Character/Figure",     "Character/Shadow",      "UI/Common/ic_global_energy",
    "UI/Gameplay/GateLeft", "UI/Gameplay/GateRight", "UI/Controls/ArrowLeft"};
constexpr SkillType SKILLS[] = {SkillType::KICK_POWER, SkillType::SPEED, SkillType::JUMP_HEIGHT,
                                SkillType::ENERGY, SkillType::CHARISMA};
constexpr int LEAGUE_ROWS = 5;
constexpr Color CARD_BACK = Color::Hex(0x121A2B, 0.9f);
constexpr Color STAGE_BACK = Color::Hex(0x1F2A42, 0.9f);

// Both builders call this before they create anything, so neither screen relies on the other
// having been opened first.
void RegisterPictures() {
    eng::Resources& res = eng::Engine::Instance().Res();
    for (const char* picture : PICTURES) res.RegisterPicture(picture);
    for (SkillType type : SKILLS) res.RegisterPicture(CharacterSkillManager::GetSkillIconPath(type));
    CharacterSkinManager::RegisterPictures();
    RegisterDailyResources();
}

// The sorting layers are installed before the canvas is given one of them. The canvas also carries
// the tag that DialogHelper names for dialog canvases, so each screen has a place for its dialogs.
// Sky and the half-opaque Dim are created first, as the backdrop for what the builders add
// afterwards.
eng::SceneObject& ScreenCanvas(eng::Scene& scene, const char* name) {
    layers::Install();
    eng::SceneObject& canvas = scene.CreateObject(name);
    canvas.sortingLayer = layers::UI;
    canvas.tag = DialogHelper::DIALOG_CANVAS_TAG;
    canvas.AddComponent<eng::Canvas>();
    Picture(scene, &canvas, "Sky", {}, "Court/OpenSky", {2200.0f, 1400.0f});
    Picture(scene, &canvas, "Dim", {}, "UI/Common/Panel", {2400.0f, 1600.0f}, Color::Hex(0x080C18, 0.5f));
    return canvas;
}

CharacterHeadView& Head(eng::Scene& scene, eng::SceneObject& parent, const char* name, Vec2 at, float size) {
    eng::SceneObject& object = Child(scene, &parent, name, at);
    auto& head = object.AddComponent<CharacterHeadView>(size);
    head.SetBackground("UI/Common/Circle");
    return head;
}

}  // namespace

PreMatchScreenUIController& BuildPreMatchScene(eng::Scene& scene) {
    RegisterPictures();
    eng::SceneObject& canvas = ScreenCanvas(scene, "PreMatchCanvas");
    auto& screen = canvas.AddComponent<PreMatchScreenUIController>();
    // The checker shares the canvas with the screen, so the pointer stays valid for as long as the
    // canvas keeps both.
    screen.connectionChecker = &canvas.AddComponent<InternetConnectionChecker>();

    Label(scene, &canvas, "Title", {0.0f, 450.0f}, 64.0f, Localize("string_pre_match_title"), GOLD);
    eng::Button& back = MakeButton(scene, &canvas, "BtnBack", {-860.0f, 460.0f}, {110.0f, 110.0f}, {}, GREY);
    back.Icon("UI/Controls/ArrowLeft", {64.0f, 64.0f}).gameObject().sortingLayer.clear();
    // The handler holds a reference to the screen, not a copy. This works because the screen sits
    // on the canvas above the button; do not remove that component while its buttons remain.
    back.onClick = [&screen] { screen.OnBackClicked(); };

    // The character on its stage, with its name and energy.
    const Vec2 stage{-430.0f, -20.0f};
    Picture(scene, &canvas, "CharacterStage", stage, "UI/Common/Panel", {620.0f, 760.0f}, STAGE_BACK);
    screen.playerName = &Label(scene, &canvas, "PlayerName", {stage.x, 300.0f}, 48.0f);
    // The last size is multiplied by the same 1.2 as the figure, so 220 by 44 becomes 264 by 52.8.
    // Change both factors together to keep the proportions.
    screen.figure = &PreviewFigure(scene, canvas, {stage.x, -250.0f}, 1.2f, Vec2{220.0f, 44.0f} * 1.2f);
    // A button with zero alpha makes the character itself clickable. It is 520 high around y = 10,
    // so its lower edge lies at -250, the height at which the figure is placed.
    eng::Button& character = MakeButton(scene, &canvas, "BtnCharacter", {stage.x, 10.0f}, {420.0f, 520.0f},
                                        {}, Color::Hex(0xFFFFFF, 0.0f));
    character.onClick = [&screen] { screen.OnCharacterClicked(); };
    eng::SceneObject& energy = Child(scene, &canvas, "Energy", {stage.x, -330.0f});
    Picture(scene, &energy, "Icon", {-90.0f, 0.0f}, "UI/Common/ic_global_energy", {60.0f, 60.0f});
    screen.energyText = &Label(scene, &energy, "Value", {30.0f, 0.0f}, 44.0f);
    screen.energyView = &energy;

    // The league table.
    const Vec2 table{420.0f, 90.0f};
    Picture(scene, &canvas, "LeagueCard", table, "UI/Common/Panel", {760.0f, 540.0f}, CARD_BACK);
    screen.leagueTitle = &Label(scene, &canvas, "LeagueTitle", {table.x, table.y + 220.0f}, 44.0f,
                                Localize("string_league"), GOLD);
    screen.leagueIcon =
        &Picture(scene, &canvas, "LeagueIcon", {table.x - 310.0f, table.y + 220.0f}, {}, {84.0f, 84.0f});
    // The icon is created without a picture, so it stays hidden until there is one to show.
    screen.leagueIcon->gameObject().SetActive(false);
    // The countdown and the rows hang under this object and use positions relative to it, so
    // switching leagueView hides them together. The card, title and icon belong to the canvas and
    // are not affected.
    eng::SceneObject& league = Child(scene, &canvas, "LeagueTable", table);
    screen.seasonCountdown = &Label(scene, &league, "SeasonCountdown", {0.0f, 160.0f}, 28.0f, {}, TEXT_DIM);
    for (int i = 0; i < LEAGUE_ROWS; ++i) {
        // The rows step down by 70 from y = 90, so the fifth lies at -190, still inside the card,
        // which reaches 270 below its centre. More rows need a taller card or a smaller step.
        const float y = 90.0f - 70.0f * static_cast<float>(i);
        eng::Text& row = Label(scene, &league, "Row", {-320.0f, y}, 34.0f);
        row.align = eng::Text::Align::Left;
        // Names and points go into two lists in the same order, so one index gives both halves of
        // a line.
        screen.leagueRows.push_back(&row);
        eng::Text& points = Label(scene, &league, "Points", {320.0f, y}, 34.0f);
        points.align = eng::Text::Align::Right;
        screen.leaguePoints.push_back(&points);
    }
    screen.leagueView = &league;
    // Placed on the same spot as the league table, as its alternative: the two would overlap if
    // both were shown. The screen gets a pointer to each.
    eng::SceneObject& noLeague = Child(scene, &canvas, "NoLeague", table);
    Label(scene, &noLeague, "Text", {0.0f, 0.0f}, 36.0f, Localize("string_pre_match_no_league"), TEXT_DIM)
        .wrapWidth = 620.0f;
    screen.noLeagueView = &noLeague;

    eng::Button& play = MakeButton(scene, &canvas, "BtnPlay", {420.0f, -330.0f}, {520.0f, 150.0f},
                                   Localize("string_play_button"), GREEN, 64.0f);
    play.gameObject().AddComponent<UiPulse>().SetPulse(true);
    play.onClick = [&screen] { screen.OnClickPlay(); };

    // The gates close over everything before the search opens.
    eng::SceneObject& gates = Child(scene, &canvas, "Gates");
    // The gates wait at the sides. Each is 1000 wide and centred 1500 from the middle, so its
    // inner edge is at 1000; to meet in the middle their centres have to travel to -500 and 500.
    auto& transition = gates.AddComponent<PreMatchSceneTransitionHandler>();
    transition.leftGate =
        &Picture(scene, &gates, "GateLeft", {-1500.0f, 0.0f}, "UI/Gameplay/GateLeft", {1000.0f, 1600.0f})
             .gameObject();
    transition.rightGate =
        &Picture(scene, &gates, "GateRight", {1500.0f, 0.0f}, "UI/Gameplay/GateRight", {1000.0f, 1600.0f})
             .gameObject();
    // Both gates are off until the transition needs them, so they take no part in the normal
    // screen.
    transition.leftGate->SetActive(false);
    transition.rightGate->SetActive(false);
    screen.transition = &transition;
    return screen;
}

MatchmakingScreenUIController& BuildMatchmakingScene(eng::Scene& scene) {
    RegisterPictures();
    eng::SceneObject& canvas = ScreenCanvas(scene, "MatchmakingCanvas");
    auto& manager = canvas.AddComponent<MatchmakingManager>();
    auto& screen = canvas.AddComponent<MatchmakingScreenUIController>();
    // The screen reaches the manager through this pointer. In the other direction the manager
    // knows no screen and reports through its opponentIsFoundAction callback.
    screen.manager = &manager;

    screen.statusText =
        &Label(scene, &canvas, "Status", {0.0f, 450.0f}, 56.0f, Localize("string_searching_opponent"), GOLD);
    Picture(scene, &canvas, "TimeBack", {0.0f, 120.0f}, "UI/Common/Circle", {190.0f, 190.0f},
            Color::Hex(0x22304A, 0.95f));
    screen.timeText = &Label(scene, &canvas, "Time", {0.0f, 120.0f}, 64.0f);
    Label(scene, &canvas, "Versus", {0.0f, -60.0f}, 72.0f, "VS", Color::White());

    const float sideX = 560.0f;
    // One pass for each side, the player at x = -560 and the opponent at 560. The cards are 700
    // wide, so they leave the strip from -210 to 210 free for the clock, the VS label and the 380
    // wide cancel button.
    for (int s = 0; s < 2; ++s) {
        const bool right = s == 1;
        const float x = right ? sideX : -sideX;
        Picture(scene, &canvas, right ? "OpponentCard" : "PlayerCard", {x, -20.0f}, "UI/Common/Panel",
                {700.0f, 860.0f}, CARD_BACK);
        CharacterHeadView& head =
            Head(scene, canvas, right ? "OpponentHead" : "PlayerHead", {x, 250.0f}, 240.0f);
        eng::Text& name = Label(scene, &canvas, right ? "OpponentName" : "PlayerName", {x, 90.0f}, 48.0f);
        // The last argument is true for the opponent's side, so the two skill blocks are built
        // from the same call and differ by name, position and this flag.
        MatchmakingSkillsController& skills = MatchmakingSkillsController::Create(
            scene, canvas, right ? "OpponentSkills" : "PlayerSkills", x, 0.0f, right);
        if (right) {
            // The candidates are seen from the front; the found one faces the player.
            head.gameObject().SetFacingBack(true);
            screen.opponentHead = &head;
            screen.opponentName = &name;
            screen.opponentSkills = &skills;
        } else {
            // The pointers are sorted by side here, since the widgets themselves are created by
            // the same code; swapping the branches would put the found opponent's data on the
            // player's card.
            screen.playerHead = &head;
            screen.playerName = &name;
            screen.playerSkills = &skills;
        }
    }

    eng::Button& cancel = MakeButton(scene, &canvas, "BtnCancel", {0.0f, -440.0f}, {380.0f, 120.0f},
                                     Localize("string_cancel_button"), GREY, 48.0f);
    cancel.onClick = [&screen] { screen.OnClickCancel(); };
    return screen;
}

void RegisterMatchmakingScenes() {
    auto& scenes = eng::Engine::Instance().Scenes();
    // The returned controller is ignored because the scene already holds it. The return value is
    // for callers that run a builder directly.
    scenes.Register(PRE_MATCH_SCENE, [](eng::Scene& scene) { BuildPreMatchScene(scene); });
    scenes.Register(MATCHMAKING_SCENE, [](eng::Scene& scene) { BuildMatchmakingScene(scene); });
}

}  // namespace sky
