#pragma once
// The word board: every word of the level as a row of slots, the main word in a row of its own at
// the top and the others below in one column (fewer than DivideTo2Columns words) or two (the first
// half, rounded up, in column 1). Every slot becomes a square of one size and the board scales to
// fit its panel (never above 1), again whenever the screen changes. It also routes a found word to
// the letter flights with the slots to fly to, and tells the bee animation which rows got bees.
#include <functional>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/Plinkett/Models/LetterData.h"
#include "TolvanPlugins/Plinkett/UI/UILetter.h"
#include "engine/core/game_object.h"

namespace eng {
class LayoutElement;
class RectTransform;
class Transform;
}  // namespace eng

class UIWord;
// Makes one row, or one slot, under a parent (the templates).
using UIWordTemplate = std::function<UIWord*(eng::Transform* parent)>;
using UILetterTemplate = std::function<UILetter*(eng::Transform* parent)>;

// One row of the board.
class UIWord : public eng::Behaviour {
 public:
  std::vector<UILetter*> myLetters;
  WordData MyData;
  UILetterTemplate Original_UILetter;
  std::vector<UILetter*> Pool;
  eng::Transform* UILetter_SpawnTo = nullptr;

  void Initialize(const WordData& word, const LetterRegistration& registration);
  UILetter* GiveMeLetter();
  void DestroyUILetter(UILetter* letter);
  void DestroyAllUILetters();
};

class UIWordsPanelController : public eng::Behaviour {
 public:
  float DivideTo2Columns = 5;
  eng::GameObject* Column2GO = nullptr;
  UIWord* MainWord = nullptr;
  LevelSession* currentSession = nullptr;
  std::vector<UIWord*> UIWordsInUse;
  std::vector<UIWord*> column1WordInUse;
  std::vector<UIWord*> column2WordInUse;
  std::vector<eng::RectTransform*> rectTransformsLetters;
  std::vector<eng::LayoutElement*> layoutElementsLetters;
  eng::GameObject* emptyWord = nullptr;
  eng::RectTransform* mainColumn = nullptr;
  eng::RectTransform* secondColumn = nullptr;
  static float CurrentScale;
  UIWordTemplate Original_UIWord;
  std::vector<UIWord*> PoolColumn1;
  eng::Transform* UIWord_SpawnTo_Column1 = nullptr;
  std::vector<UIWord*> PoolColumn2;
  eng::Transform* UIWord_SpawnTo_Column2 = nullptr;

  void Initialize(GEvent_UIWordsPanelController_Initialize& e);
  void Initialize(LevelSession* session);
  void Initialize_MainWord(const WordData& word);
  float CalculateLayoutElementsSize() const;
  void ApplySizeToLayoutElements(float size);
  float CalculateScale();
  void ApplyScale(float scale);
  void SetScale();
  void resChanged();
  void RegisterLetter(eng::RectTransform* rect, eng::LayoutElement* element);
  UIWord* GiveMeLetter_Column1();
  UIWord* GiveMeLetter_Column2();
  void DestroyUILetter(UIWord* row);
  void DestroyAllUILetters();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Refits when the panel's size changed since the last fit (a window resized without a screen
  // watcher's announcement).
  void LateUpdate() override;

 private:
  void OnInitialize(GEvent_UIWordsPanelController_Initialize& e) { Initialize(e); }
  void OnPreview_CorrectWord_Listener(GEvent_Controller_PreviewController_WordCorrect& e);
  void Bees_Listener(GEvent_Data_BeesTaken& e);
  UIWord* GiveMe(std::vector<UIWord*>& pool, eng::Transform* parent);
  int screenListener_ = 0;  // the screen watcher's handler while subscribed
  eng::Vec2 fittedPanel_{-1, -1};
};
