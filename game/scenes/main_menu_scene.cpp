/*
 * Builds the main menu scene in code: a camera over a floor with a preview tank, a lobby listener,
 * and six menu pages on the scene's canvas. Each page builder makes its elements, stores pointers
 * to those the menu needs later in the MainMenu object, and subscribes the controls to that
 * object's handlers. The MainMenu object therefore has to exist before the pages and outlive their
 * elements, because the handlers hold it by reference. A few helpers for labels, buttons, pages
 * and rows give every page the same look.
 */
#include "game/scenes/main_menu_scene.h"

#include <algorithm>
#include <string>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/floor_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/actors/tank_controller.h"
#include "game/base/nickname.h"
#include "game/flow/attract_play.h"
#include "game/flow/menu_main.h"
#include "game/multiplayer/lobby_manager.h"
#include "game/support/draw_order.h"
#include "game/support/game_art.h"
#include "game/support/interface_size.h"
#include "game/support/sound_recipes.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::Element;
using eng::ui::HAlign;
using eng::ui::RectTransform;
using eng::ui::Text;
using eng::ui::VAlign;

// The look of the menu, in one place.
constexpr Color kBackdrop{0.09f, 0.10f, 0.12f, 0.93f};
constexpr Color kCard{0.13f, 0.14f, 0.17f, 0.96f};
constexpr Color kButton{0.22f, 0.25f, 0.31f, 1};
constexpr Color kAccent{0.23f, 0.48f, 0.86f, 1};
// Green is kept for the button that goes ahead: Play, Start, joining by address and using a skin.
constexpr Color kPlay{0.2f, 0.62f, 0.36f, 1};
constexpr Color kDanger{0.55f, 0.22f, 0.22f, 1};
constexpr Color kCaption{0.72f, 0.75f, 0.8f, 1};
constexpr Color kGold{1, 0.8f, 0.25f, 1};
constexpr Color kLock{0.85f, 0.87f, 0.9f, 1};
// Opaque, because the padlock's hole is a dark shape laid on the shackle and not a real cut-out.
constexpr Color kLockHole{0.14f, 0.17f, 0.24f, 1};
constexpr float kRadius = 14;

// Makes a one-line text, centred in height. Wrapping is off, so a caller with a longer text has to
// turn it on afterwards, as the shop's coin hint does.
Text& Label(Element& parent, const char* name, const std::string& text, float size,
            RectTransform rect, HAlign align = HAlign::Center, Color color = Color::White()) {
  Text& t = parent.Add<Text>(name, text, size);
  t.rect = rect;
  t.align = align;
  t.verticalAlign = VAlign::Middle;
  t.color = color;
  t.wrap = false;
  return t;
}

// The caption is the button's own label, restyled here. An empty text is fine where the caption
// changes later: the caller then keeps a pointer to the button or its label in MainMenu.
Button& MakeButton(Element& parent, const char* name, const std::string& text, RectTransform rect,
                   Color color = kButton, float fontSize = 44) {
  Button& b = parent.Add<Button>(name, color);
  b.rect = rect;
  b.cornerRadius = kRadius;
  Text& label = b.Label();
  label.SetText(text);
  label.fontSize = fontSize;
  label.bold = true;
  label.align = HAlign::Center;
  label.verticalAlign = VAlign::Middle;
  label.wrap = false;
  return b;
}

// A full-screen page with its backdrop and a title at the top.
Element& Page(Element& root, const char* name, const std::string& title, bool backdrop = true) {
  auto& page = root.Add<eng::ui::Panel>(name, backdrop ? kBackdrop : Color::Clear());
  page.rect = RectTransform::Stretch();
  // With a backdrop the page takes pointer hits over its whole area, so nothing beneath it can be
  // pressed. The clear page lets them through.
  page.SetRaycastTarget(backdrop);
  // An empty title adds no label at all: the start page makes its own larger one and the shop puts
  // its title on the card.
  if (!title.empty())
    Label(page, "Title", "<b>" + title + "</b>", 76,
          RectTransform::At({0.5f, 1}, {1400, 110}, {0, -70}));
  return page;
}

