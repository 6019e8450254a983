#include "TolvanPlugins/TolvanCMP/UI/TolvanCMP_PopUp.h"

#include <cmath>

#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/anim/tween.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace TolvanCMP::UI {

namespace {
std::shared_ptr<CMP_PopUpParameters> g_parameters;
int g_response = 0;
eng::Signal<const std::string&, int> g_closed;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  g_parameters.reset();
  g_response = 0;
  g_closed.Clear();
});

// The look of the panel.
const eng::Color kCard{1, 1, 1, 1};
const eng::Color kInk{0.16f, 0.18f, 0.27f, 1};
const eng::Color kSoftInk{0.33f, 0.36f, 0.46f, 1};
const eng::Color kAccent{0.18f, 0.62f, 0.42f, 1};
const eng::Color kSecondary{0.90f, 0.92f, 0.96f, 1};
const eng::Color kDim{0.03f, 0.05f, 0.12f, 0.72f};
constexpr float kCardWidth = 940;
constexpr float kButtonHeight = 132;
}  // namespace

namespace PopUpInternals {

int CMP_PopUp_Button::GetStyleByIndex(int number, const CMP_PopUpParameters& data) {
  switch (number) {
    case 1: return data.style_button1;
    case 2: return data.style_button2;
    case 3: return data.style_button3;
    default: return -1;
  }
}

std::string CMP_PopUp_Button::GetButtonText(int number, const CMP_PopUpParameters& data) {
  switch (number) {
    case 1: return data.string_button1;
    case 2: return data.string_button2;
    case 3: return data.string_button3;
    default: return "";
  }
}

float CMP_PopUp_Button::Initialize(const CMP_PopUpParameters& data, int number, std::function<void(int)> callback) {
  gameObject()->SetActive(true);
  index = number;
  if (data.options < number) {
    gameObject()->SetActive(false);
    return 0;
  }
  OnClick = std::move(callback);
  const int style = GetStyleByIndex(number, data);
  int position = 0;
  for (auto& go : button1StyleGo) {
    if (!go) continue;
    ++position;
    go->SetActive(position == style);
  }
  const std::string text = Localization::TranslateNoError(GetButtonText(number, data));
  for (auto& t : button1Text)
    if (t) t->SetText(text);
  return myLE ? myLE->minHeight() : 0;
}

void CMP_PopUp_Button::ButtonClick() {
  if (OnClick) OnClick(index);
}

}  // namespace PopUpInternals

void TolvanCMP_PopUp::SetParameters(std::shared_ptr<CMP_PopUpParameters> data) { g_parameters = std::move(data); }
std::shared_ptr<CMP_PopUpParameters> TolvanCMP_PopUp::Parameters() { return g_parameters; }
int TolvanCMP_PopUp::Response() { return g_response; }
eng::Signal<const std::string&, int>& TolvanCMP_PopUp::OnClosed() { return g_closed; }

void TolvanCMP_PopUp::InitializePopUp() {
  if (!g_parameters) {
    // Nothing to ask: hide, and still report the close so that no one waits for it.
    active = false;
    gameObject()->SetActive(false);
    g_closed.Invoke("", 0);
    return;
  }
  closing = false;
  AndroidBackClosable = g_parameters->otherButton_androidBack > 0;
  SetResponse(g_parameters->otherButton_androidBack);
  UpdateUI();
  active = false;
  StartCoroutine(Enter());
}

void TolvanCMP_PopUp::SetResponse(int value) {
  g_response = value;
  ClosePopUp();
}

void TolvanCMP_PopUp::UpdateUI() {
  const CMP_PopUpParameters& data = *g_parameters;
  if (titleText) titleText->SetText(Localization::Translate(data.string_title));
  if (descriptionText) descriptionText->SetText(Localization::Translate(data.string_txt));
  SetTextSize();
  float total = 0;
  int number = 0;
  for (auto& b : Buttons) {
    ++number;
    if (!b) continue;
    if (total != 0 && ButtonPanelVLG) total += ButtonPanelVLG->spacing();
    total += b->Initialize(data, number, [this](int n) { OnButtonClick(n); });
  }
  if (ButtonPanelLE && ButtonPanelVLG)
    ButtonPanelLE->SetMinHeight(total + ButtonPanelVLG->padding().bottom + ButtonPanelVLG->padding().top);
  if (closeButton) closeButton->SetActive(data.otherButton_closeButton > 0);
}

