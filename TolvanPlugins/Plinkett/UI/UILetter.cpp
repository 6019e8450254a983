#include "TolvanPlugins/Plinkett/UI/UILetter.h"

#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "TolvanPlugins/ParticleSystem/MoneyParticle.h"
#include "TolvanPlugins/ParticleSystem/ParticleManager.h"
#include "TolvanPlugins/Plinkett/UI/DisplayText.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "engine/anim/animator.h"
#include "engine/core/reset.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

float UILetter::ROCKET_DELAY = 0.3f;

namespace {
const bool kReset = eng::OnReset([] { UILetter::ROCKET_DELAY = 0.3f; });
}

eng::RectTransform* UILetter::rectTransform() {
  if (!_rectTransform) _rectTransform = dynamic_cast<eng::RectTransform*>(transform());
  return _rectTransform;
}

void UILetter::LookUp() {
  if (!myImage) myImage = GetComponent<eng::Image>();
  if (!myText) myText = GetComponentInChildren<eng::Text>(true);
  if (!layoutElement) layoutElement = GetComponent<eng::LayoutElement>();
  rectTransform();
}

void UILetter::Awake() { LookUp(); }

void UILetter::OnEnable() {
  GEvent_Data_WordIsCorrect::RegisterListener({this, &UILetter::OnWordCorrect});
  GEvent_Game_UpdateLetter::RegisterListener({this, &UILetter::OnUpdateLetter});
  GEvent_Data_HintGiven::RegisterListener({this, &UILetter::OnHintGiven});
  GEvent_Data_OnLetterStatusChanged::RegisterListener({this, &UILetter::OnStatusCopy});
  GEVent_Data_WordIsWrong::RegisterListener({this, &UILetter::OnWordWrong});
  GEvent_Data_OnLetterStatusChanged::RegisterListener({this, &UILetter::OnStatusCoin});
  GEvent_Bullseye_Button_Clicked::RegisterListener({this, &UILetter::OnBullseye});
}

void UILetter::OnDisable() {
  GEvent_Data_WordIsCorrect::UnregisterListener({this, &UILetter::OnWordCorrect});
  GEvent_Game_UpdateLetter::UnregisterListener({this, &UILetter::OnUpdateLetter});
  GEvent_Data_HintGiven::UnregisterListener({this, &UILetter::OnHintGiven});
  GEvent_Data_OnLetterStatusChanged::UnregisterListener({this, &UILetter::OnStatusCopy});
  GEVent_Data_WordIsWrong::UnregisterListener({this, &UILetter::OnWordWrong});
  GEvent_Data_OnLetterStatusChanged::UnregisterListener({this, &UILetter::OnStatusCoin});
  GEvent_Bullseye_Button_Clicked::UnregisterListener({this, &UILetter::OnBullseye});
  if (deactiveHighlightCor) {
    StopCoroutine(*deactiveHighlightCor);
    deactiveHighlightCor.reset();
  }
}

void UILetter::Initialize(const LetterData& letter, const LetterRegistration& registration) {
  LookUp();
  foundColor = LevelSceneHooks::Tile();
  hiddenColor = LevelSceneHooks::EmptyCell();
  MarkedTextColor = LevelSceneHooks::MarkedText();
  UnMarkedTextColor = LevelSceneHooks::UnMarkedText();
  CoinOnNextUpdate = false;
  if (SelectionHightlight) SelectionHightlight->gameObject()->SetActive(false);
  MyData = letter;
  UpdateLetter("", 0);
  if (registration) registration(rectTransform(), layoutElement);
}

eng::Routine UILetter::After(float seconds, std::function<void()> step) {
  co_await eng::WaitForSeconds{seconds};
  if (step) step();
}

void UILetter::SetCoinShown(bool shown) {
  if (CoinObj) CoinObj->SetActive(shown);
}

void UILetter::SetLetterShown(bool shown) {
  if (myText) myText->gameObject()->SetActive(shown);
}

