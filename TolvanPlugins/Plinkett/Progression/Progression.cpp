#include "TolvanPlugins/Plinkett/Progression/Progression.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"
#include "TolvanPlugins/ParticleSystem/ParticleManager.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

ProgresionProfile g_scratch;
std::optional<std::vector<Unlock>> g_table;
std::optional<std::map<std::string, Unlock*>> g_byName;

const bool kReset = eng::OnReset([] {
  g_scratch = {};
  g_table.reset();
  g_byName.reset();
  PopUpNewLevel_Reward_Unlock::PlaySound = nullptr;
  ProgressionManager::LastUnlocked = nullptr;
  PopUpNewLevel::PlaySound = nullptr;
  PopUpNewLevel::GrantedCoins = 0;
  UIProgressionSystem::_instance = {};
});

Unlock Make(const std::string& alias, std::function<int()> level, bool ProgresionProfile::*flag,
            const std::string& currency, std::function<int()> amount) {
  Unlock u;
  u.Unlock_Alias = alias;
  u.ImgKey = alias;
  u.IsUnlocked_delegate = [flag] { return UnlockIds::Prog().*flag; };
  u.LevelToUnlock_delegate = std::move(level);
  u.AmountOfFreeItems_delegate = [currency, amount]() -> UnlockFreeItems {
    if (!amount) return {"", 0};
    return {currency, amount()};
  };
  u.OnUnlock = [flag] { UnlockIds::Prog().*flag = true; };
  return u;
}

std::vector<Unlock>& Table() {
  if (!g_table) {
    g_table.emplace();
    g_table->push_back(Make("Roulette", [] { return RemoteConfigManager::PROGLVL_ROULETTE(); },
                            &ProgresionProfile::Unlock_Roulette, "", nullptr));
    g_table->push_back(Make("Bullseye", [] { return RemoteConfigManager::PROGLVL_HINT_BULLSEYE(); },
                            &ProgresionProfile::Unlock_Hint_Bullseye, "Bullseye",
                            [] { return RemoteConfigManager::PROGLVL_HINT_BULLSEYE_AMOUNT(); }));
    g_table->push_back(Make("Rocket", [] { return RemoteConfigManager::PROGLVL_HINT_ROCKET(); },
                            &ProgresionProfile::Unlock_Hint_Rocket, "Rocket",
                            [] { return RemoteConfigManager::PROGLVL_HINT_ROCKET_AMOUNT(); }));
    g_table->push_back(Make("Streak", [] { return RemoteConfigManager::PROGLVL_STREAK_POPUP(); },
                            &ProgresionProfile::Unlock_Streak, "", nullptr));
  }
  return *g_table;
}

void AddInstant(const std::string& currency, int amount) {
  if (amount <= 0) return;
  if (auto* cm = CurrencyManager_Template::i()) cm->AddCurrency_UpdateUIInstant(currency, amount);
}

}  // namespace

// ---- unlocks ----

bool Unlock::IsUnlocked() const {
  if (!IsUnlocked_delegate) {
    Trace::LogError("Progression: UnlockGetter is null in object: " + Unlock_Alias);
    return false;
  }
  return IsUnlocked_delegate();
}

int Unlock::LevelToUnlock() const {
  if (!LevelToUnlock_delegate) {
    Trace::LogError("Progression: LevelGetter is null in object: " + Unlock_Alias);
    return 1;
  }
  return LevelToUnlock_delegate();
}

int Unlock::RankToUnlock() const {
  const int64_t divisor = RemoteConfigManager::EXP_TO_NEXT_LEVEL();
  if (divisor == 0) return 1;
  return static_cast<int>(static_cast<int64_t>(LevelToUnlock()) * RemoteConfigManager::EXP_PER_LEVEL() / divisor + 1);
}

UnlockFreeItems Unlock::FreeItems() const {
  if (!AmountOfFreeItems_delegate) {
    Trace::LogError("Progression: FreeItems is null in object: " + Unlock_Alias);
    return {"", 0};
  }
  return AmountOfFreeItems_delegate();
}

bool Unlock::Check(int levelID) {
  if (levelID < LevelToUnlock() || IsUnlocked()) return false;
  if (OnUnlock) OnUnlock();
  return true;
}

std::vector<Unlock*> UnlockIds::Unlocks() {
  std::vector<Unlock*> out;
  for (auto& u : Table()) out.push_back(&u);
  std::stable_sort(out.begin(), out.end(), [](Unlock* a, Unlock* b) { return a->LevelToUnlock() < b->LevelToUnlock(); });
  return out;
}

