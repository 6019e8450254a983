#pragma once
// The preview bubble above the wheel: it shows the word being formed, letter by letter, and then the
// level session's verdict (a sound and an animation: correct, wrong, repeated, hidden, repeated
// hidden). A correct word announces where its letters fly from (GEvent_Controller_PreviewController
// _WordCorrect, heard by the board); a new hidden word sends its letters to the hidden-words button
// 0.2 s later. A new letter cuts short any feedback still showing.
#include <functional>
#include <optional>
#include <string>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class Animator;
class Image;
class ParticleSystem;
class RectTransform;
class Text;
}  // namespace eng
struct GEvent_Letter_OnDragCancelled;

class PreviewController : public eng::Behaviour {
 public:
  static constexpr float kCorrectSeconds = 0.4f;
  static constexpr float kWrongSeconds = 0.7f;
  static constexpr float kHiddenFlightDelay = 0.2f;

  eng::Text* PreviewText = nullptr;
  eng::GameObject* PreviewGO = nullptr;
  eng::Animator* myAnim = nullptr;  // "Normal", "OnCorrectAnim", "OnWrongAnim"
  eng::Image* myImage = nullptr;
  eng::RectTransform* _targetTransform = nullptr;  // the hidden-words button
  eng::RectTransform* _rectTranform = nullptr;
  eng::ParticleSystem* hiddenParticles = nullptr;
  std::optional<eng::RoutineHandle> afterAnimCor;
  bool abortAfterAnim = false;

  eng::RectTransform* targetTransform() const { return _targetTransform; }
  eng::RectTransform* myRectTransform();
  static eng::Color TileColor();
  static eng::Color MarkedTextColor();

  void SetPreviewText(const std::string& text);
  void AfterAnim(float seconds, std::function<void()> step);
  void StopAfterAnim(bool activate);
  void Anim_Correct();
  void Anim_Wrong();
  void Anim_WrongRepeated();
  void Anim_Hidden();
  void Anim_HiddenRepeated();
  void FireHiddenNotification();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLetterSet_Listener(GEvent_Letter_OnLetterSet& e);
  void OnWordCorrect(GEvent_Data_WordIsCorrect& e);
  void OnWordWrong(GEVent_Data_WordIsWrong& e);
  void OnWordHidden(GEvent_Data_WordIsHidden& e);
  void OnCancelled(GEvent_Letter_OnDragCancelled& e);
  void PlayState(const char* state);
  eng::Routine AfterAnimRoutine(float seconds, std::function<void()> step);
  eng::Routine HiddenFlight(LevelSession* session, std::string word);
  int letterGeneration_ = 0;             // letters taken so far
  bool owedHiddenNotification_ = false;  // a cut-short hidden word still announces itself
};
