#pragma once
// The hand of the guided first words ("SwipeTutorial"): it traces the current word across the
// wheel's letters over a smooth line, waits until the player forms that word, then moves on to the
// next word of the level, and finishes its tutorial after the last. The profile's
// `numWordsTutorial` counts the words formed, so a tutorial restarted later resumes where it was.
#include <vector>

#include "TolvanPlugins/BasicTools/Tutorial/TutorialComponents.h"
#include "TolvanPlugins/Plinkett/Models/LetterData.h"

namespace eng {
class UILineRenderer;
}
class SingleLetter;
struct GEvent_Data_WordIsCorrect;

class TutorialComponent_Swipe : public TutorialComponent_Arrow {
 public:
  inline static const std::string Alias = "SwipeTutorial";

  std::vector<eng::Vec2> letters;
  static WordData CurrentWord;
  static bool HasCurrentWord;
  std::vector<SingleLetter*> lettersScene;
  eng::GameObject* _mask1 = nullptr;
  eng::GameObject* _mask2 = nullptr;
  eng::GameObject* _label1 = nullptr;
  eng::GameObject* _label2 = nullptr;
  eng::UILineRenderer* lines = nullptr;

  void StartComponent(Tutorial* parent, TutorialCallback report) override;
  void TutorialFinishedAfterAnimations() override;
  void OnDisable() override;
  void UpdateLetters();
  void ShowSecondPartTutorial();
  void UpdateLine(const std::vector<eng::Vec2>& points);
  static std::vector<eng::Vec2> DoLine(const std::vector<eng::Vec2>& positions);
  static eng::Vec2 GetCatmullRomPosition(float t, eng::Vec2 p0, eng::Vec2 p1, eng::Vec2 p2, eng::Vec2 p3);
  void StartPointing() override;
  void StopPointing() override;
  void GetNextWord(GEvent_Data_WordIsCorrect& e);
  bool Tracing() const { return SwipeCoroutine.isRunning(); }
  // The registered swipe tutorial is showing and tracing a word the player has not formed yet.
  static bool WaitingForWord();

 private:
  // The next word to show (the first not yet formed from the profile's counter on); false when none.
  bool ChooseWord();
  void Listen(bool on);
  void FinishSoon();
  eng::Routine Point();
  eng::Routine WaitTime(float time, TutorialCallback act);

  eng::RoutineHandle SwipeCoroutine;
  Tutorial* myTutorial = nullptr;
  bool listening_ = false;
  eng::Ref<eng::GameObject> releasedBlocker_;
};
