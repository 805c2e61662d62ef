// The label pass: what it makes of label texts, which labels it visits (active ones, on every
// layer of the canvas), passes that run twice, and how it reaches the current scene.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_runner.h"
#include "engine/core/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "localization_fixture.h"

namespace game {
namespace label_pass_test {

using testing::LocalizationScratch;

// Checks how '#' references in label texts become translations, first on plain strings through
// Translate and then on canvas labels through UpdateTexts. Each PassCase holds one label text with
// its expected result in both languages. UpdateTexts is tried with a canvas handed to it and
// without one, where it has to find the canvas through the bound scene runner. The table must be
// loaded first, since a key that is not in it comes out as "undefined".
struct PassCase {
  const char* label;
  const char* english;
  const char* russian;
};

TEST(LabelPass, ReferencesAreReplacedByTheirTranslations) {
  // Keys are case-sensitive, and a key runs as far as letters, digits and underscores go, so
  // "#score_2" is looked up as score_2 and not as score. A '#' with no word character behind it
  // stays as it is. An empty translation is a valid one and gives "", not "undefined".
  const PassCase cases[] = {
      {"#score: 10", "Score: 10", "Очки: 10"},
      {"#missing", "undefined", "undefined"},
      {"Best #missing!", "Best undefined!", "Best undefined!"},
      {"#score #score", "Score Score", "Очки Очки"},
      {"#Score #SCORE", "Capital undefined", "Заглавная undefined"},
      {"<b>#score</b>\n1", "<b>Score</b>\n1", "<b>Очки</b>\n1"},
      {"#on#score", "OnScore", "ВклОчки"},
      {"##score", "#Score", "#Очки"},
      {"100#on.", "100On.", "100Вкл."},
      {"#score_2 #on", "undefined On", "undefined Вкл"},
      {"#scoreОчки", "ScoreОчки", "ОчкиОчки"},
      {"#empty_ru", "Only English", ""},
      // A plain replace of every occurrence: the shorter reference, found first, damages the
      // longer one that begins with it, whose own turn then finds nothing.
      {"#score #scores", "Score Scores", "Очки Очкиs"},
      {"#scores #score", "undefined Score", "undefined Очки"},
      // A translation holding a reference is not translated again in the same pass.
      {"#chain", "see #score", "см. #score"},
      {"# score, #, score#, #-1", "# score, #, score#, #-1", "# score, #, score#, #-1"},
      {"", "", ""},
  };
  LocalizationScratch s;
  ASSERT_EQ(Localization::Load(), Localization::LoadStatus::Loaded);
  for (const PassCase& c : cases) {
    // The device language source reads this field at each call, so the switch works without
    // loading again.
    s.language = SystemLanguage::English;
    EXPECT_EQ(Localization::Translate(c.label), c.english) << c.label;
    s.language = SystemLanguage::Russian;
    EXPECT_EQ(Localization::Translate(c.label), c.russian) << c.label;
  }
}

// A text holding its own key doubles at every reference to it; the pass stops at its bounds.
TEST(LabelPass, ASelfReferenceCannotGrowWithoutBound) {
  LocalizationScratch s(R"({"locales":[{"key":"a","english":"#a#a","russian":"#a#a"},
                                       {"key":"b","english":"B","russian":"B"}]})");
  ASSERT_EQ(Localization::Load(), Localization::LoadStatus::Loaded);
  std::string label;
  // Each replacement turns every "#a" into "#a#a": 60 occurrences become 120, then 240. With 60
  // references to work through, only a bound can stop this.
  for (int i = 0; i < 60; ++i) label += "#a ";
  label += "#b";
  const std::string out = Localization::Translate(label);
  // The upper bound alone would also pass for an untouched label, so the next check asks for
  // growth as well.
  EXPECT_LE(out.size(), Localization::kMaxTranslatedBytes);
  EXPECT_GT(out.size(), label.size()) << "the first references are still replaced";
  std::string many;
  // The first replacement changes all 5000 occurrences at once and leaves nothing for the others
  // to do. A limit on the number of replacements must therefore not cut this text short.
  for (int i = 0; i < 5000; ++i) many += "#b";
  const std::string b = Localization::Translate(many);
  EXPECT_EQ(b, std::string(5000, 'B')) << "one reference found many times is one replacement";
}

// Gives each test a canvas of its own and a fresh Localization without a table, so a test that
// wants translations calls Load itself. The canvas is built from the services and has to stay
// declared after them, which also destroys it first.
class LabelCanvas : public ::testing::Test {
 protected:
  eng::ui::Text& Label(eng::ui::Element& parent, const char* text) {
    // All labels get the same name, so the tests keep the returned references instead of looking
    // labels up.
    return parent.Add<eng::ui::Text>("label", text);
  }
  LocalizationScratch scratch;
  eng::Services services;
  eng::ui::Canvas canvas{services, nullptr};
};

