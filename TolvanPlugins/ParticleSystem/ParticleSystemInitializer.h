#pragma once
// Module "Particles": builds the object that holds every flight manager ("coins", "exp") from the
// settings asset "ParticleManagerSettings" and keeps it for the run.
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "TolvanPlugins/ParticleSystem/ParticleManagerSettings.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

class ParticleSystemInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Particles";
  static inline const bool isRequiredTolvan = true;
  static inline const std::string ScriptingSymbol = "T_PAR";
  static inline const TolvanNameList Dependencies = MakeNames({});

  static void AttachToInitialization() { AttachIfPlaying<ParticleSystemInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;

  // Builds the managers' object from the settings, initialises its active managers and keeps it
  // across scene loads. Returns the object (the module start does this when the asset arrives).
  static eng::GameObject* CreateParticlesSystem(std::shared_ptr<ParticleManagerSettings> settings);
  // The template builder itself: the flights' canvas with one manager per description (or "coins"
  // and "exp" with their defaults when the settings list none).
  static eng::GameObject* BuildParticlesSystem(eng::Transform* parent, const ParticleManagerSettings& settings);
};
