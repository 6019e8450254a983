#pragma once
// Praise banners: after some correct words the level screen flashes a translated exclamation in one
// of three styles, with particles and a sound. The first counted word of the scene gets one, then
// every NUM_EXCLAMATION_WORDS-th word after a banner, and the main word always; not the level's last
// word, not a chest level, not while a tutorial or another banner is showing. Words and styles are
// drawn from shuffled bags, each used once per bag.
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class Animator;
class ParticleSystem;
class Shadow;
class Text;
}  // namespace eng

// Whether a found word is the level's main word, compared without accents (the session keeps the
// main word without them; the board word keeps them).
bool IsMainWordForPraise(const LevelSession& session, const std::string& word);

class MotivationalWords : public eng::Behaviour {
 public:
  std::vector<std::string> states_original{"State_0", "State_1", "State_2"};
  std::vector<std::string> words_original{"SWEET", "FANTASTIC", "NICE", "SUPER"};
  std::vector<std::string> states;
  std::vector<std::string> words;
  bool active = false;
  int32_t wordsCounter = 0;
  bool firstWord = false;
  bool UseMotivationalWords = true;
  eng::Animator* animator = nullptr;
  eng::Text* wordText = nullptr;
  eng::Shadow* uiEffect = nullptr;
  eng::Color fantasticColor{1, 0.85f, 0.2f, 1}, fantasticOutlineColor{0.75f, 0.3f, 0.05f, 1};
  eng::Color niceColor{0.55f, 0.95f, 0.45f, 1}, niceOutlineColor{0.1f, 0.45f, 0.15f, 1};
  eng::Color sweetColor{1, 0.6f, 0.85f, 1}, sweetOutlineColor{0.6f, 0.1f, 0.4f, 1};
  eng::ParticleSystem* flashParticles = nullptr;
  eng::ParticleSystem* haloParticles = nullptr;
  eng::ParticleSystem* smokeParticles = nullptr;

  void Show(GEvent_Game_ShowMotivationalWord& e);
  void Selectword();
  std::string SelectState();
  std::string GetWord();
  std::string GetState();
  void UpdateWordColors(const std::string& state);
  void PlayParticles(const std::string& state);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Display();
  eng::Routine WaitTime(float seconds);
  static std::string Draw(std::vector<std::string>& bag, const std::vector<std::string>& full);
};
