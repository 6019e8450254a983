// The desktop consent form drawn over the game: a first page (consent, do not consent, manage
// options) and a page of purpose switches. Answers go to DesktopConsentForm::Answer.
#include <array>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "platform/consent/consent_form.h"

namespace platform::consent {
namespace {

using namespace eng::ui;

const eng::Color kInk{0.13f, 0.14f, 0.17f, 1};
const eng::Color kSoft{0.36f, 0.38f, 0.43f, 1};
const eng::Color kBlue{0.10f, 0.45f, 0.91f, 1};
const eng::Color kLine{0.88f, 0.89f, 0.91f, 1};
const eng::Color kWhite{1, 1, 1, 1};

struct Purpose {
  const char* key;  // the title's key; its detail's key adds "_DETAIL"
  const char* title;
  const char* detail;
  std::array<int, 3> purposes;  // the numbered purposes it stands for (0: none)
};
const std::array<Purpose, 5> kGroups = {{
    {"<CMP_FORM_P1>", "Store and access information", "Cookies and device identifiers on this device", {1, 0, 0}},
    {"<CMP_FORM_P2>", "Personalised advertising", "Ads chosen from a profile of your interests", {2, 3, 4}},
    {"<CMP_FORM_P3>", "Personalised content", "Content chosen from a profile of your interests", {5, 6, 0}},
    {"<CMP_FORM_P4>", "Measure performance", "How ads and content perform, audience research", {7, 8, 9}},
    {"<CMP_FORM_P5>", "Develop and improve services", "Use data to build and improve products", {10, 0, 0}},
}};

std::string Title(const Purpose& p) { return FormText(p.key, p.title); }
std::string Detail(const Purpose& p) {
  std::string key = p.key;
  key.insert(key.size() - 1, "_DETAIL");
  return FormText(key, p.detail);
}

eng::Ref<eng::GameObject> g_view;
[[maybe_unused]] const bool g_reset = eng::OnReset([] { g_view = {}; });

// Texts come in the player's language, some longer than the English: each shrinks to fit its place.
eng::Text* Fitted(eng::Text* text) {
  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMaxSize(text->fontSize());
  text->SetResizeTextMinSize(text->fontSize() * 3 / 5);
  return text;
}

eng::Text* Label(eng::GameObject* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size, const std::string& text,
                 int fontSize, eng::Color color, eng::TextAnchor anchor = eng::TextAnchor::UpperLeft, bool bold = false) {
  return Fitted(AddLabel(PlacedRect(name, parent->transform(), pos, size), text, fontSize, color, anchor, bold));
}

eng::Button* FormButton(eng::GameObject* parent, const std::string& name, float y, const std::string& text, bool primary) {
  auto* g = PlacedRect(name, parent->transform(), {0, y}, {760, 112});
  eng::Text* label = nullptr;
  auto* button =
      AddButton(g, "rounded", primary ? kBlue : eng::Color{0.91f, 0.95f, 1, 1}, text, 40, primary ? kWhite : kBlue, &label);
  Fitted(label);
  return button;
}

}  // namespace

void HideDesktopFormView() {
  if (g_view) eng::Destroy(g_view.get());
  g_view = {};
}

void ShowDesktopFormView(DesktopConsentForm& form) {
  HideDesktopFormView();
  std::weak_ptr<DesktopConsentForm> weak = form.shared_from_this();
  eng::ConstructionScope scope;
  auto* root = CreateUIObject("ConsentForm");
  eng::DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(900);
  auto* scaler = root->AddComponent<eng::CanvasScaler>();
  scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0.5f);
  g_view = eng::Ref<eng::GameObject>(root);

  AddImage(StretchedRect("Dim", root->transform()), "white", eng::Color{0, 0, 0, 0.55f}, false);

