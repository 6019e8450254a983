#include "TolvanPlugins/Quests/UI/QuestUIManager.h"

#include <algorithm>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/BasicTools/UI/Template_Animation_UIPanel.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/Quests/QuestManager.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/anim/tween.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/widgets.h"

namespace {
namespace Palette = GameLook::Palette;
using eng::ui::AddImage;
using eng::ui::AddLabel;
using eng::ui::CreateUIObject;
using eng::ui::PlacedRect;
using eng::ui::RectOf;
using eng::ui::StretchedRect;

const eng::Color kDim{0.05f, 0.04f, 0.12f, 0.72f};
constexpr float kCardWidth = 960;
constexpr float kCardHeight = 1480;
constexpr float kRowWidth = 860;
constexpr float kBarWidth = 430;

eng::Color ActiveInk() { return Palette::Ink; }
eng::Color DoneInk() { return Palette::InkSoft; }

void SetText(const eng::Ref<eng::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}
}  // namespace

// ---- row ----

void QuestSlate::Initialize(std::shared_ptr<Quest> quest, eng::GameObject* viewport, QuestSlateState state, int max,
                            int current) {
  Initialize(std::move(quest), viewport, state, std::to_string(max), std::to_string(current));
}

void QuestSlate::Initialize(std::shared_ptr<Quest> quest, eng::GameObject* viewport, QuestSlateState state,
                            std::string max, std::string current) {
  myQuest = std::move(quest);
  myState = state;
  Max = std::move(max);
  Current = std::move(current);
  Reward = myQuest ? std::to_string(myQuest->Reward()) : "";
  ViewPort = viewport;
  auto parse = [](const std::string& s) {
    try {
      return s.empty() ? 0.0f : std::stof(s);
    } catch (...) {
      return 0.0f;
    }
  };
  Max_float = parse(Max);
  Current_float = parse(Current);
  Draw();
}

void QuestSlate::ResetSlate() {
  if (Active_Progress_GO) Active_Progress_GO->SetActive(true);
  if (Active_NoProgress_GO) Active_NoProgress_GO->SetActive(false);
  if (Collect_GO) Collect_GO->SetActive(false);
  if (Completed_GO) Completed_GO->SetActive(false);
}

void QuestSlate::Draw() {
  if (myState != QuestSlateState::Active) Current = Max;
  static std::vector<std::shared_ptr<QuestCondition>> none;
  auto& conditions = myQuest ? myQuest->Conditions() : none;
  const bool progress = !conditions.empty() && conditions[0]->isConditionHasProgress;
  if (Active_Progress_GO) Active_Progress_GO->SetActive(myState == QuestSlateState::Active && progress);
  if (Active_NoProgress_GO) Active_NoProgress_GO->SetActive(myState == QuestSlateState::Active && !progress);
  if (Collect_GO) Collect_GO->SetActive(myState == QuestSlateState::ReadyToCollect);
  if (Completed_GO) Completed_GO->SetActive(myState == QuestSlateState::Completed);
  if (myLE) {
    const float h = myState == QuestSlateState::Completed ? 100.0f : 140.0f;
    myLE->SetMinHeight(h);
    myLE->SetPreferredHeight(h);
  }
  if (!myQuest || conditions.empty()) return;
  const std::string title = Localization::Translate(conditions[0]->_Desc_Key, Max);
  if (myButton) {
    myButton->SetInteractable(myState == QuestSlateState::ReadyToCollect);
  } else {
    Trace::LogWarning("No TButton on QuestSlate: " + gameObject()->name());
  }
  for (auto* t : {&Active_Progress_TitleText, &Active_NoProgress_TitleText, &Collect_TitleText, &Completed_TitleText})
    SetText(*t, title);
  SetText(Active_Progress_ProgressText, Current + "/" + Max);
  if (Active_Progress_Fill) {
    const float k = Max_float > 0 ? std::clamp(Current_float / Max_float, 0.0f, 1.0f) : 0.0f;
    Active_Progress_Fill->SetSizeDelta({std::max(k * kBarWidth, k > 0 ? 24.0f : 0.0f), 22});
  }
  switch (myState) {
    case QuestSlateState::ReadyToCollect:
      SetText(Collect_MoneyRewardText, Localization::Translate("<COLLECT>") + " " + Reward);
      break;
    case QuestSlateState::Active:
      SetText(progress ? Active_Progress_MoneyRewardText : Active_NoProgress_MoneyRewardText, Reward);
      break;
    case QuestSlateState::Completed:
      break;
  }
}

