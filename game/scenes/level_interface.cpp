#include "game/scenes/level_interface.h"

#include <functional>
#include <initializer_list>
#include <utility>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_shape.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/actors/gate.h"
#include "game/controls/touch_controls.h"
#include "game/flow/ui_controller.h"
#include "game/scenes/loading_progress.h"
#include "game/support/game_art.h"
#include "game/support/interface_size.h"
#include "game/support/progress_bar.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::Element;
using eng::ui::HAlign;
using eng::ui::Image;
using eng::ui::Panel;
using eng::ui::RectTransform;
using eng::ui::Text;
using eng::ui::VAlign;

// Palette: dark slate cards, a blue main action, grey others, warm gold for records and coins.
constexpr Color kDim{0.02f, 0.03f, 0.05f, 0.62f};
constexpr Color kCard{0.11f, 0.13f, 0.17f, 0.96f};
constexpr Color kCardEdge{0.32f, 0.36f, 0.44f, 1};
constexpr Color kPrimary{0.20f, 0.47f, 0.86f, 1};
constexpr Color kSecondary{0.27f, 0.30f, 0.36f, 1};
constexpr Color kTitle{0.96f, 0.97f, 1, 1};
constexpr Color kMuted{0.72f, 0.76f, 0.84f, 1};
constexpr Color kGold{1, 0.80f, 0.26f, 1};
constexpr Color kBarBack{0.05f, 0.06f, 0.08f, 0.75f};
constexpr Color kSpeedFill{0.32f, 0.86f, 1, 1};
constexpr Color kBossFill{0.90f, 0.22f, 0.20f, 1};
constexpr Color kKeyMark{0.07f, 0.07f, 0.09f, 1};

constexpr Vec2 kCardSize{760, 740};
constexpr Vec2 kButtonSize{500, 92};
constexpr float kButtonGap = 22;
// The multiplayer menu card and the score table share the screen: side by side, or one over the
// other on a window taller than wide.
constexpr float kSideOffset = 400;
constexpr float kStackOffset = 320;
constexpr Vec2 kMatchCardSize{700, 560};

const Vec2 kTopLeft{0, 1};
const Vec2 kTopRight{1, 1};
const Vec2 kTopCentre{0.5f, 1};
const Vec2 kBottomCentre{0.5f, 0};
const Vec2 kCentre{0.5f, 0.5f};

Text& AddText(Element& parent, const char* name, const char* text, float size, RectTransform rect,
              HAlign align = HAlign::Center) {
  auto& t = parent.Add<Text>(name, text, size);
  t.rect = rect;
  t.align = align;
  t.verticalAlign = VAlign::Middle;
  t.color = kTitle;
  return t;
}

// A text over the game world: a shadow keeps it readable on light floors.
Text& AddHudText(Element& parent, const char* name, float size, RectTransform rect,
                 HAlign align = HAlign::Left) {
  auto& t = AddText(parent, name, "", size, rect, align);
  t.shadow = true;
  t.SetActive(false);
  return t;
}

// A picture of the game's art for the interface: the shape's base layer tinted by `color`, once
// a window has drawn the art (until then, and without one, a plain rounded box of that colour).
Image& AddIcon(UIController& ui, Element& parent, const char* name, eng::SpriteShape shape,
               Color color, RectTransform rect) {
  auto& icon = parent.Add<Image>(name, color);
  icon.rect = rect;
  icon.preserveAspect = true;
  icon.cornerRadius = rect.sizeDelta.y / 4;
  ui.artIcons.push_back({&icon, shape});
  return icon;
}

// A button that calls `press` on the controller while it is alive.
Button& AddButton(Element& parent, const char* name, const char* label, RectTransform rect,
                  Color color, UIController& ui, void (UIController::*press)()) {
  auto& b = parent.Add<Button>(name, color);
  b.rect = rect;
  b.cornerRadius = 20;
  auto& text = b.Label();
  text.SetText(label);
  text.fontSize = 40;
  text.bold = true;
  text.color = kTitle;
  if (press) {
    eng::Ref<UIController> target = ui.RefTo(&ui);
    b.OnClick.Subscribe([target, press] {
      if (UIController* u = target.Get()) (u->*press)();
    });
  }
  return b;
}

