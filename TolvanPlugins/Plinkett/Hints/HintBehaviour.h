#pragma once
// What each kind of help does to the level: the one-letter hint, the rocket (up to three letters,
// a rocket sound for each, staggered), the bullseye (the player picks the slot first) and the bees
// button (only counts the bees). The button hands a follow-up that is called with whether a hint
// was given; the behaviour charges through the button just before it gives.
#include <functional>
#include <string>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
}
class GameController;
class LevelSession;
class Profile;
class UIHint;

using HintFollowUp = std::function<void(bool given)>;

class HintBehaviour : public eng::Behaviour {
 public:
  UIHint* myUIHint = nullptr;

  virtual bool isUnlocked() = 0;
  virtual void DoHintAction(const std::string& Type, HintFollowUp callback) = 0;
  virtual void Init(UIHint* hint) { myUIHint = hint; }
  virtual void UpdateUI(int /*count*/) {}

  // The level in play and the player (looked up at each use: the scene outlives neither).
  static LevelSession* Session();
  static Profile* ProfileNow();
  static int StockOf(const std::string& type);

 protected:
  // The button's pending payment, made now; true without a button.
  bool Pay();
  // Gives the session's hint of `Type` when a letter is left and it can be paid.
  void GiveWhenLeft(const std::string& Type, const HintFollowUp& callback);
};

class HintBehaviour_NormalHint : public HintBehaviour {
 public:
  bool isUnlocked() override { return true; }
  void DoHintAction(const std::string& Type, HintFollowUp callback) override { GiveWhenLeft(Type, callback); }
};

class HintBehaviour_RocketHint : public HintBehaviour {
 public:
  bool isUnlocked() override;
  void DoHintAction(const std::string& Type, HintFollowUp callback) override { GiveWhenLeft(Type, callback); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnHintGiven(GEvent_Data_HintGiven& e);
  eng::Routine SoundAfter(float seconds);
};

class HintBehaviour_BullseyeHint : public HintBehaviour {
 public:
  static bool StatusActive;
  HintFollowUp _callback;

  bool isUnlocked() override;
  void DoHintAction(const std::string& Type, HintFollowUp callback) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLetterSelected(GEvent_Bullseye_LetterSelected& e);
  void OnWheelLetter(GEvent_Letter_OnLetterSet&) { Cancel(); }
  void OnHintGiven(GEvent_Data_HintGiven& e);
  void Cancel();
  static void Fire(bool active, std::optional<LetterData> clicked);
};

class HintBehaviour_Bees : public HintBehaviour {
 public:
  eng::Text* HintAmount_text = nullptr;
  int CurrentHintAmount = 0;

  bool isUnlocked() override;
  void DoHintAction(const std::string&, HintFollowUp callback) override {
    if (callback) callback(false);
  }
  void UpdateUI(int count) override { CurrentHintAmount = count; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnBeeFired(GEvent_UI_BeeFired& e);
};