void UILetter::PlayHint(const char* state) {
  if (!hintImage) return;
  hintImage->gameObject()->SetActive(true);
  hintImage->Play(state);
}

void UILetter::UpdateLetter(const std::string& hintType, int index) {
  const bool rocket = hintType == "Rocket";
  const float rocketDelay = ROCKET_DELAY * static_cast<float>(index);
  const bool canWait = gameObject()->activeInHierarchy();
  if (rocket && rocketDelay > 0 && canWait) {
    StartCoroutine(After(rocketDelay, [this] { SetCoinShown(false); }));
  } else {
    SetCoinShown(false);
  }

  switch (MyData._State) {
    case LetterState::Hidden:
      if (myImage) myImage->SetColor(hiddenColor);
      if (myText) {
        myText->SetText("");
        myText->SetColor(MarkedTextColor);
      }
      SetLetterShown(false);
      if (hintImage) hintImage->gameObject()->SetActive(false);
      break;
    case LetterState::Hinted: {
      if (myImage) myImage->SetColor(hiddenColor);
      if (myText) myText->SetColor(UnMarkedTextColor);
      const char* state = rocket ? "HintOnEnter_Rocket" : "HintOnEnter";
      if (index >= 1 && canWait) {
        StartCoroutine(After(rocketDelay, [this, state] { PlayHint(state); }));
      } else {
        PlayHint(state);
      }
      break;
    }
    case LetterState::Found:
      if (myImage) myImage->SetColor(foundColor);
      if (myText) {
        myText->SetText(DisplayLetters(MyData._Value));
        myText->SetColor(MarkedTextColor);
      }
      SetLetterShown(true);
      if (hintImage) hintImage->gameObject()->SetActive(false);
      break;
    case LetterState::Chest:
      if (myImage) myImage->SetColor(hiddenColor);
      if (myText) myText->SetText("");
      SetLetterShown(false);
      if (hintImage) hintImage->gameObject()->SetActive(true);
      break;
    case LetterState::Coin:
      if (myImage) myImage->SetColor(hiddenColor);
      if (myText) myText->SetText("");
      SetLetterShown(false);
      if (hintImage) hintImage->gameObject()->SetActive(false);
      SetCoinShown(true);
      break;
  }

  if ((MyData._State == LetterState::Hinted || MyData._State == LetterState::Found) && CoinOnNextUpdate) {
    CoinOnNextUpdate = false;
    if (rocket && rocketDelay > 0 && canWait) {
      StartCoroutine(After(rocketDelay, [this] { FireOneCoin(); }));
    } else {
      FireOneCoin();
    }
  }
}

void UILetter::ActiveHighlight(bool active) {
  if (!SelectionHightlight) return;
  SelectionHightlight->gameObject()->SetActive(active);
  if (active) {
    SelectionHightlight->SetBool("bullseye", false);
    SelectionHightlight->Play("Selection_Enter");
  }
}

void UILetter::ShowHintLetter() {
  if (!myText) return;
  myText->SetText(DisplayLetters(MyData._Value));
  SetLetterShown(true);
  myText->SetColor(UnMarkedTextColor);
  if (LetterAnimator) LetterAnimator->Play("HintOnEnter");
}

void UILetter::FireOneCoin() {
  ParticleManager* coins = ParticleManager::GetInstance("coins");
  CurrencyUI* counter = CurrencyUI::GetInstance("Money");
  if (!coins || !counter) return;
  MoneyParticle* coin = coins->GiveMeCoin();
  if (!coin) return;
  eng::Transform* target = counter->AnimationTarget();
  if (!target) return;
  eng::Ref<CurrencyUI> counterRef(counter);
  const float refresh = coins->forceWait;
  coin->Animate(transform()->position(), target->position(), 0, 0, 0, coins->moveTime, coins->moveCurve_X,
                coins->moveCurve_Y,
                [counterRef, refresh] {
                  if (CurrencyUI* c = counterRef.get()) c->UpdateAndAnimate(refresh);
                  LevelSceneHooks::Play("singlecoin");
                },
                0.8f, nullptr, 0, false);
}

