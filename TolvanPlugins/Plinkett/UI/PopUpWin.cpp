#include "TolvanPlugins/Plinkett/UI/PopUpWin.h"

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/ParticleSystem/ParticleManager.h"
#include "TolvanPlugins/Plinkett/Utils/FadePopUp.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"

namespace {
const bool kReset = eng::OnReset([] { PopUpWin::PlaySound = nullptr; });
}  // namespace

bool PopUpWin::isStreak() {
  return LevelNeighbours::Ask(LevelNeighbours::Unlock_Streak) && RemoteConfigManager::PROGLVL_STREAK_POPUP() < levelID();
}

int PopUpWin::levelID() {
  if (GameController::LastIDLevel > 0) return GameController::LastIDLevel;
  return Profile_Template::TotalLevelID();
}

void PopUpWin::OnEnable() { SetClickable(false); }

void PopUpWin::InitializePopUp() {
  AndroidBackClosable = true;
  SetClickable(false);
  LevelNeighbours::BannerHide();
  startWin();
}

void PopUpWin::startWin() {
  const bool streak = isStreak();
  if (winTextGO) winTextGO->SetActive(!streak);
  if (streakMarkerPanel) streakMarkerPanel->SetActive(streak);
  std::string state = "Show";
  float displayTime = 4.0f;
  if (streak) {
    if (LevelNeighbours::SetStreak) LevelNeighbours::SetStreak(-1);
    if (LevelNeighbours::StreakMarkerPanel_Initialize) LevelNeighbours::StreakMarkerPanel_Initialize(nullptr);
    state = "Show_Streak";
    displayTime = 5.5f;
  }
  if (routine_.isRunning()) StopCoroutine(routine_);
  routine_ = StartCoroutine(winRoutine(state, displayTime));
}

void PopUpWin::Closed() {
  if (_endGameParticles) _endGameParticles->SetActive(false);
  gameObject()->SetActive(false);
}

eng::Routine PopUpWin::winRoutine(std::string state, float displayTime) {
  // Every wait counts from the opening.
  if (_fadePopUp) _fadePopUp->FadeTo(0, 1, 0.5f);
  const float opened = eng::Time::time();
  co_await eng::WaitForSeconds{0.4f};
  SetClickable(true);
  if (_endGameParticles) _endGameParticles->SetActive(true);
  if (PlaySound) PlaySound("WinGame");
  if (_animator) _animator->Play(state);
  co_await eng::WaitUntil([opened] { return eng::Time::time() - opened >= 1.5f - 1e-4f; });
  {
    const eng::Vec3 start = ParticlesOrigin ? ParticlesOrigin->position() : transform()->position();
    std::optional<eng::Vec3> end = LevelNeighbours::GetLevelPosition ? LevelNeighbours::GetLevelPosition() : std::nullopt;
    auto* flight = ParticleManager::GetInstance("exp");
    if (flight && end) {
      flight->AnimateCoins(start, *end, 6, "Exp", [this] { FireOnParticleFinish(); }, nullptr,
                           AnimateCoinsSoundMode::Auto, 0.8f);
    } else {
      // No rank display to fly to: the experience is shown at once.
      FireOnParticleFinish();
    }
  }
  co_await eng::WaitUntil([opened, displayTime] { return eng::Time::time() - opened >= displayTime - 1e-4f; });
  ContinueLevelClicked();
  Initialize();
}

void PopUpWin::ContinueLevelClicked() {
  if (!Clickable()) return;
  SetClickable(false);
  GEvent_PopUpWin_Closed e;
  e.Description = "PopUpWin: Clicked";
  e.UserEvent = true;
  e.FireEvent();
  if (_fadePopUp) {
    _fadePopUp->FadeTo(1, 0, _timeToFade, [this] { Closed(); });
  } else {
    Closed();
  }
}

// The back key (or any close by the registry) continues like the button: closing without the
// closed event would leave the level end waiting.
void PopUpWin::ClosePopUp() { ContinueLevelClicked(); }

void PopUpWin::FireOnParticleFinish() {
  GEvent_PopUpWin_ParticleFinish e;
  e.FireEvent();
}
