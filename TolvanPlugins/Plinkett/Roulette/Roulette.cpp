#include "TolvanPlugins/Plinkett/Roulette/Roulette.h"

#include <algorithm>
#include <cmath>

#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardPanel.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"
#include "TolvanPlugins/Analytics/Analytics.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/reset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {
const bool kReset = eng::OnReset([] {
  Template::UI::Utils::Roulette::Roulette::PlaySound = nullptr;
  RoulettePopUp::DoOnClose = nullptr;
  RoulettePopUp::ComeFromNotification = false;
});
}  // namespace

namespace Template::UI::Utils::Roulette {

// ---- slates and their pools ----

void RouletteSlate_Text::Show(const RewardData& prize, int tier) {
  if (RewardText) RewardText->SetText("+" + std::to_string(prize.Amount));
  if (!RewardImage) return;
  if (!defaultKept_) {
    defaultKept_ = true;
    defaultSprite_ = RewardImage->sprite();
  }
  const bool tierPicture = prize.Currency_Key == CurrencyManager_Template::MONEY && tier > 0 &&
                           tier - 1 < static_cast<int>(CoinsSprites.size());
  RewardImage->SetSprite(tierPicture ? CoinsSprites[tier - 1] : defaultSprite_);
}

namespace {

template <class Slate, class Pool>
Slate* Take(std::vector<Pool>& pools, std::string Pool::*key, const std::string& name,
            const std::string& error) {
  for (auto& p : pools) {
    if (p.*key != name) continue;
    std::erase_if(p.pool, [](const eng::Ref<Slate>& s) { return !s.get(); });
    for (auto& ref : p.pool)
      if (!ref->gameObject()->activeSelf()) {
        ref->gameObject()->SetActive(true);
        return ref.get();
      }
    Slate* made = p.Original ? p.Original(p.TransformToSpawnTo) : nullptr;
    if (!made) break;
    made->transform()->SetLocalScale({1, 1, 1});
    made->gameObject()->SetActive(true);
    p.pool.emplace_back(made);
    return made;
  }
  Trace::LogError(error + name);
  return nullptr;
}

template <class Slate, class Pool>
bool Give(std::vector<Pool>& a, std::vector<Pool>& b, Slate* slate) {
  for (auto* pools : {&a, &b})
    for (auto& p : *pools)
      for (auto& ref : p.pool)
        if (slate && ref.get() == slate) {
          slate->gameObject()->SetActive(false);
          return true;
        }
  return false;
}

template <class Pool>
void DeactivateAll(std::vector<Pool>& pools) {
  for (auto& p : pools)
    for (auto& ref : p.pool)
      if (auto* s = ref.get()) s->gameObject()->SetActive(false);
}

}  // namespace

RouletteSlate* RoulettePoolSpawner::GetSlateBack(const std::string& tier) {
  return Take<RouletteSlate>(BackPool, &RoulettePool_Tier::Tier, tier,
                             "RoulettePoolSpawner: No puedo dar un Slate Back de Tier: ");
}

RouletteSlate* RoulettePoolSpawner::GetSlateBackText(const std::string& tier) {
  return Take<RouletteSlate>(BackTextPool, &RoulettePool_Tier::Tier, tier,
                             "RoulettePoolSpawner: No puedo dar un Slate Back Text de Tier: ");
}

RouletteSlate_Text* RoulettePoolSpawner::GetSlateFront(const std::string& type) {
  return Take<RouletteSlate_Text>(FrontPool, &RoulettePool_Type::Type, type,
                                  "RoulettePoolSpawner: No puedo dar un Slate Front de Tier: ");
}

RouletteSlate_Text* RoulettePoolSpawner::GetSlateFrontText(const std::string& type) {
  return Take<RouletteSlate_Text>(FrontTextPool, &RoulettePool_Type::Type, type,
                                  "RoulettePoolSpawner: No puedo dar un Slate Front de Tier: ");
}

bool RoulettePoolSpawner::ReturnSlateBack(RouletteSlate* slate) {
  if (Give(BackPool, BackTextPool, slate)) return true;
  Trace::LogError("RoulettePoolSpawner: No puedo dar un Slate Back de Tier que contenga este Slate");
  return false;
}

bool RoulettePoolSpawner::ReturnSlateFront(RouletteSlate_Text* slate) {
  if (Give(FrontPool, FrontTextPool, slate)) return true;
  Trace::LogError("RoulettePoolSpawner: No puedo dar un Slate Front de Tier que contenga este Slate");
  return false;
}

void RoulettePoolSpawner::RemoveAll() {
  DeactivateAll(FrontPool);
  DeactivateAll(FrontTextPool);
  DeactivateAll(BackPool);
  DeactivateAll(BackTextPool);
}

// ---- wheel ----

void RouletteLight::TurnLight(bool on) {
  if (BackLight) BackLight->SetColor(on ? onColor : offColor);
  if (FrontLight) FrontLight->SetEnabled(on);
}

float Roulette::Wrap360(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r = 0;
  return r;
}

float Roulette::TotalDegreesFor(bool right, float spinResult, int turns, float z) {
  const float s = spinResult * 360.0f;
  return (right ? 360.0f - s : s) + static_cast<float>(turns) * 360.0f - 180.0f + (right ? 360.0f - z : z);
}

float Roulette::AngleAt(bool right, float c, float totalDegrees, float offset) {
  // Right turns up from the start angle, left turns down; with the total above both end at
  // 180 − s, which puts the drawn point under the pointer.
  return right ? c * totalDegrees + offset : -(c * totalDegrees - offset);
}

float Roulette::RotatorZ() const { return angle_; }

void Roulette::SetRotatorZ(float v) {
  const float a = std::fabs(v);
  const float step = std::fabs(a - std::fabs(currentRotZ));
  currentRotZ = a;
  deltaSoundZ += step;
  if (step >= 5 && deltaSoundZ >= 60) {
    if (soundFrame > 0) {
      --soundFrame;
    } else {
      if (PlaySound) PlaySound("RuletaTic");
      soundFrame = 3;
      deltaSoundZ = 0;
    }
  } else if (soundFrame > 0) {
    --soundFrame;
  }
  angle_ = Wrap360(v);
  if (Rotator) Rotator->SetLocalEulerAngles({0, 0, angle_});
}

std::vector<float> Roulette::DrawnShares() const {
  std::vector<float> shares;
  const size_t n = myTable.loots.size();
  for (const auto& l : myTable.loots) shares.push_back(AutoSizeUI ? 1.0f / static_cast<float>(n) : l.chances_float);
  return shares;
}

int Roulette::SliceUnderPointer(float z) const {
  const float point = Wrap360(180.0f - z) / 360.0f;
  float start = 0;
  const auto shares = DrawnShares();
  for (size_t k = 0; k < shares.size(); ++k) {
    if (point >= start && point < start + shares[k]) return static_cast<int>(k);
    start += shares[k];
  }
  return shares.empty() ? -1 : static_cast<int>(shares.size()) - 1;
}

float Roulette::NextDraw() { return Draw01 ? Draw01() : eng::Random::Global().Value(); }

void Roulette::Initialize(int levelID) {
  myTable = RouletteLootManager::GetLootTable(levelID);
  currentRotZ = 30;
  deltaSoundZ = 0;
  soundFrame = 0;
  angle_ = 30;
  if (Rotator) Rotator->SetLocalEulerAngles({0, 0, 30});
  Rotating = RotationState::Stopped;
  StartLights(LightsRoutine(-1, RotateFrecuency_Init));
  if (textBtn) textBtn->SetText(Localization::TranslateNoError("<TOUCH_TO_SPIN>"));
  PlaceSlices();
  initialized = true;
  if (_spinButton) _spinButton->SetInteractable(true);
}

void Roulette::PlaceSlices() {
  if (!spawner) return;
  spawner->RemoveAll();
  const auto shares = DrawnShares();
  const float n = static_cast<float>(std::max<size_t>(shares.size(), 1));
  float start = 0;
  for (size_t k = 0; k < myTable.loots.size(); ++k) {
    const auto& slice = myTable.loots[k];
    const float degrees = start * 360.0f;
    const std::string tier = "T" + std::to_string(slice.tier);
    // The backs overlap their neighbours by a hair so no seam shows between slices.
    for (RouletteSlate* back : {spawner->GetSlateBack(tier), spawner->GetSlateBackText(tier)}) {
      if (!back) continue;
      if (back->BackImage) back->BackImage->SetFillAmount(shares[k] + 0.0014f / n);
      back->transform()->SetLocalEulerAngles({0, 0, degrees - 0.1f});
    }
    if (const RewardData* prize = slice.Reward()) {
      for (RouletteSlate_Text* front :
           {spawner->GetSlateFront(prize->Currency_Key), spawner->GetSlateFrontText(prize->Currency_Key)}) {
        if (!front) continue;
        front->transform()->SetLocalEulerAngles({0, 0, degrees});
        if (front->Content) front->Content->SetLocalEulerAngles({0, 0, shares[k] * 180.0f});
        front->Show(*prize, slice.tier);
      }
    }
    start += shares[k];
  }
}

RouletteAnimData Roulette::Spin(std::function<void(float, const Roulette_Loot&, int)> OnFinish,
                                std::function<void()> OnInfiniteStops, RouletteDirection direction) {
  if (Rotating == RotationState::Infinte) {
    StopInfinite(true);
    return LastAnimationData;
  }
  if (Rotating == RotationState::Finite || myTable.loots.empty()) return LastAnimationData;
  bool right = false;
  RouletteDirection_internal d = direction == RouletteDirection::Default
                                     ? default_SpinDirection
                                     : static_cast<RouletteDirection_internal>(static_cast<int>(direction));
  if (d == RouletteDirection_internal::Random) right = NextDraw() > 0.5f;
  else right = d == RouletteDirection_internal::Right;

  RouletteAnimData data;
  data.SpinToRight = right;
  data.AnimCurve = Curves.empty() ? eng::AnimationCurve::EaseInOut(0, 0, 1, 1) : Curves.front();
  data.CounterStartsAt = 0;
  data.Offset = RotatorZ();
  const float r = NextDraw();
  data.DataSpinResult = r;
  const int n = static_cast<int>(myTable.loots.size());
  if (AutoSizeUI) {
    const int k = myTable.Draw(r);
    data.SpinResult = static_cast<float>(k) / n + (1.0f / n) * (AutoSizeUI_MiddleSlice ? 0.5f : NextDraw());
  } else {
    data.SpinResult = r;
  }
  Trace::Log("result: " + std::to_string(r));
  const int lo = std::min(AmountOfSpins.minValue, AmountOfSpins.maxValue);
  const int hi = std::max(AmountOfSpins.minValue, AmountOfSpins.maxValue);
  data.AmountOfSpins = lo + std::min(hi - lo, static_cast<int>(NextDraw() * static_cast<float>(hi - lo + 1)));
  data.TotalDegrees = TotalDegreesFor(right, data.SpinResult, data.AmountOfSpins, data.Offset);
  data.OnFinish = std::move(OnFinish);
  data.TimeToSpin = TimeToSpin.minValue + NextDraw() * (TimeToSpin.maxValue - TimeToSpin.minValue);
  LastAnimationData = data;
  // Only a free spin can be stopped by a tap.
  if (textBtn && InfiniteSpin) textBtn->SetText(Localization::TranslateNoError("<TOUCH_TO_STOP>"));
  onInfiniteStops_ = std::move(OnInfiniteStops);
  if (InfiniteSpin) {
    Rotating = RotationState::Infinte;
    if (spin_.isRunning()) StopCoroutine(spin_);
    spin_ = StartCoroutine(FreeSpin());
    if (timeout_.isRunning()) StopCoroutine(timeout_);
    // A free spin always ends: without a time-out of its own (0 or less) it lands after the longest
    // one, so a player who never taps does not leave the level waiting for ever.
    const float timeout = InfiniteSpin_Timeout > 0 ? InfiniteSpin_Timeout : kLongestFreeSpinSeconds;
    timeout_ = StartCoroutine(TimeOut(timeout, onInfiniteStops_));
  } else {
    StartLanding();
  }
  StartLights(LightsRoutine(right ? -1 : 1, RotateFrecuency_Rotate));
  return LastAnimationData;
}

void Roulette::StopInfinite(bool callStops) {
  if (Rotating != RotationState::Infinte) return;
  if (spin_.isRunning()) StopCoroutine(spin_);
  if (callStops && onInfiniteStops_) onInfiniteStops_();
  auto& d = LastAnimationData;
  d.Offset = RotatorZ();
  d.TotalDegrees = TotalDegreesFor(d.SpinToRight, d.SpinResult, d.AmountOfSpins, d.Offset);
  StartLanding();
}

void Roulette::StartLanding() {
  Rotating = RotationState::Finite;
  if (spin_.isRunning()) StopCoroutine(spin_);
  spin_ = StartCoroutine(Landing());
}

eng::Routine Roulette::FreeSpin() {
  const auto& d = LastAnimationData;
  const float speed = d.TotalDegrees * d.AnimCurve.Evaluate(0.1f) / std::max(0.1f * d.TimeToSpin * 0.8f, 1e-3f);
  while (Rotating == RotationState::Infinte) {
    co_await eng::NextFrame{};
    SetRotatorZ(RotatorZ() + (d.SpinToRight ? 1.0f : -1.0f) * speed * eng::Time::deltaTime());
  }
}

eng::Routine Roulette::TimeOut(float seconds, std::function<void()> onStops) {
  co_await eng::WaitForSeconds{seconds};
  if (Rotating == RotationState::Infinte) StopInfinite(false);
  if (_spinButton) _spinButton->SetInteractable(false);
  if (onStops) onStops();
}

eng::Routine Roulette::Landing() {
  const RouletteAnimData d = LastAnimationData;
  float t = d.CounterStartsAt * d.TimeToSpin;
  while (t < d.TimeToSpin) {
    SetRotatorZ(AngleAt(d.SpinToRight, d.AnimCurve.Evaluate(t / d.TimeToSpin), d.TotalDegrees, d.Offset));
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime();
  }
  soundFrame = 2;
  SetRotatorZ(AngleAt(d.SpinToRight, 1.0f, d.TotalDegrees, d.Offset));
  const int k = myTable.Draw(d.DataSpinResult);
  Rotating = RotationState::Stopped;
  StartLights(FinishLights());
  if (PlaySound) PlaySound("Reward");
  if (d.OnFinish && k < static_cast<int>(myTable.loots.size())) d.OnFinish(d.SpinResult, myTable.loots[k], myTable.id);
}

void Roulette::StartLights(eng::Routine r) {
  if (lights_.isRunning()) StopCoroutine(lights_);
  lights_ = StartCoroutine(std::move(r));
}

eng::Routine Roulette::LightsRoutine(int direction, float frequency) {
  const int n = static_cast<int>(Lights.size());
  int shift = 0;
  while (n > 0) {
    for (int k = 0; k < n; ++k) Lights[k].TurnLight(false);
    for (int k = 0; k < n / 3; ++k) Lights[((3 * k + shift) % n + n) % n].TurnLight(true);
    co_await eng::WaitForSeconds{frequency};
    shift = ((shift + direction) % n + n) % n;
  }
}

eng::Routine Roulette::FinishLights() {
  bool on = false;
  while (!Lights.empty()) {
    for (auto& l : Lights) l.TurnLight(on);
    co_await eng::WaitForSeconds{FinishFrecuency};
    on = !on;
  }
}

void Roulette::OnDisable() {
  if (spawner) spawner->RemoveAll();
  initialized = false;
  Rotating = RotationState::Stopped;
}

}  // namespace Template::UI::Utils::Roulette

