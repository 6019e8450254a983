#pragma once
// A started game flow with the streak module on a fake clock whose time service has trusted time,
// STREAK_REWARDS "0,1b,2b,3b" (four steps, the last of 3 bees) and the free bees fired recorded.
#include <gtest/gtest.h>

#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Streak/StreakManager.h"
#include "tests/TolvanPlugins/GameFlow/gameflow_fixture.h"
#include "tests/TolvanPlugins/TimeRegionSystem/fake_time_service.h"

namespace streaktest {

using eng::DateTime;
using eng::DateTimeKind;
using eng::TimeSpan;

class StreakTest : public gftest::FlowWorld {
 protected:
  void SetUp() override {
    time.Use(DateTime(2024, 6, 1, 12, 0, 0, DateTimeKind::Utc), TimeSpan());
    time.Online();
    SetRemote("STREAK_REWARDS", "0,1b,2b,3b");
    SetRemote("STREAK_OVERTIME", 86400);
    SetRemote("BEES_USED_AT_START", 2);
    StartFlow();
    freeBeesListener = {this, [this](GEvent_Controller_FreeBees_Given& e) { freeBees.push_back(e.amountOfFreeBees); }};
    GEvent_Controller_FreeBees_Given::RegisterListener(freeBeesListener);
  }
  void TearDown() override { GEvent_Controller_FreeBees_Given::UnregisterListener(freeBeesListener); }
  StreakManager* StartStreak() {
    auto* m = shared->AddComponent<StreakManager>();
    StreakManager::Install();
    bool ready = false;
    m->Initialize([&ready] { ready = true; });
    EXPECT_TRUE(ready);
    return m;
  }
  Profile& P() { return *flow->Profile(); }

  timetest::FakeTimeService time;
  std::vector<int> freeBees;
  GEvent_Controller_FreeBees_Given::EventListener freeBeesListener;
};

}  // namespace streaktest
