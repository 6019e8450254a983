#include "TolvanPlugins/Plinkett/UI/MotivationalWords.h"

#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"
#include "TolvanPlugins/BasicTools/Utils/Extensions.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/anim/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

bool IsMainWordForPraise(const LevelSession& session, const std::string& word) {
  return AccentsDictionary::GetWordWithoutAccents(word) == AccentsDictionary::GetWordWithoutAccents(session.MainWord);
}

void MotivationalWords::Start() {
  wordsCounter = 0;
  firstWord = false;
}

// Listening follows the component's enabled state, so the banner works again after being disabled
// and enabled.
void MotivationalWords::OnEnable() {
  GEvent_Game_ShowMotivationalWord::RegisterListener({this, &MotivationalWords::Show});
}

void MotivationalWords::OnDisable() {
  GEvent_Game_ShowMotivationalWord::UnregisterListener({this, &MotivationalWords::Show});
}

void MotivationalWords::Show(GEvent_Game_ShowMotivationalWord& e) {
  if (!UseMotivationalWords || e.isLastWord || e.hasChest || LevelSceneHooks::TutorialActive() || active) return;
  const int c = wordsCounter;
  wordsCounter = c + 1;
  if (e.isMainWord) {
    if (c == 0 && !firstWord) firstWord = true;
    Display();
    return;
  }
  if (c == 0 && !firstWord) {
    firstWord = true;
    Display();
    return;
  }
  if (c + 1 >= RemoteConfigManager::NUM_EXCLAMATION_WORDS()) Display();
}

void MotivationalWords::Display() {
  active = true;
  Selectword();
  const std::string state = SelectState();
  LevelSceneHooks::Play("SpecialWord");
  if (gameObject()->activeInHierarchy()) {
    StartCoroutine(WaitTime(state == "State_2" ? 1.5f : 1.0f));
  } else {
    active = false;
    wordsCounter = 0;
  }
}

std::string MotivationalWords::Draw(std::vector<std::string>& bag, const std::vector<std::string>& full) {
  if (bag.empty()) {
    bag = full;
    Extensions::Shuffle(bag);
  }
  if (bag.empty()) return {};
  std::string first = bag.front();
  bag.erase(bag.begin());
  return first;
}

std::string MotivationalWords::GetWord() { return Draw(words, words_original); }
std::string MotivationalWords::GetState() { return Draw(states, states_original); }

void MotivationalWords::Selectword() {
  const std::string word = GetWord();
  if (wordText) wordText->SetText(Localization::Translate("<" + word + ">"));
}

std::string MotivationalWords::SelectState() {
  const std::string state = GetState();
  UpdateWordColors(state);
  if (animator) {
    animator->gameObject()->SetActive(true);
    animator->Play(state);
  }
  PlayParticles(state);
  return state;
}

void MotivationalWords::UpdateWordColors(const std::string& state) {
  eng::Color text = fantasticColor, outline = fantasticOutlineColor;
  if (state == "State_1") {
    text = niceColor;
    outline = niceOutlineColor;
  } else if (state == "State_2") {
    text = sweetColor;
    outline = sweetOutlineColor;
  }
  if (wordText) wordText->SetColor(text);
  if (uiEffect) uiEffect->SetEffectColor(outline);
}

namespace {
void Launch(eng::ParticleSystem* ps) {
  if (!ps) return;
  ps->gameObject()->SetActive(true);
  ps->Play();
}
void Hide(eng::ParticleSystem* ps) {
  if (ps) ps->gameObject()->SetActive(false);
}
}  // namespace

void MotivationalWords::PlayParticles(const std::string& state) {
  if (state == "State_0" || state == "State_1") {
    Launch(flashParticles);
    Launch(haloParticles);
  } else if (state == "State_2") {
    Launch(smokeParticles);
  }
}

eng::Routine MotivationalWords::WaitTime(float seconds) {
  co_await eng::WaitForSeconds{seconds};
  if (animator) animator->gameObject()->SetActive(false);
  Hide(haloParticles);
  Hide(flashParticles);
  Hide(smokeParticles);
  active = false;
  wordsCounter = 0;
}
