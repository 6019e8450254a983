#pragma once
// A fresh engine with scripted consent surroundings: the remote record "CMP_2", the player's region,
// the device's EU check, and a consent pop-up that the test answers (or a real one).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "TolvanPlugins/TolvanCMP/Actions/ConsentFlags.h"
#include "TolvanPlugins/TolvanCMP/TolvanCMPManager.h"
#include "TolvanPlugins/TolvanCMP/UI/TolvanCMP_PopUp.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "platform/android/android_utils.h"
#include "platform/consent/consent_form.h"

namespace cmptest {

// Rules: GDPR for Spain and France, CCPA for California and Colorado; each answer sets flags.
inline const char* kRules = R"({
  "default_actionList":[{"actionType":"MaxGDPRConsent","repeatable":1,"parameter1":"true"}],
  "rules":[
   {"alias":"GDPR","regionCodes":["ES","FR"],
    "popUpData":{"options":2,"string_title":"<T>","string_txt":"<X>"},
    "button1_actionList":[{"actionType":"MaxGDPRConsent","repeatable":1,"parameter1":"true"}],
    "button2_actionList":[{"actionType":"MaxGDPRConsent","repeatable":1,"parameter1":"false"},
                          {"actionType":"noads","parameter1":""}]},
   {"alias":"CCPA","regionCodes":["US-CA","US-CO"],
    "popUpData":{"options":2},
    "button1_actionList":[{"actionType":"MaxCCPAConsent","repeatable":1,"parameter1":"true"}],
    "button2_actionList":[{"actionType":"MaxCCPAConsent","repeatable":1,"parameter1":"false"}]}
  ]})";

class CMPWorld : public ::testing::Test {
 protected:
  CMPWorld() {
    eng::Log::SetConsole(false);
    helper = std::make_shared<platform::android::FakeHelperLibrary>();
    platform::android::SetHelper(helper);
    form = std::make_shared<platform::consent::FakeConsentForm>();
    platform::consent::SetForm(form);
    SetRules(kRules);
    // The pop-up the module opens: the test answers it with Answer().
    TolvanCMPManager::hooks.openPopUp = [this](const std::string& name) {
      opened.push_back(name + ":" + (TolvanCMP::UI::TolvanCMP_PopUp::Parameters()
                                         ? TolvanCMP::UI::TolvanCMP_PopUp::Parameters()->alias
                                         : std::string("none")));
      return popUpOpens;
    };
  }

  void SetRules(const std::string& json) {
    RemoteConfigManager::ResetCaches();
    RemoteConfigManager_Template::Predictions_Replacemens.emplace();
    (*RemoteConfigManager_Template::Predictions_Replacemens)["CMP_2"] = json;
  }
  // "US-CA" from the geolocation, "sim:US" from the telephony code, "" unknown.
  static void SetRegion(const std::string& code) {
    if (code.empty()) {
      TimeSystem::regionData = RegionData();
    } else if (code.starts_with("sim:")) {
      TimeSystem::regionData = RegionData(TolvanAndroidUtils::AndroidCountryCode("sim," + code.substr(4)));
    } else {
      auto ip = std::make_shared<IpApiResponse>();
      ip->countryCode = code.substr(0, 2);
      if (code.size() > 3) ip->region = code.substr(3);
      TimeSystem::regionData = RegionData(ip);
    }
  }
  // Starts the module; true when it reported ready within `frames`.
  bool Start(int frames = 10) {
    ready = false;
    TolvanCMPManager::InitializeCMP([this] { ++readyCalls, ready = true; });
    return StepUntilReady(frames);
  }
  bool StepUntilReady(int frames) {
    for (int i = 0; i < frames && !ready; ++i) engine.Step(1.0 / 60);
    return ready;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
  }
  // Answers the open question as the pop-up does when it closes.
  void Answer(int response) {
    auto data = TolvanCMP::UI::TolvanCMP_PopUp::Parameters();
    TolvanCMP::UI::TolvanCMP_PopUp::OnClosed().Invoke(data ? data->alias : std::string(), response);
  }
  static TolvanCMP::Data::CMP_ProfileData& Store() { return TolvanCMPManager::p(); }
  static const TolvanCMP::ConsentFlags& Flags() { return TolvanCMP::ConsentFlags::Current(); }

  eng::Engine engine;
  std::shared_ptr<platform::android::FakeHelperLibrary> helper;
  std::shared_ptr<platform::consent::FakeConsentForm> form;
  std::vector<std::string> opened;
  bool popUpOpens = true;
  bool ready = false;
  int readyCalls = 0;
};

}  // namespace cmptest
