#include "TolvanPlugins/Plinkett/UI/CheatManager.h"

#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvas.h"
#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasManager.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "engine/core/reset.h"

namespace {
#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif
bool g_developer = false;
const bool kReset = eng::OnReset([] { g_developer = false; });
}  // namespace

bool CheatManager::DeveloperMode() { return kDebugBuild || g_developer; }
void CheatManager::SetDeveloperMode(bool on) { g_developer = on; }

void CheatManager::OnEnable() {
  if (cheatCanvasGO) cheatCanvasGO->SetActive(false);
}

void CheatManager::OnDisable() {
  if (listeningChest_) GEvent_ChestPopUp_Closed::UnregisterListener({this, &CheatManager::ChestClosedListener});
  listeningChest_ = false;
  if (dailyGiftHook_ >= 0) LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Remove(dailyGiftHook_);
  dailyGiftHook_ = -1;
}

void CheatManager::ActiveCheat(bool on) {
  if (bg) bg->SetActive(on);
}

void CheatManager::SetNextBG() {
  if (auto* m = BackgroundCanvasManager::i()) m->SetNextCanvas();
  if (bgCanvas) bgCanvas->ChangeBG();
}

void CheatManager::FakeCheats() {
  if (auto* p = Profile::instance()) p->Sale().SetSale(IAP_SaleType::Sale50percent, eng::TimeSpan::FromMinutes(1));
}

void CheatManager::ShowNotifications() {
  auto* c = GameController::i();
  LevelNeighbours::RoulettePopUp_DoOnClose = [] {
    LevelNeighbours::RoulettePopUp_DoOnClose = nullptr;
    if (auto* gc = GameController::i()) gc->FadeContent(0, 1, 0.25f, 0, nullptr);
  };
  if (c) c->FadeContent(1, 0, 0.25f, 0, nullptr);
  LevelNeighbours::RoulettePopUp_ComeFromNotification = true;
  if (!LevelNeighbours::Popup("RoulettePopUp") && LevelNeighbours::RoulettePopUp_DoOnClose) {
    LevelNeighbours::RoulettePopUp_ComeFromNotification = false;
    LevelNeighbours::RoulettePopUp_DoOnClose();
  }
}

void CheatManager::ShowExampleChest() {
  if (LevelNeighbours::SetChest_Bonus_Chest_Bees) LevelNeighbours::SetChest_Bonus_Chest_Bees();
  if (!listeningChest_) GEvent_ChestPopUp_Closed::RegisterListener({this, &CheatManager::ChestClosedListener});
  listeningChest_ = true;
  if (!LevelNeighbours::Popup("ChestPopUp")) {
    GEvent_ChestPopUp_Closed::UnregisterListener({this, &CheatManager::ChestClosedListener});
    listeningChest_ = false;
  }
  if (bg) bg->SetActive(false);
}

void CheatManager::ChestClosedListener(GEvent_ChestPopUp_Closed& e) {
  GEvent_ChestPopUp_Closed::UnregisterListener({this, &CheatManager::ChestClosedListener});
  listeningChest_ = false;
  if (!e.RewardedData) {
    Trace::LogWarning("RewardAmount: 0");
  } else if (e.RewardWatched) {
    Trace::LogWarning("Reward Watched RewardAmount: " + std::to_string(e.RewardedData->VideoRewarded_Amount));
  } else {
    Trace::LogWarning("RewardAmount: " + std::to_string(e.RewardedData->Amount));
  }
}

void CheatManager::SetStreakBooster() {
  if (LevelNeighbours::SetStreakBoost) LevelNeighbours::SetStreakBoost(15);
}

void CheatManager::OpenDailyGiftPopUp() {
  auto* c = GameController::i();
  if (!LevelNeighbours::HasAdvancedPopUp || !LevelNeighbours::HasAdvancedPopUp("DailyGiftPopUp")) return;
  auto open = [this] {
    if (dailyGiftHook_ >= 0) LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Remove(dailyGiftHook_);
    dailyGiftHook_ = LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Add([this] {
      LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Remove(dailyGiftHook_);
      dailyGiftHook_ = -1;
      if (auto* gc = GameController::i()) gc->FadeContent(0, 1, 0.5f, 0.5f, nullptr);
    });
    if (!LevelNeighbours::Popup("DailyGiftPopUp") && dailyGiftHook_ >= 0) LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Invoke();
  };
  if (c) {
    c->FadeContent(1, 0, 0.5f, 0.5f, open);
  } else {
    open();
  }
}