// All pages but the start page share this button and its one handler, which is not told which page
// it was pressed on. The pivot is the lower left corner, so the button covers 60 to 360 across and
// 50 to 146 up from the page's corner.
Button& BackButton(Element& page, MainMenu& menu) {
  Button& back = MakeButton(page, "Back", "#back", RectTransform::At({0, 0}, {300, 96}, {60, 50}));
  back.rect.pivot = {0, 0};
  back.OnClick.Subscribe([&menu] { menu.OnBackClick(); });
  return back;
}

// --- the pages ---------------------------------------------------------------------------------

void StartPage(Element& root, MainMenu& menu) {
  Element& page = Page(root, "Menu", "");
  menu.Menu = &page;
  Text& title = Label(page, "Title", "<b>TANKS</b>", 150,
                      RectTransform::At({0.5f, 1}, {1400, 180}, {0, -120}));
  title.color = {0.95f, 0.96f, 1, 1};
  title.shadow = true;
  Label(page, "Subtitle", "#subtitle", 40, RectTransform::At({0.5f, 1}, {1000, 60}, {0, -310}),
        HAlign::Center, kCaption);
  // One row of the table below: a button's name, caption, colour and the MainMenu method it calls.
  // Adding an entry adds a button, placed by the loop.
  struct Entry {
    const char* name;
    const char* text;
    void (MainMenu::*handler)();
    Color color;
  };
  const Entry entries[] = {
      {"PlayButton", "#play", &MainMenu::OnPlayClick, kPlay},
      {"JoinButton", "#join", &MainMenu::OnPlayTogetherClick, kAccent},
      {"HostButton", "#host", &MainMenu::OnLobbyMenuClick, kAccent},
      {"ShopButton", "#shop", &MainMenu::OnSkinsShopClick, kButton},
      {"OptionsButton", "#options", &MainMenu::OnOptionsClick, kButton},
      {"ExitButton", "#quit", &MainMenu::OnExitClick, kDanger},
  };
  // Centres run 110, 0, -110, -220, -330, -440 for the six entries. At 92 high they leave gaps of
  // 18, and the last one ends at -486, inside the -540 foot of a 1080 canvas.
  float y = 110;
  for (const Entry& e : entries) {
    Button& b = MakeButton(page, e.name, e.text, RectTransform::At({0.5f, 0.5f}, {560, 92}, {0, y}),
                           e.color, 46);
    // The method pointer is copied into the handler, because the table is a local array and is
    // gone when this function returns.
    b.OnClick.Subscribe([&menu, h = e.handler] { (menu.*h)(); });
    y -= 110;
  }
}