const std::map<std::string, Unlock*>& UnlockIds::Unlocks_ByName() {
  if (!g_byName) {
    g_byName.emplace();
    for (auto& u : Table()) g_byName->emplace(u.Unlock_Alias, &u);
  }
  return *g_byName;
}

Unlock* UnlockIds::ByName(const std::string& alias) {
  const auto& byName = Unlocks_ByName();
  const auto it = byName.find(alias);
  return it == byName.end() ? nullptr : it->second;
}

ProgresionProfile& UnlockIds::Prog() {
  // Looked up on every use, so a profile loaded or replaced later is the one changed.
  if (auto* p = Profile::instance()) return p->Progression();
  return g_scratch;
}

// ---- manager ----

Unlock* ProgressionManager::GetNextUnlock() {
  for (auto* u : UnlockIds::Unlocks())
    if (!u->IsUnlocked()) return u;  // sorted by level, ties in table order
  return nullptr;
}

std::vector<Unlock*> ProgressionManager::Check(int levelID) {
  std::vector<Unlock*> opened;
  if (levelID <= 0) return opened;
  LastUnlocked = nullptr;
  for (auto* u : UnlockIds::Unlocks()) {
    if (!u->Check(levelID)) continue;
    opened.push_back(u);
    LastUnlocked = u;
    const auto items = u->FreeItems();
    AddInstant(items.CurrencyType, items.Amount);
    GEvent_Progression_Unlock e;
    e.Unlock = u;
    e.Description = "Progresion: Unlocked: " + u->Unlock_Alias;
    e.FireEvent();
  }
  return opened;
}

void ProgressionManager::FixProgression_UpdateFrom10OrLower() {
  auto* gf = GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i();
  auto* profile = Profile::instance();
  if (!gf || !profile) return;
  const auto& session = gf->CurrentSession;
  const int id = (!session || session->NewSession) ? profile->GetNextLevel_ID(true) : session->Parameters().ID;
  auto& prog = profile->Progression();
  if (id == 0) {
    prog.Bees_Found = prog.Starter_Kit_Gotten = true;
    prog.Unlock_Hint_Bullseye = true;
    AddInstant(CurrencyManager_Template::BULLSEYE, RemoteConfigManager::PROGLVL_HINT_BULLSEYE_AMOUNT());
    prog.Unlock_Hint_Rocket = true;
    AddInstant(CurrencyManager_Template::ROCKET, RemoteConfigManager::PROGLVL_HINT_ROCKET_AMOUNT());
    prog.Unlock_Roulette = true;
    return;
  }
  if (id == 1) return;
  Check(id - 1);
  if (id - 1 >= RemoteConfigManager::PROGLVL_STARTER_KIT_LEVEL()) prog.Starter_Kit_Gotten = true;
  LastUnlocked = nullptr;
}

// ---- rank-up pop-up ----

int PopUpNewLevel::RankUpCoins(int levelID) {
  Unlock* wheel = UnlockIds::ByName("Roulette");
  const bool wheelOpen = UnlockIds::Prog().Unlock_Roulette || (levelID > 0 && wheel && levelID >= wheel->LevelToUnlock());
  if (wheelOpen) return 0;
  return std::max(0, RemoteConfigManager::NEW_LEVEL_REWARD());
}

void PopUpNewLevel::InitializePopUp() {
  open_ = true;
  shown_ = false;
  AndroidBackClosable = true;
  // What the rank paid when it was reached; shown once.
  coins_ = GrantedCoins;
  GrantedCoins = 0;
  if (PlaySound) PlaySound("NextLevel");
  if (_animator) _animator->Play("Show", 0, 0);
  Initialize();
  StartCoroutine(Show());
}

void PopUpNewLevel::Initialize() {
  Unlock* last = ProgressionManager::LastUnlocked;
  Unlock* next = ProgressionManager::NextUnlock();
  PopUpNewLevel_Inner* shown = (next || last) ? WithUnlock : NoUnlock;
  if (NoUnlock) NoUnlock->gameObject()->SetActive(shown == NoUnlock);
  if (WithUnlock) WithUnlock->gameObject()->SetActive(shown == WithUnlock);
  auto* profile = Profile::instance();
  if (shown) shown->Initialize(GameController::LastIDLevel, profile ? profile->CurrentRank() : 1);
}

// ---- rank-up drawers ----

void PopUpNewLevel_Inner::Initialize(int, int Rank) {
  if (RankText) RankText->SetText(std::to_string(Rank));
}

