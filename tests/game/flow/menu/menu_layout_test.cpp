// Every page of the main menu, in both languages and at the window sizes the game supports (the
// smallest landscape, the common desktop ones, a portrait phone and a short wide window): no text
// leaves its box, nothing is drawn over something else, everything is inside the window.
#include <string>
#include <vector>

#include "engine/platform/modal_dialog.h"
#include "engine/ui/layout_audit.h"
#include "menu_fixture.h"

namespace game::testing {
namespace {

struct WindowSize {
  int width, height;
};
constexpr WindowSize kSizes[] = {{800, 480}, {1280, 720}, {1920, 1080}, {480, 800}, {1280, 400}};

class MenuLayout : public MenuScene {
 protected:
  // The problems of what is shown now, at each size, each on a line of its own.
  std::string Audit(const std::string& screen, std::vector<eng::ui::Element*> roots) {
    std::string report;
    for (const WindowSize& size : kSizes) {
      Canvas().SetScreenSize(size.width, size.height);
      Frame();
      for (const eng::ui::LayoutProblem& p : eng::ui::AuditLayout(Canvas(), roots))
        report += screen + " at " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                  ": " + p.Describe() + "\n";
    }
    return report;
  }
  std::string AuditPage(const std::string& screen, eng::ui::Element* page) {
    return Audit(screen, {page, menu->CoinCountLabel});
  }

  // Every page as a player reaches it, the longest texts each can show.
  std::string AuditEveryPage() {
    std::string report = AuditPage("start page", menu->Menu);
    menu->OnPlayClick();
    report += AuditPage("levels, first page", menu->PlayMenu);
    menu->OnNextPageClick();
    report += AuditPage("levels, a locked page", menu->PlayMenu);
    menu->OnBackClick();
    menu->OnPlayTogetherClick();
    report += AuditPage("games to join, none heard", menu->PlayTogetherMenu);
    menu->OnLobbyUpdate({{1, "A host with a long name", "Arena;3/4", "127.0.0.1", 25000, 0},
                         {2, "Host", "Maze;1/4", "127.0.0.1", 25001, 0}});
    report += AuditPage("games to join, two heard", menu->PlayTogetherMenu);
    menu->OnBackClick();
    menu->OnLobbyMenuClick();
    report += AuditPage("host page, deathmatch", menu->LobbyMenu);
    menu->GameModeMenu->SetValue(1);
    report += AuditPage("host page, co-operative", menu->LobbyMenu);
    menu->OnBackClick();
    menu->OnOptionsClick();
    report += AuditPage("options", menu->OptionsMenu);
    menu->OnBackClick();
    menu->OnSkinsShopClick();
    report += AuditPage("shop, the skin in use", menu->SkinsShop);
    menu->OnNextSkinClick();
    report += AuditPage("shop, a skin for sale", menu->SkinsShop);
    menu->OnBackClick();
    eng::DialogRequest rate;
    rate.title = Localization::GetText("rateUsTitle");
    rate.message = Localization::GetText("rateUsMessage");
    rate.positive = {Localization::GetText("rateUsOk"), [] {}};
    rate.negative = {Localization::GetText("rateUsNever"), [] {}};
    rate.neutral = {Localization::GetText("rateUsLater"), [] {}};
    for (const WindowSize& size : kSizes) {
      // A dialog is laid out for the window it opens in.
      Canvas().SetScreenSize(size.width, size.height);
      eng::ui::Element& dialog = eng::ShowModalDialog(Canvas(), rate);
      Frame();
      for (const eng::ui::LayoutProblem& p : eng::ui::AuditLayout(Canvas(), {&dialog}))
        report += "rating dialog at " + std::to_string(size.width) + "x" +
                  std::to_string(size.height) + ": " + p.Describe() + "\n";
      eng::CloseModalDialog(dialog);
      Frame();
    }
    return report;
  }
};

TEST_F(MenuLayout, EveryPageFitsEveryWindowInEnglish) {
  Open();
  EXPECT_EQ(AuditEveryPage(), "");
}

TEST_F(MenuLayout, EveryPageFitsEveryWindowInRussian) {
  Localization::SetLanguageOverride(SystemLanguage::Russian);
  Open();
  EXPECT_EQ(AuditEveryPage(), "");
}

}  // namespace
}  // namespace game::testing