void TolvanCMP_PopUp::SetTextSize() {
  if (!descriptionText) return;
  descriptionText->SetFontSize(g_parameters->fontSize_txt);
  auto* scaler = gameObject()->GetComponent<eng::CanvasScaler>();
  if (!scaler || !fullPanel) return;
  const float limit = std::floor(0.9f * scaler->referenceResolution().y);
  auto measure = [&] {
    eng::LayoutRebuilder::ForceRebuildLayoutImmediate(fullPanel.get());
    return fullPanel->rect().height;
  };
  float height = measure();
  for (int i = 0; i < 10 && height >= limit; ++i) {
    descriptionText->SetFontSize(descriptionText->fontSize() - 4);
    height = measure();
  }
}

eng::Routine TolvanCMP_PopUp::Enter() {
  auto* group = AnimPanel ? AnimPanel->GetComponent<eng::CanvasGroup>() : nullptr;
  if (AnimPanel && enterSeconds > 0) {
    eng::Transform* t = AnimPanel->transform();
    co_await eng::Tween(
        0, 1, enterSeconds,
        [t, group](float k) {
          const float s = 0.86f + 0.14f * k;
          t->SetLocalScale({s, s, 1});
          if (group) group->SetAlpha(k);
        },
        eng::Ease::OutBack, /*realtime=*/true);
  }
  if (group) group->SetAlpha(1);
  if (AnimPanel) AnimPanel->transform()->SetLocalScale({1, 1, 1});
  active = true;
}

eng::Routine TolvanCMP_PopUp::Exit() {
  auto* group = AnimPanel ? AnimPanel->GetComponent<eng::CanvasGroup>() : nullptr;
  if (AnimPanel && exitSeconds > 0) {
    eng::Transform* t = AnimPanel->transform();
    co_await eng::Tween(
        1, 0, exitSeconds,
        [t, group](float k) {
          const float s = 0.9f + 0.1f * k;
          t->SetLocalScale({s, s, 1});
          if (group) group->SetAlpha(k);
        },
        eng::Ease::InQuad, /*realtime=*/true);
  }
  const std::string alias = g_parameters ? g_parameters->alias : std::string();
  const int answer = g_response;
  closing = false;
  gameObject()->SetActive(false);
  g_closed.Invoke(alias, answer);
}

void TolvanCMP_PopUp::ClosePopUp() {
  if (!active) return;
  active = false;
  closing = true;
  StartCoroutine(Exit());
}

void TolvanCMP_PopUp::OnButtonClick(int number) {
  if (!active) return;
  g_response = number;
  ClosePopUp();
}

void TolvanCMP_PopUp::BackgroundClick() {
  if (!active) return;
  g_response = g_parameters ? g_parameters->otherButton_backgroundClick : 0;
  ClosePopUp();
}

void TolvanCMP_PopUp::CloseButtonClick() {
  if (!active) return;
  g_response = g_parameters ? g_parameters->otherButton_closeButton : 0;
  ClosePopUp();
}

// ---- the panel ----