// A full-screen dim that takes every pointer, so the game under a menu gets no clicks.
Panel& AddDim(Element& parent, const char* name, Color color = kDim) {
  auto& p = parent.Add<Panel>(name, color);
  p.rect = RectTransform::Stretch();
  p.SetRaycastTarget(true);
  p.SetBlocksHitsBelow(true);
  p.SetActive(false);
  return p;
}

// A centred card with an edge and a title, `x` from the screen centre.
Image& AddCard(Element& parent, const char* title, float x = 0, Vec2 size = kCardSize) {
  auto& edge = parent.Add<Image>("CardEdge", kCardEdge);
  edge.rect = RectTransform::At(kCentre, {size.x + 6, size.y + 6}, {x, 0});
  edge.cornerRadius = 31;
  auto& card = parent.Add<Image>("Card", kCard);
  card.rect = RectTransform::At(kCentre, size, {x, 0});
  card.cornerRadius = 28;
  auto& t = AddText(card, "Title", title, 68, RectTransform::At(kTopCentre, {size.x - 60, 100}));
  t.rect.anchoredPosition = {0, -70};
  t.bold = true;
  return card;
}

// The row of the card's i-th button, counted from `firstY` (card centre = 0) downwards.
RectTransform ButtonRow(int i, float firstY) {
  return RectTransform::At(kCentre, kButtonSize,
                           {0, firstY - static_cast<float>(i) * (kButtonSize.y + kButtonGap)});
}

// A bar whose fill the ProgressBar behaviour on its own scene object eases; hidden until the
// object is activated by its owner.
ProgressBar& AddBar(eng::Scene& scene, eng::SceneObject& owner, Element& parent, const char* name,
                    RectTransform rect, Color fillColor, Image** fillOut = nullptr) {
  auto& frame = parent.Add<Image>(name, kBarBack);
  frame.rect = rect;
  frame.cornerRadius = rect.sizeDelta.y / 2;
  const float inset = 4;
  auto& fill = frame.Add<Image>("Fill", fillColor);
  fill.rect.anchorMin = fill.rect.anchorMax = {0, 0.5f};
  fill.rect.pivot = {0, 0.5f};
  fill.rect.anchoredPosition = {inset, 0};
  fill.rect.sizeDelta = {rect.sizeDelta.x - 2 * inset, rect.sizeDelta.y - 2 * inset};
  fill.cornerRadius = (rect.sizeDelta.y - 2 * inset) / 2;
  frame.SetActive(false);
  eng::SceneObject& object = scene.CreateObject(name, &owner);
  auto& bar = object.Add<ProgressBar>();
  bar.progressBar = fill.GetRef();
  bar.root = frame.GetRef();
  object.SetActive(false);
  if (fillOut) *fillOut = &fill;
  return bar;
}

