#pragma once
// A small gift of coins after a notification was opened: a title, "+amount", and a claim button that
// flies the coins to the coin counter. The coins are paid once per opening, however often the claim
// button is pressed while the pop-up fades out. No screen of the game opens it yet: a notification
// that pays coins goes through the chest.
#include <string>

#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
class CanvasGroup;
}  // namespace eng

class NotificationsPopUp : public AdvancedPopUp {
 public:
  static inline std::string TYPE = "coins";
  eng::CanvasGroup* _fadePopUp = nullptr;
  eng::Text* titleText = nullptr;
  eng::Text* rewardText = nullptr;
  eng::Transform* coinTransform = nullptr;
  int _reward = 0;

  bool Clickable() const { return _Clickable; }
  void InitializePopUp() override;
  void ClosePopUp() override;
  void InitData(const std::string& title, int reward);
  void ClaimReward();

 private:
  eng::Routine Fade(float from, float to, float seconds, bool thenClose);
  bool _Clickable = false;
  bool claimed_ = false;
};
