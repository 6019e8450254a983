#pragma once
// Features that open as the player advances (the prize wheel, the bullseye and rocket helps, the win
// streak), the check run when a won level is merged into the profile, the migration of old saves,
// the rank-up pop-up "PopUpNewLevel" and the experience bar.
//
//   auto opened = ProgressionManager::Check(levelID);   // what opened now (free items granted)
//   Unlock* next = ProgressionManager::NextUnlock();     // the next feature, or null
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/SerializableDictionary.h"
#include "TolvanPlugins/Plinkett/Progression/ProgresionProfile.h"
#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
class Image;
class RectTransform;
class Animator;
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
  // Alias → unlock, built once.
  static const std::map<std::string, Unlock*>& Unlocks_ByName();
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

// ---- the rank-up pop-up and its drawers ----

// A drawer of one feature: its locked picture and, when it has the text, the rank it opens at.
class PopUpNewLevel_Reward : public eng::Behaviour {
 public:
  eng::Image* RewardImage = nullptr;
  eng::Text* NextLevel_text = nullptr;  // optional
  virtual void Initialize(Unlock* unlock);

 protected:
  // Shows the image dictionary's picture for the key; an unknown key is logged and the picture kept.
  void SetImage(const std::string& key);
};

// The drawer of the feature just opened: locked first, its animation turns it unlocked with a sound
// and shows the free items that came with it.
class PopUpNewLevel_Reward_Unlock : public PopUpNewLevel_Reward {
 public:
  eng::GameObject* Bonus = nullptr;
  eng::Text* BonusText = nullptr;
  UnlockBonusColors colorDic;  // colour of the free items' amount by currency key
  Unlock* myUnlock = nullptr;
  eng::Text* FeatureText = nullptr;  // optional: the feature's name ("<FEATURE_" + alias + ">")
  static inline std::function<void(const std::string&)> PlaySound;

  void Initialize(Unlock* unlock) override;
  void ANIMATOR_SetImageToUnlocked();
  void ANIMATOR_PlayUnlockSound();
};

// The drawer shown while the prize wheel is still locked: the coins each rank pays instead.
class PopUpNewLevel_Reward_RouletteLocked : public PopUpNewLevel_Reward {
 public:
  eng::Text* MoneyText = nullptr;
  void Initialize(Unlock* unlock) override;
};

// A panel of the pop-up: the new rank.
class PopUpNewLevel_Inner : public eng::Behaviour {
 public:
  eng::Text* RankText = nullptr;
  virtual void Initialize(int levelID, int Rank);
};

// The panel with a feature: the one just opened, else the next one (or, while the wheel is locked,
// the coins paid in its place).
class PopUpNewLevel_Inner_Unlock : public PopUpNewLevel_Inner {
 public:
  PopUpNewLevel_Reward* NoUnlock = nullptr;
  PopUpNewLevel_Reward* Unlock = nullptr;
  PopUpNewLevel_Reward_RouletteLocked* NoRoulette = nullptr;
  void Initialize(int levelID, int Rank) override;

 private:
  ProgresionProfile* _p = nullptr;
};

// The rank-up pop-up: celebrates the new rank, shows what was just unlocked or comes next, and pays
// NEW_LEVEL_REWARD coins while the wheel is still locked. The coins are paid once per opening, when
// their flight starts (2 s in) or at the close if that comes first, so closing early loses nothing.
class PopUpNewLevel : public AdvancedPopUp {
 public:
  static inline const std::string TemplateName = "PopUpPrefabs/PopUpNewLevel";
  eng::Animator* _animator = nullptr;
  eng::GameObject* _endGameParticles = nullptr;
  PopUpNewLevel_Inner* NoUnlock = nullptr;
  PopUpNewLevel_Inner* WithUnlock = nullptr;
  eng::Transform* CoinsOrigin = nullptr;  // where the coins fly from (the pop-up when unset)
  float DisplaySeconds = 3.5f;
  static inline std::function<void(const std::string&)> PlaySound;

  // A new rank pays NEW_LEVEL_REWARD coins while the prize wheel is still locked after the level won
  // (when the wheel opens, it follows the pop-up instead). They are granted as the rank is reached:
  // the level end adds them to the level's gains, so they are kept with the level whatever happens
  // to the pop-up (a close, a quit, a kill). The pop-up only shows them.
  // The coins a rank reached at the end of level `levelID` pays (0: none).
  static int RankUpCoins(int levelID);
  // The coins granted for the rank the pop-up shows next; the pop-up flies them to the counter once.
  static inline int GrantedCoins = 0;

  void InitializePopUp() override;
  void ClosePopUp() override;
  void Initialize();
  void ContinueLevelClicked() { ClosePopUp(); }
  // Whether the pop-up has shown its coins flying to the counter.
  bool CoinsShown() const { return shown_; }

 private:
  void ShowCoins(bool animate);
  eng::Routine Show();
  bool open_ = false;
  int coins_ = 0;
  bool shown_ = false;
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
  eng::Animator* newLevelAnimator = nullptr;  // plays "NewLevel" when a rank-up has filled the bar
  float _expWidth = 0;
  float BarWidth = 600;  // the width of a full bar

  // The width of one experience point (0 when a rank takes no experience).
  static float ExpWidth(float barWidth, int expToNextLevel);
  // The width to show for an experience event: the carried-over experience after a rank-up.
  float TargetWidth(int exp) const;
  // The persistent bar's rank text (null without a bar) and where it is on screen.
  static eng::Text* GetLevelText();
  static std::optional<eng::Vec3> GetLevelPosition();
  void Start() override;
  void OnDestroy() override;
  void OnExp(int exp, int level, bool newLevel);
  float ShownWidth() const;

 private:
  eng::Routine Animate(float from, float to, bool newLevel, float after);
  eng::RoutineHandle anim_;
  bool listening_ = false;
};