TEST_F(LabelCanvas, ActiveLabelsOnEveryLayerAreTranslatedAndInactiveOnesKeepTheirReferences) {
  ASSERT_EQ(Localization::Load(), Localization::LoadStatus::Loaded);
  eng::ui::Element& panel = canvas.Root().Add<eng::ui::Element>("panel");
  eng::ui::Text& shown = Label(panel, "#score: 10");
  eng::ui::Element& hidden = canvas.Root().Add<eng::ui::Element>("hidden");
  // This label is active itself and sits two levels below the hidden element: one inactive
  // ancestor is enough to skip it.
  eng::ui::Text& onHidden = Label(hidden.Add<eng::ui::Element>("inner"), "#score");
  hidden.SetActive(false);
  eng::ui::Text& off = Label(panel, "#on");
  off.SetActive(false);
  eng::ui::Text& modal = Label(canvas.ModalLayer(), "#on?");
  eng::ui::Text& popup = Label(canvas.PopupLayer(), "#score");

  Localization::UpdateTexts(canvas);
  EXPECT_EQ(shown.text, "Score: 10");
  EXPECT_EQ(modal.text, "On?");
  EXPECT_EQ(popup.text, "Score");
  EXPECT_EQ(onHidden.text, "#score");
  EXPECT_EQ(off.text, "#on");

  hidden.SetActive(true);
  // Changing the language does not bring back what a pass has replaced. "#score" became "Score" in
  // the first pass, so only the label that was hidden until now comes out in Russian.
  scratch.language = SystemLanguage::Russian;
  Localization::UpdateTexts(canvas);
  EXPECT_EQ(onHidden.text, "Очки") << "translated by the first pass that finds it active";
  EXPECT_EQ(shown.text, "Score: 10") << "a translated label has no references left";
  EXPECT_EQ(off.text, "#on");
}

TEST_F(LabelCanvas, ASecondPassLeavesTranslatedLabelsAloneButTranslatesReferencesTheyGained) {
  ASSERT_EQ(Localization::Load(), Localization::LoadStatus::Loaded);
  eng::ui::Text& plain = Label(canvas.Root(), "#score #missing");
  // Its translation is "see #score". The first pass leaves that new reference alone and the second
  // one resolves it to "see Score".
  eng::ui::Text& chain = Label(canvas.Root(), "#chain");
  Localization::UpdateTexts(canvas);
  EXPECT_EQ(plain.text, "Score undefined");
  EXPECT_EQ(chain.text, "see #score");
  Localization::UpdateTexts(canvas);
  EXPECT_EQ(plain.text, "Score undefined");
  EXPECT_EQ(chain.text, "see Score");
}

TEST_F(LabelCanvas, WithoutATableEveryReferenceShowsUndefined) {
  eng::ui::Text& label = Label(canvas.Root(), "#score: 10");
  Localization::UpdateTexts(canvas);
  // Only the reference is replaced; the text around it stays, even with no table loaded.
  EXPECT_EQ(label.text, "undefined: 10");
}

TEST_F(LabelCanvas, DestroyedLabelsAreNotVisited) {
  ASSERT_EQ(Localization::Load(), Localization::LoadStatus::Loaded);
  eng::ui::Text& gone = Label(canvas.Root(), "#score");
  gone.Destroy();
  Localization::UpdateTexts(canvas);
  // Reads the label after Destroy, which relies on the element not being freed at once.
  EXPECT_EQ(gone.text, "#score");
}

TEST(LabelPassScenes, TheCurrentSceneOfTheBoundRunnerIsTranslated) {
  LocalizationScratch s;
  ASSERT_EQ(Localization::Load(), Localization::LoadStatus::Loaded);
  {
    eng::LogCapture log;
    // The scratch binds resources but no runner, so there is no scene to look in.
    Localization::UpdateTexts();  // nothing bound: logged, nothing happens
    EXPECT_TRUE(log.Contains("no current scene to translate"));
  }
  eng::Services services;
  eng::SceneRunner runner(services);
  // The builder runs when the scene is loaded, so the title label does not exist until LoadScene.
  runner.RegisterScene("Menu", [](eng::Scene& scene) {
    eng::ui::Canvas::ForScene(scene).Root().Add<eng::ui::Text>("title", "#on / #score");
  });
  runner.RegisterScene("Bare", [](eng::Scene&) {});
  // Binds the same resources again, now with the runner. The table loaded above has to survive
  // this, as there is no second Load before the texts are checked.
  Localization::Bind(s.resources.get(), &runner);
  {
    eng::LogCapture log;
    Localization::UpdateTexts();  // bound, but no scene loaded yet
    EXPECT_EQ(log.ErrorCount(), 1);
  }
  ASSERT_TRUE(runner.LoadScene("Menu"));
  Localization::UpdateTexts();
  // The canvas the builder made for the scene is found again as one of the scene's systems.
  auto* canvas = runner.Current()->System<eng::ui::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->Find<eng::ui::Text>("title")->text, "On / Score");

  ASSERT_TRUE(runner.LoadScene("Bare"));
  eng::LogCapture log;
  Localization::UpdateTexts();  // a scene without a canvas has no labels
  EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace label_pass_test
}  // namespace game
