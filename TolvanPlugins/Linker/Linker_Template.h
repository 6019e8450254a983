#pragma once
// External links: the maker's social page and profile, the game's store page and the terms page.
//
//   if (auto* linker = Linker_Template::i()) linker->OPEN_MARKET_LINK();
//   std::string store = Linker_Template::i() ? Linker_Template::i()->AndroidBrowserURL() : "";
//
// For the social and store pages an attempt first opens the address that hands the page to an app;
// when the game was not left within `WaitForSecond` seconds, it opens the web address instead. An
// app address this platform cannot open (the desktop has no in-app handlers) falls back at once.
// Every address goes through the safe URL opener (http, https and mailto only).
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class LinkerSettings {
 public:
  static inline const std::string folder = "Assets/TolvanPlugins/Linker/Resources";
  static inline const std::string fileName = "LinkerSettings.asset";
  static std::string AssetLocation() { return folder + "/" + fileName; }

  std::string FBInAppPreURL, FBInAppPostURL, FBBrowserURL;
  std::string TWInAppURL, TWUsername, TwitterBrosserURL;
  std::string AndroidInAppPreURL, AndroidInAppBundleId, AndroidBrowserURL;
  std::string IOSInAppPreURL, IOSInAppId, IOSBrowserURL;
  std::string CookiesAndroid, CookiesIOS;
  float WaitForSecond = 1;

  template <class V>
  void Fields(V& v) {
    v("FBInAppPreURL", FBInAppPreURL);
    v("FBInAppPostURL", FBInAppPostURL);
    v("FBBrowserURL", FBBrowserURL);
    v("TWInAppURL", TWInAppURL);
    v("TWUsername", TWUsername);
    v("TwitterBrosserURL", TwitterBrosserURL);
    v("AndroidInAppPreURL", AndroidInAppPreURL);
    v("AndroidInAppBundleId", AndroidInAppBundleId);
    v("AndroidBrowserURL", AndroidBrowserURL);
    v("IOSInAppPreURL", IOSInAppPreURL);
    v("IOSInAppId", IOSInAppId);
    v("IOSBrowserURL", IOSBrowserURL);
    v("CookiesAndroid", CookiesAndroid);
    v("CookiesIOS", CookiesIOS);
    v("WaitForSecond", WaitForSecond);
  }
};

class Linker_Template : public eng::Behaviour {
 public:
  static inline const std::string prefsPathFromResources = "LinkerSettings";

  // The manager in the loaded scenes, found on first use and kept; null when the module is absent.
  static Linker_Template* i() {
    static eng::Ref<Linker_Template> cached;
    if (!cached && eng::Engine::Current()) cached.Reset(eng::FindObjectOfType<Linker_Template>());
    return cached.get();
  }
  static Linker_Template* instance() { return i(); }

  std::shared_ptr<LinkerSettings> settings;
  std::shared_ptr<LinkerSettings> LinkerSettings_Object;
  bool Sharing = false;   // an opening attempt is running
  bool IsAppLeft = false;  // the game was paused during the running attempt

  void SetSettings(std::shared_ptr<LinkerSettings> s) {
    settings = s;
    LinkerSettings_Object = std::move(s);
  }

  // ---- button actions ----
  virtual void OPEN_FB_LINK();
  virtual void OPEN_TWITTER_LINK();
  virtual void OPEN_MARKET_LINK();
  // Opens the terms page directly.
  virtual void OPEN_COOKIES_LINK();

  // Starts an attempt: `first`, then `second` when the game was not left within `wait` seconds.
  // Ignored while another attempt runs.
  void OpenLink(const std::string& first, const std::string& second, float wait);

  // ---- settings ----
  std::string FBInAppPreURL() const { return s().FBInAppPreURL; }
  std::string FBInAppPostURL() const { return s().FBInAppPostURL; }
  std::string FBBrowserURL() const { return s().FBBrowserURL; }
  std::string TWInAppURL() const { return s().TWInAppURL; }
  std::string TWUsername() const { return s().TWUsername; }
  std::string TwitterBrosserURL() const { return s().TwitterBrosserURL; }
  std::string AndroidInAppPreURL() const { return s().AndroidInAppPreURL; }
  std::string AndroidInAppBundleId() const { return s().AndroidInAppBundleId; }
  std::string AndroidBrowserURL() const { return s().AndroidBrowserURL; }
  std::string IOSInAppPreURL() const { return s().IOSInAppPreURL; }
  std::string IOSInAppId() const { return s().IOSInAppId; }
  std::string IOSBrowserURL() const { return s().IOSBrowserURL; }
  std::string CookiesAndroid() const { return s().CookiesAndroid; }
  std::string CookiesIOS() const { return s().CookiesIOS; }
  float WaitForSecond() const { return s().WaitForSecond; }

  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

 private:
  const LinkerSettings& s() const;
  eng::Routine Attempt(std::string first, std::string second, float wait);
};

class Linker : public Linker_Template {};