void QuestSlate::Click() {
  if (!myQuest || OnClick.empty()) return;
  auto listeners = OnClick;
  for (auto& [id, f] : listeners) f(myQuest, this);
}

void QuestSlate::OnInitializePotentialDrag(eng::PointerEventData& e) {
  if (!NoDrag && ViewPort) eng::ExecuteEvents::Execute<eng::IInitializePotentialDragHandler>(ViewPort.get(), e);
}
void QuestSlate::OnBeginDrag(eng::PointerEventData& e) {
  if (!NoDrag && ViewPort) eng::ExecuteEvents::Execute<eng::IBeginDragHandler>(ViewPort.get(), e);
}
void QuestSlate::OnDrag(eng::PointerEventData& e) {
  if (!NoDrag && ViewPort) eng::ExecuteEvents::Execute<eng::IDragHandler>(ViewPort.get(), e);
}
void QuestSlate::OnEndDrag(eng::PointerEventData& e) {
  if (!NoDrag && ViewPort) eng::ExecuteEvents::Execute<eng::IEndDragHandler>(ViewPort.get(), e);
}

// ---- pop-up ----

namespace {
constexpr float kExitAnimationLimit = 1.5f;  // seconds of real time
}  // namespace

QuestUIManager* QuestUIManager::i() { return eng::FindObjectOfType<QuestUIManager>(true); }

void QuestUIManager::OnEnable() { _Clickable = false; }
void QuestUIManager::OnDisable() { QuitarTodosLosQuestSlates(); }

void QuestUIManager::InitializePopUp() {
  _Clickable = false;
  closing_ = false;
  AndroidBackClosable = true;
  QuestManager_Template::LastQuestButtonClickedByPlayer = nullptr;
  // The fixed texts hold their keys; they are translated on every show (the language may change).
  for (auto& t : keyedTexts_)
    if (t) {
      if (t->text().front() == '<') keys_[t.get()] = t->text();
      t->SetText(Localization::TranslateNoError(keys_[t.get()]));
    }
  if (LevelNeighbours::Banner_Hide) LevelNeighbours::Banner_Hide();
  if (_fadePopUp) {
    StartCoroutine(FadeIn());
  } else {
    _Clickable = true;
  }
  Initialize();
}

eng::Routine QuestUIManager::FadeIn() {
  eng::CanvasGroup* group = _fadePopUp.get();
  group->SetAlpha(0);
  co_await eng::Tween(0, 1, _timeToFade, [group](float a) { group->SetAlpha(a); }, eng::Ease::OutQuad, true);
  _Clickable = true;
}

void QuestUIManager::ClosePopUp() {
  if (!_Clickable || closing_) return;
  closing_ = true;
  _Clickable = false;
  if (_fadePopUp) {
    StartCoroutine(FadeOut());
  } else {
    gameObject()->SetActive(false);
    if (LevelNeighbours::Banner_Show) LevelNeighbours::Banner_Show(false);
  }
}

eng::Routine QuestUIManager::FadeOut() {
  eng::CanvasGroup* group = _fadePopUp.get();
  co_await eng::Tween(1, 0, _timeToFade, [group](float a) { group->SetAlpha(a); }, eng::Ease::InQuad, true);
  // The screen behind was faded out when the pop-up opened: it comes back before the pop-up goes.
  eng::Ref<QuestUIManager> self(this);
  auto finish = [self] {
    if (!self) return;
    self->closing_ = false;
    self->gameObject()->SetActive(false);
    if (LevelNeighbours::Banner_Show) LevelNeighbours::Banner_Show(false);
  };
  if (auto* fade = FadeCanvas::i()) {
    fade->FadeTo(0, 1, _timeToFade, finish);
  } else {
    finish();
  }
}

QuestSlateState QuestUIManager::CalculaQuestSlateState(const Quest& q) {
  if (q.isCompleted() && q.isCollected()) return QuestSlateState::Completed;
  if (q.isCompleted()) return QuestSlateState::ReadyToCollect;
  return QuestSlateState::Active;
}

