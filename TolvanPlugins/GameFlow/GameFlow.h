#pragma once
// The game's game flow controller: the scene names, the settings asset's name and the profile
// adaptation steps by version.
#include <functional>
#include <string>

#include "TolvanPlugins/GameFlow/GameFlow_Template.h"

class GameFlow : public GameFlow_Template {
 public:
  static inline const std::string GameBehaviourAssetLocation = "Assets/TolvanPlugins/GameFlow/Resources/GameBehaviour.asset";

  // What the adaptation steps ask of other modules (set by them; nothing happens without them).
  static inline std::function<void()> FixProgression_UpdateFrom10OrLower;  // economy
  static inline std::function<void(::Profile&)> AdaptConsentFromOld;         // privacy consent

  void Start() override;
  void ThisInstanceIsTest() override;
  std::string splashSceneName() const override { return "Splash"; }
  std::string menuSceneName() const override { return "Menu"; }
  std::string loadingSceneName() const override { return "LoadingScene"; }
  std::string levelsMenuSceneName() const override { return "LevelsMenu"; }
  std::string gameSceneName() const override { return "Game"; }
  std::string GameBehaviour_ResourcesLocation() const override { return "GameBehaviour"; }
  void FirstInit() override {}
  void AdaptGame(int version) override;

  // Ten beaten levels finished 29, 26, ... 2 minutes ago and one more with level 7's words.
  static std::vector<LevelProfile> GenerateDefaultLevelProfile_ForTesting();

 private:
  eng::Routine _waitFor(float time, std::function<void()> act);
};
