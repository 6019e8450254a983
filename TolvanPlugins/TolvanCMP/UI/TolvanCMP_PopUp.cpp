#include "TolvanPlugins/TolvanCMP/UI/TolvanCMP_PopUp.h"

#include <cmath>

#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "TolvanPlugins/BasicTools/UI/GameLook.h"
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

namespace Palette = GameLook::Palette;
const eng::Color kDim{0.05f, 0.04f, 0.12f, 0.72f};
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
  eng::ui::AddReferenceScaler(root);
  auto* popup = root->AddComponent<TolvanCMP_PopUp>();

  auto* background = StretchedRect("Background", root->transform());
  AddImage(background, "white", kDim, false);
  background->AddComponent<eng::Button>()->onClick.Add([popup] { popup->BackgroundClick(); });

  auto* card = PlacedRect("Panel", root->transform(), {0, 0}, {kCardWidth, 600});
  card->AddComponent<eng::CanvasGroup>();
  AddImage(card, "panel", Palette::Paper);
  auto* vlg = card->AddComponent<eng::VerticalLayoutGroup>();
  vlg->SetPadding({64, 64, 64, 60});
  vlg->SetSpacing(30);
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
  badgeRow->AddComponent<eng::LayoutElement>()->SetMinHeight(132);
  auto* badge = PlacedRect("Circle", badgeRow->transform(), {0, 0}, {132, 132});
  AddImage(badge, "circle", Palette::PaperShade, false);
  AddImage(PlacedRect("Icon", badge->transform(), {0, 0}, {70, 70}), "lock", Palette::Green, false);

  auto* title = AddLabel(CreateUIObject("Title", card->transform()), "", 56, Palette::Ink, eng::TextAnchor::MiddleCenter, true);
  title->SetFont(GameLook::kFont);
  popup->titleText = eng::Ref<eng::Text>(title);
  auto* description = AddLabel(CreateUIObject("Description", card->transform()), "", 30, Palette::InkSoft,
                               eng::TextAnchor::UpperCenter);
  description->SetFont(GameLook::kFont);
  description->SetLineSpacing(1.1f);
  popup->descriptionText = eng::Ref<eng::Text>(description);

  auto* buttons = CreateUIObject("Buttons", card->transform());
  auto* bvlg = buttons->AddComponent<eng::VerticalLayoutGroup>();
  bvlg->SetPadding({0, 0, 14, 6});
  bvlg->SetSpacing(26);
  bvlg->SetChildControlWidth(true);
  bvlg->SetChildControlHeight(true);
  bvlg->SetChildForceExpandWidth(true);
  bvlg->SetChildForceExpandHeight(false);
  popup->ButtonPanelVLG = eng::Ref<eng::VerticalLayoutGroup>(bvlg);
  popup->ButtonPanelLE = eng::Ref<eng::LayoutElement>(buttons->AddComponent<eng::LayoutElement>());

  // Style 1 is the green main action, style 2 a blue one of the same weight.
  const GameLook::ButtonStyle styles[] = {GameLook::ButtonStyle::Green, GameLook::ButtonStyle::Blue};
  for (int n = 1; n <= 3; ++n) {
    auto* go = CreateUIObject("Button" + std::to_string(n), buttons->transform());
    auto* le = go->AddComponent<eng::LayoutElement>();
    le->SetMinHeight(kButtonHeight);
    le->SetPreferredHeight(kButtonHeight);
    auto* button = go->AddComponent<PopUpInternals::CMP_PopUp_Button>();
    button->myLE = eng::Ref<eng::LayoutElement>(le);
    for (GameLook::ButtonStyle style : styles) {
      TButton* variant = GameLook::MakeButton(go->transform(), "Style", "", {0, 0}, {kCardWidth - 128, kButtonHeight}, style);
      auto* rect = RectOf(variant->gameObject());
      rect->SetAnchors({0, 0}, {1, 1});
      rect->SetSizeDelta({0, 0});
      variant->OnClick.AddListener([button] { button->ButtonClick(); });
      button->button1StyleGo.emplace_back(variant->gameObject());
      if (auto* caption = variant->gameObject()->transform()->Find("Caption"))
        button->button1Text.emplace_back(caption->gameObject()->GetComponent<eng::Text>());
    }
    popup->Buttons.emplace_back(button);
  }

  auto* close = CreateUIObject("Close", card->transform());
  close->AddComponent<eng::LayoutElement>()->SetIgnoreLayout(true);
  RectOf(close)->SetAnchors({1, 1}, {1, 1});
  RectOf(close)->SetSizeDelta({92, 92});
  RectOf(close)->SetAnchoredPosition({-58, -58});
  AddImage(close, "circle", Palette::PaperShade, false);
  AddImage(PlacedRect("Cross", close->transform(), {0, 0}, {38, 38}), "cross", Palette::InkSoft, false)->SetRaycastTarget(false);
  close->AddComponent<eng::Button>()->onClick.Add([popup] { popup->CloseButtonClick(); });
  popup->closeButton = eng::Ref<eng::GameObject>(close);
  return popup;
}

void TolvanCMP_PopUp::RegisterTemplate() {
  eng::Engine::Get().RegisterTemplate(TemplateName,
                                      [](eng::Transform* parent) { return Build(parent)->gameObject(); });
}

}  // namespace TolvanCMP::UI