std::string QuestUIManager::DameMaximo(Quest& q) {
  auto* m = QuestManager_Template::i();
  if ((m && m->isLevelsQuest(q)) || q.Conditions().empty()) return "";
  return std::to_string(q.Conditions()[0]->GetIntMax());
}

std::string QuestUIManager::DameCurrent(Quest& q) {
  auto* m = QuestManager_Template::i();
  if ((m && m->isLevelsQuest(q)) || q.Conditions().empty() || !q.Conditions()[0]->isConditionHasProgress) return "";
  return std::to_string(q.Conditions()[0]->GetIntCurrent());
}

QuestSlate* QuestUIManager::DameUnQuestSlateLibre() {
  for (auto& s : Pool)
    if (s && !s->gameObject()->activeSelf()) {
      s->gameObject()->SetActive(true);
      return s.get();
    }
  return CreaUnNuevoSlate();
}

QuestSlate* QuestUIManager::CreaUnNuevoSlate() {
  if (!SlateFactory || !ContentToSpawnIn) return nullptr;
  QuestSlate* slate = SlateFactory(ContentToSpawnIn.get());
  slate->gameObject()->SetActive(true);
  slate->transform()->SetLocalScale({1, 1, 1});
  Pool.emplace_back(slate);
  return slate;
}

void QuestUIManager::QuitarQuestSlate(QuestSlate* slate) {
  if (!slate) return;
  slate->NullOnClik();
  slate->gameObject()->SetActive(false);
}

void QuestUIManager::QuitarTodosLosQuestSlates() {
  for (auto& s : Pool) QuitarQuestSlate(s.get());
}

void QuestUIManager::InstanciarSeparador(eng::GameObject* separator) {
  if (!UseSeparators || !separator) return;
  separator->SetActive(true);
  separator->transform()->SetAsLastSibling();
}

void QuestUIManager::InstanciarDesdeLista(const std::vector<std::shared_ptr<Quest>>& list) {
  for (auto& q : list) {
    auto* slate = DameUnQuestSlateLibre();
    if (!slate) return;
    slate->gameObject()->transform()->SetAsLastSibling();
    const QuestSlateState state = CalculaQuestSlateState(*q);
    slate->Initialize(q, ScrollView ? ScrollView->gameObject() : nullptr, state, DameMaximo(*q), DameCurrent(*q));
    if (state == QuestSlateState::ReadyToCollect) {
      eng::Ref<QuestUIManager> self(this);
      slate->OnClick.emplace_back(1, [self](std::shared_ptr<Quest> quest, QuestSlate* s) {
        if (self) self->OnQuestSlateClickListener(std::move(quest), s);
      });
    }
  }
}

void QuestUIManager::Initialize() {
  auto* manager = QuestManager_Template::i();
  if (!manager) return;
  auto byID = [](std::vector<std::shared_ptr<Quest>> v) {
    std::stable_sort(v.begin(), v.end(), [](auto& a, auto& b) { return a->ID() < b->ID(); });
    return v;
  };
  std::vector<std::shared_ptr<Quest>> collected, toCollect;
  for (auto& q : manager->CompletedQuest()) {
    if (q->isCollected() && !manager->isLevelsQuest(*q)) collected.push_back(q);
    if (!q->isCollected()) toCollect.push_back(q);
  }
  const auto active = byID(manager->ActiveQuests());
  collected = byID(collected);
  toCollect = byID(toCollect);

  QuitarTodosLosQuestSlates();
  if (Separador1) Separador1->SetActive(false);
  if (Separador2) Separador2->SetActive(false);
  InstanciarDesdeLista(toCollect);
  if (!toCollect.empty() && !active.empty()) InstanciarSeparador(Separador1.get());
  InstanciarDesdeLista(active);
  if (!collected.empty() && (!active.empty() || !toCollect.empty())) InstanciarSeparador(Separador2.get());
  InstanciarDesdeLista(collected);
  if (EmptyText) EmptyText->SetActive(toCollect.empty() && active.empty() && collected.empty());
  if (ScrollView) {
    ScrollView->SetVerticalNormalizedPosition(1);
    if (gameObject()->activeInHierarchy()) StartCoroutine(WaitForGoTop());
  }
}

eng::Routine QuestUIManager::WaitForGoTop() {
  co_await eng::EndOfFrame{};
  if (ScrollView) ScrollView->SetVerticalNormalizedPosition(1);
}

