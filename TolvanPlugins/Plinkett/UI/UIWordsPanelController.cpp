#include "TolvanPlugins/Plinkett/UI/UIWordsPanelController.h"

#include <algorithm>
#include <limits>

#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/ResolutionChecker/ResolutionChecker.h"
#include "engine/core/reset.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

float UIWordsPanelController::CurrentScale = 1;

namespace {
const bool kReset = eng::OnReset([] { UIWordsPanelController::CurrentScale = 1; });

eng::RectTransform* RectOf(eng::Component* c) { return c ? dynamic_cast<eng::RectTransform*>(c->transform()) : nullptr; }

void ForceLayout() { eng::Canvas::ForceUpdateCanvases(); }
}  // namespace

// ---- UIWord ----

void UIWord::Initialize(const WordData& word, const LetterRegistration& registration) {
  MyData = word;
  DestroyAllUILetters();
  myLetters.clear();
  for (const LetterData& letter : word._Letters) {
    UILetter* slot = GiveMeLetter();
    if (!slot) break;
    slot->Initialize(letter, registration);
    myLetters.push_back(slot);
  }
}

UILetter* UIWord::GiveMeLetter() {
  for (auto* slot : Pool)
    if (slot && !slot->gameObject()->activeSelf()) {
      slot->gameObject()->SetActive(true);
      return slot;
    }
  if (!Original_UILetter) return nullptr;
  UILetter* slot = Original_UILetter(UILetter_SpawnTo ? UILetter_SpawnTo : transform());
  if (!slot) return nullptr;
  slot->transform()->SetLocalScale({1, 1, 1});
  slot->gameObject()->SetActive(true);
  Pool.push_back(slot);
  return slot;
}

void UIWord::DestroyUILetter(UILetter* letter) {
  if (letter) letter->gameObject()->SetActive(false);
}

void UIWord::DestroyAllUILetters() {
  for (auto* slot : Pool) DestroyUILetter(slot);
}

// ---- UIWordsPanelController ----

void UIWordsPanelController::OnEnable() {
  GEvent_UIWordsPanelController_Initialize::RegisterListener({this, &UIWordsPanelController::OnInitialize});
  GEvent_Controller_PreviewController_WordCorrect::RegisterListener(
      {this, &UIWordsPanelController::OnPreview_CorrectWord_Listener});
  GEvent_Data_BeesTaken::RegisterListener({this, &UIWordsPanelController::Bees_Listener});
}

void UIWordsPanelController::OnDisable() {
  GEvent_UIWordsPanelController_Initialize::UnregisterListener({this, &UIWordsPanelController::OnInitialize});
  GEvent_Controller_PreviewController_WordCorrect::UnregisterListener(
      {this, &UIWordsPanelController::OnPreview_CorrectWord_Listener});
  GEvent_Data_BeesTaken::UnregisterListener({this, &UIWordsPanelController::Bees_Listener});
  if (screenListener_) {
    ResolutionChecker::OnScreenResolutionChanged.Remove(screenListener_);
    screenListener_ = 0;
  }
}

void UIWordsPanelController::Initialize(GEvent_UIWordsPanelController_Initialize& e) { Initialize(e.session); }

