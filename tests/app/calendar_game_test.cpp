// The whole game with a calendar day ready: the level start opens the calendar pop-up, its close
// button hands the day over in the chest, and the level then comes into play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TolvanPlugins/CalendarGift/CalendarGiftPopUp.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "app/autoplay.h"
#include "app/run.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/input/input.h"
#include "engine/net/http.h"
#include "tests/app/whole_game.h"

namespace {

class CalendarGame : public testing_app::WholeGame {
 protected:
  CalendarGame() : WholeGame(3600, true) {}
  static bool CalendarShown() { return PopUp::IsAdvancedPopUpActive(PopUp::CALENDARGIFT_ADV_POPUP); }
};

TEST_F(CalendarGame, ReadyDayOpensAtLevelStartAndIsPaidOnClose) {
  // A new player whose calendar is ready at once (a tuning value of the data folder).
  std::ofstream(folder + "/remote_config.json")
      << R"({"CALENDAR_GIFT": {"calendarData": ["40c,2h"], "startsReclaimable": true}})";
  StartGame();
  ASSERT_TRUE(StepUntil(CalendarShown)) << "the level start's calendar check";
  const int before = CurrencyManager_Template::i()->GetCurrency("Money");
  auto* popup = dynamic_cast<CalendarGiftPopUp*>(PopUp::GetAdvancedPopUp(PopUp::CALENDARGIFT_ADV_POPUP));
  ASSERT_NE(popup, nullptr);
  for (int i = 0; i < 60; ++i) engine.Step(1.0 / 60);  // the opening fades
  auto* close = popup->transform()->Find("Card")->Find("Close");
  ASSERT_NE(close, nullptr);
  const eng::Vec3 at = close->position();
  eng::Input::FeedMouseButton(0, true, {at.x, at.y});
  engine.Step(1.0 / 60);
  eng::Input::FeedMouseButton(0, false, {at.x, at.y});
  ASSERT_TRUE(StepUntil([] { return !CalendarShown() && app::ReadyForInput(); }));
  EXPECT_EQ(CurrencyManager_Template::i()->GetCurrency("Money"), before + 40);
}

}  // namespace