void PopUpNewLevel_Inner_Unlock::Initialize(int levelID, int Rank) {
  PopUpNewLevel_Inner::Initialize(levelID, Rank);
  bool rouletteOpen = true;
  if (GameFlow_Template::isInstanceNull()) {
    Trace::LogError("PopUp Inner Unlock: No encuentro GameFlow");
  } else {
    if (!_p) _p = &UnlockIds::Prog();
    rouletteOpen = _p->Unlock_Roulette;
  }
  auto show = [this](PopUpNewLevel_Reward* drawer) {
    for (PopUpNewLevel_Reward* d : {NoUnlock, Unlock, static_cast<PopUpNewLevel_Reward*>(NoRoulette)})
      if (d) d->gameObject()->SetActive(d == drawer);
  };
  if (::Unlock* last = ProgressionManager::LastUnlocked) {
    show(Unlock);
    if (Unlock) Unlock->Initialize(last);
  } else if (::Unlock* next = ProgressionManager::NextUnlock()) {
    PopUpNewLevel_Reward* drawer = rouletteOpen ? NoUnlock : NoRoulette;
    show(drawer);
    if (drawer) drawer->Initialize(next);
  }
}

void PopUpNewLevel_Reward::SetImage(const std::string& key) {
  if (!RewardImage) return;
  auto dictionary = ImageDictionary::instance();
  std::string sprite;
  if (!dictionary || !dictionary->ImagesDictionary || !dictionary->ImagesDictionary->TryGetValue(key, sprite)) {
    Trace::LogWarning("Reward Drawer: ImageDictionary does not contain key for: " + key);
    return;
  }
  RewardImage->SetSprite(sprite);
}

void PopUpNewLevel_Reward::Initialize(Unlock* unlock) {
  if (!unlock) return;
  if (NextLevel_text)
    NextLevel_text->SetText(Localization::Translate("<NEXT_REWARD>", std::to_string(unlock->RankToUnlock())));
  SetImage(unlock->ImgKey + "_locked");
}

void PopUpNewLevel_Reward_Unlock::Initialize(Unlock* unlock) {
  PopUpNewLevel_Reward::Initialize(unlock);
  myUnlock = unlock;
  if (FeatureText && unlock) {
    std::string upper = unlock->Unlock_Alias;
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string key = "<FEATURE_" + upper + ">";
    FeatureText->SetText(Localization::KeyExists(key) ? Localization::Translate(key) : unlock->Unlock_Alias);
  }
  const bool bonus = unlock && unlock->HasFreeItems();
  if (Bonus) Bonus->SetActive(bonus);
  if (bonus && BonusText) {
    const auto items = unlock->FreeItems();
    BonusText->SetText("+" + std::to_string(items.Amount));
    eng::Color color;
    BonusText->SetColor(colorDic.TryGetValue(items.CurrencyType, color) ? color : eng::Color{0, 0, 0, 1});
  }
}

void PopUpNewLevel_Reward_Unlock::ANIMATOR_SetImageToUnlocked() {
  if (myUnlock) SetImage(myUnlock->ImgKey);
}

void PopUpNewLevel_Reward_Unlock::ANIMATOR_PlayUnlockSound() {
  if (PlaySound) PlaySound("unlock");
}

void PopUpNewLevel_Reward_RouletteLocked::Initialize(Unlock*) {
  if (MoneyText) MoneyText->SetText("+" + std::to_string(RemoteConfigManager::NEW_LEVEL_REWARD()));
}

void PopUpNewLevel::ShowCoins(bool animate) {
  if (coins_ <= 0 || shown_) return;
  shown_ = true;
  // The coins are already in the balance: they fly to the counter, which then counts up to it.
  CurrencyUI* counter = CurrencyUI::GetInstance(CurrencyManager_Template::MONEY);
  if (!counter) return;
  eng::Ref<CurrencyUI> counterRef(counter);
  auto countUp = [counterRef] {
    if (auto* c = counterRef.get(); c && c->gameObject()->activeInHierarchy()) c->UpdateAndAnimate(0.5f);
  };
  ParticleManager* flight = animate ? ParticleManager::GetInstance("coins") : nullptr;
  if (!flight || !counter->AnimationTarget()) {
    if (animate) countUp(); else counter->InstantUpdate();
    return;
  }
  const eng::Vec3 from = CoinsOrigin ? CoinsOrigin->position() : transform()->position();
  flight->AnimateCoins(from, counter->AnimationTarget()->position(), ParticleManager::AmountOfCoins(coins_), "singlecoin",
                       nullptr, countUp, AnimateCoinsSoundMode::Auto, 0.8f);
}