void LevelPage(Element& root, MainMenu& menu) {
  Element& page = Page(root, "PlayMenu", "#levels");
  menu.PlayMenu = &page;
  for (int k = 0; k < 10; ++k) {
    // Column and row serve the wide layout only; the upright one derives its own from k. For k = 7
    // the wide place is column 2, row 1, so (0, -130), and the upright place is the right column,
    // fourth row, so (125, 520 - 3 * 240) = (125, -200).
    const int column = k % 5, row = k / 5;
    const std::string name = "LevelButton" + std::to_string(k + 1);
    Button& b = MakeButton(
        page, name.c_str(), "",
        RectTransform::At({0.5f, 0.5f}, {200, 200},
                          {(static_cast<float>(column) - 2) * 240, row == 0 ? 130.f : -130.f}),
        kAccent, 72);
    // Upright, two columns of five.
    b.portraitRect =
        RectTransform::At({0.5f, 0.5f}, {200, 200},
                          {k % 2 == 0 ? -125.f : 125.f, 520 - static_cast<float>(k / 2) * 240});
    b.Label().rect.anchoredPosition = {0, 14};  // room for the padlock under the number
    // The number is not written here; MainMenu gets the label to fill in.
    menu.Level[k] = &b.Label();
    // k is captured by value so that each button keeps its own slot. The handler gets the slot
    // counted from 1, so 1 to 10, and that number does not change with the page shown.
    b.OnClick.Subscribe([&menu, k] { menu.OnChoiseLevel(k + 1); });
    // A padlock under the number of a level not yet reached: a shackle over a body.
    auto& lock = b.Add<eng::ui::Panel>("Lock");
    lock.rect = RectTransform::At({0.5f, 0.5f}, {48, 54}, {0, -70});
    auto& shackle = lock.Add<eng::ui::Image>("Shackle", kLock);
    shackle.rect = RectTransform::At({0.5f, 1}, {32, 38}, {0, 0});
    // Half the width of 32, which rounds the top into a full arch.
    shackle.cornerRadius = 16;
    // A child of the shackle, so it is placed against the shackle's top: 16 wide inside 32 leaves
    // a bar of 8 on either side.
    auto& hole = shackle.Add<eng::ui::Image>("Hole", kLockHole);
    hole.rect = RectTransform::At({0.5f, 1}, {16, 26}, {0, -7});
    hole.cornerRadius = 8;
    auto& body = lock.Add<eng::ui::Image>("Body", kLock);
    body.rect = RectTransform::At({0.5f, 0}, {48, 30});
    body.cornerRadius = 6;
    // Starts unlocked in looks; the stored pointer lets MainMenu switch the padlock on for each
    // slot by itself.
    lock.SetActive(false);
    menu.LevelLock[k] = &lock;
  }
  menu.PageLabel =
      &Label(page, "PageLabel", "", 44, RectTransform::At({0.5f, 0.5f}, {400, 70}, {0, -300}),
             HAlign::Center, kCaption);
  menu.PageLabel->portraitRect = RectTransform::At({0.5f, 0.5f}, {300, 70}, {0, -620});
  // Upright, the arrows go either side of the page number under the columns.
  Button& prev = MakeButton(page, "PrevPage", "<",
                            RectTransform::At({0.5f, 0.5f}, {120, 200}, {-740, 0}), kButton, 72);
  // The arrow spans -320 to -180 and the page label -150 to 150, so 30 stays free between them;
  // the next arrow mirrors this. The lowest upright level button ends at -540 and the arrows begin
  // at -560.
  prev.portraitRect = RectTransform::At({0.5f, 0.5f}, {140, 120}, {-250, -620});
  prev.OnClick.Subscribe([&menu] { menu.OnPrevPageClick(); });
  menu.PrevPage = &prev;
  Button& next = MakeButton(page, "NextPage", ">",
                            RectTransform::At({0.5f, 0.5f}, {120, 200}, {740, 0}), kButton, 72);
  next.portraitRect = RectTransform::At({0.5f, 0.5f}, {140, 120}, {250, -620});
  next.OnClick.Subscribe([&menu] { menu.OnNextPageClick(); });
  menu.NextPage = &next;
  BackButton(page, menu);
}

void JoinPage(Element& root, MainMenu& menu) {
  Element& page = Page(root, "PlayTogetherMenu", "#lobbies");
  menu.PlayTogetherMenu = &page;
  auto& card = page.Add<eng::ui::Panel>("LobbyCard", kCard);
  card.cornerRadius = kRadius;
  card.rect = RectTransform::At({0.5f, 0.5f}, {1200, 560}, {0, 60});
  // Upright, the card is narrower and taller. The rows inside need no second rectangle, since the
  // list stretches with the card.
  card.portraitRect = RectTransform::At({0.5f, 0.5f}, {1040, 900}, {0, 160});
  Element& list = card.Add<Element>("LobbyList");
  list.rect = RectTransform::Stretch(20);
  list.SetLayoutGroup(eng::ui::LayoutGroup{eng::ui::LayoutGroup::Axis::Vertical, 14, 0, true});
  menu.lobbyList = &list;

  // The pattern row for one lobby, built inside the list so that it has the list as its parent. It
  // gets no click handler here.
  Button& item = list.Add<Button>("LobbyItem", kButton);
  item.cornerRadius = kRadius;
  item.rect.sizeDelta = {0, 100};
  // Name, map and players share the row by fractions, so the row fits any card width.
  const auto span = [](float from, float to) {
    // Anchors take a fraction of the row and the negative size takes 40 off the result. In a row
    // 1000 wide the three parts are 460, 260 and 160 wide.
    RectTransform t;
    t.anchorMin = {from, 0.5f};
    t.anchorMax = {to, 0.5f};
    t.sizeDelta = {-40, 90};
    return t;
  };
  // This pointer and the next two lead to the labels of the pattern row itself.
  menu.lobbyName = &Label(item, "LobbyName", "", 44, span(0, 0.5f), HAlign::Left);
  menu.lobbyName->bold = true;
  menu.lobbyMapName =
      &Label(item, "LobbyMapName", "", 38, span(0.5f, 0.8f), HAlign::Center, kCaption);
  menu.lobbyPlayerCount =
      &Label(item, "LobbyPlayerCount", "", 38, span(0.8f, 1), HAlign::Right, kGold);
  menu.lobbyItemTemplate = &item;

  // A child of the card and not of the list, so the list's layout does not treat it as a row and
  // it can sit in the middle of the card.
  menu.noLobbiesLabel =
      &Label(card, "Searching", "#searching", 44, RectTransform::At({0.5f, 0.5f}, {1100, 80}),
             HAlign::Center, kCaption);

  auto& address = page.Add<eng::ui::InputField>("AddressInput");
  // The field spans -450 to 190 and the button beside it 210 to 450, so the pair is centred on the
  // page with a gap of 20.
  address.rect = RectTransform::At({0.5f, 0}, {640, 96}, {-130, 190});
  address.placeholder = "192.168.1.20:25000";
  address.fontSize = 40;
  // Room for the longest IPv4 address with a port: 15 characters for four groups and their dots,
  // one colon, five digits.
  address.maxLength = 21;
  address.cornerRadius = kRadius;
  address.color = kButton;
  menu.AddressInput = &address;
  // Any edit puts the normal colour back, so a different colour given to the field lasts only
  // until its text next changes.
  address.OnValueChanged.Subscribe([&address](const std::string&) { address.color = kButton; });
  Button& connect = MakeButton(page, "AddressConnect", "#join",
                               RectTransform::At({0.5f, 0}, {240, 96}, {330, 190}), kPlay);
  connect.OnClick.Subscribe([&menu] { menu.OnAddressConnectClick(); });
  menu.AddressConnectButton = &connect;
  BackButton(page, menu);
}

