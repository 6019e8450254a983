#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"

#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasManager.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"
#include "engine/core/guard.h"
#include "engine/core/reset.h"

std::function<void(const std::string&)> LevelSceneHooks::PlayClipAlias;
std::function<bool()> LevelSceneHooks::SoundSystemExists;
std::function<bool()> LevelSceneHooks::IsAnyPopUpActive;
std::function<bool()> LevelSceneHooks::IsAnyTutorialActive;
std::function<eng::Color()> LevelSceneHooks::TileColor;
std::function<eng::Color()> LevelSceneHooks::EmptyCellColor;
std::function<eng::Color()> LevelSceneHooks::MarkedTextColor;
std::function<eng::Color()> LevelSceneHooks::UnMarkedTextColor;

namespace {
const bool kReset = eng::OnReset([] {
  LevelSceneHooks::PlayClipAlias = nullptr;
  LevelSceneHooks::SoundSystemExists = nullptr;
  LevelSceneHooks::IsAnyPopUpActive = nullptr;
  LevelSceneHooks::IsAnyTutorialActive = nullptr;
  LevelSceneHooks::TileColor = nullptr;
  LevelSceneHooks::EmptyCellColor = nullptr;
  LevelSceneHooks::MarkedTextColor = nullptr;
  LevelSceneHooks::UnMarkedTextColor = nullptr;
});

// A hook, else the running theme, else the default palette.
eng::Color Or(const std::function<eng::Color()>& hook, eng::Color (BackgroundCanvasManager::*theme)(),
              eng::Color fallback) {
  if (hook) return hook();
  if (!BackgroundCanvasManager::isInstanceNull())
    if (auto* manager = BackgroundCanvasManager::i()) return (manager->*theme)();
  return fallback;
}
}  // namespace

void LevelSceneHooks::Play(const std::string& alias) {
  if (PlayClipAlias) {
    eng::Guarded("sound alias", [&] { PlayClipAlias(alias); });
  } else if (auto* sound = SoundSystem::i()) {
    sound->PlayClipAlias(alias);
  }
}
bool LevelSceneHooks::HasSoundSystem() {
  if (SoundSystemExists) return SoundSystemExists();
  return static_cast<bool>(PlayClipAlias) || SoundSystem::i() != nullptr;
}
bool LevelSceneHooks::PopUpActive() { return IsAnyPopUpActive && IsAnyPopUpActive(); }
bool LevelSceneHooks::TutorialActive() {
  if (IsAnyTutorialActive) return IsAnyTutorialActive();
  return LevelSession::ActiveTutorial && LevelSession::ActiveTutorial().has_value();
}
eng::Color LevelSceneHooks::Tile() {
  return Or(TileColor, &BackgroundCanvasManager::GetCurrentTileColor, DefaultTileColor());
}
eng::Color LevelSceneHooks::EmptyCell() {
  return Or(EmptyCellColor, &BackgroundCanvasManager::GetCurrentEmptyCellColor, DefaultEmptyCellColor());
}
eng::Color LevelSceneHooks::MarkedText() {
  return Or(MarkedTextColor, &BackgroundCanvasManager::GetCurrentMarkedTextColor, DefaultMarkedTextColor());
}
eng::Color LevelSceneHooks::UnMarkedText() {
  return Or(UnMarkedTextColor, &BackgroundCanvasManager::GetCurrentUnMarkedTextColor, DefaultUnMarkedTextColor());
}
