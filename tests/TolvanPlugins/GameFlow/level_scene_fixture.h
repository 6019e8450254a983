#pragma once
// A started game flow whose "Game" scene holds a level controller with its fade and blocker, and
// fakes for the neighbours the level scene asks (named pop-ups that stay open until the test closes
// them, a banner, a rate check), all on the stepped clock.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "tests/TolvanPlugins/GameFlow/gameflow_fixture.h"

namespace gftest {

class LevelWorld : public FlowWorld {
 public:
  using FlowWorld::flow;
  using World::Step;

 protected:
  void SetUp() override {
    SetRemote("PROGLVL_STARTER_KIT_LEVEL", 3);
    SetRemote("PROGLVL_STARTER_KIT_REWARD", "0");
    SetRemote("BEES_USED_AT_START", 2);
    SetRemote("BEES_NO_BEES_UNTIL_LEVEL", 4);
    SetRemote("NOTIFICATION_COINS_REWARD", 10);
    SetRemote("EXP_PER_LEVEL", 20);
  }

  // The game flow, the level scene builder and the pop-up fake; `level` is entered through the flow.
  void Enter(int level = 1) {
    StartFlow();
    eng::SceneManager::Register("Game", [](eng::Scene&) {
      auto* root = eng::ui::CreateUIObject("GameCanvas");
      root->AddComponent<eng::Canvas>();
      auto* controller = root->AddComponent<GameController>();
      controller->fCanvas = root->AddComponent<FadeCanvas>();
      controller->fCanvas->myCG = root->AddComponent<eng::CanvasGroup>();
      controller->PlayerBlocker = eng::ui::CreateUIObject("PlayerBlocker", root->transform());
    });
    LevelNeighbours::ShowAdvancedPopUp = [this](const std::string& name) {
      opened.push_back(name);
      if (!registered.count(name)) return false;
      open.insert(name);
      if (onOpen.count(name)) onOpen[name]();
      return true;
    };
    LevelNeighbours::HasAdvancedPopUp = [this](const std::string& name) { return registered.count(name) > 0; };
    LevelNeighbours::IsAnyPopUpActive = [this] { return !open.empty(); };
    GameFlow_Template::IsAnyPopUpActive = LevelNeighbours::IsAnyPopUpActive;  // the back key's flag
    flow->GoToGame(level);
    Step(3);
  }

 public:
  GameController* Controller() const { return GameController::i(); }
  const GCCheckListItem* Item(const std::string& name) const {
    auto* c = Controller();
    if (!c || !c->InitializeCheckList) return nullptr;
    for (auto& item : *c->InitializeCheckList)
      if (item.Name == name) return &item;
    return nullptr;
  }
  // Steps until play has started (at most `frames`).
  bool StepUntilPlaying(int frames = 240) {
    for (int i = 0; i < frames && !GameController::Initialized; ++i) Step();
    return GameController::Initialized;
  }
  template <class E>
  void Close(const std::string& name) {
    open.erase(name);
    E e;
    e.FireEvent();
  }
  // Every board word submitted, as the wheel would.
  void FindAllWords() {
    auto s = flow->CurrentSession;
    std::vector<std::string> words;
    for (auto& w : s->Words()) words.push_back(w._originalWord);
    for (auto& w : words) s->CheckWord(w, flow->Profile(), -1, -1);
  }

  std::set<std::string> registered;
  std::set<std::string> open;
  std::vector<std::string> opened;
  std::map<std::string, std::function<void()>> onOpen;
};

}  // namespace gftest