// The host page's choices go in rows from the top, Start under the last one; a choice added
// later takes its row the same way.
constexpr float kHostFirstRow = 250;
// Rows are 90 high, so this leaves 30 between them.
constexpr float kHostRowStep = 120;

// Adds one captioned dropdown at height y and moves y down a row, so the order of the calls is the
// order on the page. The caption goes to captionOut unless that is null, for rows whose caption
// must be reachable later. The caption ends at -50 and the dropdown starts at -10, a gap of 40.
eng::ui::Dropdown& Choice(Element& page, const char* caption, const char* name, float& y,
                          Element** captionOut) {
  Text& c = Label(page, (std::string(name) + "Label").c_str(), caption, 44,
                  RectTransform::At({0.5f, 0.5f}, {420, 90}, {-260, y}), HAlign::Right, kCaption);
  if (captionOut) *captionOut = &c;
  auto& d = page.Add<eng::ui::Dropdown>(name);
  d.rect = RectTransform::At({0.5f, 0.5f}, {520, 90}, {250, y});
  d.cornerRadius = kRadius;
  d.color = kButton;
  y -= kHostRowStep;
  return d;
}

// Five rows stand at 250, 130, 10, -110 and -230 and leave y at -350. The lower of y - 30 and -250
// places Start, here -380; with only three rows y would be -110 and Start would stay at -250. The
// map, time and bot lists get no options here, only their pointers in MainMenu.
void HostPage(Element& root, MainMenu& menu) {
  Element& page = Page(root, "LobbyMenu", "#host");
  menu.LobbyMenu = &page;
  Element* unused = nullptr;
  float y = kHostFirstRow;
  eng::ui::Dropdown& mode = Choice(page, "#gamemode", "GameModeMenu", y, &unused);
  // The handler gets the choice as a number, so changing the order of these entries changes what
  // it is told.
  mode.AddOptions({"Deathmatch", "Cooperative"});
  mode.OnValueChanged.Subscribe([&menu](int option) { menu.OnChangeGameMode(option); });
  menu.GameModeMenu = &mode;
  eng::ui::Dropdown& map = Choice(page, "#map", "MapListMenu", y, &menu.MapListLabel);
  menu.MapListMenu = &map;
  eng::ui::Dropdown& time = Choice(page, "#time", "GameTimeMenu", y, &menu.GameTimeLabel);
  menu.GameTimeMenu = &time;
  menu.BotsMenu = &Choice(page, "#bots", "BotsMenu", y, &unused);
  menu.BotSkillMenu = &Choice(page, "#botskill", "BotSkillMenu", y, &unused);
  // Start sits under the last row, or a row's height above the page's foot if rows reach it.
  Button& start = MakeButton(
      page, "StartLobby", "#start",
      RectTransform::At({0.5f, 0.5f}, {520, 110}, {0, std::min(y - 30, -250.f)}), kPlay, 50);
  start.OnClick.Subscribe([&menu] { menu.OnStartLobbyClick(); });
  BackButton(page, menu);
}