void QuestUIManager::BackToMenuScene() {
  if (!_Clickable || closing_) return;
  closing_ = true;
  _Clickable = false;
  auto* panel = AnimPanel ? AnimPanel->GetComponent<Template_Animation_UIPanel>() : nullptr;
  if (!panel) {
    closing_ = false;
    gameObject()->SetActive(false);
    return;
  }
  auto ended = std::make_shared<bool>(false);
  panel->StartExitAnimation([ended] { *ended = true; });
  StartCoroutine([](QuestUIManager* self, std::shared_ptr<bool> done) -> eng::Routine {
    const float until = eng::Time::realtimeSinceStartup() + kExitAnimationLimit;
    bool* flag = done.get();
    co_await eng::WaitUntil([flag, until] { return *flag || eng::Time::realtimeSinceStartup() >= until; });
    if (!*flag) Trace::LogWarning("QuestPopUp: the exit animation did not end; closing without it");
    self->closing_ = false;
    self->gameObject()->SetActive(false);
  }(this, ended));
}

void QuestUIManager::OnQuestSlateClickListener(std::shared_ptr<Quest> quest, QuestSlate* slate) {
  if (!_Clickable || !quest) return;
  auto* manager = QuestManager_Template::i();
  if (!manager) return;
  if (slate) {
    QuestManager_Template::LastQuestButtonClickedByPlayer = slate->myButton ? slate->myButton->transform() : slate->transform();
    slate->NullOnClik();
  }
  manager->CollectThisQuest(quest);
  Initialize();
}

std::vector<std::string> QuestUIManager::ShownRows() const {
  std::vector<std::string> rows;
  if (!ContentToSpawnIn) return rows;
  for (int n = 0; n < ContentToSpawnIn->childCount(); ++n) {
    auto* g = ContentToSpawnIn->GetChild(n)->gameObject();
    if (!g->activeSelf()) continue;
    if (auto* s = g->GetComponent<QuestSlate>()) {
      const char* state[] = {"Collected", "Active", "ToCollect"};
      rows.push_back(std::string(state[static_cast<int>(s->myState)]) + ":" + std::to_string(s->myQuest ? s->myQuest->ID() : 0));
    } else {
      rows.push_back(g->name());
    }
  }
  return rows;
}

// ---- the panel ----

