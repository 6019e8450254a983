// Adds with coins flying to a counter: the balance changes at once, and every callback runs once,
// in order, whether the coins and the counter are there or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "TolvanPlugins/ParticleSystem/ParticleManager.h"
#include "TolvanPlugins/ParticleSystem/ParticleSystemInitializer.h"
#include "currency_fixture.h"

namespace {

using currency_test::CurrencyFixture;
// An eighth of a second is exact in binary, so frame counts come out whole: 0.25 s is 2 frames and
// 0.75 s is 6.
constexpr double kDt = 0.125;

class AnimatedAddTest : public CurrencyFixture {
 protected:
  // The body runs after the member initialisers, so the manager already exists here. The
  // orientation has to be known for a counter to be found by its key.
  AnimatedAddTest() {
    CurrencyUI::CurrentOrientation = [] { return std::optional<Orientation>(Orientation::Portrait); };
    auto settings = std::make_shared<ParticleManagerSettings>();
    ParticleManagerDescription coins;
    coins.type = "coins";
    // Each phase lasts two frames of kDt, which makes the landing frame easy to work out.
    coins.forceTime = coins.waitOnAir = coins.forceWait = coins.moveTime = 0.25f;
    settings->Managers = {coins};
    ParticleSystemInitializer::CreateParticlesSystem(settings);
    // One step before the test makes kDt the current frame time, so a count-up that takes its
    // first step inside the add call advances by 0.125 s.
    Step(1, kDt);
  }
  // The object is created inactive because a counter registers under its key when enabled; Type
  // has to be set before SetActive.
  CurrencyUI* MakeCounter() {
    auto* go = eng::GameObject::Create("MoneyCounter", nullptr, false);
    go->transform()->SetPosition({900, 1700, 0});
    auto* c = go->AddComponent<CurrencyUI>();
    c->Type = "Money";
    go->SetActive(true);
    return c;
  }
  // The text is copied into the callback, while the frame number is read when the callback runs. A
  // callback fired inside the add call itself, before Run, is logged as "@0".
  CurrencyManager_Template::Action Note(std::string what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(frame)); };
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      // Counted before the step, so whatever fires during the first step is logged as frame 1.
      ++frame;
      Step(1, kDt);
    }
  }
  int Count(const std::string& what) const {
    // The "@" is part of the match, so a name that merely begins with another one is not counted.
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](auto& l) { return l.rfind(what + "@", 0) == 0; }));
  }
  int FrameOf(const std::string& what) const {
    for (auto& l : log)
      if (l.rfind(what + "@", 0) == 0) return std::stoi(l.substr(what.size() + 1));
    // No frame has a negative number, so -1 stands for a callback that was not logged.
    return -1;
  }

  CurrencyManager* manager = MakeManager();
  std::vector<std::string> log;
  int frame = 0;
};

TEST_F(AnimatedAddTest, CoinsFlyToTheCounterWhichCountsUpAfterTheFirstLanding) {
  auto* counter = MakeCounter();
  manager->AddCurrency_UpdateUIAnimate("Money", 10, true, eng::Vec3{100, 100, 0}, std::nullopt, "singlecoin", true,
                                       0.5f, Note("counter"), Note("first"), Note("final"));
  EXPECT_EQ(manager->GetCurrency("Money"), 110);
  // The balance is already 110, but the counter keeps the old value until the first coin lands.
  EXPECT_EQ(counter->shownText(), "100");
  // 20 frames are 2.5 s, well past the landing at 0.75 s, so a callback that came twice would be
  // counted too.
  Run(20);
  EXPECT_EQ(Count("first"), 1);
  EXPECT_EQ(Count("counter"), 1);
  EXPECT_EQ(Count("final"), 1);
  // The first-coin timer runs after forceTime + forceWait + moveTime (0.75 s = 6 frames); the counter
  // then counts over forceWait.
  EXPECT_EQ(FrameOf("first"), 6);
  EXPECT_GT(FrameOf("counter"), FrameOf("first"));
  EXPECT_EQ(counter->shownText(), "110");
  EXPECT_FALSE(ParticleManager::GetInstance("coins")->isPlaying());
}

TEST_F(AnimatedAddTest, WithoutAStartPointNoCoinsFlyButNothingIsLeftWaiting) {
  auto* counter = MakeCounter();
  manager->AddCurrency_UpdateUIAnimate("Money", 5, true, std::nullopt, std::nullopt, "", true, 0.25f, Note("counter"),
                                       Note("first"), Note("final"));
  // Comparing the whole list also proves that there was just one warning. The text must match the
  // logged one character for character.
  EXPECT_EQ(Warnings(), std::vector<std::string>{"CurrencyManager: Se está intentanto animar particula de monedas, "
                                                 "pero no tengo punto inicial y/o final"});
  EXPECT_EQ(manager->GetCurrency("Money"), 105);
  Run(4);
  // With no flight to wait for, first and final come inside the call. The count-up of 0.25 s takes
  // its first step there as well (0.125 s), so one more frame completes it.
  EXPECT_EQ(log, (std::vector<std::string>{"first@0", "final@0", "counter@1"}));
  EXPECT_EQ(counter->shownText(), "105");
}

TEST_F(AnimatedAddTest, CoinsToAPointWithoutACounterCallTheCounterCallbackAtTheLanding) {
  manager->AddCurrency_UpdateUIAnimate("Money", 1, true, eng::Vec3{0, 0, 0}, eng::Vec3{50, 50, 0}, "", true, 0.5f,
                                       Note("counter"), Note("first"), Note("final"));
  Run(20);
  // An assertion, because FrameOf answers -1 for a missing entry and the order check below would
  // then pass for the wrong reason.
  ASSERT_EQ(Count("first"), 1);
  EXPECT_EQ(Count("counter"), 1);
  EXPECT_EQ(Count("final"), 1);
  EXPECT_LE(FrameOf("first"), FrameOf("counter"));
  EXPECT_LE(FrameOf("counter"), FrameOf("final"));
}

TEST_F(AnimatedAddTest, ASilentAddCallsNothingAndAnUnknownKeyChangesNothing) {
  auto* counter = MakeCounter();
  // The eighth argument, false here, is what leaves the counter alone; the balance still changes.
  manager->AddCurrency_UpdateUIAnimate("Money", 5, false, std::nullopt, std::nullopt, "", false);
  manager->AddCurrency_UpdateUIAnimate("Gems", 5, false, std::nullopt, std::nullopt, "", true, 0.25f, Note("counter"));
  Run(4);
  EXPECT_EQ(manager->GetCurrency("Money"), 105);
  EXPECT_EQ(counter->shownText(), "100");  // left to whoever shows the reward
  EXPECT_EQ(manager->GetCurrency("Gems"), CurrencyManager_Template::UNKNOWN_CURRENCY);
  // The callback for the unknown key comes inside the call, at frame 0, so a caller waiting on it
  // is not stuck.
  EXPECT_EQ(log, std::vector<std::string>{"counter@0"});
  // Neither add has a start point, yet nothing is logged: the third argument is false, unlike in
  // the test that expects the warning.
  EXPECT_TRUE(Warnings().empty());
}

}  // namespace