void OptionsPage(Element& root, MainMenu& menu) {
  Element& page = Page(root, "OptionsMenu", "#options");
  menu.OptionsMenu = &page;
  // Eight rows under the title and clear of the page's foot in a 1080 canvas.
  float y = 305;
  // Makes the caption and returns the rectangle for the control beside it, then steps y down. Call
  // it exactly once per row, from the top: the eight rows run from 305 to -395, and the last ends
  // at -437. It may reach lower than Back's top edge, because its caption starts at -510, to the
  // right of that button in a 1920 canvas.
  auto row = [&](const char* caption, const char* name) {
    Label(page, (std::string(name) + "Caption").c_str(), caption, 44,
          RectTransform::At({0.5f, 0.5f}, {460, 84}, {-280, y}), HAlign::Right, kCaption);
    const RectTransform at = RectTransform::At({0.5f, 0.5f}, {520, 84}, {250, y});
    y -= 100;
    return at;
  };
  auto& slider = page.Add<eng::ui::Slider>("VolumeSlider");
  slider.rect = row("#sound", "Volume");
  // Only the height shrinks from the row's 84; the centre stays, so the slider lines up with its
  // caption.
  slider.rect.sizeDelta.y = 44;
  slider.OnValueChanged.Subscribe([&menu](float v) { menu.OnVolumeChanged(v); });
  menu.VolumeSlider = &slider;
  auto& music = page.Add<eng::ui::Slider>("MusicSlider");
  music.rect = row("#music", "Music");
  music.rect.sizeDelta.y = 44;
  music.OnValueChanged.Subscribe([&menu](float v) { menu.OnMusicVolumeChanged(v); });
  menu.MusicSlider = &music;

  // Returns the button's label rather than the button, because the label shows the current setting
  // and is what MainMenu keeps. The text is empty until it is filled in through that pointer.
  auto toggle = [&](const char* caption, const char* name, void (MainMenu::*handler)()) -> Text& {
    Button& b = MakeButton(page, name, "", row(caption, name));
    b.OnClick.Subscribe([&menu, handler] { (menu.*handler)(); });
    return b.Label();
  };
  menu.ControlType = &toggle("#controls", "ControlType", &MainMenu::OnControlTypeChange);
  menu.PositionToggle = &toggle("#hand", "PositionToggle", &MainMenu::OnHandChange);
  menu.ScoresToggle = &toggle("#hideinterface", "ScoresToggle", &MainMenu::OnScoresToggle);
  menu.VibrationToggle = &toggle("#vibration", "VibrationToggle", &MainMenu::OnVibrationToggle);
  menu.LanguageLabel = &toggle("#language", "Language", &MainMenu::OnLanguageChange);

  auto& nickname = page.Add<eng::ui::InputField>("NicknameInput");
  nickname.rect = row("#nickname", "Nickname");
  nickname.fontSize = 40;
  nickname.maxLength = static_cast<int>(kMaxNicknameLength);
  nickname.refused = kNicknameRefused;
  nickname.cornerRadius = kRadius;
  nickname.color = kButton;
  // Runs when editing ends and not on each keystroke, so half-typed names do not reach the
  // handler.
  nickname.OnEndEdit.Subscribe([&menu](const std::string& text) { menu.OnNicknameEdit(text); });
  menu.NicknameInput = &nickname;
  BackButton(page, menu);
}

