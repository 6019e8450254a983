// Praise banners: which correct words get one, the bags of words and styles, and when none shows.
#include "TolvanPlugins/Plinkett/UI/MotivationalWords.h"

#include <set>

#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/anim/animator.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class PraiseTest : public UiTest {
 protected:
  PraiseTest() {
    RemoteConfigManager_Template::Predictions_Replacemens.emplace();
    (*RemoteConfigManager_Template::Predictions_Replacemens)["NUM_EXCLAMATION_WORDS"] = 3;
    LevelSceneHooks::PlayClipAlias = [this](const std::string& alias) {
      if (alias == "SpecialWord") ++banners;
    };
    MakeCanvas();
    ConstructionScope construction;
    auto* g = ui::CreateUIObject("Praise");
    praise = g->AddComponent<MotivationalWords>();
    auto* banner = ui::CreateUIObject("Banner", g->transform());
    praise->animator = banner->AddComponent<Animator>();
    praise->animator->SetController(AnimatorController::Load("PraiseBanner"));
    praise->wordText = ui::CreateUIObject("Word", banner->transform())->AddComponent<Text>();
    banner->SetActive(false);
  }
  ~PraiseTest() override { RemoteConfigManager_Template::Predictions_Replacemens.reset(); }

  // A correct word; returns whether a banner came up.
  bool Word(bool mainWord = false, bool last = false, bool chest = false) {
    const int before = banners;
    GEvent_Game_ShowMotivationalWord e;
    e.isMainWord = mainWord;
    e.isLastWord = last;
    e.hasChest = chest;
    e.FireEvent();
    return banners > before;
  }
  void Wait() { Step(100); }  // the longest banner is 1.5 s

  MotivationalWords* praise;
  int banners = 0;
};

TEST_F(PraiseTest, TheFirstWordThenEveryThirdAfterABanner) {
  Step();
  std::vector<bool> shown;
  for (int i = 0; i < 7; ++i) {
    shown.push_back(Word());
    Wait();
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true, false, false, true}));
}

TEST_F(PraiseTest, AWordDuringABannerNeitherShowsNorCounts) {
  Step();
  EXPECT_TRUE(Word());
  EXPECT_FALSE(Word());
  EXPECT_FALSE(Word());
  Wait();
  EXPECT_FALSE(Word());
  EXPECT_FALSE(Word());
  EXPECT_TRUE(Word());
}

TEST_F(PraiseTest, TheMainWordAlwaysGetsABanner) {
  Step();
  EXPECT_TRUE(Word());
  Wait();
  EXPECT_TRUE(Word(/*mainWord=*/true));
}

struct SilentCase {
  const char* name;
  bool last, chest, tutorial, disabled;
};

class PraiseSilent : public PraiseTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(PraiseSilent, ShowsNothingAndCountsNothing) {
  const auto& c = GetParam();
  LevelSceneHooks::IsAnyTutorialActive = [&] { return c.tutorial; };
  praise->UseMotivationalWords = !c.disabled;
  Step();
  EXPECT_FALSE(Word(false, c.last, c.chest));
  EXPECT_EQ(praise->wordsCounter, 0);
}

INSTANTIATE_TEST_SUITE_P(Rules, PraiseSilent,
                         ::testing::Values(SilentCase{"TheLastWord", true, false, false, false},
                                           SilentCase{"AChestLevel", false, true, false, false},
                                           SilentCase{"DuringATutorial", false, false, true, false},
                                           SilentCase{"SwitchedOff", false, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PraiseTest, WordsAndStylesAreEachUsedOncePerBag) {
  std::multiset<std::string> words, states;
  for (int i = 0; i < 4; ++i) words.insert(praise->GetWord());
  for (int i = 0; i < 3; ++i) states.insert(praise->GetState());
  EXPECT_EQ(words, (std::multiset<std::string>{"FANTASTIC", "NICE", "SUPER", "SWEET"}));
  EXPECT_EQ(states, (std::multiset<std::string>{"State_0", "State_1", "State_2"}));
  EXPECT_TRUE(praise->words.empty());
  praise->GetWord();
  EXPECT_EQ(praise->words.size(), 3u) << "an empty bag is refilled";
}

TEST_F(PraiseTest, PraiseComesBackAfterTheBannerIsDisabledAndEnabled) {
  Step();
  praise->SetEnabled(false);
  praise->SetEnabled(true);
  EXPECT_TRUE(Word());
}

TEST_F(PraiseTest, AnAccentedMainWordIsRecognisedAsTheMainWord) {
  LevelSession session(false);
  session.MainWord = "cafe";
  EXPECT_TRUE(IsMainWordForPraise(session, "café"));
  EXPECT_FALSE(IsMainWordForPraise(session, "face"));
}

}  // namespace
}  // namespace eng::test
