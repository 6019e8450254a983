#include "TolvanPlugins/Linker/Linker_Template.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/log.h"
#include "platform/url/url_opener.h"

namespace {

void LinkerLog(const std::string& text) { eng::Log::Info("Linker: " + text); }

}  // namespace

const LinkerSettings& Linker_Template::s() const {
  static const LinkerSettings kEmpty;
  return settings ? *settings : kEmpty;
}

void Linker_Template::OnDisable() {
  // Its routine stopped with it: the next attempt must be able to start.
  Sharing = false;
}

void Linker_Template::OnApplicationPause(bool paused) {
  if (paused) IsAppLeft = true;
}

void Linker_Template::OPEN_FB_LINK() { OpenLink(FBInAppPreURL() + FBInAppPostURL(), FBBrowserURL(), WaitForSecond()); }
void Linker_Template::OPEN_TWITTER_LINK() { OpenLink(TWInAppURL() + TWUsername(), TwitterBrosserURL(), WaitForSecond()); }
void Linker_Template::OPEN_MARKET_LINK() {
  OpenLink(AndroidInAppPreURL() + AndroidInAppBundleId(), AndroidBrowserURL(), WaitForSecond());
}
void Linker_Template::OPEN_COOKIES_LINK() {
  LinkerLog("Trying To Go To: " + CookiesAndroid());
  platform::url::OpenURL(CookiesAndroid());
}

void Linker_Template::OpenLink(const std::string& first, const std::string& second, float wait) {
  if (Sharing) return;
  Sharing = true;
  StartCoroutine(Attempt(first, second, wait));
}

eng::Routine Linker_Template::Attempt(std::string first, std::string second, float wait) {
  // Only a pause during this attempt says that the first address took the player away; one from
  // before (an ad, a notification) must not stop the fallback.
  IsAppLeft = false;
  LinkerLog("Trying To Go To: " + first);
  const bool handedOver = platform::url::IsOpenable(first) && platform::url::OpenURL(first);
  if (handedOver) {
    // Real seconds: a stopped game clock (a pause panel, time scale 0) must not hold the attempt,
    // and with it every later link, forever. The game's frames stop while it is in the background,
    // so this wait does not run out there.
    co_await eng::WaitForSecondsRealtime{wait};
    LinkerLog("Waited " + std::to_string(wait));
  }
  if (handedOver && IsAppLeft) {
    LinkerLog("User is Out of App, First Link worked!");
    IsAppLeft = false;
  } else {
    LinkerLog("First Link Failed!, using Second URL: " + second);
    platform::url::OpenURL(second);
  }
  Sharing = false;
}