void ShopPage(Element& root, MainMenu& menu) {
  // No backdrop, so the preview tank in the world behind the page stays visible.
  Element& page = Page(root, "SkinsShop", "", /*backdrop=*/false);
  menu.SkinsShop = &page;
  auto& card = page.Add<eng::ui::Panel>("ShopCard", kCard);
  card.cornerRadius = kRadius;
  // With the pivot on the right edge, the card ends 80 inside the canvas's right side at any
  // width, leaving the rest of the view to the tank.
  card.rect = RectTransform::At({1, 0.5f}, {640, 760}, {-80, 0});
  card.rect.pivot = {1, 0.5f};
  // Upright, under the tank, clear of Back.
  card.portraitRect = RectTransform::At({0.5f, 0}, {640, 760}, {0, 150});
  // The page itself lets pointer hits through, so the card has to stop those that land on it.
  card.SetRaycastTarget(true);
  Label(card, "Title", "<b>#skins</b>", 70, RectTransform::At({0.5f, 1}, {600, 110}, {0, -80}));
  Button& prev = MakeButton(card, "PrevSkin", "<",
                            RectTransform::At({0.5f, 0.5f}, {130, 130}, {-200, 90}), kButton, 64);
  prev.OnClick.Subscribe([&menu] { menu.OnPrevSkinClick(); });
  Button& next = MakeButton(card, "NextSkin", ">",
                            RectTransform::At({0.5f, 0.5f}, {130, 130}, {200, 90}), kButton, 64);
  next.OnClick.Subscribe([&menu] { menu.OnNextSkinClick(); });
  // The name fills exactly the space between the arrows, -135 to 135. A longer name does not wrap,
  // so widening the text or the arrows makes them meet.
  menu.skinNameLabel =
      &Label(card, "SkinName", "", 50, RectTransform::At({0.5f, 0.5f}, {270, 90}, {0, 90}));
  menu.skinNameLabel->bold = true;

  auto& icon = card.Add<eng::ui::Image>("TankCostIcon", kGold);
  icon.rect = RectTransform::At({0.5f, 0.5f}, {56, 56}, {-85, -60});
  // Half of the 56 side, which makes the square a round coin.
  icon.cornerRadius = 28;
  menu.TankCostIcon = &icon;
  menu.TankCostText =
      &Label(card, "TankCostText", "", 56, RectTransform::At({0.5f, 0.5f}, {200, 80}, {60, -60}),
             HAlign::Left, kGold);
  menu.TankCostText->bold = true;
  Button& use = MakeButton(card, "SkinUseButton", "",
                           RectTransform::At({0.5f, 0.5f}, {440, 110}, {0, -170}), kPlay, 46);
  use.OnClick.Subscribe([&menu] { menu.OnUseSkinClick(); });
  menu.SkinUseButton = &use;
  // How coins come: the shop is where a player first wants them.
  auto& hint = Label(card, "CoinsHint", "#coinshint", 28,
                     RectTransform::At({0.5f, 0}, {520, 100}, {0, 60}), HAlign::Center, kCaption);
  hint.wrap = true;
  hint.verticalAlign = eng::ui::VAlign::Middle;
  BackButton(page, menu);
}

// The coin count, top right over every page.
void CoinCounter(Element& root, MainMenu& menu) {
  // A child of the root and not of a page, so hiding a page leaves the counter in place.
  Text& coins = Label(root, "CoinCountLabel", "0", 54,
                      RectTransform::At({1, 1}, {300, 90}, {-130, -60}), HAlign::Right, kGold);
  coins.rect.pivot = {1, 0.5f};
  coins.bold = true;
  coins.shadow = true;
  // Hangs on the label so that both move and hide together. It sits past the label's right edge,
  // in the 130 kept free there.
  auto& icon = coins.Add<eng::ui::Image>("CoinIcon", kGold);
  icon.rect = RectTransform::At({1, 0.5f}, {54, 54}, {70, 0});
  icon.cornerRadius = 27;
  menu.CoinCountLabel = &coins;
}

// --- the world behind the shop -------------------------------------------------------------------

eng::SceneObject& Child(eng::SceneObject& parent, const char* name, eng::Vec3 local = {}) {
  eng::SceneObject& c = parent.GetScene().CreateObject(name, &parent);
  // Relative to the parent, so the tails, dust and sprite follow the tank when it moves or turns.
  c.SetLocalPosition(local);
  return c;
}