TolvanCMP_PopUp* TolvanCMP_PopUp::Build(eng::Transform* parent) {
  using namespace eng::ui;
  eng::ConstructionScope scope;
  auto* root = CreateUIObject("CMPPopUp", parent, false);
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(500);
  auto* scaler = root->AddComponent<eng::CanvasScaler>();
  scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0.5f);
  auto* popup = root->AddComponent<TolvanCMP_PopUp>();

  auto* background = StretchedRect("Background", root->transform());
  AddImage(background, "white", kDim, false);
  background->AddComponent<eng::Button>()->onClick.Add([popup] { popup->BackgroundClick(); });

  auto* card = PlacedRect("Panel", root->transform(), {0, 0}, {kCardWidth, 600});
  card->AddComponent<eng::CanvasGroup>();
  AddImage(card, "rounded", kCard);
  auto* vlg = card->AddComponent<eng::VerticalLayoutGroup>();
  vlg->SetPadding({64, 64, 84, 56});
  vlg->SetSpacing(34);
  vlg->SetChildAlignment(eng::TextAnchor::UpperCenter);
  vlg->SetChildControlWidth(true);
  vlg->SetChildControlHeight(true);
  vlg->SetChildForceExpandWidth(true);
  vlg->SetChildForceExpandHeight(false);
  card->AddComponent<eng::ContentSizeFitter>()->SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  popup->AnimPanel = eng::Ref<eng::GameObject>(card);
  popup->fullPanel = eng::Ref<eng::RectTransform>(RectOf(card));

  // A shield badge over the title.
  auto* badgeRow = CreateUIObject("Badge", card->transform());
  badgeRow->AddComponent<eng::LayoutElement>()->SetMinHeight(120);
  auto* badge = PlacedRect("Circle", badgeRow->transform(), {0, 0}, {120, 120});
  AddImage(badge, "circle", eng::Color{0.86f, 0.95f, 0.90f, 1}, false);
  AddImage(PlacedRect("Icon", badge->transform(), {0, 0}, {64, 64}), "check", kAccent, false);

  auto* title = AddLabel(CreateUIObject("Title", card->transform()), "", 58, kInk, eng::TextAnchor::MiddleCenter, true);
  popup->titleText = eng::Ref<eng::Text>(title);
  auto* description = AddLabel(CreateUIObject("Description", card->transform()), "", 30, kSoftInk,
                               eng::TextAnchor::UpperCenter);
  description->SetLineSpacing(1.1f);
  popup->descriptionText = eng::Ref<eng::Text>(description);

  auto* buttons = CreateUIObject("Buttons", card->transform());
  auto* bvlg = buttons->AddComponent<eng::VerticalLayoutGroup>();
  bvlg->SetPadding({0, 0, 12, 4});
  bvlg->SetSpacing(22);
  bvlg->SetChildControlWidth(true);
  bvlg->SetChildControlHeight(true);
  bvlg->SetChildForceExpandWidth(true);
  bvlg->SetChildForceExpandHeight(false);
  popup->ButtonPanelVLG = eng::Ref<eng::VerticalLayoutGroup>(bvlg);
  popup->ButtonPanelLE = eng::Ref<eng::LayoutElement>(buttons->AddComponent<eng::LayoutElement>());

  for (int n = 1; n <= 3; ++n) {
    auto* go = CreateUIObject("Button" + std::to_string(n), buttons->transform());
    auto* le = go->AddComponent<eng::LayoutElement>();
    le->SetMinHeight(kButtonHeight);
    le->SetPreferredHeight(kButtonHeight);
    auto* button = go->AddComponent<PopUpInternals::CMP_PopUp_Button>();
    button->myLE = eng::Ref<eng::LayoutElement>(le);
    go->AddComponent<eng::RaycastGraphic>();
    go->AddComponent<eng::Button>()->onClick.Add([button] { button->ButtonClick(); });
    struct Style {
      eng::Color fill, ink;
    };
    for (const Style& s : {Style{kAccent, eng::Color{1, 1, 1, 1}}, Style{kSecondary, kInk}}) {
      auto* styleGo = StretchedRect("Style", go->transform());
      AddImage(styleGo, "pill", s.fill)->SetRaycastTarget(false);
      auto* label = AddLabel(StretchedRect("Label", styleGo->transform(), 16), "", 42, s.ink,
                             eng::TextAnchor::MiddleCenter, true);
      label->SetResizeTextForBestFit(true);
      label->SetResizeTextMinSize(24);
      label->SetResizeTextMaxSize(42);
      button->button1StyleGo.emplace_back(styleGo);
      button->button1Text.emplace_back(label);
    }
    popup->Buttons.emplace_back(button);
  }

  auto* close = CreateUIObject("Close", card->transform());
  close->AddComponent<eng::LayoutElement>()->SetIgnoreLayout(true);
  RectOf(close)->SetAnchors({1, 1}, {1, 1});
  RectOf(close)->SetSizeDelta({96, 96});
  RectOf(close)->SetAnchoredPosition({-62, -62});
  AddImage(close, "circle", kSecondary, false);
  AddImage(PlacedRect("Cross", close->transform(), {0, 0}, {40, 40}), "cross", kSoftInk, false)->SetRaycastTarget(false);
  close->AddComponent<eng::Button>()->onClick.Add([popup] { popup->CloseButtonClick(); });
  popup->closeButton = eng::Ref<eng::GameObject>(close);
  return popup;
}

void TolvanCMP_PopUp::RegisterTemplate() {
  eng::Engine::Get().RegisterTemplate(TemplateName,
                                      [](eng::Transform* parent) { return Build(parent)->gameObject(); });
}

}  // namespace TolvanCMP::UI