void BuildHud(eng::Scene& scene, Element& root, UIController& ui) {
  auto& hud = root.Add<Panel>("Hud");
  hud.rect = RectTransform::Stretch();

  ui.scoreTextHudPlace = {RectTransform::At(kTopLeft, {720, 64}, {48, -34}), HAlign::Left};
  ui.scoreText = &AddHudText(hud, "ScoreText", 50, ui.scoreTextHudPlace->rect);
  ui.scoreText->bold = true;
  // The counters carry the power-up's icon at their left.
  ui.bulletsText =
      &AddHudText(hud, "BulletsText", 36, RectTransform::At(kTopLeft, {560, 48}, {100, -104}));
  ui.bombsText =
      &AddHudText(hud, "BombsText", 36, RectTransform::At(kTopLeft, {560, 48}, {100, -152}));
  AddIcon(ui, *ui.bulletsText, "BulletsIcon", Picture::TripleShot, kTitle,
          RectTransform::At({0, 0.5f}, {44, 44}, {-50, 0}));
  AddIcon(ui, *ui.bombsText, "BombsIcon", Picture::Bomb, {1, 0.6f, 0.35f, 1},
          RectTransform::At({0, 0.5f}, {44, 44}, {-50, 0}));
  // The extra life the health power-up gives, shown while the player has it.
  ui.extraLifeIcon = &AddIcon(ui, hud, "ExtraLifeIcon", Picture::Heart, {0.95f, 0.3f, 0.35f, 1},
                              RectTransform::At(kTopLeft, {52, 52}, {48 + 26 + 560, -34 - 32}));
  ui.extraLifeIcon->SetActive(false);
  // The story level being played, at the top in the middle (deathmatch has its clock there).
  ui.levelText = &AddHudText(hud, "LevelText", 44,
                             RectTransform::At(kTopCentre, {600, 64}, {0, -30}), HAlign::Center);
  ui.levelText->bold = true;
  ui.speedTimer = &AddBar(scene, ui.Object(), hud, "SpeedTimer",
                          RectTransform::At(kTopLeft, {380, 24}, {50, -214}), kSpeedFill);
  ui.healthBar =
      &AddBar(scene, ui.Object(), hud, "BossHealthBar",
              RectTransform::At(kTopCentre, {860, 36}, {0, -104}), kBossFill, &ui.healthBarImage);
  ui.dm_timerText = &AddHudText(hud, "DmTimerText", 46,
                                RectTransform::At(kTopCentre, {600, 64}, {0, -30}), HAlign::Center);
  ui.dm_timerText->bold = true;
  ui.hintText = &AddHudText(
      hud, "HintText", 40, RectTransform::At(kBottomCentre, {1500, 130}, {0, 140}), HAlign::Center);

  // The pause button in the top right corner, the zoom button below it (held: the view
  // widens), the held keys to their left.
  ui.pauseButton =
      &AddButton(hud, "PauseButton", "II", RectTransform::At(kTopRight, {96, 96}, {-40, -32}),
                 kSecondary, ui, &UIController::OnPausePress);
  ui.pauseButton->color.a = 0.85f;
  ui.pauseButton->SetActive(false);
  ui.zoomButtonElement =
      &AddButton(hud, "ZoomButton", "+/-", RectTransform::At(kTopRight, {96, 96}, {-40, -148}),
                 kSecondary, ui, nullptr);
  ui.zoomButtonElement->color.a = 0.85f;
  ui.zoomButtonElement->SetActive(false);
  {
    eng::Ref<UIController> target = ui.RefTo(&ui);
    ui.zoomButtonElement->OnPressChanged.Subscribe([target](bool held) {
      if (UIController* u = target.Get()) u->OnZoomButtonStateChange(held);
    });
  }
  // Each held key is drawn as a key of its colour with the colour's symbol on its bow.
  Image** keys[] = {&ui.redKey, &ui.greenKey, &ui.blueKey, &ui.yellowKey};
  const char* names[] = {"RedKey", "GreenKey", "BlueKey", "YellowKey"};
  for (int i = 0; i < 4; ++i) {
    const auto type = static_cast<Gate::KeyType>(i);
    const float x = -(40 + 96 + 28) - static_cast<float>(3 - i) * (76 + 10);
    auto& key = AddIcon(ui, hud, names[i], Picture::Key, Gate::GetColorByType(type),
                        RectTransform::At(kTopRight, {76, 76}, {x, -42}));
    auto& mark = AddIcon(ui, key, "Mark", KeyMark(type), kKeyMark,
                         RectTransform::At({0.26f, 0.5f}, {34, 34}));
    mark.cornerRadius = 4;
    key.SetActive(false);
    *keys[i] = &key;
  }
}

// The holder of the touch schemes, filled by the touch controls' builder.
void BuildTouchPanels(Element& root, UIController& ui) {
  auto& holder = root.Add<Panel>("TouchControls");
  holder.rect = RectTransform::Stretch();
  holder.SetActive(false);
  ui.touchControls = &holder;
  Element** panels[] = {&ui.controlStick, &ui.controlDPad, &ui.controlButtons};
  const std::string_view names[] = {kStickPanelName, kDpadPanelName, kButtonsPanelName};
  for (int i = 0; i < 3; ++i) {
    auto& p = holder.Add<Panel>(std::string(names[i]));
    p.rect = RectTransform::Stretch();
    *panels[i] = &p;
  }
}

