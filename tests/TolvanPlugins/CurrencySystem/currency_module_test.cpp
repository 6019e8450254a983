// The modules "Particles" and "CurrencySystem" start through the start-up controller with their
// shipped settings assets.
#include <gtest/gtest.h>

#include <algorithm>

#include "TolvanPlugins/CurrencySystem/CurrencyInitializer.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencyProfileLink.h"
#include "TolvanPlugins/ParticleSystem/ParticleManager.h"
#include "TolvanPlugins/ParticleSystem/ParticleSystemInitializer.h"
#include "tests/TolvanPlugins/Packeter/fake_module.h"

namespace {

// Starts both modules through the controller, steps until it reports that all are finished, then
// checks the order in which they became ready and what they left behind.
TEST(CurrencyModules, StartAfterTheirDependenciesAndReportReady) {
  moduletest::ModuleWorld w;
  auto remote = w.Add(std::make_shared<moduletest::FakeInit>("Remote Config"));
  // Attached before the particle module on purpose for the check: the order below then has to come
  // from the declared dependencies, not from the order of attachment.
  TolvanInitializer::AttachToTolvanInitialization(CurrencyInitializer::Name, std::make_shared<CurrencyInitializer>());
  TolvanInitializer::AttachToTolvanInitialization(ParticleSystemInitializer::Name,
                                                  std::make_shared<ParticleSystemInitializer>());
  // This test does not use the currency fixture, so it resets the static price source itself; a
  // source left set could replace the asset's prices.
  CurrencyManager::RemoteCost = nullptr;
  CurrencyProfileLink::UseLocalProfile();
  w.Start();
  // The limit of 20 steps turns a module that never finishes into a failed assertion instead of an
  // endless loop.
  for (int i = 0; i < 20 && !TolvanController::AllTolvansFinished(); ++i) w.Step();
  ASSERT_TRUE(TolvanController::AllTolvansFinished());
  const auto& ready = TolvanController::TolvansReady();
  // A name that is not in the list gets the list's size as its position, so a dependency that
  // never became ready fails the comparisons below.
  auto at = [&](const std::string& name) { return std::find(ready.begin(), ready.end(), name) - ready.begin(); };
  EXPECT_LT(at("Particles"), at("CurrencySystem"));
  EXPECT_LT(at("Remote Config"), at("CurrencySystem"));

  auto* manager = CurrencyManager_Template::i();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->gameObject(), w.shared);
  EXPECT_EQ(manager->GetCurrency("Money"), 250);  // the shipped asset
  // The shipped price; the fixture's test settings have 25.
  EXPECT_EQ(manager->GetCost("Hint"), 50);
  EXPECT_NE(ParticleManager::GetInstance("coins"), nullptr);
  EXPECT_NE(ParticleManager::GetInstance("exp"), nullptr);
}

}  // namespace
