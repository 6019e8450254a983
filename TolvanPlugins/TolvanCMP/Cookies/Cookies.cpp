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
#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include <tuple>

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

Cookies* Cookies::Build(eng::Transform* parent, eng::Vec2 position) {
  using namespace eng::ui;
  namespace Palette = GameLook::Palette;
  constexpr eng::Vec2 kCard{1000, 270};
  auto* holder = PlacedRect("Cookies", parent, position, kCard);
  auto* cookies = holder->AddComponent<Cookies>();

  auto* notice = StretchedRect("Notice", holder->transform());
  cookies->CookiesGO = eng::Ref<eng::GameObject>(notice);
  auto* card = GameLook::MakePanel(notice->transform(), "Card", {0, 0}, kCard);

  // A cookie: a golden disc with chocolate chips.
  auto* icon = PlacedRect("Icon", card->transform(), {-412, 52}, {100, 100});
  AddImage(icon, "circle", eng::Color{0.93f, 0.72f, 0.40f, 1}, false);
  for (auto [x, y, d] : {std::tuple{-20.f, 16.f, 20.f}, {18.f, 9.f, 16.f}, {-4.f, -21.f, 18.f}, {23.f, -20.f, 12.f}})
    AddImage(PlacedRect("Chip", icon->transform(), {x, y}, {d, d}), "circle", eng::Color{0.45f, 0.26f, 0.13f, 1}, false);

  auto* text = GameLook::MakeLabel(card->transform(), "Text", "", {62, 52}, {800, 124}, 30, Palette::Ink, false);
  text->SetAlignment(eng::TextAnchor::MiddleLeft);
  cookies->noticeText = eng::Ref<eng::Text>(text);

  auto* policy = GameLook::MakeButton(card->transform(), "Policy", "", {-235, -70}, {430, 96}, GameLook::ButtonStyle::Blue);
  policy->OnClick.AddListener([cookies] { cookies->OpenCookiesURL(); });
  cookies->policyText = eng::Ref<eng::Text>(policy->gameObject()->transform()->Find("Caption")->gameObject()->GetComponent<eng::Text>());
  auto* ok = GameLook::MakeButton(card->transform(), "Ok", "", {235, -70}, {430, 96}, GameLook::ButtonStyle::Green);
  ok->OnClick.AddListener([cookies] { cookies->CloseCookies(); });
  cookies->okText = eng::Ref<eng::Text>(ok->gameObject()->transform()->Find("Caption")->gameObject()->GetComponent<eng::Text>());
  notice->SetActive(false);
  return cookies;
}