void UIWordsPanelController::Initialize(LevelSession* session) {
  currentSession = session;
  DestroyAllUILetters();
  UIWordsInUse.clear();
  column1WordInUse.clear();
  column2WordInUse.clear();
  rectTransformsLetters.clear();
  layoutElementsLetters.clear();
  if (!session) return;

  std::vector<WordData> words = session->Words();
  if (!words.empty()) {
    Initialize_MainWord(words.front());
    words.erase(words.begin());
  }
  const int k = static_cast<int>(words.size());
  LetterRegistration registration = [this](eng::RectTransform* r, eng::LayoutElement* l) { RegisterLetter(r, l); };
  const float listed = static_cast<float>(session->Parameters().WordsToFind().size());

  if (DivideTo2Columns > listed) {
    if (Column2GO) Column2GO->SetActive(false);
    for (const WordData& word : words) {
      UIWord* row = GiveMeLetter_Column1();
      if (!row) break;
      if (auto* group = row->GetComponent<eng::HorizontalLayoutGroup>()) group->SetChildAlignment(eng::TextAnchor::MiddleCenter);
      row->Initialize(word, registration);
      UIWordsInUse.push_back(row);
      column1WordInUse.push_back(row);
    }
    if (emptyWord) emptyWord->SetActive(false);
  } else {
    if (Column2GO) Column2GO->SetActive(true);
    for (int i = 0; i < k; ++i) {
      UIWord* row = nullptr;
      if (k * 0.5f > static_cast<float>(i)) {
        row = GiveMeLetter_Column1();
        if (row) column1WordInUse.push_back(row);
      } else {
        row = GiveMeLetter_Column2();
        if (row) column2WordInUse.push_back(row);
      }
      if (!row) break;
      row->Initialize(words[i], registration);
      UIWordsInUse.push_back(row);
    }
    if (emptyWord) {
      emptyWord->SetActive(k % 2 == 1);
      emptyWord->transform()->SetAsLastSibling();
    }
  }

  ForceLayout();
  ApplySizeToLayoutElements(CalculateLayoutElementsSize());
  SetScale();
  if (!screenListener_) {
    eng::Ref<UIWordsPanelController> self(this);
    screenListener_ = ResolutionChecker::OnScreenResolutionChanged.Add([self] {
      if (auto* board = self.get()) board->resChanged();
    });
  }
}

void UIWordsPanelController::Initialize_MainWord(const WordData& word) {
  if (!MainWord) return;
  MainWord->gameObject()->SetActive(true);
  MainWord->Initialize(word, [this](eng::RectTransform* r, eng::LayoutElement* l) { RegisterLetter(r, l); });
  UIWordsInUse.push_back(MainWord);
}

float UIWordsPanelController::CalculateLayoutElementsSize() const {
  float smallest = std::numeric_limits<float>::infinity();
  for (size_t i = 1; i < rectTransformsLetters.size(); ++i)
    if (rectTransformsLetters[i]) smallest = std::min(smallest, rectTransformsLetters[i]->rect().height);
  if (smallest == std::numeric_limits<float>::infinity())
    smallest = rectTransformsLetters.empty() || !rectTransformsLetters[0] ? 0 : rectTransformsLetters[0]->rect().height;
  return smallest;
}

void UIWordsPanelController::ApplySizeToLayoutElements(float size) {
  for (auto* element : layoutElementsLetters) {
    if (!element) continue;
    element->SetMinWidth(size);
    element->SetMinHeight(size);
    element->SetPreferredWidth(size);
    element->SetPreferredHeight(size);
  }
  ForceLayout();
}

float UIWordsPanelController::CalculateScale() {
  float sum = 0;
  for (auto* row : PoolColumn1)
    if (auto* r = RectOf(row)) sum += r->rect().height + 25;
  const float first = rectTransformsLetters.empty() || !rectTransformsLetters[0] ? 0 : rectTransformsLetters[0]->rect().height;
  auto* panel = RectOf(this);
  const eng::Rect box = panel ? panel->rect() : eng::Rect{};
  float byHeight = std::min(box.height / (sum + first + 5), 1.0f);
  float secondWidth = secondColumn ? secondColumn->rect().width : 0;
  float byWidth = secondWidth > 0 ? box.width / secondWidth : std::numeric_limits<float>::infinity();
  float scale = byWidth < byHeight ? byWidth : byHeight;
  CurrentScale = scale;
  return scale;
}

void UIWordsPanelController::ApplyScale(float scale) {
  if (mainColumn) mainColumn->SetLocalScale({scale, scale, 1});
  if (secondColumn) secondColumn->SetLocalScale({scale, scale, 1});
}

void UIWordsPanelController::SetScale() {
  ApplyScale(CalculateScale());
  if (auto* panel = RectOf(this)) fittedPanel_ = panel->rect().size();
}

