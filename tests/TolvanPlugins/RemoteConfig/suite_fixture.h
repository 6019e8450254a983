#pragma once
// A fresh engine with the suite's fakes in place (remote configuration, analytics, crash reporting)
// and the dependency check passed, so warnings and errors of the logging facade reach the fake crash
// reporter at once and can be read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "tests/TolvanPlugins/BasicTools/crash_log_texts.h"
#include "engine/core/engine.h"
#include "platform/firebase/analytics.h"
#include "platform/firebase/crash_reporting.h"
#include "platform/firebase/remote_config.h"

namespace testing_suite {

namespace fb = platform::firebase;

class SuiteFixture : public ::testing::Test {
 protected:
  SuiteFixture() {
    fb::SetRemoteConfig(rc);
    fb::SetCrashReporter(crash);
    fb::SetAnalytics(analytics);
    Firebase_Template::DependenciesValid = true;
  }

  void Step(int frames = 1, double dt = 1.0 / 60) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }

  // The facade's warnings (without the "Warning: " prefix and the stack trace) and errors.
  std::vector<std::string> Warnings() const { return crash_log::Warnings(*crash); }
  std::vector<std::string> Errors() const { return crash_log::Errors(*crash); }
  void ClearReports() { crash->Clear(); }

  eng::Engine engine;
  std::shared_ptr<fb::FakeRemoteConfig> rc = std::make_shared<fb::FakeRemoteConfig>();
  std::shared_ptr<fb::FakeCrashReporter> crash = std::make_shared<fb::FakeCrashReporter>();
  std::shared_ptr<fb::FakeAnalytics> analytics = std::make_shared<fb::FakeAnalytics>();
};

}  // namespace testing_suite
