#include "TolvanPlugins/TolvanCMP/Cookies/Cookies.h"

#include "TolvanPlugins/BasicTools/AndroidUtils/TolvanAndroidUtils.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/Linker/Linker_Template.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/widgets.h"

namespace {
eng::Ref<Cookies> g_instance;
[[maybe_unused]] const bool g_reset = eng::OnReset([] { g_instance = {}; });

Profile* CurrentProfile() {
  if (GameFlow_Template::isInstanceNull()) return nullptr;
  auto* flow = GameFlow_Template::i();
  return flow ? flow->Profile() : nullptr;
}
}  // namespace

Cookies* Cookies::instance() {
  if (!g_instance)
    if (auto* found = eng::Engine::Get().FindObjectOfType<Cookies>()) g_instance = eng::Ref<Cookies>(found);
  return g_instance.get();
}

void Cookies::Awake() {
  if (g_instance && g_instance.get() != this) {
    eng::Destroy(gameObject());
    return;
  }
  g_instance = eng::Ref<Cookies>(this);
}

void Cookies::OnDestroy() {
  if (g_instance.get() == this) g_instance = {};
}

void Cookies::OnEnable() {
  GEvent_GF_SceneChange::RegisterListener({this, &Cookies::OnSceneChange});
  languageListener_ = Localization::OnLanguageChange.Add([this](SystemLanguage) { Translate(); });
}

void Cookies::OnDisable() {
  GEvent_GF_SceneChange::UnregisterListener({this, &Cookies::OnSceneChange});
  Localization::OnLanguageChange.Remove(languageListener_);
}

void Cookies::OnSceneChange(GEvent_GF_SceneChange& e) {
  // Leaving the notice's screen counts as seen.
  if (gameObject()->scene() && e.sceneName != gameObject()->scene()->name()) CloseCookies();
}

void Cookies::Translate() {
  if (noticeText) noticeText->SetText(Localization::Translate("<COOKIES_TEXT>"));
  if (policyText) policyText->SetText(Localization::Translate("<COOKIES_POLICY>"));
  if (okText) okText->SetText(Localization::Translate("<COOKIES_OK>"));
}

bool Cookies::IsShown() const { return CookiesGO && CookiesGO->activeSelf(); }

void Cookies::Start() {
  Translate();
  if (!CookiesGO) return;
  Profile* profile = CurrentProfile();
  if (!profile) {
    CookiesGO->SetActive(false);
    return;
  }
  CookiesGO->SetActive(!profile->CookiesSeen);
  if (!CookiesGO->activeSelf()) return;
  bool eu = false;
  try {
    eu = TolvanAndroidUtils::isEuUser();
  } catch (const std::exception& e) {
    Trace::LogWarning(std::string("CMP: the EU check failed, the cookie notice is not shown: ") + e.what());
  }
  if (!eu) CookiesGO->SetActive(false);
}

void Cookies::CloseCookies() {
  if (!IsShown()) return;
  CookiesGO->SetActive(false);
  if (Profile* profile = CurrentProfile()) profile->CookiesSeen = true;
}

void Cookies::OpenCookiesURL() {
  if (auto* linker = Linker_Template::i()) linker->OPEN_COOKIES_LINK();
  CloseCookies();
}

Cookies* Cookies::Build(eng::Transform* parent) {
  using namespace eng::ui;
  const eng::Color ink{0.16f, 0.18f, 0.27f, 1};
  auto* holder = CreateUIObject("Cookies", parent);
  RectOf(holder)->SetAnchors({0, 0}, {1, 0});
  RectOf(holder)->SetPivot({0.5f, 0});
  RectOf(holder)->SetSizeDelta({-60, 300});
  RectOf(holder)->SetAnchoredPosition({0, 40});
  auto* cookies = holder->AddComponent<Cookies>();

  auto* notice = StretchedRect("Notice", holder->transform());
  AddImage(notice, "rounded", eng::Color{1, 1, 1, 0.97f});
  cookies->CookiesGO = eng::Ref<eng::GameObject>(notice);

  auto* icon = PlacedRect("Icon", notice->transform(), {0, 0}, {96, 96});
  RectOf(icon)->SetAnchors({0, 0.5f}, {0, 0.5f});
  RectOf(icon)->SetAnchoredPosition({84, 40});
  AddImage(icon, "circle", eng::Color{0.96f, 0.80f, 0.52f, 1}, false);
  for (auto [x, y] : {std::pair{-16.f, 14.f}, {18.f, 6.f}, {-4.f, -20.f}})
    AddImage(PlacedRect("Chip", icon->transform(), {x, y}, {18, 18}), "circle", eng::Color{0.55f, 0.33f, 0.18f, 1}, false);

  auto* textGo = CreateUIObject("Text", notice->transform());
  RectOf(textGo)->SetAnchors({0, 0.4f}, {1, 1});
  RectOf(textGo)->SetSizeDelta({-210, -40});
  RectOf(textGo)->SetAnchoredPosition({60, -10});
  cookies->noticeText = eng::Ref<eng::Text>(AddLabel(textGo, "", 32, ink, eng::TextAnchor::MiddleLeft));

  auto* more = PlacedRect("Policy", notice->transform(), {0, 0}, {420, 96});
  RectOf(more)->SetAnchors({0.5f, 0}, {0.5f, 0});
  RectOf(more)->SetAnchoredPosition({-230, 76});
  eng::Text* moreLabel = nullptr;
  AddButton(more, "pill", eng::Color{0.90f, 0.92f, 0.96f, 1}, "", 34, ink, &moreLabel)
      ->onClick.Add([cookies] { cookies->OpenCookiesURL(); });
  cookies->policyText = eng::Ref<eng::Text>(moreLabel);

  auto* ok = PlacedRect("Ok", notice->transform(), {0, 0}, {420, 96});
  RectOf(ok)->SetAnchors({0.5f, 0}, {0.5f, 0});
  RectOf(ok)->SetAnchoredPosition({230, 76});
  eng::Text* okLabel = nullptr;
  AddButton(ok, "pill", eng::Color{0.18f, 0.62f, 0.42f, 1}, "", 34, eng::Color{1, 1, 1, 1}, &okLabel)
      ->onClick.Add([cookies] { cookies->CloseCookies(); });
  cookies->okText = eng::Ref<eng::Text>(okLabel);
  notice->SetActive(false);
  return cookies;
}
