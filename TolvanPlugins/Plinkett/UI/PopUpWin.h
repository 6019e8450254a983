#pragma once
// The win pop-up ("PopUpWin"): celebrates the finished level, sends six experience particles to the
// rank display and, with the win streak, shows and advances the streak panel. It continues by itself
// after its display time (4 s, or 5.5 s with the streak) or when the player continues from 0.4 s on;
// both fire GEvent_PopUpWin_Closed once. The back key continues like the button, so the level end
// always goes on.
#include <functional>
#include <string>

#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "engine/core/routine.h"

class FadePopUp;
namespace eng {
class Animator;
}  // namespace eng

class PopUpWin : public AdvancedPopUp {
 public:
  static inline const std::string TemplateName = "PopUpPrefabs/PopUpWin";

  // ---- authored ----
  FadePopUp* _fadePopUp = nullptr;
  eng::GameObject* _endGameParticles = nullptr;
  float _timeToFade = 0.5f;
  eng::Transform* ParticlesOrigin = nullptr;
  eng::Animator* _animator = nullptr;
  eng::GameObject* winTextGO = nullptr;
  eng::GameObject* streakMarkerPanel = nullptr;
  bool _Clickable = false;

  virtual bool Clickable() const { return _Clickable; }
  virtual void SetClickable(bool v) { _Clickable = v; }

  // The streak variant applies: the streak is unlocked and the level is past PROGLVL_STREAK_POPUP.
  static bool isStreak();
  // The last finished level's id, or the player's count of beaten levels before any finish.
  static int levelID();
  // Plays a sound alias (the sound system sets it).
  static inline std::function<void(const std::string& alias)> PlaySound;

  void OnEnable() override;
  void InitializePopUp() override;
  void ClosePopUp() override;
  virtual void Initialize() {}

  void ContinueLevelClicked();
  void FireOnParticleFinish();

 private:
  void startWin();
  eng::Routine winRoutine(std::string state, float displayTime);
  void Closed();
  eng::RoutineHandle routine_;
};
