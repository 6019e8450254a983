#include "TolvanPlugins/SoundFrameWork/SoundSystemInitializer.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/ParticleSystem/ParticleManager.h"
#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"
#include "engine/core/log.h"

void SoundSystemInitializer::Initialize(TolvanInitParameters parameters) {
  auto* object = eng::GameObject::Create("_SoundSystem");
  eng::DontDestroyOnLoad(object);
  auto* store = object->AddComponent<SoundStore>();
  object->AddComponent<SoundSystem>();

  // The hooks that wait for the sound system: the flights' sounds and the music after the splash.
  ParticleManager::PlayClipAlias = [](const std::string& alias) {
    if (SoundSystem* s = SoundSystem::i()) s->PlayClipAlias(alias);
  };
  GameFlow_Template::PlayMusic = [] {
    if (SoundSystem* s = SoundSystem::i()) s->PlayMusicAlias("music");
  };

  struct Progress {
    bool manager = false, store = false;
    std::function<void()> ready;
    void Check() {
      if (manager && this->store && ready) std::exchange(ready, nullptr)();
    }
  };
  auto progress = std::make_shared<Progress>();
  progress->ready = parameters.Callback;
  eng::Ref<SoundStore> storeRef(store);

  parameters.ScriptableObjectLoaderHelper<SoundSettings>(
      SoundSystem::prefsPathFromResources, [progress, storeRef](std::shared_ptr<SoundSettings> settings) {
        if (!settings) {
          eng::Log::Error("SoundSystem: settings asset \"SoundSystemSettings\" could not be loaded; using defaults");
          settings = std::make_shared<SoundSettings>();
        }
        if (SoundSystem* s = SoundSystem::i()) {
          s->Initialize(settings, storeRef.get());
          float sound = settings->masterSoundVolume, music = settings->masterMusicVolume;
          if (GameFlow_Template::_instance && GameFlow_Template::_instance->Profile()) {
            sound = GameFlow_Template::_instance->Profile()->Settings.MasterSoundVolume();
            music = GameFlow_Template::_instance->Profile()->Settings.MasterMusicVolume();
          }
          s->InitializeVolumes(sound, music);
        }
        progress->manager = true;
        progress->Check();
      });
  parameters.ScriptableObjectLoaderHelper<SoundStoreSettings>(
      SoundStore::prefsPathFromResources, [progress, storeRef](std::shared_ptr<SoundStoreSettings> asset) {
        if (!asset) {
          eng::Log::Error("SoundSystem: settings asset \"SoundStoreSettings\" could not be loaded; no sound aliases");
          asset = std::make_shared<SoundStoreSettings>();
        }
        if (storeRef) storeRef->Initialize(asset);
        progress->store = true;
        progress->Check();
      });
}
