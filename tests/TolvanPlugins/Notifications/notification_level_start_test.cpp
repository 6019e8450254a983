// The notification that opened the game, carried into the level scene: its start-up check
// "Notifications" pays the coins the notification promised, once.
#include <gtest/gtest.h>

#include "TolvanPlugins/Notifications/NotificationController.h"
#include "engine/core/record.h"
#include "tests/TolvanPlugins/GameFlow/level_scene_fixture.h"

namespace {

class NotificationLevelStart : public gftest::LevelWorld {};

TEST_F(NotificationLevelStart, ACoinsPayloadIsPaidByTheStartCheckOnce) {
  auto service = std::make_shared<platform::notifications::FakeNotificationService>();
  platform::notifications::SetService(service);
  NotificationPayload_Plinkett payload;
  payload.type = "coins";
  payload.behaviour = static_cast<int>(NotificationClickBehaviour::Coins);
  payload.deliveryTime = eng::DateTime::Now().ToBinary();
  service->intent = platform::notifications::NotificationIntent{10, eng::ToJson(payload)};
  std::vector<int> chests;
  LevelNeighbours::SetChest_Normal = [&chests](const LevelChestRequest& r) {
    chests.push_back(r.rewards.empty() ? 0 : r.rewards[0].Amount);
    GEvent_ChestPopUp_Closed closed;
    closed.FireEvent();
    return true;
  };
  auto* c = eng::GameObject::Create("Notifications")->AddComponent<NotificationController>();
  c->Initialize(std::make_shared<NotificationSettings>());
  Enter(2);
  ASSERT_TRUE(StepUntilPlaying()) << "the check list completes";
  EXPECT_EQ(chests, (std::vector<int>{10})) << "NOTIFICATION_COINS_REWARD, once";
  const auto* item = Item("Notifications");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Checked);
  EXPECT_FALSE(item->Happened);
}

}  // namespace
