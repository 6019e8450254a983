#include "TolvanPlugins/Plinkett/UI/BeesUI/BeesParticleManager.h"

#include <algorithm>
#include <cmath>

#include "TolvanPlugins/BasicTools/Utils/Extensions.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/ParticleSystem/MoneyParticle.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/Plinkett/UI/UILetter.h"
#include "TolvanPlugins/Plinkett/UI/UIWordsPanelController.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/screen/screen.h"
#include "engine/ui/rect_transform.h"

namespace BeeParticles {

eng::Ref<BeesParticleManager> BeesParticleManager::instance_;

namespace {
constexpr float kDegPerRad = 57.29578f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Whether the row's word was found (the session is the truth; the row keeps a copy).
bool RowCompleted(UIWord* row) {
  if (!row) return true;
  if (!GameFlow_Template::isInstanceNull())
    if (auto* flow = GameFlow_Template::i(); flow && flow->CurrentSession) {
      const auto& words = flow->CurrentSession->Words();
      const int id = row->MyData._wordID;
      if (id >= 0 && static_cast<size_t>(id) < words.size()) return words[static_cast<size_t>(id)].IsCompleted();
    }
  // Without a session: the row's slots, which follow the found words.
  if (row->myLetters.empty()) return row->MyData.IsCompleted();
  for (auto* slot : row->myLetters)
    if (slot && slot->MyData._State != LetterState::Found) return false;
  return true;
}

eng::Vec3 PositionOf(UILetter* slot) {
  if (!slot) return {};
  auto* rt = slot->rectTransform();
  return rt ? rt->position() : slot->transform()->position();
}

// Degrees of a point seen from the middle of the screen.
float AngleOf(eng::Vec3 p) {
  const float cx = static_cast<float>(eng::Screen::width()) / 2, cy = static_cast<float>(eng::Screen::height()) / 2;
  return std::atan2(p.y - cy, p.x - cx) * kDegPerRad;
}
}  // namespace

// ---- one bee ----

void BeeParticle::SetScale(float s) { transform()->SetLocalScale({s, s, 1}); }

void BeeParticle::Animate(Flight flight) { StartCoroutine(Fly(std::move(flight))); }

void BeeParticle::CheckWatchList(eng::Vec3 current, std::vector<ParticleWatchPoint>& list, const SlotCallback& callback,
                                 bool all) {
  for (size_t k = list.size(); k-- > 0;) {
    if (!all && current.x > list[k].xPosition) continue;
    const ParticleWatchPoint entry = list[k];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
    if (callback) callback(entry.letter, {entry.xPosition, current.y, current.z});
  }
}

eng::Routine BeeParticle::Fly(Flight f) {
  SetScale(f.scale);
  const float z = transform()->position().z;
  auto place = [this, z](eng::Vec3 p) { transform()->SetPosition({p.x, p.y, z}); };
  place(f.start);
  std::vector<ParticleWatchPoint> watch = f.watch;
  const eng::Ref<UIWord> row(f.row);
  float t = 0;
  eng::Vec3 next = f.start;
  bool cut = RowCompleted(row.get());
  while (!cut && t < 1) {
    t += eng::Time::deltaTime() / std::max(f.p1Time, 1e-4f);
    next.x = f.start.x + (f.p1Target.x - f.start.x) * Clamp01(f.p1X.Evaluate(t));
    next.y = f.start.y + (f.p1Target.y - f.start.y) * Clamp01(f.p1Y.Evaluate(t)) + f.giggle * f.giggleCurve.Evaluate(t);
    CheckWatchList(next, watch, f.onWatch, false);
    transform()->SetLocalEulerAngles({0, 0, AngleOf(next)});
    co_await eng::NextFrame{};
    place(next);
    cut = RowCompleted(row.get());
  }
  float kept = transform()->localEulerAngles().z;
  if (!cut) {
    place(f.p1Target);
    CheckWatchList(f.p1Target, watch, f.onWatch, false);
    if (f.onPhase1End) f.onPhase1End();
    t = 0;
    while (!cut && t < 1) {
      t += eng::Time::deltaTime() / std::max(f.p2Time, 1e-4f);
      CheckWatchList(transform()->position(), watch, f.onWatch, false);
      transform()->SetLocalEulerAngles({0, 0, kept * (1 - Clamp01(t))});
      place({f.p1Target.x + (f.p2Target.x - f.p1Target.x) * Clamp01(f.p2X.Evaluate(t)),
             f.p1Target.y + (f.p2Target.y - f.p1Target.y) * Clamp01(f.p2Y.Evaluate(t)), z});
      co_await eng::NextFrame{};
      cut = RowCompleted(row.get());
    }
  }
  place(f.p2Target);
  CheckWatchList(transform()->position(), watch, f.onWatch, true);
  if (f.onEnd) f.onEnd();
  gameObject()->SetActive(false);
}

// ---- the manager ----

BeesParticleManager* BeesParticleManager::i() {
  if (!instance_) instance_ = eng::FindObjectOfType<BeesParticleManager>();
  return instance_.get();
}

float BeesParticleManager::Unit() { return static_cast<float>(eng::Screen::height()) / 10.0f; }

void BeesParticleManager::Awake() {
  if (!instance_) instance_ = this;
}
void BeesParticleManager::OnDestroy() {
  if (instance_.get() == this) instance_ = nullptr;
}

void BeesParticleManager::OnEnable() {
  GEVent_UIWordsPanelController_BeesTaken::RegisterListener({this, &BeesParticleManager::OnBeesTaken});
  GEvent_Controller_FreeBees_Given::RegisterListener({this, &BeesParticleManager::OnFreeBees});
}
void BeesParticleManager::OnDisable() {
  GEVent_UIWordsPanelController_BeesTaken::UnregisterListener({this, &BeesParticleManager::OnBeesTaken});
  GEvent_Controller_FreeBees_Given::UnregisterListener({this, &BeesParticleManager::OnFreeBees});
}

int BeesParticleManager::GetAmountOfFreeBeesActive() const {
  return static_cast<int>(std::count_if(FakeBeePool.begin(), FakeBeePool.end(), [](MoneyParticle* b) {
    return b && b->myState == MoneyParticle::BeeParticlePoolState::FreeAnim;
  }));
}

BeeParticle* BeesParticleManager::GiveMeBee() {
  for (auto* b : BeePool)
    if (b && !b->gameObject()->activeSelf()) {
      b->gameObject()->SetActive(true);
      return b;
    }
  if (!OriginalBee) return nullptr;
  BeeParticle* b = OriginalBee(BeeRTSpawnIn ? BeeRTSpawnIn : transform());
  if (!b) return nullptr;
  b->transform()->SetLocalScale({1, 1, 1});
  b->gameObject()->SetActive(true);
  BeePool.push_back(b);
  return b;
}

MoneyParticle* BeesParticleManager::NewParticle(const ParticleTemplate& t, eng::Transform* parent,
                                                std::vector<MoneyParticle*>& pool) {
  if (!t) return nullptr;
  MoneyParticle* p = t(parent ? parent : transform());
  if (!p) return nullptr;
  p->transform()->SetLocalScale({1, 1, 1});
  p->gameObject()->SetActive(true);
  pool.push_back(p);
  return p;
}

MoneyParticle* BeesParticleManager::GiveMeFakeBee_Normal() {
  for (auto* b : FakeBeePool)
    if (b && b->myState == MoneyParticle::BeeParticlePoolState::FreeAnim) return b;
  return GiveMeFakeBee_Unused();
}

MoneyParticle* BeesParticleManager::GiveMeFakeBee_Unused() {
  for (auto* b : FakeBeePool)
    if (b && b->myState == MoneyParticle::BeeParticlePoolState::Unused) {
      b->gameObject()->SetActive(true);
      return b;
    }
  MoneyParticle* b = NewParticle(OriginalFakeBee, FakeBeeRTSpawnIn, FakeBeePool);
  if (b) b->myState = MoneyParticle::BeeParticlePoolState::Activated;
  return b;
}

MoneyParticle* BeesParticleManager::GiveMeBeeCoin() {
  for (auto* c : BeeCoinPool)
    if (c && !c->gameObject()->activeSelf()) {
      c->gameObject()->SetActive(true);
      return c;
    }
  return NewParticle(OriginalBeeCoin, BeeCoinRTSpawnIn, BeeCoinPool);
}

void BeesParticleManager::DestroyThisBeeParticle(BeeParticle* b) {
  if (b) b->gameObject()->SetActive(false);
}
void BeesParticleManager::DestroyThisFakeBeeParticle(MoneyParticle* b) {
  if (b) b->gameObject()->SetActive(false);
}
void BeesParticleManager::DestroyThisBeeCoinParticle(MoneyParticle* b) {
  if (b) b->gameObject()->SetActive(false);
}
void BeesParticleManager::DestroyAllBees() {
  for (auto* b : BeePool) DestroyThisBeeParticle(b);
}
void BeesParticleManager::DestroyAllFakeBees() {
  for (auto* b : FakeBeePool) DestroyThisFakeBeeParticle(b);
}
void BeesParticleManager::DestroyBeeCoins() {
  for (auto* c : BeeCoinPool) DestroyThisBeeCoinParticle(c);
}

void BeesParticleManager::FreeBees(int n) {
  const std::vector<eng::Transform*>& spots = n == 1 ? PosQ1 : n == 2 ? PosQ2 : n == 3 ? PosQ3 : n == 4 ? PosQ4 : PosQPlus;
  const int count = std::min(n, static_cast<int>(spots.size()));
  if (count < 1) return;
  std::vector<float> delays;
  if (count == 1) {
    delays.push_back(0);
  } else {
    for (int k = 0; k < count; ++k)
      delays.push_back(static_cast<float>(k) * (WanderMaxDelay - WanderMinDelay) / static_cast<float>(count - 1));
    Extensions::Shuffle(delays);
  }
  const float w = WanderDistance / 10.0f * Unit();
  for (int k = 0; k < count; ++k) {
    MoneyParticle* bee = GiveMeFakeBee_Unused();
    if (!bee || !spots[static_cast<size_t>(k)]) continue;
    bee->myState = MoneyParticle::BeeParticlePoolState::FreeAnim;
    const eng::Vec3 p = spots[static_cast<size_t>(k)]->position();
    bee->transform()->SetPosition(p);
    const float speed = eng::Random::Global().Range(WanderSpeed.minValue / 10.0f, WanderSpeed.maxValue / 10.0f);
    bee->AnimateWanderAndScale(delays[static_cast<size_t>(k)], 0, 1, WanderScaleTime, WanderScaleCurve_x,
                               WanderScaleCurve_y, {p.x + w, p.y + w, p.z}, {p.x - w, p.y - w, p.z}, speed,
                               WanderMovementCurve);
  }
}

void BeesParticleManager::BeeGroup(const std::vector<UIWord*>& rows) {
  if (rows.empty()) return;
  std::vector<eng::Ref<UIWord>> refs(rows.begin(), rows.end());
  StartCoroutine(Group(std::move(refs)));
}

eng::Routine BeesParticleManager::Group(std::vector<eng::Ref<UIWord>> rows) {
  co_await eng::WaitForSeconds(Delay);
  const float stagger = rows.size() > 1 ? Bees_Group_DeltaTime / static_cast<float>(rows.size() - 1) : 0.0f;
  const float scale = UIWordsPanelController::CurrentScale;
  for (size_t k = 0; k < rows.size(); ++k) {
    UIWord* row = rows[k].get();
    if (!row) continue;
    const float wait = stagger * static_cast<float>(k);
    const eng::Vec3 from = FakeMoveFrom ? FakeMoveFrom->position() : transform()->position();
    MoneyParticle* fake = GiveMeFakeBee_Normal();
    if (!fake) {
      // No fake bee to fly in: the row's bee starts at the launch point at once.
      StartCoroutine(FireAfter(wait, false));
      BeeFlightOfRow(row, from);
      continue;
    }
    fake->StopWander();
    const bool wasFree = fake->myState == MoneyParticle::BeeParticlePoolState::FreeAnim;
    fake->myState = MoneyParticle::BeeParticlePoolState::Anim;
    LevelSceneHooks::Play("bee_fly");
    StartCoroutine(FireAfter(wait, wasFree));
    fake->maxScale = scale;
    const eng::Vec3 start = wasFree ? fake->transform()->position() : from;
    const float firstY = row->myLetters.empty() || !row->myLetters[0] ? start.y : PositionOf(row->myLetters[0]).y;
    const eng::Vec3 target{static_cast<float>(eng::Screen::width()) + fake_TargetPos_xOffset * Unit(),
                           firstY + (p1_YOffset + (wasFree ? Fake_Target_MinusYOffset_FreeBee : Fake_Target_MinusYOffset)) * Unit(),
                           fake->transform()->position().z};
    const eng::Ref<BeesParticleManager> self(this);
    const eng::Ref<UIWord> rowRef(row);
    const eng::Ref<MoneyParticle> fakeRef(fake);
    fake->Animate(start, target, 0, 0, wait, FakeBees_MoveTime, Fake_xCurve, wasFree ? Fake_yCurve_FreeBee : Fake_yCurve,
                  nullptr, 0, [self, rowRef, fakeRef, target] {
                    auto* m = self.get();
                    UIWord* r = rowRef.get();
                    if (!m || !r) return;
                    m->BeeFlightOfRow(r, fakeRef ? fakeRef->transform()->position() : target);
                  },
                  0, wasFree);
  }
}

eng::Routine BeesParticleManager::FireAfter(float seconds, bool wasFree) {
  co_await eng::WaitForSeconds(seconds);
  GEvent_UI_BeeFired e;
  e.WasFree = wasFree;
  e.Description = "GE: A Bee Particle has been fired";
  e.FireEvent();
}

void BeesParticleManager::UpdateLetter(UILetter* slot) {
  if (!slot) return;
  GEvent_Game_UpdateLetter e;
  e.ID = slot->MyData.letterID;
  e.Description = "GE: Update Letter (from bees)";
  e.FireEvent();
}

void BeesParticleManager::CoinTo(UILetter* slot, eng::Vec3 point) {
  MoneyParticle* coin = GiveMeBeeCoin();
  if (!coin) {
    // No coin to fly: the slot shows its coin at once.
    UpdateLetter(slot);
    return;
  }
  coin->AutoRotate = false;
  coin->maxScale = UIWordsPanelController::CurrentScale;
  const eng::Ref<UILetter> slotRef(slot);
  coin->Animate(point, PositionOf(slot), 0, 0, 0, 0.5f, p3_CurveX, p3_CurveY,
                [slotRef] {
                  UpdateLetter(slotRef.get());
                  LevelSceneHooks::Play("bee_coin");
                },
                0.9f, nullptr, 0, false);
}

void BeesParticleManager::BeeFlightOfRow(UIWord* row, eng::Vec3 start) {
  if (!row) return;
  std::vector<UILetter*> slots;
  for (auto* s : row->myLetters)
    if (s) slots.push_back(s);
  BeeParticle* bee = slots.size() >= 2 ? GiveMeBee() : nullptr;
  if (!bee) {
    // No flight: the letters the bee would reveal redraw at once, so the board shows them.
    for (auto* s : slots) UpdateLetter(s);
    if (!slots.empty()) LevelSceneHooks::Play("bee_hint");
    return;
  }
  BeeParticle::Flight f;
  f.row = row;
  f.scale = UIWordsPanelController::CurrentScale;
  f.start = start;
  f.p1Target = PositionOf(slots[1]);
  f.p1Target.y += p1_YOffset * Unit();
  f.p2Target = PositionOf(slots[0]);
  f.p1Time = p1_MoveTime;
  f.p2Time = p2_MoveTime;
  f.giggle = p1_Giggle_Offset * Unit();
  f.p1X = p1_CurveX;
  f.p1Y = p1_CurveY;
  f.giggleCurve = p1_Giggle_Offset_Curve;
  f.p2X = p2_CurveX;
  f.p2Y = p2_CurveY;
  for (size_t k = 1; k < slots.size(); ++k) f.watch.push_back({PositionOf(slots[k]).x, slots[k]});
  const eng::Ref<BeesParticleManager> self(this);
  f.onWatch = [self](UILetter* slot, eng::Vec3 point) {
    if (auto* m = self.get())
      m->CoinTo(slot, point);
    else
      UpdateLetter(slot);
  };
  const eng::Ref<UILetter> first(slots[0]);
  f.onEnd = [first] {
    UpdateLetter(first.get());
    LevelSceneHooks::Play("bee_hint");
  };
  bee->Animate(std::move(f));
}

}  // namespace BeeParticles

void ParticleAutoRotator::Start() {
  if (!myRT) myRT = dynamic_cast<eng::RectTransform*>(transform());
}

void ParticleAutoRotator::AutoRotate(eng::Vec3 point) {
  eng::Transform* t = myRT ? static_cast<eng::Transform*>(myRT) : transform();
  t->SetLocalEulerAngles({0, 0, std::atan2(point.y, point.x) * 57.29578f});
}