// ---- the pop-up ----

using Template::UI::Utils::Roulette::Roulette_Loot;

void RoulettePopUp::InitializePopUp() {
  SetClickable(false);
  spun_ = false;
  closing_ = false;
  LevelNeighbours::BannerHide();
  if (!GameFlow_Template::isInstanceNull())
    if (auto* gf = GameFlow_Template::i()) gf->NoAndroidBack = true;
  if (_fadePopUp) _fadePopUp->SetAlpha(1);
  if (PrizeText) PrizeText->gameObject()->SetActive(false);
  if (_roulette) {
    if (_roulette->_spinButton) _roulette->_spinButton->gameObject()->SetActive(true);
    _roulette->Initialize(GameController::LastIDLevel);
  }
  if (RewardedVideoOffer::Get().IsAvailable()) RewardedVideoOffer::Get().Load();
  if (RewardPanelGO) RewardPanelGO->SetActive(false);
  SetClickable(true);
}

void RoulettePopUp::Spin() {
  if (!_roulette) return;
  using Template::UI::Utils::Roulette::RotationState;
  if (spun_) {
    // One spin per opening; a press during a free spin ("Tap to stop") lands it.
    if (_roulette->Rotating == RotationState::Infinte)
      _roulette->Spin(nullptr, nullptr, Template::UI::Utils::Roulette::RouletteDirection::Default);
    return;
  }
  spun_ = true;
  eng::Ref<RoulettePopUp> self(this);
  _roulette->Spin(
      [self](float result, const Roulette_Loot& prize, int table) {
        if (auto* p = self.get()) p->ShowRewards(result, prize, table);
      },
      // Once a free spin stops (a press or its time-out) the button takes no more presses.
      [self] {
        auto* p = self.get();
        if (p && p->_roulette && p->_roulette->_spinButton) p->_roulette->_spinButton->SetInteractable(false);
      },
      Template::UI::Utils::Roulette::RouletteDirection::Default);
  if (_roulette->Rotating != RotationState::Infinte && _roulette->_spinButton)
    _roulette->_spinButton->SetInteractable(false);
}

