#pragma once
// The settings asset "AnalyticsSettings": the configurable event slots of the game.
//
// A slot says whether its event is sent, how its name is put together from a text (N), a number or a
// group label (X) and the language code (L), and whether the number goes into the name (legacy slots)
// or into one integer parameter.
#include <cstdint>
#include <string>

#include "TolvanPlugins/BasicTools/Utils/SerializableDictionary.h"
#include "engine/core/record.h"

enum class AnalyticsLocalizeType { Yes = 0, No = 1, Both = 2 };
enum class AnalyticsOrder { N_X_L = 0, L_N_X = 1, X_L_N = 2, L_X_N = 3 };

const char* AnalyticsOrderName(AnalyticsOrder order);

class SingleAnalyticConfig {
 public:
  bool Use = true;
  bool LegacyAnalytic = true;
  std::string Text;
  std::string ParameterName;
  AnalyticsLocalizeType Localize = AnalyticsLocalizeType::Yes;
  int32_t AmountOfDigits = 0;
  AnalyticsOrder FormatOrder = AnalyticsOrder::N_X_L;

  SingleAnalyticConfig() = default;
  SingleAnalyticConfig(const SingleAnalyticConfig&) = default;
  SingleAnalyticConfig& operator=(const SingleAnalyticConfig&) = default;
  virtual ~SingleAnalyticConfig() = default;

  // Counted slots write an "x" before the number of a legacy name.
  virtual bool IsCounted() const { return false; }

  template <class V>
  void Fields(V& v) {
    v("Use", Use);
    v("LegacyAnalytic", LegacyAnalytic);
    v("Text", Text);
    v("ParameterName", ParameterName);
    v("Localize", Localize);
    v("AmountOfDigits", AmountOfDigits);
    v("FormatOrder", FormatOrder);
  }
};

// A counted slot: its counter lives in the player's profile under UniqueID.
class SingleAnalyticConfig_x : public SingleAnalyticConfig {
 public:
  std::string UniqueID;
  int32_t GroupSize = 1;
  int32_t MaxSize = 0;

  SingleAnalyticConfig_x() = default;
  SingleAnalyticConfig_x(const SingleAnalyticConfig_x&) = default;
  SingleAnalyticConfig_x& operator=(const SingleAnalyticConfig_x&) = default;
  bool IsCounted() const override { return true; }

  template <class V>
  void Fields(V& v) {
    SingleAnalyticConfig::Fields(v);
    v("UniqueID", UniqueID);
    v("GroupSize", GroupSize);
    v("MaxSize", MaxSize);
  }
};

// A grouped slot: the label is the last whose threshold the amount reaches.
class SingleAnaltticConfig_SpecialGrouping : public SingleAnalyticConfig {
 public:
  SpecialGroupingAnalyticDictionary_int SpecialGroupingDic;

  SingleAnaltticConfig_SpecialGrouping() = default;
  SingleAnaltticConfig_SpecialGrouping(const SingleAnaltticConfig_SpecialGrouping& other)
      : SingleAnalyticConfig(other) {
    for (auto& [label, threshold] : other.SpecialGroupingDic) SpecialGroupingDic.Set(label, threshold);
  }
  SingleAnaltticConfig_SpecialGrouping& operator=(const SingleAnaltticConfig_SpecialGrouping&) = default;

  template <class V>
  void Fields(V& v) {
    SingleAnalyticConfig::Fields(v);
    v("SpecialGroupingDic", SpecialGroupingDic);
  }
};

class AnalyticsSettings {
 public:
  static inline const std::string folder = "Assets/TolvanPlugins/Analytics/Resources";
  static inline const std::string fileName = "AnalyticsSettings.asset";
  static std::string AssetLocation() { return folder + "/" + fileName; }

  SingleAnalyticConfig_x Interstitial_X;
  SingleAnalyticConfig_x Rewarded_X;
  SingleAnalyticConfig Game;
  SingleAnalyticConfig Hint;
  SingleAnaltticConfig_SpecialGrouping Coins;
  SingleAnaltticConfig_SpecialGrouping NotificationClicked;
  SingleAnalyticConfig DailyGiftTaken;
  SingleAnaltticConfig_SpecialGrouping SpecialRewarded;
  SingleAnalyticConfig NewUser;

  template <class V>
  void Fields(V& v) {
    v("Interstitial_X", Interstitial_X);
    v("Rewarded_X", Rewarded_X);
    v("Game", Game);
    v("Hint", Hint);
    v("Coins", Coins);
    v("NotificationClicked", NotificationClicked);
    v("DailyGiftTaken", DailyGiftTaken);
    v("SpecialRewarded", SpecialRewarded);
    v("NewUser", NewUser);
  }
};
