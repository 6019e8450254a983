#pragma once
// The currency module's manager: balances of every currency (coins and the stock of each help), the
// price of each paid help, and the animated adds that fly coins to a counter and count it up.
//
// Balances live in the player profile (CurrencyProfileLink); a key the balances lack is seeded from
// the settings' InitialCurrencies the first time it is read, added to or removed from; a key in
// neither is an unknown currency: reads give UNKNOWN_CURRENCY (-12345), adds are ignored, removes
// refused. Amounts are 32-bit: an add that would pass the range stops at its end.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "TolvanPlugins/CurrencySystem/CurrencySettings.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class CurrencyUI;

class CurrencyManager_Template : public eng::Behaviour {
 public:
  using Action = std::function<void()>;

  // Currency keys.
  static inline const std::string MONEY = "Money";
  static inline const std::string POWER = "Power";
  static inline const std::string HINT = "Hint";
  static inline const std::string BULLSEYE = "Bullseye";
  static inline const std::string ROCKET = "Rocket";
  static inline const std::string BEES = "Bees";
  // Cost aliases.
  static inline const std::string COST_HINT = "Hint";
  static inline const std::string COST_ROCKET = "Rocket";
  static inline const std::string COST_BULLSEYE = "Bullseye";

  static inline const std::string prefsPathFromResources = "CurrencySettings";

  // What GetCurrency and GetCurrency_initial answer for a key they do not know. Never a balance.
  static constexpr int32_t UNKNOWN_CURRENCY = -12345;

  // The manager: the one that woke first, else one found in the loaded scenes, else null.
  static CurrencyManager_Template* i();
  static eng::Ref<CurrencyManager_Template> _instance;

  // The loaded asset as given, and the same typed (settings() re-derives it when empty).
  std::shared_ptr<CurrencySettings> CurrencySettings_Object;
  std::shared_ptr<CurrencySettings> _settings;
  CurrencySettings* settings();

  // ---- lifecycle ----
  void Awake() override;
  void OnDestroy() override;
  // Stores the settings (settings already set are kept).
  virtual void Initialize(std::shared_ptr<CurrencySettings> mySettings);

  // ---- balances ----
  // Adds to a known currency and fires GEvent_Currency_AddedCurrency; an unknown key changes nothing.
  virtual void _AddCurrency(const std::string& type, int amount);
  // Removes when the balance suffices; false (nothing removed) otherwise, for an unknown key and for a
  // negative amount. No event.
  virtual bool _RemoveCurrency(const std::string& type, int amount);
  // Add; the key's counter shows the new balance at once; then the callback.
  virtual void AddCurrency_UpdateUIInstant(const std::string& type, int amount, Action callback = nullptr);
  // Remove; on success the key's counter shows the balance at once.
  virtual bool RemoveCurrency_UpdateUIInstant(const std::string& type, int amount);
  // Remove the price of the alias; an alias of price 0 removes nothing and answers false.
  virtual bool RemoveCurrency_UpdateUIInstant(const std::string& type, const std::string& costAlias);
  // Add, then optionally fly coins from the start point to the end point (or the counter) and count
  // the counter up. See the class comment in the source for the order of the callbacks.
  virtual void AddCurrency_UpdateUIAnimate(const std::string& type, int amount, bool AnimateParticles = true,
                                           std::optional<eng::Vec3> Particles_StartPoint = std::nullopt,
                                           std::optional<eng::Vec3> Particles_EndPoint = std::nullopt,
                                           const std::string& Particles_Sound = "", bool AnimateCurrencyUI = true,
                                           float currencyUI_AnimationTime = 0.5f, Action currencyUI_callback = nullptr,
                                           Action Particles_firstCoinCallback = nullptr,
                                           Action Particles_finalCallback = nullptr, CurrencyUI* muim = nullptr);
  // Remove the price of the alias, then as the amount form.
  virtual bool RemoveCurrency_UpdateUIAnimate(const std::string& type, const std::string& costAlias,
                                              bool AnimateCurrencyUI = true, float currencyUI_AnimationTime = 0.5f,
                                              Action currencyUI_callback = nullptr);
  // Remove; on success the counter counts to the new balance over the time when asked, then the
  // callback (at once when there is nothing to count).
  virtual bool RemoveCurrency_UpdateUIAnimate(const std::string& type, int amount, bool AnimateCurrencyUI = true,
                                              float currencyUI_AnimationTime = 0.5f,
                                              Action currencyUI_callback = nullptr);
  // The balance (seeded on first read); UNKNOWN_CURRENCY for an unknown key or without balances.
  virtual int GetCurrency(const std::string& type);
  // Sets or adds the key, without seeding and without event. The unknown value is refused.
  virtual void SetCurrency(const std::string& type, int amount);
  // The initial balance of the key, or UNKNOWN_CURRENCY.
  virtual int GetCurrency_initial(const std::string& type);
  // The initial balances (null without settings).
  virtual const SerializedCurrencyDictionary* GetInitalCurrency_Dictionary();
  // The price of the alias, or 0.
  virtual int GetCost(const std::string& costAlias);
  // Whether the profile's balances already hold the key (a key only seeded on demand counts once touched).
  virtual bool IsCurrencyKey(const std::string& key);

  static void FireAddedEvent(const std::string& type, int amount);

 protected:
  // The balance of a key, seeded from the initial balances when needed; null when unknown.
  int32_t* Entry(const std::string& type);
};

class CurrencyManager : public CurrencyManager_Template {
 public:
  // Remote prices: each alias's value, or nothing to keep the asset's. The default reads HINT_COST,
  // ROCKET_COST and BULLSEYE_COST from the remote configuration; tests replace it.
  static std::function<std::optional<int>(const std::string& costAlias)> RemoteCost;

  void Awake() override;
  // Stores the settings; one frame later the remote prices overwrite the asset's "Hint", "Rocket"
  // and "Bullseye".
  void Initialize(std::shared_ptr<CurrencySettings> mySettings) override;

  // Writes the remote prices into the settings now.
  void ApplyRemoteCosts();
};