void BuildStoryMenus(Element& root, UIController& ui) {
  auto& pause = AddDim(root, "StoryPauseMenu");
  AddCard(pause, "#pause", 0, {760, 620});
  AddButton(pause, "ResumeButton", "#resume", ButtonRow(0, 60), kPrimary, ui,
            &UIController::OnContinuePress);
  AddButton(pause, "RestartButton", "#restart", ButtonRow(1, 60), kSecondary, ui,
            &UIController::OnRetryPress);
  AddButton(pause, "MainMenuButton", "#mainmenu", ButtonRow(2, 60), kSecondary, ui,
            &UIController::OnMainMenuPress);
  ui.story_PauseMenu = &pause;

  auto& retry = AddDim(root, "StoryRetryMenu");
  AddCard(retry, "#gameover");
  AddButton(retry, "RetryButton", "#retry", ButtonRow(0, -40), kPrimary, ui,
            &UIController::OnRetryPress);
  AddButton(retry, "MainMenuButton", "#mainmenu", ButtonRow(1, -40), kSecondary, ui,
            &UIController::OnMainMenuPress);
  ui.story_RetryMenu = &retry;

  auto& complete = AddDim(root, "StoryCompleteMenu");
  AddCard(complete, "#complete");
  ui.nextLevelButton = &AddButton(complete, "NextLevelButton", "#nextlevel", ButtonRow(0, -110),
                                  kPrimary, ui, &UIController::OnNextLevelPress);
  // In a co-operative game the host's Continue takes everyone back to the lobby.
  ui.coop_continueButton =
      &AddButton(complete, "CoopContinueButton", "#continue", ButtonRow(0, -110), kPrimary, ui,
                 &UIController::OnNextLevelPress);
  ui.coop_continueButton->SetActive(false);
  AddButton(complete, "MainMenuButton", "#mainmenu", ButtonRow(1, -110), kSecondary, ui,
            &UIController::OnMainMenuPress);
  ui.story_CompleteMenu = &complete;

  auto& end = AddDim(root, "StoryEndMenu");
  AddCard(end, "#victory");
  AddButton(end, "MainMenuButton", "#mainmenu", ButtonRow(0, -110), kPrimary, ui,
            &UIController::OnMainMenuPress);
  ui.story_EndMenu = &end;
}

// A clear group for one of the two cards of a match screen, where that card goes.
Panel& MatchSide(Element& parent, const char* name, float side) {
  auto& group = parent.Add<Panel>(name);
  group.rect = RectTransform::At(kCentre, kMatchCardSize, {side * kSideOffset, 0});
  group.portraitRect = RectTransform::At(kCentre, kMatchCardSize, {0, -side * kStackOffset});
  return group;
}

