#pragma once
// The sound manager: plays sounds and music by alias.
//
//   if (auto* s = SoundSystem::i()) s->PlayClipAlias("click");
//   SoundSystem::i()->PlayMusicAlias("music");
//
// Module "SoundSystem" (after "GameFlow: Data Load") makes the persistent object "_SoundSystem" with
// the store and the manager, five sound channels ("SoundChannel-1".."-5") and "MusicChannel", from
// "SoundSystemSettings" and "SoundStoreSettings", and takes the master volumes from the profile.
// A request for an alias the store lacks plays nothing and returns null.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/SoundFrameWork/SoundSource.h"
#include "TolvanPlugins/SoundFrameWork/SoundStore.h"
#include "TolvanPlugins/SoundFrameWork/SoundTypes.h"
#include "engine/core/game_object.h"
#include "engine/core/signal.h"

class SoundSystem : public eng::Behaviour {
 public:
  static bool debug;
  static inline const std::string prefsPathFromResources = "SoundSystemSettings";
  static eng::Ref<SoundSystem> _instance;
  static SoundSystem* i();
  static SoundSystem* instance() { return i(); }

  bool isPersistent = true;
  std::vector<eng::Ref<SoundSource>> sources;
  eng::Ref<MusicSource> musicSource;
  std::vector<eng::Ref<eng::GameObject>> childs;
  eng::Ref<SoundStore> soundStore;

  bool MusicChannel = true;
  int32_t NumberOfSoundChannels = 5;
  float masterMusicVolume = 1, masterSoundVolume = 1;
  float defaultVolume = 1, defaultPitch = 1;
  QueueBehaviour_default defaultQueueBehaviour = QueueBehaviour_default::NoQueue;
  bool defaultMusicLoop = true;
  std::string MusicMixerGroup, NewSoundMixerGroup;
  std::shared_ptr<SoundSettings> settings;

  ChangeVolumeHandler OnSoundMasterVolumeChanged;
  ChangeVolumeHandler OnMusicMasterVolumeChanged;

  void Awake() override;

  // ---- play ----
  SoundSource* PlayClipAlias(const std::string& alias, bool UseDefaultValues = false, float fadeIn = 0,
                             float fadeOut = 0, SoundFinishCallback OnFinish = nullptr);
  SoundSource* PlayClipAlias(const std::string& alias, float volume, float pitch,
                             QueueBehaviour queue = QueueBehaviour::Use_Default, float fadeIn = 0, float fadeOut = 0,
                             SoundFinishCallback OnFinish = nullptr);
  MusicSource* PlayMusicAlias(const std::string& alias, bool UseDefaultValues = false, float fadeIn = 0,
                              float fadeOut = 0, SoundFinishCallback OnFinish = nullptr);
  MusicSource* PlayMusicAlias(const std::string& alias, float volume, float pitch,
                              LoopBehaviour loop = LoopBehaviour::Use_Default,
                              QueueBehaviour queue = QueueBehaviour::Use_Default, float fadeIn = 0, float fadeOut = 0,
                              SoundFinishCallback OnFinish = nullptr);
  SoundSource* PlayClipCustom(const SoundClip& clip);
  SoundSource* PlayClipCustom(std::shared_ptr<SoundConfig> config);
  SoundSource* PlayClipCustom(const SoundClip& clip, float volume);
  SoundSource* PlayClipCustom(const SoundClip& clip, float volume, float pitch, float fadeInTime = 0,
                              float fadeOutTime = 0, SoundFinishCallback onFinish = nullptr,
                              QueueBehaviour queue = QueueBehaviour::Use_Default);
  MusicSource* PlayMusicCustom(const SoundClip& clip);
  MusicSource* PlayMusicCustom(std::shared_ptr<MusicConfig> config);
  MusicSource* PlayMusicCustom(const SoundClip& clip, float volume);
  MusicSource* PlayMusicCustom(const SoundClip& clip, float volume, bool loop, float pitch = -4,
                               float fadeInTime = 0, float fadeOutTime = 0, SoundFinishCallback onFinish = nullptr,
                               QueueBehaviour queue = QueueBehaviour::Use_Default);

  // ---- stop and fade ----
  void StopClip(const SoundClip& clip, float fadeOut = 0, SoundFinishCallback OnFinish = nullptr);
  void StopClipAlias(const std::string& alias, float fadeOut = 0, SoundFinishCallback OnFinish = nullptr);
  void StopMusic(float fadeOut = 0, SoundFinishCallback OnFinish = nullptr);
  void FadeMusic(float time, float targetVolume, SoundFinishCallback OnFinish = nullptr);
  void FadeSound(SoundSource* channel, float time, float targetVolume, SoundFinishCallback Onfinish = nullptr);
  bool FadeSound(const std::string& alias, float time, float targetVolume, SoundFinishCallback Onfinish = nullptr);

  // ---- queries ----
  SoundSource* SearchSoundSourcePlayingThisAlias(const std::string& alias) const;
  bool IsPlayingSound(const std::string& alias) const;
  bool IsPlayingMusic(const std::string& alias) const;

  // ---- volumes (clamped to [0, 1]; each change raises its event) ----
  float MasterSoundVolume() const { return masterSoundVolume; }
  void SetMasterSoundVolume(float v);
  float MasterMusicVolume() const { return masterMusicVolume; }
  void SetMasterMusicVolume(float v);
  void InitializeVolumes(float masterSound, float masterMusic);

  // ---- store ----
  std::optional<SoundParity> GetSoundByAlias(const std::string& alias) const;
  std::optional<std::vector<SoundParity>> GetAllSoundByAlias(const std::string& alias) const;
  std::optional<MusicParity> GetMusicByAlias(const std::string& alias) const;

  SoundSource* GetFreeAudioSource() const;
  QueueBehaviour GetDefaultBehaviour() const { return static_cast<QueueBehaviour>(defaultQueueBehaviour); }

  // ---- set-up ----
  void Initialize(std::shared_ptr<SoundSettings> asset, SoundStore* store);
  void ReDoSettings();
  void FillReferences();
};
