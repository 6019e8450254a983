#pragma once
// The level scene's tutorials: the guided first words on level 1 (a hand tracing each word across
// the wheel, the rest of the screen dimmed behind a hole over the wheel) and one overlay for each
// help, shown on the level where the help first becomes available, that focuses its button
// through a hole with a short label and closes on a tap. Which alias belongs to which level, and
// the button each help tutorial focuses, come from resources/TutorialSettings.json.
#include <string>
#include <vector>

namespace eng {
class RectTransform;
class Transform;
}  // namespace eng
class Tutorial;
class TutorialManager;

namespace game {

struct TutorialEntry {
  std::string Alias;
  int LevelID = 0;
  std::string Button;  // the focused button's object name (help tutorials)
  std::string Label;   // the label's text key
  template <class V>
  void Fields(V& v) {
    v("Alias", Alias);
    v("LevelID", LevelID);
    v("Button", Button);
    v("Label", Label);
  }
};

struct TutorialSettings {
  std::vector<TutorialEntry> Tutorials;
  template <class V>
  void Fields(V& v) {
    v("Tutorials", Tutorials);
  }
  // "TutorialSettings" from the resources, or the swipe tutorial alone when it is missing.
  static const TutorialSettings& Get();
};

// The tutorial canvas with its manager and every tutorial of the settings; `wheelArea` is the
// wheel's rectangle (the swipe tutorial's hole).
TutorialManager* BuildLevelTutorials(eng::Transform* parent, eng::RectTransform* wheelArea);
// One help tutorial focusing `button` (found by object name when null).
Tutorial* BuildHelpTutorial(eng::Transform* canvas, const TutorialEntry& entry, eng::RectTransform* button = nullptr);

}  // namespace game