  // ---- first page ----
  auto* page = PlacedRect("Page", root->transform(), {0, 0}, {960, 1480});
  AddImage(page, "rounded", kWhite);
  AddImage(PlacedRect("Logo", page->transform(), {0, 620}, {120, 120}), "circle", eng::Color{0.91f, 0.95f, 1, 1}, false);
  AddImage(PlacedRect("Lock", page->transform(), {0, 620}, {60, 60}), "lock", kBlue, false);
  Label(page, "Title", {0, 465}, {840, 180},
        FormText("<CMP_FORM_TITLE>", "Word Wheel asks for your consent to use your personal data to:"), 42, kInk,
        eng::TextAnchor::MiddleCenter, true);
  float y = 330;
  for (const auto& g : kGroups) {
    AddImage(PlacedRect("Dot", page->transform(), {-380, y}, {22, 22}), "circle", kBlue, false);
    Label(page, "Purpose", {30, y}, {780, 56}, Title(g), 34, kInk, eng::TextAnchor::MiddleLeft);
    y -= 70;
  }
  Label(page, "About", {0, -150}, {840, 250},
        FormText("<CMP_FORM_ABOUT>",
                 "Your personal data will be processed and information from your device (cookies, unique identifiers "
                 "and other device data) may be stored by, accessed by and shared with our partners. You can change "
                 "your choice at any time in the game's settings."),
        28, kSoft, eng::TextAnchor::UpperLeft);
  FormButton(page, "Consent", -350, FormText("<CMP_FORM_CONSENT>", "Consent"), true)->onClick.Add([weak] {
    if (auto f = weak.lock()) f->Answer({"consent", std::string(DesktopConsentForm::kPurposes, '1')});
  });
  FormButton(page, "Decline", -490, FormText("<CMP_FORM_DECLINE>", "Do not consent"), false)->onClick.Add([weak] {
    if (auto f = weak.lock()) f->Answer({"decline", std::string(DesktopConsentForm::kPurposes, '0')});
  });
  auto* manage = FormButton(page, "Manage", -630, FormText("<CMP_FORM_MANAGE>", "Manage options"), false);

  // ---- the purposes page ----
  auto* options = PlacedRect("Options", root->transform(), {0, 0}, {960, 1480});
  AddImage(options, "rounded", kWhite);
  Label(options, "Title", {0, 640}, {840, 80}, FormText("<CMP_FORM_CHOICES>", "Manage your choices"), 48, kInk,
        eng::TextAnchor::MiddleCenter, true);
  auto state = std::make_shared<std::array<bool, kGroups.size()>>();
  state->fill(true);
  float oy = 470;
  for (size_t i = 0; i < kGroups.size(); ++i) {
    AddImage(PlacedRect("Rule", options->transform(), {0, oy + 90}, {840, 2}), "white", kLine, false);
    Label(options, "Purpose", {-90, oy + 22}, {660, 56}, Title(kGroups[i]), 36, kInk, eng::TextAnchor::MiddleLeft, true);
    Label(options, "Detail", {-90, oy - 36}, {660, 56}, Detail(kGroups[i]), 26, kSoft, eng::TextAnchor::MiddleLeft);
    auto* track = PlacedRect("Switch", options->transform(), {350, oy}, {130, 70});
    auto* trackImage = AddImage(track, "rounded", kBlue);
    auto* knob = PlacedRect("Knob", track->transform(), {30, 0}, {58, 58});
    AddImage(knob, "circle", kWhite, false)->SetRaycastTarget(false);
    auto* button = track->AddComponent<eng::Button>();
    button->SetTransition(eng::Selectable::Transition::None);
    eng::Ref<eng::Image> trackRef(trackImage);
    eng::Ref<eng::GameObject> knobRef(knob);
    button->onClick.Add([state, i, trackRef, knobRef] {
      (*state)[i] = !(*state)[i];
      if (trackRef) trackRef->SetColor((*state)[i] ? kBlue : eng::Color{0.75f, 0.77f, 0.80f, 1});
      if (knobRef) RectOf(knobRef.get())->SetAnchoredPosition({(*state)[i] ? 30.f : -30.f, 0});
    });
    oy -= 200;
  }
  FormButton(options, "Confirm", -560, FormText("<CMP_FORM_CONFIRM>", "Confirm choices"), true)->onClick.Add([weak, state] {
    std::string purposes(DesktopConsentForm::kPurposes, '0');
    for (size_t i = 0; i < kGroups.size(); ++i)
      for (int p : kGroups[i].purposes)
        if (p > 0 && (*state)[i]) purposes[p - 1] = '1';
    if (auto f = weak.lock()) f->Answer({"custom", purposes});
  });
  options->SetActive(false);
  eng::Ref<eng::GameObject> pageRef(page), optionsRef(options);
  manage->onClick.Add([pageRef, optionsRef] {
    if (pageRef) pageRef->SetActive(false);
    if (optionsRef) optionsRef->SetActive(true);
  });
}

}  // namespace platform::consent