void BuildMultiplayerMenus(Element& root, UIController& ui) {
  auto& pause = AddDim(root, "DmPauseMenu");
  auto& pauseSide = MatchSide(pause, "Side", -1);
  AddCard(pauseSide, "#pause", 0, kMatchCardSize);
  AddButton(pauseSide, "ResumeButton", "#resume", RectTransform::At(kCentre, kButtonSize, {0, 10}),
            kPrimary, ui, &UIController::OnContinuePress);
  AddButton(pauseSide, "MainMenuButton", "#mainmenu",
            RectTransform::At(kCentre, kButtonSize, {0, -104}), kSecondary, ui,
            &UIController::OnMainMenuPress);
  ui.dm_PauseMenu = &pause;

  auto& retry = AddDim(root, "DmRetryMenu");
  auto& retrySide = MatchSide(retry, "Side", -1);
  AddCard(retrySide, "#destroyed", 0, kMatchCardSize);
  AddButton(retrySide, "RetryButton", "#retry", RectTransform::At(kCentre, kButtonSize, {0, 10}),
            kPrimary, ui, &UIController::OnRetryPress);
  AddButton(retrySide, "MainMenuButton", "#mainmenu",
            RectTransform::At(kCentre, kButtonSize, {0, -104}), kSecondary, ui,
            &UIController::OnMainMenuPress);
  ui.dm_RetryMenu = &retry;

  auto& end = AddDim(root, "DmEndMenu");
  auto& endSide = MatchSide(end, "Side", -1);
  AddCard(endSide, "#gameover", 0, kMatchCardSize);
  // The winner line under the title, clear of it.
  auto& result =
      AddText(endSide, "DmCompleteText", "", 52, RectTransform::At(kCentre, {640, 80}, {0, 40}));
  result.bold = true;
  result.color = kGold;
  ui.dm_completeText = &result;
  ui.dm_continueButton = &AddButton(endSide, "ContinueButton", "#continue",
                                    RectTransform::At(kCentre, kButtonSize, {0, -70}), kPrimary, ui,
                                    &UIController::OnNextLevelPress);
  AddButton(endSide, "MainMenuButton", "#mainmenu",
            RectTransform::At(kCentre, kButtonSize, {0, -184}), kSecondary, ui,
            &UIController::OnMainMenuPress);
  ui.dm_EndMenu = &end;

  // The score table: no dim of its own, it sits beside a menu that has one.
  auto& table = root.Add<Panel>("ScoreTable");
  table.rect = RectTransform::Stretch();
  table.SetActive(false);
  auto& tableSide = MatchSide(table, "Side", 1);
  auto& card = AddCard(tableSide, "", 0, {680, 560});
  card.Find<Text>("Title")->SetActive(false);
  // Three columns of lines that must stay in step: one size for all, never wrapped.
  const auto column = [&](const char* name, float x, float width, HAlign align) {
    auto& t = AddText(card, name, "", 38, RectTransform::At(kCentre, {width, 480}, {x, 0}), align);
    t.verticalAlign = VAlign::Top;
    t.lineSpacing = 1.35f;
    t.wrap = false;
    t.wrapToFit = false;
    return &t;
  };
  ui.scoreTable_Column1 = column("Place", -255, 130, HAlign::Center);
  ui.scoreTable_Column2 = column("Name", 10, 340, HAlign::Left);
  ui.scoreTable_Column3 = column("Score", 255, 130, HAlign::Right);
  ui.scoreTable_Column2->ShareSizeWith(*ui.scoreTable_Column1);
  ui.scoreTable_Column2->ShareSizeWith(*ui.scoreTable_Column3);
  ui.scoreTable_Column1->ShareSizeWith(*ui.scoreTable_Column3);
  ui.scoreTable = &table;
}

// Screens around a match: the lobby lets players drive about, so it is a banner, not a dim.
void BuildMatchScreens(Element& root, UIController& ui) {
  const auto banner = [&](const char* name, const char* title, const char* line) -> Panel& {
    auto& panel = root.Add<Panel>(name);
    panel.rect = RectTransform::Stretch();
    panel.SetActive(false);
    auto& strip = panel.Add<Image>("Banner", kCard);
    strip.rect = RectTransform::At(kTopCentre, {1000, 150}, {0, -24});
    strip.cornerRadius = 24;
    AddText(strip, "Title", title, 54, RectTransform::At(kTopCentre, {940, 70}, {0, -10})).bold =
        true;
    AddText(strip, "Status", line, 36, RectTransform::At(kTopCentre, {940, 56}, {0, -82})).color =
        kMuted;
    return panel;
  };
  auto& host = banner("LobbyHostMenu", "#lobby", "#waiting");
  AddButton(host, "StartButton", "#start", RectTransform::At({1, 0}, {380, 96}, {-48, 48}),
            kPrimary, ui, &UIController::OnStartGamePress)
      .rect.pivot = {1, 0};
  AddButton(host, "MainMenuButton", "#mainmenu", RectTransform::At({0, 0}, {380, 96}, {48, 48}),
            kSecondary, ui, &UIController::OnMainMenuPress)
      .rect.pivot = {0, 0};
  ui.lobbyHostMenu = &host;
  auto& client = banner("LobbyClientMenu", "#lobby", "#waitinghost");
  AddButton(client, "MainMenuButton", "#mainmenu", RectTransform::At({0, 0}, {380, 96}, {48, 48}),
            kSecondary, ui, &UIController::OnMainMenuPress)
      .rect.pivot = {0, 0};
  ui.lobbyClientMenu = &client;

  auto& connecting = AddDim(root, "ConnectingMenu");
  AddCard(connecting, "#connecting", 0, {760, 420});
  AddButton(connecting, "CancelButton", "#cancel",
            RectTransform::At(kCentre, kButtonSize, {0, -70}), kSecondary, ui,
            &UIController::OnMainMenuPress);
  ui.connectingMenu = &connecting;

  auto& loading = AddDim(root, "LoadingMenu", {0.06f, 0.07f, 0.09f, 1});
  AddText(loading, "LoadingText", "#loading", 64, RectTransform::At(kCentre, {900, 100})).bold =
      true;
  ui.loadingMenu = &loading;
}

