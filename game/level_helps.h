#pragma once
// Builders of the level screen's helps: the strip of hint buttons (hint, rocket, bullseye, bees)
// and the hidden-words button under the wheel, the bees' layer over the board, and the hidden-words
// list pop-up ("HiddenWordsPopUp"). RegisterLevelHelps connects the helps to the level session
// (initial hints) and to the level scene's hooks.
namespace eng {
class Engine;
class RectTransform;
class GameObject;
class Transform;
}  // namespace eng
class CurrencyUI;
class UIHint;
class NewHiddenInGameButtonController;
namespace BeeParticles {
class BeesParticleManager;
}

namespace game {

struct LevelHelpsParts {
  UIHint* hint = nullptr;
  UIHint* rocket = nullptr;
  UIHint* bullseye = nullptr;
  UIHint* bees = nullptr;
  NewHiddenInGameButtonController* hidden = nullptr;
  BeeParticles::BeesParticleManager* beesShow = nullptr;
  // Where hidden words' letters fly (the hidden-words button).
  eng::RectTransform* hiddenTarget = nullptr;
};

// The height of the strip the buttons take at the bottom of the level screen.
constexpr float kHelpsStripHeight = 190;

// The buttons along the bottom of `content` (the level content), and the bees' layer stretched over
// `overlay` (put it after the board so bees fly over it).
LevelHelpsParts BuildLevelHelps(eng::Transform* content, eng::Transform* overlay);
// Once the board is built: the bees' layer on top, the level-end coins flying to `coins`.
void ConnectLevelHelps(const LevelHelpsParts& parts, CurrencyUI* coins);
eng::GameObject* BuildHiddenWordsPopUp();
void RegisterLevelHelps(eng::Engine& engine);

}  // namespace game
