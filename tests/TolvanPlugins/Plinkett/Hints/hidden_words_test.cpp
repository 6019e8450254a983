// The hidden-words button and list: the count, the list's rows and height, the repeat shake, and
// the level-end pay-out with its finished event (also when no coin can fly or the button goes).
#include <gtest/gtest.h>

#include "engine/core/utf8.h"

#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/ParticleSystem/ParticleManager.h"
#include "TolvanPlugins/ParticleSystem/ParticleSystemInitializer.h"
#include "TolvanPlugins/Plinkett/UI/HiddenWordsNewPanel/NewHiddenInGameButtonController.h"
#include "TolvanPlugins/Plinkett/UI/HiddenWordsNewPanel/NewHiddenWordsPopUp.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/TolvanPlugins/Plinkett/Hints/helps_fixture.h"

namespace helpstest {
namespace {

class HiddenWords : public HelpsWorld {
 protected:
  void MakeButton() {
    auto* g = eng::ui::CreateUIObject("Hidden");
    g->SetActive(false);
    button = g->AddComponent<NewHiddenInGameButtonController>();
    button->myText = eng::ui::CreateUIObject("Count", g->transform())->AddComponent<eng::Text>();
    button->AnimationTarget = static_cast<eng::RectTransform*>(eng::ui::CreateUIObject("Counter")->transform());
    button->AnimationTarget->SetPosition({900, 1800, 0});
    g->SetActive(true);
    GEvent_Game_Hiddens_FinishAnimation_Finished::RegisterListener({this, [this](auto&) {
                                                                      finishedAt.push_back(eng::Time::time());
                                                                    }});
  }
  void TearDown() override {
    GEvent_Game_Hiddens_FinishAnimation_Finished::UnregisterListener({this, nullptr});
    HelpsWorld::TearDown();
  }
  void Coins() {
    auto settings = std::make_shared<ParticleManagerSettings>();
    ParticleManagerDescription coins;
    coins.type = "coins";
    coins.forceTime = 0.1f;
    coins.waitOnAir = 0.1f;
    coins.forceWait = 0.1f;
    coins.moveTime = 0.3f;
    settings->Managers = {coins};
    ParticleSystemInitializer::CreateParticlesSystem(settings);
  }
  void PayOut(int n) {
    GEvent_Game_Hiddens_FinishAnimation e;
    e.amount = n;
    e.FireEvent();
  }
  std::string Shown() const { return button->myText->gameObject()->activeSelf() ? button->myText->text() : "hidden"; }

  NewHiddenInGameButtonController* button = nullptr;
  std::vector<float> finishedAt;
};

TEST_F(HiddenWords, CountsNewWordsAndShakesOnARepeat) {
  Play();
  MakeButton();
  EXPECT_EQ(Shown(), "hidden");
  auto* shaker = button->gameObject()->AddComponent<HiddenShake_listener>();
  shaker->ShakeAnim = button->gameObject()->AddComponent<eng::Animator>();
  eng::AnimatorController c;
  eng::AnimatorLayer layer;
  for (const char* name : {"Idle", "x2Shake"}) {
    eng::AnimatorState s;
    s.name = name;
    s.clip.length = 1;
    layer.states.push_back(s);
  }
  layer.defaultState = "Idle";
  c.layers.push_back(layer);
  shaker->ShakeAnim->SetController(std::make_shared<eng::AnimatorController>(c));
  Session()->CheckWord("ate", flow->Profile(), -1, -1);
  EXPECT_EQ(Shown(), "1");
  EXPECT_FALSE(shaker->ShakeAnim->GetCurrentAnimatorStateInfo(0).IsName("x2Shake"));
  Session()->CheckWord("ate", flow->Profile(), -1, -1);
  EXPECT_EQ(Shown(), "1");
  EXPECT_TRUE(shaker->ShakeAnim->GetCurrentAnimatorStateInfo(0).IsName("x2Shake"));
  EXPECT_EQ(shaker->ShakeAnim->speed(), 2);
}

TEST_F(HiddenWords, TheListShowsTheWordsAndGrowsByRows) {
  Play();
  auto* g = eng::ui::CreateUIObject("List");
  g->SetActive(false);
  auto* list = g->AddComponent<NewHiddenWordsPopUp>();
  list->MainPanel = static_cast<eng::RectTransform*>(eng::ui::CreateUIObject("Panel", g->transform())->transform());
  list->_originalHiddenWord = [](eng::Transform* parent) {
    auto* row = eng::ui::CreateUIObject("Row", parent);
    auto* slate = row->AddComponent<HiddenWordSlate>();
    slate->myText = row->AddComponent<eng::Text>();
    return slate;
  };
  struct Case {
    int words;
    float height;
  } cases[] = {{0, 350}, {6, 350}, {7, 435}, {12, 520}, {3, 350}};
  auto& set = *flow->Profile()->HiddenSet;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    set.clear();
    for (int k = 0; k < c.words; ++k) set.push_back("w" + std::to_string(k));
    g->SetActive(true);
    list->InitializePopUp();
    EXPECT_FLOAT_EQ(list->MainPanel->rect().height, c.height);
    std::vector<std::string> shown;
    for (auto* row : list->_hiddenWordsPool)
      if (row->gameObject()->activeSelf()) shown.push_back(row->myText->text());
    std::vector<std::string> capitals;
    for (const auto& w : set) capitals.push_back(eng::utf8::ToUpper(w));
    EXPECT_EQ(shown, capitals) << "in capitals, as the board shows words";
    list->ClosePopUp();
    EXPECT_FALSE(g->activeSelf()) << "closes (no opening animation to wait for)";
  }
  EXPECT_EQ(list->_hiddenWordsPool.size(), 12u) << "rows are reused";
}

TEST_F(HiddenWords, ThePayOutCountsDownAndFiresFinishedOnceAfterTheLastArrival) {
  Play();
  Coins();
  MakeButton();
  flow->Profile()->HiddenSet->assign({"ate", "eta", "tes"});
  button->UpdateText(3);
  const float start = eng::Time::time();
  PayOut(3);
  std::vector<std::string> counts;
  for (int i = 0; i < 240 && finishedAt.empty(); ++i) {
    Step();
    if (counts.empty() || counts.back() != Shown()) counts.push_back(Shown());
  }
  EXPECT_EQ(counts, (std::vector<std::string>{"3", "2", "1", "hidden"}));
  ASSERT_EQ(finishedAt.size(), 1u);
  EXPECT_GT(finishedAt[0] - start, 1.0f + 2.0f / 3.0f) << "after the initial wait and the last coin's flight";
  Step(120);
  EXPECT_EQ(finishedAt.size(), 1u);
}

TEST_F(HiddenWords, ThePayOutFinishesAtOnceWhenNoCoinCanFlyOrTheButtonGoes) {
  Play();
  MakeButton();
  PayOut(2);  // no coin-fly manager
  EXPECT_EQ(finishedAt.size(), 1u);
  Coins();
  PayOut(2);
  Step(10);
  button->gameObject()->SetActive(false);  // hidden mid-way
  EXPECT_EQ(finishedAt.size(), 2u);
  Step(240);
  EXPECT_EQ(finishedAt.size(), 2u);
}

}  // namespace
}  // namespace helpstest