eng::Routine PopUpNewLevel::Show() {
  const float opened = eng::Time::time();
  co_await eng::WaitForSeconds{0.5f};
  if (_endGameParticles) _endGameParticles->SetActive(true);
  co_await eng::WaitUntil([opened] { return eng::Time::time() - opened >= 2.0f - 1e-4f; });
  ShowCoins(true);
  co_await eng::WaitUntil([this, opened] { return eng::Time::time() - opened >= DisplaySeconds - 1e-4f; });
  ClosePopUp();
}

void PopUpNewLevel::ClosePopUp() {
  if (!open_) return;
  open_ = false;
  ShowCoins(false);  // closed before the flight: the counter shows the coins at once
  if (_endGameParticles) _endGameParticles->SetActive(false);
  gameObject()->SetActive(false);
  GEvent_PopUpLevelUp_Closed e;
  e.Description = "PopUpLevel Up: Closing";
  e.UserEvent = true;
  e.FireEvent();
}

// ---- experience bar ----

eng::Text* UIProgressionSystem::GetLevelText() {
  auto* bar = _instance.get();
  return bar ? bar->_levelText : nullptr;
}

std::optional<eng::Vec3> UIProgressionSystem::GetLevelPosition() {
  auto* text = GetLevelText();
  if (!text) return std::nullopt;
  return text->transform()->position();
}

float UIProgressionSystem::ExpWidth(float barWidth, int expToNextLevel) {
  return expToNextLevel > 0 ? barWidth / static_cast<float>(expToNextLevel) : 0.0f;
}

float UIProgressionSystem::TargetWidth(int exp) const { return std::clamp(_expWidth * static_cast<float>(exp), 0.0f, BarWidth); }

float UIProgressionSystem::ShownWidth() const { return _expImage ? _expImage->sizeDelta().x : 0.0f; }

void UIProgressionSystem::Start() {
  if (isPersistent && !_instance.get()) _instance = eng::Ref<UIProgressionSystem>(this);
  _expWidth = ExpWidth(BarWidth, RemoteConfigManager::EXP_TO_NEXT_LEVEL());
  auto* p = Profile::instance();
  const int exp = p ? p->CurrentExp() : 0, rank = p ? p->CurrentRank() : 1;
  if (_expImage) _expImage->SetSizeDelta({TargetWidth(exp), _expImage->sizeDelta().y});
  if (_levelText) _levelText->SetText(std::to_string(rank));
  if (_nextLevelText) _nextLevelText->SetText(std::to_string(rank + 1));
  if (isPersistent && !listening_) {
    listening_ = true;
    GEvent_Data_Exp::RegisterListener({this, [this](GEvent_Data_Exp& e) { OnExp(e.exp, e.level, e.newLevel); }});
  }
}

void UIProgressionSystem::OnDestroy() {
  if (listening_) GEvent_Data_Exp::UnregisterListener({this, nullptr});
  if (_instance.get() == this) _instance = {};
}

void UIProgressionSystem::OnExp(int exp, int level, bool newLevel) {
  const float target = newLevel ? BarWidth : TargetWidth(exp);
  // After a rank-up the bar fills, then shows the experience carried into the new rank.
  const float after = newLevel ? TargetWidth(exp) : target;
  if (anim_.isRunning()) StopCoroutine(anim_);
  anim_ = StartCoroutine(Animate(ShownWidth(), target, newLevel, after));
  if (_levelText) _levelText->SetText(std::to_string(level));
  auto* p = Profile::instance();
  if (_nextLevelText) _nextLevelText->SetText(std::to_string((p ? p->CurrentRank() : level) + 1));
}

eng::Routine UIProgressionSystem::Animate(float from, float to, bool newLevel, float after) {
  float progress = 0;
  while (progress < 1) {
    co_await eng::NextFrame{};
    progress = std::min(1.0f, progress + eng::Time::deltaTime() / std::max(_animatedTime, 1e-3f));
    if (_expImage) _expImage->SetSizeDelta({from + (to - from) * progress, _expImage->sizeDelta().y});
  }
  if (newLevel) {
    if (newLevelAnimator) newLevelAnimator->Play("NewLevel");
    co_await eng::WaitForSeconds{0.5f};
  }
  if (_expImage) _expImage->SetSizeDelta({after, _expImage->sizeDelta().y});
}
