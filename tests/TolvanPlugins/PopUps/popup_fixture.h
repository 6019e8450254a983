#pragma once
// A fresh engine with the pop-up module started: the shipped dialog template and settings, plus two
// test panels ("Closable" closes on the back key, "Sticky" does not) and a game flow for the back key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/PopUps/PopUpInitializer.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace popuptest {

// A panel that counts its shows and closes by deactivating itself.
class TestPanel : public AdvancedPopUp {
 public:
  int shows = 0, closes = 0;
  void InitializePopUp() override { ++shows; }
  void ClosePopUp() override {
    ++closes;
    gameObject()->SetActive(false);
  }
};

inline eng::GameObject* BuildPanel(eng::Transform* parent, bool closable) {
  auto* go = eng::GameObject::Create(closable ? "Closable" : "Sticky", parent);
  go->AddComponent<eng::RectTransform>();
  go->AddComponent<eng::Canvas>();
  go->AddComponent<TestPanel>()->AndroidBackClosable = closable;
  return go;
}

class PopUps : public ::testing::Test {
 public:
  PopUps() {
    eng::Log::SetConsole(false);
    auto adv = std::make_shared<AdvancedPopUpSettings>();
    adv->AdvancedPopUp.Set("Closable", "Test/Closable");
    adv->AdvancedPopUp.Set("Sticky", "Test/Sticky");
    adv->AdvancedPopUp.Set("Ghost", "Test/NotRegistered");
    eng::Resources::Put("AdvancedPopUpSettings", adv);
    engine.RegisterTemplate("Test/Closable", [](eng::Transform* p) { return BuildPanel(p, true); });
    engine.RegisterTemplate("Test/Sticky", [](eng::Transform* p) { return BuildPanel(p, false); });
    auto* flowObject = eng::GameObject::Create("GameFlow");
    flow = flowObject->AddComponent<GameFlow>();
    PopUpInitializer::AttachToInitialization();
    PopUpInitializer().Initialize(TolvanInitParameters{nullptr, [this] { ++ready; }, nullptr, "PopUps"});
    for (int k = 0; k < 5 && !ready; ++k) Step();
  }

  void Step(int frames = 1) {
    for (int k = 0; k < frames; ++k) engine.Step(1.0 / 60);
  }
  void PressBack() {
    eng::Input::FeedKey(eng::KeyCode::Escape, true);
    Step();
    eng::Input::FeedKey(eng::KeyCode::Escape, false);
    Step();
  }
  TestPanel* Panel(const std::string& name) { return dynamic_cast<TestPanel*>(PopUp::GetAdvancedPopUp(name)); }
  // The dialogs in use, in pool order.
  std::vector<PopUpObject*> OpenDialogs() {
    std::vector<PopUpObject*> out;
    for (auto& [alias, list] : PopUp::PrefabsPool)
      for (auto& d : list)
        if (d && d->InUse()) out.push_back(d.get());
    return out;
  }

  eng::Engine engine;
  GameFlow* flow = nullptr;
  int ready = 0;
};

}  // namespace popuptest
