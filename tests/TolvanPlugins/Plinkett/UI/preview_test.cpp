// The preview bubble: the word being formed, and the verdict's sound, animation and timing on a
// stepped clock.
#include "TolvanPlugins/Plinkett/UI/PreviewController.h"

#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "engine/anim/animator.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class PreviewTest : public UiTest {
 protected:
  PreviewTest() {
    LevelSceneHooks::PlayClipAlias = [this](const std::string& alias) { log.push_back("sound:" + alias); };
    auto* canvas = MakeCanvas();
    ConstructionScope construction;
    auto* g = MakeRect("Preview", canvas->transform(), {0, 0}, {600, 100});
    preview = g->AddComponent<PreviewController>();
    auto* bubble = MakeRect("Bubble", g->transform(), {0, 0}, {300, 100});
    preview->PreviewGO = bubble;
    preview->myImage = bubble->AddComponent<Image>();
    preview->myAnim = bubble->AddComponent<Animator>();
    preview->myAnim->SetController(AnimatorController::Load("WordPreview"));
    preview->PreviewText = MakeRect("Text", bubble->transform(), {0, 0}, {300, 100})->AddComponent<Text>();
    target = Rt(MakeRect("HiddenButton", canvas->transform(), {300, 800}, {80, 80}));
    preview->_targetTransform = target;
    for (const char* letter : {"s", "e", "a", "t"}) {
      auto* tile = ui::CreateUIObject(letter, canvas->transform())->AddComponent<SingleLetter>();
      tile->myChar = letter;
      tiles.push_back(tile);
    }
    GEvent_Controller_UILetterController_WordHidden::RegisterListener(
        {this, [this](GEvent_Controller_UILetterController_WordHidden& e) { log.push_back("flight:" + e.word); }});
    GEvent_Data_OnHiddenAdded::RegisterListener({this, [this](GEvent_Data_OnHiddenAdded&) { log.push_back("added"); }});
    GEvent_Controller_PreviewController_WordCorrect::RegisterListener(
        {this, [this](GEvent_Controller_PreviewController_WordCorrect& e) {
           log.push_back(std::string("lift-off:") + (e.PreviewTransform == preview->myRectTransform() ? "preview" : "?"));
         }});
  }

  // Takes the first `n` tiles, as a drag does.
  void Type(size_t n) {
    std::vector<SingleLetter*> list;
    for (size_t i = 0; i < n; ++i) {
      list.push_back(tiles[i]);
      GEvent_Letter_OnLetterSet e;
      e.clickedLetters = list;
      e.LetterSet = tiles[i];
      e.FireEvent();
    }
  }
  void Wrong(bool repeated) {
    GEVent_Data_WordIsWrong e;
    e.wrongWord = "seat";
    e.isRepeated = repeated;
    e.FireEvent();
  }
  void Hidden(bool repeated) {
    GEvent_Data_WordIsHidden e;
    e.word = "seat";
    e.isRepeated = repeated;
    e.FireEvent();
  }
  bool Visible() const { return preview->PreviewGO->activeSelf(); }
  std::string State() const { return preview->myAnim->GetCurrentAnimatorStateInfo(0).name; }
  std::vector<std::string> Take() {
    auto out = log;
    log.clear();
    return out;
  }
  void Seconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }

  PreviewController* preview;
  RectTransform* target;
  std::vector<SingleLetter*> tiles;
  std::vector<std::string> log;
};

TEST_F(PreviewTest, ShowsTheWordBeingFormedInCapitals) {
  EXPECT_FALSE(Visible());
  Type(3);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(preview->PreviewText->text(), "SEA");
}

TEST_F(PreviewTest, AWrongWordShakesAndStaysForSevenTenths) {
  Type(4);
  Step();
  Wrong(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"sound:WrongWord"}));
  Step();
  EXPECT_EQ(State(), "OnWrongAnim");
  Seconds(0.6);
  EXPECT_TRUE(Visible());
  Seconds(0.15);
  EXPECT_FALSE(Visible());
}

TEST_F(PreviewTest, ANewLetterCutsThePendingClearShort) {
  Type(4);
  Wrong(false);
  Seconds(0.3);
  Type(1);
  Step();
  EXPECT_EQ(State(), "Normal");
  Seconds(1.0);
  EXPECT_TRUE(Visible()) << "the old step never clears the new word";
  EXPECT_EQ(preview->PreviewText->text(), "S");
}

TEST_F(PreviewTest, ANewHiddenWordFliesAfterAFifthThenClearsAndAnnouncesOnce) {
  Type(4);
  Take();
  Hidden(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"sound:HiddenWord"}));
  Seconds(0.15);
  EXPECT_TRUE(Take().empty());
  Seconds(0.1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"flight:seat"}));
  EXPECT_TRUE(Visible());
  Seconds(0.45);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(Take(), (std::vector<std::string>{"added"}));
}

TEST_F(PreviewTest, AHiddenWordCutShortByANewWordStillFliesAndAnnounces) {
  Type(4);
  Hidden(false);
  Take();
  Seconds(0.1);
  Type(1);
  Seconds(1.0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"flight:seat", "added"}));
  EXPECT_EQ(preview->PreviewText->text(), "S") << "the new word stays";
}

TEST_F(PreviewTest, AHiddenWordFoundAgainIsARefusalWithoutFlight) {
  Type(4);
  Take();
  Hidden(true);
  Step();
  EXPECT_EQ(State(), "OnWrongAnim");
  Seconds(1.0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"sound:WrongWord"}));
  EXPECT_FALSE(Visible());
}

TEST_F(PreviewTest, ACorrectWordSoundsThenLiftsOffAndClearsAfterFourTenths) {
  Type(4);
  Take();
  GEvent_Data_WordIsCorrect e;
  e.wordIndex = 2;
  e.FireEvent();
  EXPECT_EQ(Take(), (std::vector<std::string>{"sound:CorrectWord", "lift-off:preview"}));
  Step();
  EXPECT_EQ(State(), "OnCorrectAnim");
  Seconds(0.3);
  EXPECT_TRUE(Visible());
  Seconds(0.15);
  EXPECT_FALSE(Visible());
}

TEST_F(PreviewTest, WithoutASoundSystemAWrongWordIsSilent) {
  LevelSceneHooks::PlayClipAlias = nullptr;
  Type(2);
  Wrong(false);
  Step();
  EXPECT_EQ(State(), "OnWrongAnim");
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace eng::test
