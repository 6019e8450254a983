// Screens of the privacy consent: the GDPR and CCPA questions, the platform consent form and the
// cookie notice.
#include <memory>
#include <string>

#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/TolvanCMP/Cookies/Cookies.h"
#include "TolvanPlugins/TolvanCMP/TolvanCMPManager.h"
#include "TolvanPlugins/TolvanCMP/UI/TolvanCMP_PopUp.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "platform/android/android_utils.h"
#include "platform/consent/consent_form.h"

namespace app {
namespace {

// The consent question of a rule (the GDPR one, or the CCPA one for players in California).
bool ShowConsent(GalleryContext& g, const std::string& alias) {
  auto rule = TolvanCMPManager::RCData().GetRule(alias);
  if (!rule) return false;
  TolvanCMP::UI::TolvanCMP_PopUp::SetParameters(rule->PopUpData());
  if (!PopUp_Template::ShowAdvancedPopUp(TolvanCMPManager::CMP_POPUP_NAME)) return false;
  g.StepSeconds(0.6);
  return true;
}

bool ShowConsentForm(GalleryContext& g) {
  auto form = std::make_shared<platform::consent::DesktopConsentForm>();
  platform::consent::SetForm(form);
  platform::consent::ShowDesktopFormView(*form);
  g.Step(2);
  return true;
}

// The form's second page, as "Manage options" opens it: the purposes with their details and switches.
bool ShowConsentFormOptions(GalleryContext& g) {
  if (!ShowConsentForm(g)) return false;
  for (const auto& root : g.engine().persistentScene()->rootObjects()) {
    if (root->name() != "ConsentForm") continue;
    eng::Transform* page = root->transform()->Find("Page");
    eng::Transform* options = root->transform()->Find("Options");
    if (!page || !options) return false;
    page->gameObject()->SetActive(false);
    options->gameObject()->SetActive(true);
    g.Step(2);
    return true;
  }
  return false;
}

bool ShowCookies(GalleryContext& g) {
  // A new player in the EU, in the menu.
  platform::android::DesktopHelperSettings eu;
  eu.euUser = true;
  platform::android::SetHelper(std::make_shared<platform::android::DesktopHelperLibrary>(eu));
  g.engine().LoadScene("Menu", eng::LoadSceneMode::Single);
  if (!g.StepUntil([] { return Cookies::i() && Cookies::i()->IsShown(); }, 30, "cookie notice shown")) return false;
  // Until the menu has its own screen, a theme and the logo stand behind the notice.
  auto* back = eng::ui::CreateUIObject("MenuBackdrop");
  back->AddComponent<eng::Canvas>()->SetSortingOrder(-10);
  eng::ui::AddReferenceScaler(back);
  eng::ui::AddImage(eng::ui::StretchedRect("Theme", back->transform()), "bg_meadow", eng::Color::white(), false);
  eng::ui::AddImage(eng::ui::PlacedRect("Logo", back->transform(), {0, 380}, {560, 560}), "logo_wheel",
                    eng::Color::white(), false);
  g.Step(2);
  return true;
}

}  // namespace

void AddConsentGalleryScreens() {
  AddGalleryScreen("consent", [](GalleryContext& g) { return ShowConsent(g, TolvanCMPManager::CMP_GDPR_ALIAS()); });
  AddGalleryScreen("consent-ccpa", [](GalleryContext& g) { return ShowConsent(g, TolvanCMPManager::CMP_CCPA_ALIAS()); });
  AddGalleryScreen("consent-form", ShowConsentForm);
  AddGalleryScreen("consent-form-options", ShowConsentFormOptions);
  AddGalleryScreen("cookies", ShowCookies);
}

}  // namespace app
