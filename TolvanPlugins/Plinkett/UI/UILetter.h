#pragma once
// One slot of the word board: shows one letter of one word in its state (empty cell, hinted letter,
// found letter, coin left by the bees). The slot keeps its own copy of the letter, updates it from
// the level session's events, and redraws only when told to: a hint reaching it, or
// GEvent_Game_UpdateLetter naming its id (a flying tile landing, a bee passing). It shakes when its
// word is entered again, can be picked by the bullseye hint, and flies a coin to the counter when a
// coin letter is revealed.
#include <functional>
#include <optional>
#include <string>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/Plinkett/Models/LetterData.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/input/event_system.h"

namespace eng {
class Animator;
class Image;
class LayoutElement;
class ParticleSystem;
class RectTransform;
class Text;
}  // namespace eng

using LetterRegistration = std::function<void(eng::RectTransform*, eng::LayoutElement*)>;

class UILetter : public eng::Behaviour,
                 public eng::IPointerClickHandler,
                 public eng::IPointerDownHandler,
                 public eng::IPointerUpHandler {
 public:
  static float ROCKET_DELAY;  // 0.3 s between the letters of one rocket hint

  eng::Image* myImage = nullptr;
  eng::Text* myText = nullptr;
  eng::RectTransform* _rectTransform = nullptr;
  eng::Animator* hintImage = nullptr;  // "HintOnEnter", "HintOnEnter_Rocket"
  eng::Color foundColor;
  eng::Color hiddenColor;
  eng::Color MarkedTextColor;
  eng::Color UnMarkedTextColor;
  eng::Animator* SelectionHightlight = nullptr;  // bool "bullseye", state "Selection_Enter"
  eng::Animator* LetterAnimator = nullptr;       // "HintOnEnter"
  eng::Animator* TemplateAnimator = nullptr;     // "x2Shake"
  eng::GameObject* CoinObj = nullptr;
  eng::LayoutElement* layoutElement = nullptr;
  LetterData MyData;
  std::optional<eng::RoutineHandle> deactiveHighlightCor;
  bool CoinOnNextUpdate = false;

  void Initialize(const LetterData& letter, const LetterRegistration& registration);
  void UpdateLetter(const std::string& hintType, int index);
  void ActiveHighlight(bool active);
  void ShowHintLetter();
  void FireOneCoin();
  eng::RectTransform* rectTransform();

  void OnPointerClick(eng::PointerEventData& e) override;
  void OnPointerDown(eng::PointerEventData&) override {}
  void OnPointerUp(eng::PointerEventData&) override {}

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void LookUp();
  void OnWordCorrect(GEvent_Data_WordIsCorrect& e);
  void OnUpdateLetter(GEvent_Game_UpdateLetter& e);
  void OnHintGiven(GEvent_Data_HintGiven& e);
  void OnStatusCopy(GEvent_Data_OnLetterStatusChanged& e);
  void OnWordWrong(GEVent_Data_WordIsWrong& e);
  void OnStatusCoin(GEvent_Data_OnLetterStatusChanged& e);
  void OnBullseye(GEvent_Bullseye_Button_Clicked& e);
  void SetCoinShown(bool shown);
  void SetLetterShown(bool shown);
  void PlayHint(const char* state);
  eng::Routine After(float seconds, std::function<void()> step);
  eng::Routine HighlightOff();
};

// Small helper on the slot's hint overlay, called by its animations.
class InnerLetter : public eng::Behaviour {
 public:
  eng::ParticleSystem* myParticleSystem = nullptr;
  UILetter* uiLetter = nullptr;

  void LaunchParticles(int amount);
  void LauncheParticles_finish(int amount);
  void ShowHintLetter();

 private:
  eng::Routine HideParticlesAfter(float seconds);
};