void UILetter::OnPointerClick(eng::PointerEventData&) {
  if (!SelectionHightlight || !SelectionHightlight->gameObject()->activeSelf()) return;
  GEvent_Bullseye_LetterSelected e;
  e.Data = MyData;
  e.Description = "GE: A Bullseye Letter was selected";
  e.FireEvent();
}

// ---- listeners ----

void UILetter::OnWordCorrect(GEvent_Data_WordIsCorrect& e) {
  if (e.correctWord._wordID != MyData.letterID.X) return;
  const int y = MyData.letterID.Y;
  if (y >= 0 && y < static_cast<int>(e.correctWord._Letters.size())) MyData = e.correctWord._Letters[y];
}

void UILetter::OnUpdateLetter(GEvent_Game_UpdateLetter& e) {
  if (e.ID == MyData.letterID) UpdateLetter("", 0);
}

void UILetter::OnHintGiven(GEvent_Data_HintGiven& e) {
  if (e.letter.letterID != MyData.letterID) return;
  MyData = e.letter;
  UpdateLetter(e.HintType, e.index);
  ActiveHighlight(false);
}

void UILetter::OnStatusCopy(GEvent_Data_OnLetterStatusChanged& e) {
  if (e.data.letterID == MyData.letterID) MyData = e.data;
}

void UILetter::OnWordWrong(GEVent_Data_WordIsWrong& e) {
  if (!e.WordData || !e.isRepeated || e.WordData->_wordID != MyData.letterID.X) return;
  if (!TemplateAnimator) return;
  TemplateAnimator->SetSpeed(2);
  TemplateAnimator->Play("x2Shake");
}

void UILetter::OnStatusCoin(GEvent_Data_OnLetterStatusChanged& e) {
  if (e.data.letterID != MyData.letterID || e.lastState != LetterState::Coin) return;
  if (e.data._State == LetterState::Hinted || e.data._State == LetterState::Found) CoinOnNextUpdate = true;
}

eng::Routine UILetter::HighlightOff() {
  co_await eng::WaitForSeconds{1.0f};
  deactiveHighlightCor.reset();
  ActiveHighlight(false);
}

void UILetter::OnBullseye(GEvent_Bullseye_Button_Clicked& e) {
  if (MyData._State == LetterState::Hinted || MyData._State == LetterState::Found) return;
  if (!e.Active && e.AnimateClicked && *e.AnimateClicked == MyData) {
    if (SelectionHightlight) SelectionHightlight->SetBool("bullseye", true);
    if (!deactiveHighlightCor && gameObject()->activeInHierarchy()) deactiveHighlightCor = StartCoroutine(HighlightOff());
    return;
  }
  if (deactiveHighlightCor) {
    StopCoroutine(*deactiveHighlightCor);
    deactiveHighlightCor.reset();
  }
  ActiveHighlight(e.Active);
}

// ---- InnerLetter ----

void InnerLetter::LaunchParticles(int amount) {
  if (!myParticleSystem) return;
  myParticleSystem->gameObject()->SetActive(true);
  auto& bursts = myParticleSystem->emission.bursts;
  if (!bursts.empty()) bursts[0].count = amount;
  myParticleSystem->Play();
}

void InnerLetter::LauncheParticles_finish(int amount) {
  if (!myParticleSystem) return;
  auto& bursts = myParticleSystem->emission.bursts;
  if (!bursts.empty()) bursts[0].count = amount;
  myParticleSystem->Play();
  if (gameObject()->activeInHierarchy()) StartCoroutine(HideParticlesAfter(myParticleSystem->main.startLifetime.constant() + 0.5f));
}

eng::Routine InnerLetter::HideParticlesAfter(float seconds) {
  co_await eng::WaitForSeconds{seconds};
  if (myParticleSystem) myParticleSystem->gameObject()->SetActive(false);
}

void InnerLetter::ShowHintLetter() {
  if (uiLetter) uiLetter->ShowHintLetter();
}