void RoulettePopUp::ShowRewards(float, const Roulette_Loot& prize, int tableID) {
  const RewardData* reward = prize.Reward();
  if (_roulette && _roulette->_spinButton) _roulette->_spinButton->gameObject()->SetActive(false);
  if (PrizeText && reward) {
    PrizeText->gameObject()->SetActive(true);
    PrizeText->SetText("+" + std::to_string(reward->Amount));
  }
  if (reward && RewardedVideoOffer::Get().IsAvailable() && reward->Amount != reward->VideoRewarded_Amount &&
      rewardPanel) {
    if (RewardPanelGO) RewardPanelGO->SetActive(true);
    lastRouletteID = tableID;
    const bool fromNotification = ComeFromNotification || LevelNeighbours::RoulettePopUp_ComeFromNotification;
    if (!fromNotification)
      Analytics::FireTotalRewaredViewed("Roulette", GameController::LastIDLevel, true, reward->Currency_Key);
    eng::Ref<RoulettePopUp> self(this);
    rewardPanel->Initialize(prize, [self](const Roulette_Loot& slice, bool watched) {
      if (auto* p = self.get()) {
        if (p->RewardPanelGO) p->RewardPanelGO->SetActive(false);
        if (watched && slice.Reward()) {
          const bool notified = ComeFromNotification || LevelNeighbours::RoulettePopUp_ComeFromNotification;
          Analytics::FireRewaredViewed(notified ? "RouletteNot" : "Roulette", GameController::LastIDLevel, true,
                                       slice.Reward()->Currency_Key);
        }
        p->Claim(slice, watched);
      }
    });
    return;
  }
  Claim(prize, false);
}

