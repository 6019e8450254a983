#pragma once
// The free-help offer ("CurrencyAds"), opened by a help button when the player cannot pay: a video
// for one hint. Without videos in this run it closes itself at once (and reports closed), so the
// button's caller goes on. The offer shows what the video pays: one hint.
#include <functional>
#include <string>

#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
class Image;
}  // namespace eng
class RewardPanel;

class CurrencyAdsPopUp : public AdvancedPopUp {
 public:
  static inline const std::string TemplateName = "PopUpPrefabs/CurrencyAds";
  static inline const std::string NAME = "CurrencyAds";
  static inline const std::string HINT = "NoCoinPopUp_Hint";
  static inline std::string TYPE;
  // Called each time the pop-up closes (after a reward or without one).
  static inline std::function<void()> OnClosed;
  // A help button's path: the origin set, the pop-up opened; false when it did not open.
  static bool OpenForHint() { return Open(HINT); }
  // Opens the offer for an origin (its analytics label); false when it did not open.
  static bool Open(const std::string& type);
  // The coins a store video pays: ceil(VIP_REWARDED_MULTIPLIER × COINS_REWARDED_STORE).
  static int RewardAmount();

  eng::Text* TitleText = nullptr;
  eng::Text* DescText = nullptr;
  RewardPanel* rewardPanel = nullptr;

  void InitializePopUp() override;
  void ClosePopUp() override;
  bool IsOpen() const { return open_; }

 private:
  void Answer(int amount, bool wasRewarded);
  bool open_ = false;
};
