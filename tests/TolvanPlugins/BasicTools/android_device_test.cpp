// The Android bridge, the device context and the session clock.
#include <gtest/gtest.h>

#include "TolvanPlugins/BasicTools/AndroidUtils/TolvanAndroidUtils.h"
#include "TolvanPlugins/BasicTools/Utils/AppSessionContext/AppSessionContext.h"
#include "TolvanPlugins/BasicTools/Utils/DeviceContext/DeviceContext.h"
#include "TolvanPlugins/Packeter/TolvanController.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "platform/android/android_utils.h"
#include "platform/network/reachability.h"

namespace pa = platform::android;
using Method = TolvanAndroidUtils::CountryExtractionType;

namespace {

class AndroidBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = std::make_shared<pa::FakeHelperLibrary>();
    pa::SetHelper(fake);
  }
  eng::Engine engine;
  std::shared_ptr<pa::FakeHelperLibrary> fake;
};

TEST_F(AndroidBridgeTest, CountryAnswerIsMethodCommaCode) {
  struct Case {
    const char* answer;
    const char* code;
    Method method;
    bool error;
  };
  const Case cases[] = {
      {"sim,ES", "ES", Method::sim, false},     {"network,FR", "FR", Method::network, false},
      {"cell,DE", "DE", Method::unknown, false}, {"sim,", "", Method::sim, false},
      {"ES", "", Method::unknown, true},         {"sim,ES,x", "", Method::unknown, true},
  };
  for (auto& c : cases) {
    eng::LogCapture log;
    fake->countryAnswer = c.answer;
    auto record = TolvanAndroidUtils::CountryCode();
    EXPECT_EQ(record.CountryCode, c.code) << c.answer;
    EXPECT_EQ(record.ExtractionMethod, c.method) << c.answer;
    // The error goes to crash reporting, which is not up here: the gate's drop message stands for it.
    EXPECT_EQ(log.Contains("Firebase: Intentando"), c.error) << c.answer;
  }
}

TEST_F(AndroidBridgeTest, FailuresReachTheCallerAndTheDialogProxyForwardsClicks) {
  fake->fails = true;
  EXPECT_THROW(TolvanAndroidUtils::isEuUser(), std::exception);
  EXPECT_THROW(TolvanAndroidUtils::ShowAndroidToast("hi"), std::exception);
  fake->fails = false;
  fake->euUser = true;
  EXPECT_TRUE(TolvanAndroidUtils::isEuUser());
  TolvanAndroidUtils::ShowAndroidToast("<NOINTERNET>");
  EXPECT_EQ(fake->toasts, (std::vector<std::string>{"<NOINTERNET>"}));
  int clicked = -1;
  TolvanAndroidUtils::ShowAndroidDialog("d", "yes", "no", "later", [&](int b) { clicked = b; });
  ASSERT_EQ(fake->dialogs.size(), 1u);
  fake->dialogs[0].onClick(2);
  EXPECT_EQ(clicked, 2);
  TolvanAndroidUtils::AndroidAlertDialogCallback empty;
  empty.OnClick(1);  // no callback set: nothing happens
}

TEST_F(AndroidBridgeTest, ApiLevelFallsBackToTheSystemDescription) {
  struct Case {
    int bridge;
    bool fails;
    const char* os;
    int expected;
  };
  const Case cases[] = {
      {33, false, "Linux 6.1", 33},
      {-1, false, "Android OS 13 / API-33 (TP1A)", 33},
      {-1, false, "Linux 6.1", 0},                    // not Android
      {0, true, "Android OS 9 / API-28 (PPR1)", 28},  // the bridge fails
      {-1, false, "Android OS 2 / API-9", 0},         // one digit after the prefix
      {-1, false, "Android OS x / API-xy", 0},        // not a number
  };
  for (auto& c : cases) {
    eng::ResetAll();  // the cached level is per run
    auto helper = std::make_shared<pa::FakeHelperLibrary>();
    helper->sdkLevel = c.bridge;
    helper->fails = c.fails;
    pa::SetHelper(helper);
    pa::SetOperatingSystem(std::string(c.os));
    EXPECT_EQ(DeviceContext::ApiLevel(), c.expected) << c.os;
    if (c.expected != 0) {
      int calls = helper->calls;
      DeviceContext::ApiLevel();
      EXPECT_EQ(helper->calls, calls) << "a known level is kept";
    } else {
      int calls = helper->calls;
      DeviceContext::ApiLevel();
      EXPECT_EQ(helper->calls, calls + 1) << "0 is not kept: the next call asks again";
    }
  }
}

TEST_F(AndroidBridgeTest, HasInternetIsFalseOnlyWhenNotReachable) {
  auto net = std::make_shared<platform::network::FakeReachability>();
  platform::network::SetReachability(net);
  using R = platform::network::NetworkReachability;
  net->value = R::ReachableViaCarrierDataNetwork;
  EXPECT_TRUE(DeviceContext::HasInternet());
  net->value = R::ReachableViaLocalAreaNetwork;
  EXPECT_TRUE(DeviceContext::HasInternet());
  net->value = R::NotReachable;
  EXPECT_FALSE(DeviceContext::HasInternet());
  net->value = R::ReachableViaLocalAreaNetwork;
  platform::network::SetForceOffline(true);
  EXPECT_FALSE(DeviceContext::HasInternet());
}

TEST(AppSessionContextTest, CounterStartsOneSecondAfterStartUpAndAddsTheTicks) {
  eng::Engine engine;
  auto clock = eng::Clock::UseFake(eng::DateTime(2024, 3, 1, 8, 0, 0, eng::DateTimeKind::Utc));
  AppSessionContext::hook();
  EXPECT_EQ(AppSessionContext::AmountOfSessions(), 0) << "no game flow yet";
  bool gameFlow = false;
  std::function<void(const eng::DateTime&)> tick;
  AppSessionContext::SetGameFlowLink({[&] { return gameFlow; }, [] { return true; }, [] { return 4; }});
  AppSessionContext::SetTimerSubscription([&](std::function<void(const eng::DateTime&)> listener) { tick = listener; });
  for (int i = 0; i < 10; ++i) engine.Step(1.0 / 60);
  gameFlow = true;
  EXPECT_EQ(AppSessionContext::AmountOfSessions(), 4);
  // Start-up finishes (no module to start), then one second passes.
  auto* shared = eng::GameObject::Create("TolvanController");
  TolvanController::CreateOn(shared);
  for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
  EXPECT_FALSE(AppSessionContext::counting());
  for (int i = 0; i < 40; ++i) engine.Step(1.0 / 60);
  ASSERT_TRUE(AppSessionContext::counting());
  ASSERT_TRUE(tick);
  clock->Advance(eng::TimeSpan(0, 0, 5));
  tick(eng::DateTime::Now());
  clock->Advance(eng::TimeSpan(0, 0, 2));
  tick(eng::DateTime::Now());
  EXPECT_EQ(AppSessionContext::SessionTimeSpan(), eng::TimeSpan(0, 0, 7));
  EXPECT_EQ(AppSessionContext::RealSessionTimeSpan(), eng::TimeSpan(0, 0, 7));
}

}  // namespace
