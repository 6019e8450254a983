#include "TolvanPlugins/Plinkett/VideoPlayer/MusicStarter_VideoPlayer.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"

void MusicStarter_VideoPlayer::Awake() {
  if (!system) {
    Trace::LogWarning("VIDEO_PLAYER: no sound manager; the capture has no sound");
    return;
  }
  system->Initialize(system->settings, store);
  system->InitializeVolumes(sound ? 1.0f : 0.0f, music ? 1.0f : 0.0f);
  if (music) system->PlayMusicAlias("music", false, 0, 0, nullptr);
}
