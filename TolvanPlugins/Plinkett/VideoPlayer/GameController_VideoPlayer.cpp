#include "TolvanPlugins/Plinkett/VideoPlayer/GameController_VideoPlayer.h"

#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvas.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/screen/camera.h"
#include "engine/ui/rect_transform.h"

namespace {
bool g_capture = false;
const bool kReset = eng::OnReset([] {
  g_capture = false;
  GameController_VideoPlayer::UpdateLineColor = nullptr;
});
}  // namespace

bool GameController_VideoPlayer::CaptureMode() { return g_capture; }
void GameController_VideoPlayer::SetCaptureMode(bool on) { g_capture = on; }

void GameController_VideoPlayer::Awake() {
  GameController::Awake();
  // The recorded theme follows the rank, so the capture sets the rank to the theme wanted.
  if (auto* p = profile()) p->Cheat_SetRankAndExp(p->CurrentExp(), Fondo);
  if (backgroundManager) backgroundManager->Check();
  if (UpdateLineColor) UpdateLineColor();
}

void GameController_VideoPlayer::StartMe() {
  auto* s = currentSession();
  InitializeBoard(s);
  LevelNeighbours::SetScene("GAMEPLAY", CheckStepParameters::Point | CheckStepParameters::NoAds |
                                            CheckStepParameters::Load | CheckStepParameters::Time |
                                            CheckStepParameters::Show | CheckStepParameters::HiTier);
  if (auto* ui = CurrencyUI::GetInstance(CurrencyManager_Template::MONEY)) {
    ui->InstantUpdate();
  } else {
    Trace::LogError("Currency UI en el Start de GameController es NULL!");
  }
  StartCoroutine(_waitFor(1.0f, [this] {
    if (!isLevelFinished) StartTimerListening();
  }));
  FireHiddenLight();
  if (fCanvas) {
    FadeContent(0, 1, 0.5f, 0.5f, nullptr);
  } else {
    Trace::LogError("fCanvas en el Start de GameContoller es null");
  }
  if (s) {
    s->hasChest = false;
    s->chestNotificationActive = false;
  }
  InitializeCheckList = std::make_shared<std::vector<GCCheckListItem>>();
  InitializeCheckList->emplace_back("Anim", [this](GCCheckParameters p) { EnterAnimation(std::move(p)); });
  InitializeCheckList->emplace_back("Game", [this](GCCheckParameters p) { GameStart(std::move(p)); });
  LaunchCheckList(false, -1);
}

void GameController_VideoPlayer::FireHiddenCoinAnimation(int) { _AfterAnimationCoins(); }

void GameController_VideoPlayer::_AfterAnimationCoins() {
  Trace::Log("VIDEO_PLAYER: ****************NIVEL TERMINADO****************");
}

eng::Routine GameController_VideoPlayer::BannerCloser() { co_await eng::NextFrame{}; }

// ---- the finger ----

eng::Vec3 Dedo_VideoPlayer::PointerToWorld(eng::Vec3 screen) const {
  eng::Vec3 w = cam ? cam->ScreenToWorldPoint(screen) : screen;
  w.z = Dedo ? Dedo->position().z : 0;
  return w;
}

void Dedo_VideoPlayer::Start() {
  if (Anchor) Target = Anchor->position();
  if (Dedo) Dedo->SetPosition(Target);
  StartCoroutine(Follow());
  GEvent_Letter_OnDown::RegisterListener({this, &Dedo_VideoPlayer::OnDown});
  GEvent_Letter_OnUpdate::RegisterListener({this, &Dedo_VideoPlayer::OnUpdate});
  GEvent_Letter_OnUp::RegisterListener({this, &Dedo_VideoPlayer::OnUp});
  listening_ = true;
}

void Dedo_VideoPlayer::OnDisable() {
  if (!listening_) return;
  GEvent_Letter_OnDown::UnregisterListener({this, &Dedo_VideoPlayer::OnDown});
  GEvent_Letter_OnUpdate::UnregisterListener({this, &Dedo_VideoPlayer::OnUpdate});
  GEvent_Letter_OnUp::UnregisterListener({this, &Dedo_VideoPlayer::OnUp});
  listening_ = false;
}

void Dedo_VideoPlayer::OnDown(GEvent_Letter_OnDown& e) { Target = PointerToWorld(e.mousePos); }
void Dedo_VideoPlayer::OnUpdate(GEvent_Letter_OnUpdate& e) { Target = PointerToWorld(e.mousePos); }
void Dedo_VideoPlayer::OnUp(GEvent_Letter_OnUp&) {
  if (Anchor) Target = Anchor->position();
}

eng::Routine Dedo_VideoPlayer::Follow() {
  eng::Vec3 last = Target;
  float t = 0;
  auto near = [](eng::Vec3 a, eng::Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz <= 0.02f * 0.02f;
  };
  while (true) {
    if (Dedo) {
      const eng::Vec3 at = Dedo->position();
      if (near(at, Target)) {
        Dedo->SetPosition(Target);
        last = Target;
        t = 0;
      } else {
        const float time = (Anchor && near(at, Anchor->position())) ? followTime_First : followTime;
        t = time <= 1e-6f ? 1.0f : std::min(1.0f, t + eng::Time::deltaTime() / time);
        Dedo->SetPosition(last + (Target - last) * t);
      }
    }
    co_await eng::NextFrame{};
  }
}