namespace {

eng::Text* Label(eng::Transform* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size, int fontSize,
                 eng::Color color, eng::TextAnchor anchor, bool bold) {
  auto* g = PlacedRect(name, parent, pos, size);
  auto* t = AddLabel(g, "", fontSize, color, anchor, bold);
  t->SetFont(GameLook::kFont);
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(18);
  t->SetResizeTextMaxSize(fontSize);
  return t;
}

// A coin and the amount, right-aligned at `x`.
eng::Text* RewardTag(eng::Transform* parent, float x) {
  auto* tag = PlacedRect("Reward", parent, {x, 0}, {170, 70});
  AddImage(tag, "pill", Palette::Paper);
  // The amount's rectangle starts a gap after the coin, so a four-digit amount never touches it.
  AddImage(PlacedRect("Coin", tag->transform(), {-52, 0}, {50, 50}), "coin", {1, 1, 1, 1}, false);
  return Label(tag->transform(), "Amount", {26, 0}, {100, 56}, 38, Palette::Ink, eng::TextAnchor::MiddleCenter, true);
}

eng::GameObject* Separator(eng::Transform* content, const std::string& name, const std::string& key) {
  auto* g = CreateUIObject(name, content);
  auto* le = g->AddComponent<eng::LayoutElement>();
  le->SetMinHeight(70);
  le->SetPreferredHeight(70);
  auto* line = PlacedRect("Line", g->transform(), {0, -4}, {kRowWidth - 40, 4});
  AddImage(line, "white", Palette::GreyLight, false);
  auto* chip = PlacedRect("Chip", g->transform(), {0, -4}, {360, 52});
  AddImage(chip, "pill", Palette::Paper);
  auto* t = Label(chip->transform(), "Text", {0, 0}, {330, 44}, 30, Palette::InkSoft, eng::TextAnchor::MiddleCenter, true);
  t->SetText(key);
  g->SetActive(false);
  return g;
}

QuestSlate* BuildSlate(eng::Transform* content) {
  auto* g = CreateUIObject("QuestSlate", content);
  RectOf(g)->SetSizeDelta({kRowWidth, 140});
  auto* slate = g->AddComponent<QuestSlate>();
  auto* le = g->AddComponent<eng::LayoutElement>();
  le->SetMinHeight(140);
  le->SetPreferredHeight(140);
  slate->myLE = le;
  auto* rt = g->transform();
  const float left = -kRowWidth / 2 + 36;

  auto look = [&](const std::string& name, eng::Color bg) {
    auto* l = StretchedRect(name, rt, 6);
    AddImage(l, "rounded", bg);
    return l;
  };
  // Active, with a counter: title, bar and count, reward.
  auto* ap = look("Active_Progress", Palette::PaperShade);
  slate->Active_Progress_GO = ap;
  slate->Active_Progress_TitleText = Label(ap->transform(), "Title", {left + 260, 22}, {520, 56}, 38, ActiveInk(),
                                           eng::TextAnchor::MiddleLeft, true);
  auto* bar = PlacedRect("Bar", ap->transform(), {left + kBarWidth / 2, -30}, {kBarWidth, 22});
  AddImage(bar, "pill", Palette::GreyLight);
  auto* fill = PlacedRect("Fill", bar->transform(), {0, 0}, {0, 22});
  RectOf(fill)->SetAnchors({0, 0.5f}, {0, 0.5f});
  RectOf(fill)->SetPivot({0, 0.5f});
  RectOf(fill)->SetAnchoredPosition({0, 0});
  AddImage(fill, "pill", Palette::Green);
  slate->Active_Progress_Fill = RectOf(fill);
  slate->Active_Progress_ProgressText = Label(ap->transform(), "Progress", {left + kBarWidth + 70, -30}, {120, 44}, 30,
                                              Palette::InkSoft, eng::TextAnchor::MiddleLeft, true);
  slate->Active_Progress_MoneyRewardText = RewardTag(ap->transform(), kRowWidth / 2 - 110);
  // Active, without a counter.
  auto* an = look("Active_NoProgress", Palette::PaperShade);
  slate->Active_NoProgress_GO = an;
  slate->Active_NoProgress_TitleText = Label(an->transform(), "Title", {left + 260, 0}, {520, 70}, 38, ActiveInk(),
                                             eng::TextAnchor::MiddleLeft, true);
  slate->Active_NoProgress_MoneyRewardText = RewardTag(an->transform(), kRowWidth / 2 - 110);
  // Ready to collect: the title and the collect button.
  auto* c = look("Collect", {0.9f, 0.98f, 0.93f, 1});
  slate->Collect_GO = c;
  slate->Collect_TitleText = Label(c->transform(), "Title", {left + 230, 0}, {460, 70}, 38, Palette::Ink,
                                   eng::TextAnchor::MiddleLeft, true);
  TButton* button = GameLook::MakeButton(c->transform(), "CollectButton", "", {kRowWidth / 2 - 160, 0}, {280, 100},
                                         GameLook::ButtonStyle::Green);
  slate->myButton = button;
  if (auto* caption = button->transform()->Find("Caption")) {
    auto* t = caption->gameObject()->GetComponent<eng::Text>();
    t->SetResizeTextForBestFit(true);
    t->SetResizeTextMinSize(18);
    t->SetResizeTextMaxSize(36);
    slate->Collect_MoneyRewardText = t;
  }
  button->OnClick.AddListener([slate] { slate->Click(); });
  // Collected.
  auto* d = look("Completed", {0.94f, 0.94f, 0.96f, 1});
  slate->Completed_GO = d;
  AddImage(PlacedRect("Check", d->transform(), {left + 20, 0}, {44, 44}), "check", Palette::Green, false);
  slate->Completed_TitleText = Label(d->transform(), "Title", {left + 360, 0}, {580, 56}, 34, DoneInk(),
                                     eng::TextAnchor::MiddleLeft, false);
  slate->ResetSlate();
  return slate;
}

}  // namespace

