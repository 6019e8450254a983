#pragma once
// A fresh engine with balances kept in memory, a currency manager on a shared object with known
// settings, and the logging facade's warnings and errors collected.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencyProfileLink.h"
#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "tests/TolvanPlugins/BasicTools/crash_log_texts.h"
#include "engine/core/engine.h"
#include "platform/firebase/crash_reporting.h"

namespace currency_test {

namespace fb = platform::firebase;

inline std::shared_ptr<CurrencySettings> TestSettings() {
  auto s = std::make_shared<CurrencySettings>();
  s->InitialCurrencies = {{"Money", 100}, {"Hint", 3}, {"Rocket", 1}, {"Bullseye", 1}, {"Bees", 2}, {"Power", 0}};
  s->Costs = {{"Hint", 25}, {"Rocket", 60}, {"Bullseye", 40}};
  return s;
}

class CurrencyFixture : public ::testing::Test {
 protected:
  CurrencyFixture() {
    fb::SetCrashReporter(crash);
    Firebase_Template::DependenciesValid = true;
    CurrencyProfileLink::UseLocalProfile();
    CurrencyManager::RemoteCost = nullptr;
  }

  CurrencyManager* MakeManager(std::shared_ptr<CurrencySettings> settings = TestSettings()) {
    auto* shared = eng::GameObject::Create("Shared");
    auto* m = shared->AddComponent<CurrencyManager>();
    m->Initialize(std::move(settings));
    return m;
  }

  void Step(int frames = 1, double dt = 1.0 / 60) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }

  // The facade's warnings (without the "Warning: " prefix and the stack trace) and errors.
  std::vector<std::string> Warnings() const { return crash_log::Warnings(*crash); }
  std::vector<std::string> Errors() const { return crash_log::Errors(*crash); }
  void ClearReports() { crash->Clear(); }

  eng::Engine engine;
  std::shared_ptr<fb::FakeCrashReporter> crash = std::make_shared<fb::FakeCrashReporter>();
};

}  // namespace currency_test
