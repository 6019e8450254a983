#pragma once
// The letter wheel: one tile per letter of the level's shuffled main word, laid on a radial layout.
// On GEvent_LetterControlManager_Initialize it builds the tiles and plays the opening (the tiles
// spiral out of the centre while the ring turns once); ShuffleLetters spirals them in, reorders
// them and out again. Dragging is disallowed while it builds, opens and shuffles.
#include <functional>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class Camera;
class Image;
class RectTransform;
class Transform;
}  // namespace eng
class SingleLetter;
class UIRadialLayout;

// Makes one wheel tile under a parent (the tile template).
using SingleLetterTemplate = std::function<SingleLetter*(eng::Transform* parent)>;

class LetterControlManager : public eng::Behaviour {
 public:
  eng::Image* myImage = nullptr;
  eng::GameObject* LettersParent = nullptr;
  UIRadialLayout* RadialLayout = nullptr;
  eng::Camera* myCam = nullptr;
  eng::AnimationCurve AlphaDropOff_Shuffle = eng::AnimationCurve::Linear(0, 0, 1, 1);
  float anim_duration = 0.5f;
  SingleLetterTemplate OriginalLetter;
  std::vector<SingleLetter*> LetterPool;
  eng::RectTransform* TransformToSpawnTo = nullptr;
  float initial_RL_RadiusFactor = 0.75f;
  LevelSession* currentSession = nullptr;
  std::vector<SingleLetter*> usedLetters;

  void Initialize(GEvent_LetterControlManager_Initialize& e);
  SingleLetter* GiveMeLetter();
  SingleLetter* GenerateNewPoolInstance();
  void DestroyLetter(SingleLetter* letter);
  void DestroyAllLetters();
  void LaunchChangeAlphaEvent(float alpha);
  eng::Routine OpenAnimation(std::function<void()> completion);
  // The shuffle control: does nothing during a drag, the opening or another shuffle.
  void ShuffleLetters();
  // Whether the opening or a shuffle is running.
  bool Animating() const { return animating_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override;

 private:
  eng::Routine ShuffleRoutine();
  void Lay(float factor, float angle, float progress);
  bool animating_ = false;
};
