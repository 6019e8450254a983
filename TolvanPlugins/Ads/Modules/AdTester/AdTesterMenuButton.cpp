#include "TolvanPlugins/Ads/Modules/AdTester/AdTesterMenuButton.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/Plinkett/UI/CheatManager.h"

namespace {
GameFlow_Template* Flow() { return GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i(); }
}  // namespace

bool AdTesterMenuButton::Offered() { return CheatManager::DeveloperMode(); }

bool AdTesterMenuButton::GoToAdTestScene() {
  if (!Offered()) {
    Trace::LogWarning("Ads: the ad tester is only offered in a debug build or with the developer option");
    return false;
  }
  auto* flow = Flow();
  return flow && flow->ChangeScene(AdTestSceneName, LoadingMode::ASync);
}

bool AdTesterMenuButton::BackToMenu() {
  auto* flow = Flow();
  return flow && flow->ChangeScene(flow->menuSceneName(), LoadingMode::ASync);
}
