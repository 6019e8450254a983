// Counters: registration, count-ups on a stepped clock, and the overflow counter's width rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "TolvanPlugins/CurrencySystem/CurrencyUI_ManagedOverflow.h"
#include "currency_fixture.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace {

using currency_test::CurrencyFixture;

// dt = 1/8 s is exact in binary, so halves land exactly on .5.
constexpr double kDt = 0.125;

// Base for the counter tests: a portrait screen, a manager with the test balances, and helpers
// that make counters and record what they show frame by frame.
class CounterTest : public CurrencyFixture {
 protected:
  CounterTest() {
    CurrencyUI::CurrentOrientation = [] { return std::optional<Orientation>(Orientation::Portrait); };
    Step(1, kDt);  // so the frame time is kDt from the first count-up step on
  }
  CurrencyUI* MakeCounter(const std::string& key, Orientation o = Orientation::Portrait) {
    // Created inactive, so that key and orientation are in place when SetActive registers the
    // counter.
    auto* go = eng::GameObject::Create(key + "Counter", nullptr, false);
    auto* c = go->AddComponent<CurrencyUI>();
    c->Type = key;
    c->thisInstanceOrientation = o;
    go->SetActive(true);
    return c;
  }
  // What the counter shows after each of `frames` frames.
  std::vector<std::string> Frames(CurrencyUI* c, int frames) {
    // The list starts with what is shown before any step, so it has one entry more than frames. A
    // count-up already takes its first step in the starting call, and that is what the first entry
    // shows.
    std::vector<std::string> shown{c->shownText()};
    for (int i = 0; i < frames; ++i) {
      Step(1, kDt);
      shown.push_back(c->shownText());
    }
    return shown;
  }
  CurrencyManager* manager = MakeManager();
};

TEST_F(CounterTest, RegistersByKeyAndOrientationWhileEnabled) {
  auto* portrait = MakeCounter("Money");
  auto* landscape = MakeCounter("Money", Orientation::Landscape);
  EXPECT_EQ(CurrencyUI::GetInstance("Money"), portrait);
  EXPECT_EQ(CurrencyUI::GetLandscapeInstance("Money"), landscape);
  // The later counter of the same key and orientation takes the place of the earlier one.
  auto* newer = MakeCounter("Money");
  EXPECT_EQ(CurrencyUI::GetInstance("Money"), newer);
  portrait->gameObject()->SetActive(false);  // not the registered one: changes nothing
  EXPECT_EQ(CurrencyUI::GetInstance("Money"), newer);
  newer->gameObject()->SetActive(false);
  EXPECT_EQ(CurrencyUI::GetInstance("Money"), nullptr);
  // An orientation function may answer with no value; the lookup then has to give null.
  CurrencyUI::CurrentOrientation = [] { return std::optional<Orientation>(); };
  EXPECT_EQ(CurrencyUI::GetInstance("Money"), nullptr);
}

TEST_F(CounterTest, CountsUpFrameByFrameRoundingHalvesToEven) {
  auto* c = MakeCounter("Money");
  EXPECT_EQ(c->shownText(), "100");
  manager->_AddCurrency("Money", 4);
  int calls = 0;
  // The call itself covers the first 0.125 s, so seven further frames reach 1.0 s exactly.
  c->UpdateAndAnimate(1.0f, [&] { ++calls; });
  // 4 × 0.125 = 0.5 → 0; 1; 1.5 → 2; 2; 2.5 → 2; 3; 3.5 → 4 is the target: done.
  EXPECT_EQ(Frames(c, 7), (std::vector<std::string>{"100", "101", "102", "102", "102", "103", "104", "104"}));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(c->UpdateAndAnimateCor.isRunning());
}

// 0.3 s is not a multiple of the frame time, so the last step lands at 0.375 s. The fourth entry
// shows that the counter then stays at the target.
TEST_F(CounterTest, NeverShowsBeyondTheTargetWhenAFrameOvershootsTheTime) {
  auto* c = MakeCounter("Money");
  manager->_AddCurrency("Money", 10);
  c->UpdateAndAnimate(0.3f);
  // 0.125 → 104; 0.25 → 108; 0.375 is past the end: the target, not 112.
  EXPECT_EQ(Frames(c, 3), (std::vector<std::string>{"104", "108", "110", "110"}));
}

