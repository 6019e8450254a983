/*
 * Holds the rules for currency balances and help prices, and brings the on-screen counters and
 * flying coins into line with them. Adds and removes go through Entry, which finds the key in the
 * profile's dictionary or seeds it from the settings. The UpdateUI methods change the balance
 * first and only then touch the counter, because the counter reads the balance back from the
 * manager. Prices live in the settings object, where the remote prices overwrite them one frame
 * after Initialize.
 */
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"

#include <limits>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/CurrencySystem/CurrencyEvents.h"
#include "TolvanPlugins/CurrencySystem/CurrencyProfileLink.h"
#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "TolvanPlugins/ParticleSystem/ParticleManager.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/reset.h"

eng::Ref<CurrencyManager_Template> CurrencyManager_Template::_instance;

namespace {

std::optional<int> RemoteCostDefault(const std::string& costAlias) {
  if (costAlias == CurrencyManager_Template::COST_HINT) return RemoteConfigManager::HINT_COST();
  if (costAlias == CurrencyManager_Template::COST_ROCKET) return RemoteConfigManager::ROCKET_COST();
  if (costAlias == CurrencyManager_Template::COST_BULLSEYE) return RemoteConfigManager::BULLSEYE_COST();
  return std::nullopt;
}

// The constant exists so that its initializer registers the reset during static initialization.
// Putting RemoteCost back keeps a replacement set by one test out of the next.
[[maybe_unused]] const bool kReset = eng::OnReset([] {
  CurrencyManager_Template::_instance.Reset();
  CurrencyManager::RemoteCost = RemoteCostDefault;
});

// The sum is taken in 64 bits because signed 32-bit overflow is undefined. For example, 2147483600
// plus 100 gives 2147483700, above the maximum, so 2147483647 is returned. The lower limit matters
// because an amount may be negative.
int32_t SaturatingAdd(int32_t balance, int amount) {
  int64_t sum = static_cast<int64_t>(balance) + amount;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

void Call(const std::function<void()>& fn, const char* where) {
  if (fn) eng::Guarded(where, fn);
}

const char* kNoParticlePoints =
    "CurrencyManager: Se está intentanto animar particula de monedas, pero no tengo punto inicial y/o final";

}  // namespace

std::function<std::optional<int>(const std::string&)> CurrencyManager::RemoteCost = RemoteCostDefault;

// ---- instance and settings ----

CurrencyManager_Template* CurrencyManager_Template::i() {
  if (auto* instance = _instance.get()) return instance;
  // The result of the scene search is not stored, so the search repeats on later calls until a
  // manager's Awake fills _instance.
  if (!eng::Engine::Current()) return nullptr;
  return eng::FindObjectOfType<CurrencyManager_Template>();
}

CurrencySettings* CurrencyManager_Template::settings() {
  if (!_settings) _settings = CurrencySettings_Object;
  return _settings.get();
}

void CurrencyManager_Template::Awake() {
  if (!_instance) _instance = eng::Ref<CurrencyManager_Template>(this);
}

void CurrencyManager_Template::OnDestroy() {
  // A duplicate that never took the slot must not clear it for the manager still in use.
  if (_instance.get() == this) _instance.Reset();
}

void CurrencyManager_Template::Initialize(std::shared_ptr<CurrencySettings> mySettings) {
  // Settings set earlier win over the argument, and the shipped values come last, so a second
  // Initialize does not replace what is already loaded.
  if (!CurrencySettings_Object) CurrencySettings_Object = std::move(mySettings);
  if (!CurrencySettings_Object) {
    Trace::LogWarning("CurrencyManager: no readable \"CurrencySettings\"; the shipped balances and prices are used");
    CurrencySettings_Object = CurrencySettings::ShippedDefaults();
  }
  _settings = CurrencySettings_Object;
}

// ---- balances ----

int32_t* CurrencyManager_Template::Entry(const std::string& type) {
  auto* balances = CurrencyProfileLink::GetBalances(true);
  if (!balances) return nullptr;
  // A key already held returns before the settings are read, so the initial balance never
  // overwrites a stored one, not even a stored 0.
  if (balances->ContainsKey(type)) return &(*balances)[type];
  auto* s = settings();
  int32_t initial = 0;
  // The settings are asked before operator[] touches the balances; otherwise an unknown key would
  // be inserted and IsCurrencyKey would answer true for it.
  if (!s || !s->InitialCurrencies.TryGetValue(type, initial)) return nullptr;
  auto& entry = (*balances)[type];
  // An initial balance of 250 is stored as it is, while -5 is logged and stored as 0.
  // UNKNOWN_CURRENCY also becomes 0, but without a warning.
  if (initial < 0 && initial != UNKNOWN_CURRENCY)
    Trace::LogWarning("CurrencyManager: the initial balance of " + type + " is negative (" + std::to_string(initial) +
                      "); it starts at 0");
  entry = initial < 0 ? 0 : initial;
  return &entry;
}

void CurrencyManager_Template::FireAddedEvent(const std::string& type, int amount) {
  GEvent_Currency_AddedCurrency e;
  e.Type = type;
  e.Amount = amount;
  e.Description = "Currency: Added " + std::to_string(amount) + " of " + type;
  eng::Guarded("GEvent_Currency_AddedCurrency", [&] { e.FireEvent(); });
}

void CurrencyManager_Template::_AddCurrency(const std::string& type, int amount) {
  // The pointer leads into the profile's dictionary, so it is used before the event fires: a
  // listener may change the dictionary.
  auto* balance = Entry(type);
  if (!balance) return;
  *balance = SaturatingAdd(*balance, amount);
  // Fired after the write, so a listener that reads the balance sees the new one. The event
  // carries the amount asked for, even when SaturatingAdd stopped at a limit.
  FireAddedEvent(type, amount);
}

bool CurrencyManager_Template::_RemoveCurrency(const std::string& type, int amount) {
  // A negative removal would be an add in disguise.
  if (amount < 0) return false;
  auto* balance = Entry(type);
  if (!balance) return false;
  // The amount is known to be zero or more here, so this test keeps the subtraction from going
  // below 0: a balance of 120 pays a price of 120 and leaves 0, while 119 is refused untouched.
  if (*balance < amount) return false;
  *balance -= amount;
  return true;
}

int CurrencyManager_Template::GetCurrency(const std::string& type) {
  auto* balance = Entry(type);
  return balance ? *balance : UNKNOWN_CURRENCY;
}

void CurrencyManager_Template::SetCurrency(const std::string& type, int amount) {
  // Once stored, this value would make GetCurrency report a known key as unknown.
  if (amount == UNKNOWN_CURRENCY) {
    Trace::LogWarning("CurrencyManager: SetCurrency(" + type + ") refused the unknown-currency value");
    return;
  }
  auto* balances = CurrencyProfileLink::GetBalances(true);
  if (!balances) return;
  (*balances)[type] = amount;
}

int CurrencyManager_Template::GetCurrency_initial(const std::string& type) {
  auto* s = settings();
  if (!s) return UNKNOWN_CURRENCY;
  int32_t initial = 0;
  return s->InitialCurrencies.TryGetValue(type, initial) ? initial : UNKNOWN_CURRENCY;
}

const SerializedCurrencyDictionary* CurrencyManager_Template::GetInitalCurrency_Dictionary() {
  auto* s = settings();
  return s ? &s->InitialCurrencies : nullptr;
}

int CurrencyManager_Template::GetCost(const std::string& costAlias) {
  auto* s = settings();
  if (!s) return 0;
  int32_t price = 0;
  // Callers cannot tell a missing alias from a price of 0, and the alias forms of the removals
  // refuse both. A negative price passes their test but is refused by _RemoveCurrency.
  return s->Costs.TryGetValue(costAlias, price) ? price : 0;
}

bool CurrencyManager_Template::IsCurrencyKey(const std::string& key) {
  // Asks without create, so a mere query does not make a dictionary in a fresh profile.
  auto* balances = CurrencyProfileLink::GetBalances(false);
  return balances && balances->ContainsKey(key);
}

// ---- with the counters ----

void CurrencyManager_Template::AddCurrency_UpdateUIInstant(const std::string& type, int amount, Action callback) {
  // The balance changes first because InstantUpdate takes no amount and reads the balance back
  // through the manager.
  _AddCurrency(type, amount);
  if (auto* counter = CurrencyUI::GetInstance(type)) counter->InstantUpdate();
  Call(callback, "CurrencyManager add callback");
}

bool CurrencyManager_Template::RemoveCurrency_UpdateUIInstant(const std::string& type, int amount) {
  if (!_RemoveCurrency(type, amount)) return false;
  if (auto* counter = CurrencyUI::GetInstance(type)) counter->InstantUpdate();
  return true;
}

bool CurrencyManager_Template::RemoveCurrency_UpdateUIInstant(const std::string& type, const std::string& costAlias) {
  // With the shipped values the alias "Rocket" gives 120, so a Money balance of 250 falls to 130.
  int price = GetCost(costAlias);
  if (price == 0) return false;
  return RemoveCurrency_UpdateUIInstant(type, price);
}

bool CurrencyManager_Template::RemoveCurrency_UpdateUIAnimate(const std::string& type, const std::string& costAlias,
                                                              bool AnimateCurrencyUI, float currencyUI_AnimationTime,
                                                              Action currencyUI_callback) {
  int price = GetCost(costAlias);
  if (price == 0) return false;
  return RemoveCurrency_UpdateUIAnimate(type, price, AnimateCurrencyUI, currencyUI_AnimationTime,
                                        std::move(currencyUI_callback));
}

bool CurrencyManager_Template::RemoveCurrency_UpdateUIAnimate(const std::string& type, int amount,
                                                              bool AnimateCurrencyUI, float currencyUI_AnimationTime,
                                                              Action currencyUI_callback) {
  if (!_RemoveCurrency(type, amount)) return false;
  auto* counter = AnimateCurrencyUI ? CurrencyUI::GetInstance(type) : nullptr;
  if (counter) {
    counter->UpdateAndAnimate(currencyUI_AnimationTime, std::move(currencyUI_callback));
  } else {
    // Nothing to count: whoever waits for the count is told at once.
    Call(currencyUI_callback, "CurrencyManager remove callback");
  }
  return true;
}

// Add with animation. The balance changes at once. Then:
//  - coins and counter: the coins fly (final callback at their landing); after the flight manager's
//    forceTime + forceWait + moveTime a timer runs the first-coin callback and the counter counts up
//    over forceWait, then the counter callback;
//  - counter only: the counter counts up over the given time, then the counter callback;
//  - coins only: the coins fly to the given end point with the first-coin and final callbacks.
// Callbacks that neither a flight nor a count-up will run (no flight manager, no counter) are called
// at once, in the order first coin, counter, final.
void CurrencyManager_Template::AddCurrency_UpdateUIAnimate(const std::string& type, int amount, bool AnimateParticles,
                                                           std::optional<eng::Vec3> Particles_StartPoint,
                                                           std::optional<eng::Vec3> Particles_EndPoint,
                                                           const std::string& Particles_Sound, bool AnimateCurrencyUI,
                                                           float currencyUI_AnimationTime, Action currencyUI_callback,
                                                           Action Particles_firstCoinCallback,
                                                           Action Particles_finalCallback, CurrencyUI* muim) {
  int coins = AnimateParticles ? ParticleManager::AmountOfCoins(amount) : 0;
  _AddCurrency(type, amount);
  // A counter passed in wins over the registered one. With AnimateCurrencyUI off none is looked
  // up, but one passed in can still serve as the coins' end point.
  if (AnimateCurrencyUI && !muim) muim = CurrencyUI::GetInstance(type);

  ParticleManager* flight = nullptr;
  if (AnimateParticles) {
    if (Particles_StartPoint && (Particles_EndPoint || muim)) {
      flight = ParticleManager::GetInstance("coins");
    } else {
      Trace::LogWarning(kNoParticlePoints);
    }
  }
  CurrencyUI* counter = AnimateCurrencyUI ? muim : nullptr;

  if (flight && counter) {
    eng::Vec3 end = Particles_EndPoint ? *Particles_EndPoint : muim->AnimationTarget()->position();
    // The flight gets no first-coin callback because the timer runs it; passing it here too would
    // risk running it twice.
    flight->AnimateCoins(*Particles_StartPoint, end, coins, Particles_Sound, nullptr, std::move(Particles_finalCallback),
                         AnimateCoinsSoundMode::Auto, 0.8f);
    // With a forceTime of 0.2, a forceWait of 0.3 and a moveTime of 0.5, the timer waits 1.0
    // seconds and the counter then counts for 0.3.
    float firstCoinAt = flight->forceTime + flight->forceWait + flight->moveTime;
    float countTime = flight->forceWait;
    eng::Ref<CurrencyUI> counterRef(counter);
    // The lambda captures nothing and takes its values as parameters: the coroutine frame keeps
    // copies of parameters, whereas captures would live in the lambda object, which is gone once
    // this method returns.
    auto timer = [](float wait, float countTime, eng::Ref<CurrencyUI> counterRef, Action firstCoin,
                    Action counterDone) -> eng::Routine {
      co_await eng::WaitForSeconds{wait};
      Call(firstCoin, "CurrencyManager first coin");
      if (auto* c = counterRef.get(); c && c->gameObject()->activeInHierarchy()) {
        c->UpdateAndAnimate(countTime, std::move(counterDone));
      } else {
        Call(counterDone, "CurrencyManager counter callback");
      }
    };
    // The callbacks are copied into the timer, not moved, because this fallback needs them when no
    // routine can run. The first-coin callback and the count then start without waiting for the
    // coins.
    if (!gameObject()->activeInHierarchy() ||
        !StartCoroutine(timer(firstCoinAt, countTime, counterRef, Particles_firstCoinCallback, currencyUI_callback))) {
      Call(Particles_firstCoinCallback, "CurrencyManager first coin");
      counter->UpdateAndAnimate(countTime, std::move(currencyUI_callback));
    }
    return;
  }
  if (counter) {
    counter->UpdateAndAnimate(currencyUI_AnimationTime, std::move(currencyUI_callback));
    // Coins were asked for but cannot fly: their callbacks are not left hanging.
    if (AnimateParticles) {
      Call(Particles_firstCoinCallback, "CurrencyManager first coin");
      Call(Particles_finalCallback, "CurrencyManager final coin");
    }
    return;
  }
  if (flight) {
    // A flight without an end point implies a non-null muim, by the test made before the flight
    // was looked up.
    eng::Vec3 end = Particles_EndPoint ? *Particles_EndPoint : muim->AnimationTarget()->position();
    Action finalCallback = std::move(Particles_finalCallback);
    if (currencyUI_callback) {
      // A counter was asked for but there is none: its callback comes with the landing.
      finalCallback = [finalCallback, counterDone = std::move(currencyUI_callback)] {
        Call(counterDone, "CurrencyManager counter callback");
        Call(finalCallback, "CurrencyManager final coin");
      };
    }
    flight->AnimateCoins(*Particles_StartPoint, end, coins, Particles_Sound, std::move(Particles_firstCoinCallback),
                         std::move(finalCallback), AnimateCoinsSoundMode::Auto, 0.8f);
    return;
  }
  // Neither coins nor counter.
  if (AnimateParticles) Call(Particles_firstCoinCallback, "CurrencyManager first coin");
  // The counter callback runs either way, but the coin callbacks only when coins were asked for.
  Call(currencyUI_callback, "CurrencyManager counter callback");
  if (AnimateParticles) Call(Particles_finalCallback, "CurrencyManager final coin");
}

// ---- the game's manager ----

void CurrencyManager::Awake() { CurrencyManager_Template::Awake(); }

void CurrencyManager::Initialize(std::shared_ptr<CurrencySettings> mySettings) {
  CurrencyManager_Template::Initialize(std::move(mySettings));
  // The manager is passed as a Ref and checked after the wait, since it may be destroyed within
  // that frame. The routine is started only on an active object; otherwise the settings' prices
  // stay until ApplyRemoteCosts is called.
  auto nextFrame = [](eng::Ref<CurrencyManager> self) -> eng::Routine {
    co_await eng::NextFrame{};
    if (auto* manager = self.get()) manager->ApplyRemoteCosts();
  };
  if (gameObject()->activeInHierarchy()) StartCoroutine(nextFrame(eng::Ref<CurrencyManager>(this)));
}

void CurrencyManager::ApplyRemoteCosts() {
  auto* s = settings();
  if (!s || !RemoteCost) return;
  for (const auto* alias : {&COST_HINT, &COST_ROCKET, &COST_BULLSEYE}) {
    // The price stays empty unless the guarded call assigns it, and an empty price leaves the
    // settings' own. A remote 70 for "Hint", for example, replaces the shipped 50, and GetCost
    // then returns 70.
    std::optional<int> price;
    eng::Guarded("CurrencyManager remote cost", [&] { price = RemoteCost(*alias); });
    if (price) s->Costs[*alias] = *price;
  }
}
