#pragma once
// A level in play (the game flow's level 1: seat, tea, eat, sea, set) with a currency manager of
// known balances and prices, hint buttons made on demand, and records of the sounds, toasts and
// bullseye events; all on the stepped clock.
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/Plinkett/Hints/HintBehaviour.h"
#include "TolvanPlugins/Plinkett/Hints/HintNeighbours.h"
#include "TolvanPlugins/Plinkett/Hints/UIHint.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/RotatoryHintSale/RotatoryHintManager.h"
#include "engine/anim/animator.h"
#include "tests/TolvanPlugins/GameFlow/level_scene_fixture.h"

namespace helpstest {

class HelpsWorld : public gftest::LevelWorld {
 protected:
  void SetUp() override {
    LevelWorld::SetUp();
    SetRemote("HINT_COST", 25);
    SetRemote("ROCKET_COST", 60);
    SetRemote("BULLSEYE_COST", 40);
    SetRemote("HINT_SHAKE_SECONDS_FIRST", 0);
    SetRemote("ROTATORY_HINT", "{}");
  }

  void Play() {
    Enter(1);
    ASSERT_TRUE(StepUntilPlaying());
    auto settings = std::make_shared<CurrencySettings>();
    settings->InitialCurrencies = {{"Money", 0}, {"Hint", 0}, {"Rocket", 0}, {"Bullseye", 0}, {"Bees", 0}};
    settings->Costs = {{"Hint", 25}, {"Rocket", 60}, {"Bullseye", 40}};
    CurrencyManager::RemoteCost = nullptr;
    currency = shared->AddComponent<CurrencyManager>();
    currency->Initialize(settings);
    LevelSceneHooks::PlayClipAlias = [this](const std::string& alias) { sounds.push_back({alias, eng::Time::time()}); };
    HintNeighbours::ShowToast = [this](const std::string& text) { toasts.push_back(text); };
    HintNeighbours::HasInternet = [this] { return online; };
    GEvent_Bullseye_Button_Clicked::RegisterListener({this, [this](GEvent_Bullseye_Button_Clicked& e) {
                                                        bullseye.push_back(e.Active);
                                                      }});
  }
  void TearDown() override { GEvent_Bullseye_Button_Clicked::UnregisterListener({this, nullptr}); }

  template <class B>
  UIHint* Button(const std::string& type) {
    auto* g = eng::ui::CreateUIObject(type + "Button");
    g->SetActive(false);
    auto* hint = g->AddComponent<UIHint>();
    hint->Type = type;
    hint->myBehaviour = g->AddComponent<B>();
    hint->animator = g->AddComponent<eng::Animator>();
    hint->animator->SetController(GameLook::ButtonController());
    g->SetActive(true);
    return hint;
  }

  void Set(const std::string& key, int amount) { currency->SetCurrency(key, amount); }
  int Get(const std::string& key) { return currency->GetCurrency(key); }
  LevelSession* Session() { return flow->CurrentSession.get(); }
  int Count(LetterState state) {
    int n = 0;
    for (auto& w : Session()->Words())
      for (auto& l : w._Letters) n += l._State == state;
    return n;
  }
  // Every letter but `keep` of the board found or hinted.
  void LeaveHidden(int keep) {
    auto& words = Session()->WordsMutable();
    int left = 0;
    for (auto& w : words)
      for (auto& l : w._Letters)
        if (l._State == LetterState::Hidden && left++ >= keep) l._State = LetterState::Hinted;
  }
  std::vector<std::string> SoundNames() const {
    std::vector<std::string> out;
    for (auto& s : sounds) out.push_back(s.first);
    return out;
  }

  CurrencyManager* currency = nullptr;
  bool online = false;
  std::vector<std::pair<std::string, float>> sounds;
  std::vector<std::string> toasts;
  std::vector<bool> bullseye;
};

}  // namespace helpstest