void RoulettePopUp::Claim(const Roulette_Loot& prize, bool watched) {
  const RewardData* reward = prize.Reward();
  if (!reward) {
    // Nothing to hand over: the wheel closes.
    StartCoroutine(CloseAfter(0.3f));
    return;
  }
  RewardData paid = *reward;
  paid.Amount = paid.VideoRewarded_Amount = watched ? reward->VideoRewarded_Amount : reward->Amount;
  eng::Ref<RoulettePopUp> self(this);
  chestClosed_.Listen([self](GEvent_ChestPopUp_Closed&) {
    if (auto* p = self.get()) p->ClosePopUp();
  });
  // The prize is the player's as soon as the wheel has landed: granted now, so that a quit while the
  // landed slice is still in view keeps it; the chest only shows it.
  RewardData::GiveRewardsToPlayer(std::vector<RewardData>{paid});
  StartCoroutine([](eng::Ref<RoulettePopUp> me, RewardData r) -> eng::Routine {
    co_await eng::WaitForSeconds{1.2f};  // the landed slice stays in view a moment
    auto* p = me.get();
    if (!p) co_return;
    const bool opened = ChestPopUp::SetChest_Normal({r}, "<THANKYOU>", "Normal_Chest", false, true, true, false, false,
                                                    false);
    if (!opened && p->chestClosed_.active()) {
      // No chest to show it: the prize was granted; the wheel closes by itself.
      p->chestClosed_.Stop();
      p->ClosePopUp();
    }
  }(self, paid));
}

void RoulettePopUp::ClosePopUp() {
  if (closing_ || !Clickable()) return;
  closing_ = true;
  StartCoroutine(CloseAfter(0.3f));
}

eng::Routine RoulettePopUp::CloseAfter(float seconds) {
  co_await eng::WaitForSeconds{seconds};
  GEvent_PopUpRoulette_Closed e;
  e.Description = "RoulettePopUp: Clicked";
  e.UserEvent = true;
  if (!GameFlow_Template::isInstanceNull())
    if (auto* gf = GameFlow_Template::i()) gf->NoAndroidBack = false;
  if (_fadePopUp) _fadePopUp->SetAlpha(0);
  // The level scene's close hook (a notification's wheel) runs too, once.
  auto onClose = DoOnClose ? DoOnClose : LevelNeighbours::RoulettePopUp_DoOnClose;
  ComeFromNotification = false;
  LevelNeighbours::RoulettePopUp_ComeFromNotification = false;
  SetClickable(false);
  gameObject()->SetActive(false);
  if (_fadePopUp) _fadePopUp->SetAlpha(1);
  e.FireEvent();
  if (onClose) onClose();
}

void RoulettePopUp::OnDisable() { chestClosed_.Stop(); }