// The tank that shows a skin: the look of a player's tank without physics or a driver.
TankController& PreviewTank(eng::Scene& scene) {
  eng::SceneObject& o = scene.CreateObject("PreviewTank");
  auto& tank = o.Add<TankController>();
  // Makes one track mark, set to the given side and a little behind the tank's centre. The result
  // points into the scene's object, so it stays usable after this function returns.
  auto tail = [&](const char* name, float x) {
    auto& trail = Child(o, name, {x, -0.28f, 0}).Add<eng::TrailRenderer>();
    trail.time = 1.6f;
    trail.startWidth = 0.16f;
    trail.endWidth = 0.12f;
    trail.minVertexDistance = 0.12f;
    // With points at least 0.12 apart, 48 of them cover about 5.6 units of track.
    trail.capacity = 48;
    trail.sortingOrder = order::kGroundDecals + 1;
    return &trail;
  };
  tank.tail1 = tail("Tail1", -0.3f);
  tank.tail2 = tail("Tail2", 0.3f);
  auto& dust = Child(o, "Dust", {0, -0.42f, 0}).Add<eng::ParticleSystem>();
  dust.loop = true;
  // Stays still until something starts it; the tank gets the pointer below for that.
  dust.playOnEnable = false;
  // Never reached at these settings: 22 a second living at most 0.8 seconds is about 18 at once.
  // Raise it if the rate or lifetime grows beyond that.
  dust.maxParticles = 40;
  dust.rateOverTime = 22;
  dust.startLifetime = {0.45f, 0.8f};
  dust.startSpeed = {0.3f, 0.9f};
  dust.startSize = {0.22f, 0.4f};
  dust.shapeRadius = 0.25f;
  dust.shapeArc = 70;
  dust.shapeDirection = 180;
  dust.drag = 1.5f;
  dust.shape = eng::SpriteShape::Smoke;
  // One above the tails, so dust covers the tracks, while the tank's sprite is drawn in the
  // actors' layer.
  dust.sortingOrder = order::kGroundDecals + 2;
  tank.particles = &dust;
  eng::SceneObject& sprite = Child(o, "Sprite");
  sprite.Add<eng::SpriteRenderer>(Picture::Tank, Vec2{1.05f, 1.05f}, Color::White(),
                                  order::kActors);
  tank.sprite = &sprite;
  return tank;
}

}  // namespace

// Art and sounds are registered before any object names them. Everything between BeginBuild and
// EndBuild is one recipe, so the MainMenu fields that the page builders fill are set before the
// objects' creation hooks run.
void BuildMainMenuScene(eng::Scene& scene, const MainMenuSceneOptions& options) {
  RegisterGameArt();
  RegisterGameSounds();
  scene.BeginBuild();
  eng::SceneObject& cameraObject = scene.CreateObject("MainCamera");
  cameraObject.SetPosition(eng::Vec3{0, 0, -10});
  auto& camera = cameraObject.Add<eng::Camera>();
  camera.orthographicSize = 2.6f;
  camera.background = {0.16f, 0.18f, 0.17f, 1};
  scene.CreateObject("Floor").Add<eng::FloorRenderer>().shape = Picture::Floor;

  auto& lobby = scene.CreateObject("LobbyManager").Add<LobbyManager>();
  // Hosts announce once a second, and at the frames' granularity a little later than that: a
  // listener that dropped a lobby after one second would drop every lobby just before each
  // announcement (and its item under the player's finger). This one waits out three lost ones.
  lobby.lobbyResponseDuration = 3.5f;
  // Both directions move to the given address together, so the menu hears and sends on the same
  // one. Empty keeps the lobby manager's own settings.
  if (!options.lobbyAddress.empty()) {
    lobby.listenAddress = options.lobbyAddress;
    lobby.broadcastAddress = options.lobbyAddress;
  }

  scene.CreateObject("AttractIdle").Add<AttractIdle>();
  auto& menu = scene.CreateObject("MainMenu").Add<MainMenu>();
  menu.TankSkin = &PreviewTank(scene);
  menu.lobbyManager = nullptr;  // found at start

  // A canvas the scene already has is reused; a second one would split the interface.
  auto* canvas = scene.System<eng::ui::Canvas>();
  if (!canvas) canvas = &scene.AddSystem<eng::ui::Canvas>(scene);
  // Starts from the canvas's present options and changes one, so whatever else was set on it is
  // kept.
  eng::ui::CanvasOptions canvasOptions = canvas->Options();
  canvasOptions.minimumSize = kInterfaceMinimum;
  canvas->SetOptions(canvasOptions);
  Element& root = canvas->Root();
  // None of the builders hides its page; each only hands the pointer over, and choosing the page
  // to show is left to MainMenu.
  StartPage(root, menu);
  LevelPage(root, menu);
  JoinPage(root, menu);
  HostPage(root, menu);
  OptionsPage(root, menu);
  ShopPage(root, menu);
  CoinCounter(root, menu);
  scene.EndBuild();
}

}  // namespace game
