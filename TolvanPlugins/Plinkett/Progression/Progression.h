#pragma once
// Features that open as the player advances (the prize wheel, the bullseye and rocket helps, the win
// streak), the check run when a won level is merged into the profile, the migration of old saves,
// the rank-up pop-up "PopUpNewLevel" and the experience bar.
//
//   auto opened = ProgressionManager::Check(levelID);   // what opened now (free items granted)
//   Unlock* next = ProgressionManager::NextUnlock();     // the next feature, or null
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/Plinkett/Progression/ProgresionProfile.h"
#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
class Image;
class RectTransform;
}  // namespace eng

struct UnlockFreeItems {
  std::string CurrencyType;
  int Amount = 0;
};

class Unlock {
 public:
  std::string Unlock_Alias;
  std::string ImgKey;
  std::function<bool()> IsUnlocked_delegate;
  std::function<int()> LevelToUnlock_delegate;
  std::function<UnlockFreeItems()> AmountOfFreeItems_delegate;
  std::function<void()> OnUnlock;

  bool IsUnlocked() const;
  int LevelToUnlock() const;
  // The rank at which the feature opens: level × EXP_PER_LEVEL / EXP_TO_NEXT_LEVEL + 1 (1 with a
  // divisor of 0).
  int RankToUnlock() const;
  UnlockFreeItems FreeItems() const;
  int AmountOfFreeItems() const { return FreeItems().Amount; }
  std::string FreeItemsCurrencyType() const { return FreeItems().CurrencyType; }
  bool HasFreeItems() const { return AmountOfFreeItems() > 0; }
  // Unlocks when the level has come and it is still locked.
  bool Check(int levelID);
};

class UnlockIds {
 public:
  // The table ordered by the level each feature opens at (ties keep "Roulette", "Bullseye",
  // "Rocket", "Streak"); the order follows the current remote values.
  static std::vector<Unlock*> Unlocks();
  static Unlock* ByName(const std::string& alias);
  // The current profile's flags (a scratch record while no profile exists).
  static ProgresionProfile& Prog();
};

class ProgressionManager {
 public:
  static inline Unlock* LastUnlocked = nullptr;
  static Unlock* NextUnlock() { return GetNextUnlock(); }
  static Unlock* GetNextUnlock();
  static std::vector<Unlock*> Check(int levelID);
  static void FixProgression_UpdateFrom10OrLower();
};

// The rank-up pop-up: celebrates the new rank, shows what was just unlocked or comes next, and pays
// NEW_LEVEL_REWARD coins while the wheel is still locked. The coins are paid once per opening, when
// their flight starts (2 s in) or at the close if that comes first, so closing early loses nothing.
class PopUpNewLevel : public AdvancedPopUp {
 public:
  static inline const std::string TemplateName = "PopUpPrefabs/PopUpNewLevel";
  eng::GameObject* _endGameParticles = nullptr;
  eng::Text* RankText = nullptr;
  eng::Text* InfoText = nullptr;      // the drawer's text: what opened, what comes next, or the coins
  eng::Image* RewardImage = nullptr;  // the drawer's picture
  eng::Text* BonusText = nullptr;
  eng::Text* NextLevel_text = nullptr;  // what comes next, under the drawer
  eng::GameObject* Bonus = nullptr;
  eng::Transform* CoinsOrigin = nullptr;
  float DisplaySeconds = 3.5f;
  static inline std::function<void(const std::string&)> PlaySound;

  void InitializePopUp() override;
  void ClosePopUp() override;
  void Initialize();
  void ContinueLevelClicked() { ClosePopUp(); }
  bool CoinsPaid() const { return paid_; }

 private:
  void PayCoins(bool animate);
  eng::Routine Show();
  bool open_ = false;
  bool owesCoins_ = false;
  bool paid_ = false;
};

// The experience bar: the rank, the next rank and the experience within the rank.
class UIProgressionSystem : public eng::Behaviour {
 public:
  static inline eng::Ref<UIProgressionSystem> _instance;
  eng::Text* _levelText = nullptr;
  eng::Text* _nextLevelText = nullptr;
  eng::RectTransform* _expImage = nullptr;
  float _animatedTime = 0.5f;
  bool isPersistent = true;
  float _expWidth = 0;
  float BarWidth = 600;  // the width of a full bar

  // The width of one experience point (0 when a rank takes no experience).
  static float ExpWidth(float barWidth, int expToNextLevel);
  // The width to show for an experience event: the carried-over experience after a rank-up.
  float TargetWidth(int exp) const;
  void Start() override;
  void OnDestroy() override;
  void OnExp(int exp, int level, bool newLevel);
  float ShownWidth() const;

 private:
  eng::Routine Animate(float from, float to, bool newLevel, float after);
  eng::RoutineHandle anim_;
  bool listening_ = false;
};