// No frame is stepped in this test, so both callbacks have to come from inside the calls.
TEST_F(CounterTest, ZeroTimeOrNothingToCountFinishesInTheSameCall) {
  auto* c = MakeCounter("Money");
  int calls = 0;
  // The counter already shows the balance of 100, so there is nothing to count, whatever the time.
  c->UpdateAndAnimate(0.5f, [&] { ++calls; });  // delta 0
  EXPECT_EQ(calls, 1);
  manager->_AddCurrency("Money", 7);
  c->UpdateAndAnimate(0.0f, [&] { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(c->shownText(), "107");
}

TEST_F(CounterTest, ASupersededCountUpStillCallsBackAndTheNextGoesOnFromWhatIsShown) {
  auto* c = MakeCounter("Money");
  manager->_AddCurrency("Money", 8);
  std::vector<std::string> calls;
  c->UpdateAndAnimate(1.0f, [&] { calls.push_back("first"); });
  Step(2, kDt);  // shows 103 (3 steps of 1/8 of 8)
  EXPECT_EQ(c->shownText(), "103");
  manager->_AddCurrency("Money", 5);
  c->UpdateAndAnimate(0.5f, [&] { calls.push_back("second"); });
  // The second call ends the first count-up and runs its callback before returning, so whoever
  // waited on the first is released without another frame.
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  // From 103 to 113 over 0.5 s: 2.5 → 2 (the first step runs in the call), 5, 7.5 → 8, the target.
  EXPECT_EQ(Frames(c, 3), (std::vector<std::string>{"105", "108", "111", "113"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(CounterTest, ACounterThatGoesAwayMidCountStillCallsBack) {
  auto* c = MakeCounter("Money");
  manager->_AddCurrency("Money", 50);
  int calls = 0;
  c->UpdateAndAnimate(1.0f, [&] { ++calls; });
  Step(1, kDt);
  // After two steps the counter is at 112 of 150. Deactivating it stops the count, so the callback
  // has to come from the deactivation itself.
  c->gameObject()->SetActive(false);
  EXPECT_EQ(calls, 1);
  // The value it was counting to is what the next counter of the key shows.
  auto* next = MakeCounter("Money");
  EXPECT_EQ(next->shownText(), "150");
}

TEST_F(CounterTest, AllInstancesCallsBackOnceWhenTheLastCountUpEnds) {
  int calls = 0;
  CurrencyUI::UpdateAndAnimate_AllInstances(0.5f, [&] { ++calls; });
  EXPECT_EQ(calls, 1);  // none registered: at once

  auto* money = MakeCounter("Money");
  auto* hints = MakeCounter("Hint", Orientation::Landscape);
  auto* hidden = MakeCounter("Bees");
  // A deactivated counter must be left out of the group; waiting for it would hold back the shared
  // callback.
  hidden->gameObject()->SetActive(false);
  manager->_AddCurrency("Money", 10);
  manager->_AddCurrency("Hint", 1);
  CurrencyUI::UpdateAndAnimate_AllInstances(0.5f, [&] { ++calls; });
  // With the step made in the call, 0.375 s of 0.5 s have passed, so the shared callback is still
  // due.
  Step(2, kDt);
  EXPECT_EQ(calls, 1);
  Step(3, kDt);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(money->shownText(), "110");
  EXPECT_EQ(hints->shownText(), "4");
}

TEST_F(CounterTest, CountersOfOneKeyShareTheShownValue) {
  auto* first = MakeCounter("Money");
  manager->_AddCurrency("Money", 20);
  EXPECT_EQ(first->shownText(), "100");  // a silent add leaves the counter as it was
  auto* second = MakeCounter("Money", Orientation::Landscape);
  // A new counter starts from the value last shown for its key (100), not from the balance (120),
  // so two counters of one key agree on screen.
  EXPECT_EQ(second->shownText(), "100");
  second->InstantUpdate();
  EXPECT_EQ(second->Current_Currency(), 120);
  auto* unknown = MakeCounter("Gems");
  unknown->InstantUpdate();  // an unknown key shows what it showed, never the unknown value
  EXPECT_NE(unknown->shownText(), std::to_string(CurrencyManager_Template::UNKNOWN_CURRENCY));
}

TEST_F(CounterTest, UpdatesThroughTheManagerReachTheRegisteredCounter) {
  auto* c = MakeCounter("Money");
  bool called = false;
  manager->AddCurrency_UpdateUIInstant("Money", 5, [&] { called = true; });
  EXPECT_EQ(c->shownText(), "105");
  EXPECT_TRUE(called);
  // 105 - 25 = 80; the instant form updates the counter before it returns.
  EXPECT_TRUE(manager->RemoveCurrency_UpdateUIInstant("Money", 25));
  EXPECT_EQ(c->shownText(), "80");
  int done = 0;
  // Counting down works the same way: half of the 0.25 s passes in the call (80 to 70), and the
  // next frame reaches 60.
  EXPECT_TRUE(manager->RemoveCurrency_UpdateUIAnimate("Money", 20, true, 0.25f, [&] { ++done; }));
  Step(2, kDt);
  EXPECT_EQ(c->shownText(), "60");
  EXPECT_EQ(done, 1);
  // Nothing to count on: the callback still comes, at once.
  EXPECT_TRUE(manager->RemoveCurrency_UpdateUIAnimate("Hint", 1, false, 0.25f, [&] { ++done; }));
  EXPECT_EQ(done, 2);
}

// The overflow counter's digit count and width rule.
TEST(CurrencyOverflowDigits, CountsTheCharactersOfTheValue) {
  struct D {
    int value, digits;
  };
  // The minus sign counts as a character because it takes up width: -5 gives 2. INT32_MIN has ten
  // digits and a sign, and it has no positive counterpart in 32 bits, so simply negating it would
  // overflow.
  for (auto [value, digits] : std::vector<D>{{0, 1}, {7, 1}, {99999, 5}, {123456, 6}, {-5, 2}, {-100, 4},
                                             {INT32_MIN, 11}, {INT32_MAX, 10}})
    EXPECT_EQ(CurrencyUI_ManagedOverflow::DigitCount(value), digits) << value;
  // The largest number with that many digits, which is the last value that still fits.
  EXPECT_EQ(CurrencyUI_ManagedOverflow::digitnumber(5), 99999);
}

TEST_F(CounterTest, OverflowCounterCapsTheWidthPastMaxDigits) {
  // Inactive until the child and its fitter are assigned, since enabling the counter already
  // updates its width handling.
  auto* go = eng::GameObject::Create("Overflow", nullptr, false);
  go->AddComponent<eng::RectTransform>();
  auto* child = eng::GameObject::Create("Child", go->transform());
  auto* rect = child->AddComponent<eng::RectTransform>();
  rect->SetSizeDelta({100, 80});
  auto* fitter = child->AddComponent<eng::ContentSizeFitter>();
  auto* c = go->AddComponent<CurrencyUI_ManagedOverflow>();
  c->ChildRT = rect;
  c->myContentFitter = fitter;
  go->SetActive(true);
  EXPECT_EQ(c->oldDigits, 3);
  EXPECT_TRUE(fitter->enabled());
  // Six digits are past the limit of five. The fitter is switched off, as it would otherwise size
  // the child to its text again, and the width is fixed while the height stays at 80.
  c->UpdateCurrency(123456);
  EXPECT_FALSE(fitter->enabled());
  EXPECT_FLOAT_EQ(rect->size().x, 285);
  EXPECT_FLOAT_EQ(rect->size().y, 80);
  // Back at five digits the fitter takes over again, so the cap is not permanent.
  c->UpdateCurrency(99999);
  EXPECT_TRUE(fitter->enabled());
  // Zero still takes up one character, so it counts as one digit, not none.
  c->UpdateCurrency(0);
  EXPECT_EQ(c->oldDigits, 1);
  EXPECT_EQ(c->shownText(), "0");
}

}  // namespace
