#pragma once
// Which tutorials a level shows when it starts: an authored map from alias to level id. As the level
// scene's start-up check "Tutorial" it launches, one after another, every tutorial of the level that
// the player has not completed, and answers the check once none is left. Each alias is launched at
// most once per check, an alias with no tutorial in the scene is passed over, and a cancelled
// tutorial still lets the check go on. A tutorial with a `CanShow` question waits for it: from its
// level on, it is launched at the first check where the answer is yes (a help's tutorial waits for
// its button), and a check where it cannot show reports nothing shown for it.
#include <memory>
#include <set>
#include <string>

#include "TolvanPlugins/BasicTools/Tutorial/Tutorial.h"
#include "TolvanPlugins/BasicTools/Utils/SerializableDictionary.h"
#include "TolvanPlugins/GameFlow/GameController_Template.h"

class TutorialManager : public eng::Behaviour {
 public:
  SerializaledTutorialDictionary tutorials;
  bool tutorialLaunched = false;
  static bool OnTutorial;

  static TutorialManager* instance();
  static TutorialManager* i() { return instance(); }
  static void set_instance(TutorialManager* m);

  void Awake() override;
  void OnDestroy() override;
  void CheckTutorials(GCCheckParameters p);
  eng::Routine InitTutorial(eng::Ref<Tutorial> tut, TutorialCallback act, TutorialCallback callback);

  // Points the level session's and the level scene's tutorial questions at the registry.
  static void InstallHooks();

 private:
  void Check(GCCheckParameters p, std::shared_ptr<std::set<std::string>> launched);
};