QuestUIManager* QuestUIManager::Build(eng::Transform* parent) {
  eng::ConstructionScope scope;
  auto* root = CreateUIObject("QuestPopUp", parent, false);
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(300);
  eng::ui::AddReferenceScaler(root);
  auto* popup = root->AddComponent<QuestUIManager>();
  popup->_fadePopUp = root->AddComponent<eng::CanvasGroup>();

  auto* background = StretchedRect("Background", root->transform());
  AddImage(background, "white", kDim, false);
  background->AddComponent<eng::Button>();  // catches taps behind the card

  GameLook::MakeShadow(root->transform(), {0, 0}, {kCardWidth, kCardHeight});
  auto* card = PlacedRect("Panel", root->transform(), {0, 0}, {kCardWidth, kCardHeight});
  AddImage(card, "panel", Palette::Paper);
  popup->AnimPanel = card;

  auto* title = Label(card->transform(), "Title", {0, kCardHeight / 2 - 100}, {600, 90}, 64, Palette::Orange,
                      eng::TextAnchor::MiddleCenter, true);
  title->SetText("<QUESTS>");
  popup->keyedTexts_.emplace_back(title);

  auto* close = PlacedRect("Close", card->transform(), {kCardWidth / 2 - 80, kCardHeight / 2 - 80}, {92, 92});
  AddImage(close, "circle", Palette::PaperShade, false);
  AddImage(PlacedRect("Cross", close->transform(), {0, 0}, {38, 38}), "cross", Palette::InkSoft, false)->SetRaycastTarget(false);
  close->AddComponent<eng::Button>()->onClick.Add([popup] { popup->ClosePopUp(); });

  const float top = kCardHeight / 2 - 190, bottom = -kCardHeight / 2 + 40;
  auto* view = PlacedRect("ScrollView", card->transform(), {0, (top + bottom) / 2}, {kRowWidth + 40, top - bottom});
  view->AddComponent<eng::Image>()->SetColor({1, 1, 1, 0.01f});
  view->AddComponent<eng::RectMask2D>();
  auto* scroll = view->AddComponent<eng::ScrollRect>();
  scroll->SetHorizontal(false);
  scroll->SetVertical(true);
  scroll->SetMovementType(eng::ScrollRect::MovementType::Elastic);
  auto* content = CreateUIObject("Content", view->transform());
  RectOf(content)->SetAnchors({0, 1}, {1, 1});
  RectOf(content)->SetPivot({0.5f, 1});
  RectOf(content)->SetSizeDelta({0, 0});
  RectOf(content)->SetAnchoredPosition({0, 0});
  auto* layout = content->AddComponent<eng::VerticalLayoutGroup>();
  layout->SetSpacing(16);
  layout->SetPadding({20, 20, 10, 20});
  layout->SetChildAlignment(eng::TextAnchor::UpperCenter);
  layout->SetChildControlWidth(true);
  layout->SetChildControlHeight(true);
  layout->SetChildForceExpandWidth(true);
  layout->SetChildForceExpandHeight(false);
  content->AddComponent<eng::ContentSizeFitter>()->SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  scroll->SetContent(RectOf(content));
  popup->ScrollView = scroll;
  popup->ContentToSpawnIn = content->transform();

  popup->Separador1 = Separator(content->transform(), "Separador1", "<QUEST_ACTIVE>");
  popup->Separador2 = Separator(content->transform(), "Separador2", "<QUEST_DONE>");
  for (auto* sep : {popup->Separador1.get(), popup->Separador2.get()})
    popup->keyedTexts_.emplace_back(sep->transform()->Find("Chip")->Find("Text")->gameObject()->GetComponent<eng::Text>());
  popup->SlateFactory = [](eng::Transform* parent) { return BuildSlate(parent); };

  auto* empty = Label(card->transform(), "Empty", {0, 0}, {760, 200}, 44, Palette::InkSoft, eng::TextAnchor::MiddleCenter, true);
  empty->SetText("<QUEST_NONE>");
  popup->keyedTexts_.emplace_back(empty);
  popup->EmptyText = empty->gameObject();
  empty->gameObject()->SetActive(false);
  return popup;
}

void QuestUIManager::RegisterTemplate() {
  eng::Engine::Get().RegisterTemplate(TemplateName, [](eng::Transform* parent) { return Build(parent)->gameObject(); });
}

void QuestUIManager::Register() {
  if (!PopUp::GetAdvancedPopUp(PopUp::QUEST_ADV_POPUP)) PopUp::RegisterAdvancedPopUp(PopUp::QUEST_ADV_POPUP, TemplateName);
}