// The score lines shown by story menus sit on the card, so they come after the menus.
void BuildScoreLines(Element& root, UIController& ui) {
  auto& lines = root.Add<Panel>("ScoreLines");
  lines.rect = RectTransform::Stretch();
  // Under the card's title: the record note, the score, the best score, the coins.
  ui.scoreTextMenuPlace = {RectTransform::At(kCentre, {680, 64}, {0, 110}), HAlign::Center};
  ui.newRecordText = &AddHudText(lines, "NewRecordText", 44,
                                 RectTransform::At(kCentre, {680, 60}, {0, 172}), HAlign::Center);
  ui.newRecordText->SetText("#newrecord");
  ui.newRecordText->color = kGold;
  ui.newRecordText->bold = true;
  ui.highscoreText = &AddHudText(lines, "HighscoreText", 36,
                                 RectTransform::At(kCentre, {680, 52}, {0, 50}), HAlign::Center);
  ui.highscoreText->color = kMuted;
  // The coin counter: a gold coin left of the number, hidden with it.
  ui.coinText = &AddHudText(lines, "CoinText", 48,
                            RectTransform::At(kCentre, {240, 64}, {-40, -20}), HAlign::Left);
  ui.coinText->bold = true;
  ui.coinText->color = kGold;
  auto& coin = ui.coinText->Add<Image>("CoinIcon", kGold);
  coin.rect = RectTransform::At({0, 0.5f}, {44, 44}, {-58, 0});
  coin.cornerRadius = 22;
  // What this run earned, right of the total.
  ui.coinsEarnedText = &AddText(*ui.coinText, "CoinsEarnedText", "", 40,
                                RectTransform::At({1, 0.5f}, {200, 64}, {16, 0}), HAlign::Left);
  ui.coinsEarnedText->rect.pivot = {0, 0.5f};
  ui.coinsEarnedText->color = kGold;
}

}  // namespace

void BuildLevelInterface(eng::Scene& scene, UIController& ui) {
  eng::ui::Canvas& canvas = eng::ui::Canvas::ForScene(scene);
  eng::ui::CanvasOptions canvasOptions = canvas.Options();
  canvasOptions.minimumSize = kInterfaceMinimum;
  canvas.SetOptions(canvasOptions);
  ui.eventSystem = &canvas;
  ui.canvasRaycaster = &canvas;
  Element& root = canvas.Root();
  // Back to front: the display, the touch schemes, the menus, the score lines on the cards.
  BuildHud(scene, root, ui);
  BuildTouchPanels(root, ui);
  BuildStoryMenus(root, ui);
  BuildMultiplayerMenus(root, ui);
  BuildMatchScreens(root, ui);
  // Under the loading text: how far a co-operative level's generation has got.
  ui.Object().Add<LoadingProgress>().bar =
      &AddBar(scene, ui.Object(), *ui.loadingMenu, "GenerationProgress",
              RectTransform::At(kCentre, {700, 28}, {0, -110}), kSpeedFill);
  BuildScoreLines(root, ui);
  // The score line moves with the menu; it starts in its corner.
  ui.scoreText->SetParent(*root.Find<Panel>("ScoreLines"));
}

}  // namespace game
