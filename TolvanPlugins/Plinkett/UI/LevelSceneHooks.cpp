#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"

#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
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

eng::Color Or(const std::function<eng::Color()>& hook, eng::Color fallback) { return hook ? hook() : fallback; }
}  // namespace

void LevelSceneHooks::Play(const std::string& alias) {
  if (PlayClipAlias) eng::Guarded("sound alias", [&] { PlayClipAlias(alias); });
}
bool LevelSceneHooks::HasSoundSystem() { return SoundSystemExists ? SoundSystemExists() : static_cast<bool>(PlayClipAlias); }
bool LevelSceneHooks::PopUpActive() { return IsAnyPopUpActive && IsAnyPopUpActive(); }
bool LevelSceneHooks::TutorialActive() {
  if (IsAnyTutorialActive) return IsAnyTutorialActive();
  return LevelSession::ActiveTutorial && LevelSession::ActiveTutorial().has_value();
}
eng::Color LevelSceneHooks::Tile() { return Or(TileColor, DefaultTileColor()); }
eng::Color LevelSceneHooks::EmptyCell() { return Or(EmptyCellColor, DefaultEmptyCellColor()); }
eng::Color LevelSceneHooks::MarkedText() { return Or(MarkedTextColor, DefaultMarkedTextColor()); }
eng::Color LevelSceneHooks::UnMarkedText() { return Or(UnMarkedTextColor, DefaultUnMarkedTextColor()); }