void UIWordsPanelController::LateUpdate() {
  if (!currentSession || rectTransformsLetters.empty()) return;
  auto* panel = RectOf(this);
  if (panel && panel->rect().size() != fittedPanel_) resChanged();
}

void UIWordsPanelController::resChanged() {
  ForceLayout();
  SetScale();
}

void UIWordsPanelController::RegisterLetter(eng::RectTransform* rect, eng::LayoutElement* element) {
  rectTransformsLetters.push_back(rect);
  layoutElementsLetters.push_back(element);
}

UIWord* UIWordsPanelController::GiveMe(std::vector<UIWord*>& pool, eng::Transform* parent) {
  for (auto* row : pool)
    if (row && !row->gameObject()->activeSelf()) {
      row->gameObject()->SetActive(true);
      return row;
    }
  if (!Original_UIWord) return nullptr;
  UIWord* row = Original_UIWord(parent ? parent : transform());
  if (!row) return nullptr;
  row->transform()->SetLocalScale({1, 1, 1});
  row->gameObject()->SetActive(true);
  pool.push_back(row);
  return row;
}

UIWord* UIWordsPanelController::GiveMeLetter_Column1() { return GiveMe(PoolColumn1, UIWord_SpawnTo_Column1); }
UIWord* UIWordsPanelController::GiveMeLetter_Column2() { return GiveMe(PoolColumn2, UIWord_SpawnTo_Column2); }

void UIWordsPanelController::DestroyUILetter(UIWord* row) {
  if (row) row->gameObject()->SetActive(false);
}

void UIWordsPanelController::DestroyAllUILetters() {
  for (auto* row : PoolColumn1) DestroyUILetter(row);
  for (auto* row : PoolColumn2) DestroyUILetter(row);
}

void UIWordsPanelController::OnPreview_CorrectWord_Listener(GEvent_Controller_PreviewController_WordCorrect& e) {
  GEvent_Controller_UILetterController_WordCorrect out;
  out.session = e.session;
  out.wordIndex = e.wordIndex;
  out.correctWord = e.correctWord;
  out.isLastWord = e.isLastWord;
  out.PreviewTransform = e.PreviewTransform;
  out.color = e.color;
  out.Rocket_Delay = e.Rocket_Delay;
  out.UserEvent = e.UserEvent;
  auto matches = [&](UIWord* row) {
    return row && row->MyData._originalWord == e.correctWord._originalWord && row->MyData._wordID == e.correctWord._wordID;
  };
  UIWord* found = nullptr;
  bool column2 = false;
  for (auto* row : column1WordInUse)
    if (matches(row)) {
      found = row;
      break;
    }
  for (auto* row : column2WordInUse)
    if (matches(row)) {
      found = row;
      column2 = true;
      break;
    }
  if (!found && matches(MainWord)) found = MainWord;
  if (!found || found->myLetters.empty()) return;
  out.ReverseAnimation = column2;
  for (auto* slot : found->myLetters) out.TargetsTransform.push_back(slot->rectTransform());
  out.Description = "Letter Controller: Adding Letters Positions";
  out.FireEvent();
}

void UIWordsPanelController::Bees_Listener(GEvent_Data_BeesTaken& e) {
  std::vector<UIWord*> rows;
  for (const WordData& word : e.WordsImplicated)
    for (auto* row : UIWordsInUse)
      if (row && row->MyData._wordID == word._wordID) rows.push_back(row);
  if (rows.empty()) return;
  if (GEVent_UIWordsPanelController_BeesTaken::ListenerCount() == 0) {
    // No bees' show to redraw the slots as it passes: show what the bees revealed at once.
    for (auto* row : rows)
      for (auto* slot : row->myLetters) {
        if (!slot) continue;
        GEvent_Game_UpdateLetter update;
        update.ID = slot->MyData.letterID;
        update.Description = "GE: Update Letter (from bees)";
        update.FireEvent();
      }
    return;
  }
  GEVent_UIWordsPanelController_BeesTaken out;
  out.UIWordsWithBees = rows;
  out.Description = "UI: Words with Bees for BeeParticleController Fired";
  out.FireEvent();
}
