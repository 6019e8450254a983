// The notification that opened the game, carried into the level scene: its start-up check
// "Notifications" pays the coins the notification promised, once.
#include <gtest/gtest.h>

#include "TolvanPlugins/Notifications/NotificationController.h"
#include "engine/core/record.h"
#include "tests/TolvanPlugins/GameFlow/level_scene_fixture.h"

namespace {

class NotificationLevelStart : public gftest::LevelWorld {
 protected:
  // Opens level 2 as if the notification `payload` had opened the game, recording the chests it pays;
  // true once the level's check list has completed.
  bool EnterFromNotification(const std::string& payload, std::vector<int>& chests);
};

// The level's chest, faked: records the amount of each one opened and closes it at once.
void RecordChests(std::vector<int>& chests) {
  LevelNeighbours::SetChest_Normal = [&chests](const LevelChestRequest& r) {
    chests.push_back(r.rewards.empty() ? 0 : r.rewards[0].Amount);
    GEvent_ChestPopUp_Closed closed;
    closed.FireEvent();
    return true;
  };
}

bool NotificationLevelStart::EnterFromNotification(const std::string& payload, std::vector<int>& chests) {
  auto service = std::make_shared<platform::notifications::FakeNotificationService>();
  platform::notifications::SetService(service);
  service->intent = platform::notifications::NotificationIntent{10, payload};
  RecordChests(chests);
  auto* c = eng::GameObject::Create("Notifications")->AddComponent<NotificationController>();
  c->Initialize(std::make_shared<NotificationSettings>());
  Enter(2);
  return StepUntilPlaying();
}

TEST_F(NotificationLevelStart, ACoinsPayloadIsPaidByTheStartCheckOnce) {
  NotificationPayload_Plinkett payload;
  payload.type = "coins";
  payload.behaviour = static_cast<int>(NotificationClickBehaviour::Coins);
  payload.deliveryTime = eng::DateTime::Now().ToBinary();
  std::vector<int> chests;
  ASSERT_TRUE(EnterFromNotification(eng::ToJson(payload), chests)) << "the check list completes";
  EXPECT_EQ(chests, (std::vector<int>{10})) << "NOTIFICATION_COINS_REWARD, once";
  const auto* item = Item("Notifications");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Checked);
  EXPECT_FALSE(item->Happened);
}

// On level 1 the swipe guide holds the start checks until the level's last word, so the
// "Notifications" check comes due only after the level has ended. Its chest does not open over the
// level's end (where it lived on into the next level, over its tutorial); it is held for the next
// level's start and paid there, once.
TEST_F(NotificationLevelStart, ANotificationStartOnLevelOneIsPaidAtTheNextLevelsStart) {
  auto service = std::make_shared<platform::notifications::FakeNotificationService>();
  platform::notifications::SetService(service);
  NotificationPayload_Plinkett payload;
  payload.type = "coins";
  payload.behaviour = static_cast<int>(NotificationClickBehaviour::Coins);
  payload.deliveryTime = eng::DateTime::Now().ToBinary();
  service->intent = platform::notifications::NotificationIntent{10, eng::ToJson(payload)};
  std::vector<int> chests;
  RecordChests(chests);
  auto* c = eng::GameObject::Create("Notifications")->AddComponent<NotificationController>();
  c->Initialize(std::make_shared<NotificationSettings>());
  std::optional<GCCheckParameters> swipeGuide;
  LevelNeighbours::CheckTutorials = [&swipeGuide](GCCheckParameters p) { swipeGuide = std::move(p); };
  Enter(1);
  for (int i = 0; i < 240 && !swipeGuide; ++i) Step();
  ASSERT_TRUE(swipeGuide) << "the swipe guide holds the checks";
  LevelNeighbours::CheckTutorials = nullptr;  // the next level has no tutorial
  FindAllWords();
  swipeGuide->Callback(true, swipeGuide->ID);  // the guide ends with the level's last word
  Step(3);
  EXPECT_TRUE(chests.empty()) << "no chest over the level's end";
  for (int i = 0; i < 600 && flow->CurrentSession->Parameters().ID != 2; ++i) Step();
  ASSERT_EQ(flow->CurrentSession->Parameters().ID, 2);
  ASSERT_TRUE(StepUntilPlaying());
  EXPECT_EQ(chests, (std::vector<int>{10})) << "paid at the next level's start, once";
}

// Payloads that this game never schedules: the level still comes into play, and only a payload with a
// real delivery time pays.
struct OddPayload {
  std::string name;
  std::string deliveryField;  // the JSON member, or empty for none
  bool pays;
};
void PrintTo(const OddPayload& c, std::ostream* os) { *os << c.name; }

class OddNotificationPayloads : public NotificationLevelStart, public ::testing::WithParamInterface<OddPayload> {};

TEST_P(OddNotificationPayloads, TheLevelComesIntoPlay) {
  std::string json = R"({"type":"coins","behaviour":1)";
  if (!GetParam().deliveryField.empty()) json += "," + GetParam().deliveryField;
  json += "}";
  std::vector<int> chests;
  ASSERT_TRUE(EnterFromNotification(json, chests)) << "the check list completes";
  EXPECT_EQ(chests.size(), GetParam().pays ? 1u : 0u);
  const auto* item = Item("Notifications");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Checked);
}

const std::string kBefore1970 = R"("deliveryTime":)" + std::to_string(eng::DateTime(1969, 12, 31, 12, 0, 0).ToBinary());
const std::string kTwoDaysAgo =
    R"("deliveryTime":)" + std::to_string((eng::DateTime::Now() - eng::TimeSpan(2, 0, 0, 0)).ToBinary());
INSTANTIATE_TEST_SUITE_P(Cases, OddNotificationPayloads,
                         ::testing::Values(OddPayload{"WithoutDeliveryTime", "", false},
                                           OddPayload{"ZeroDeliveryTime", R"("deliveryTime":0)", false},
                                           OddPayload{"TinyDeliveryTime", R"("deliveryTime":5)", false},
                                           OddPayload{"DeliveryTimeBefore1970", kBefore1970, false},
                                           OddPayload{"PastDeliveryTime", kTwoDaysAgo, true}),
                         [](const auto& info) { return info.param.name; });

// The same payload arriving while the game is in the background: the focus gain still cancels the
// reminders scheduled when the game left.
TEST_F(NotificationLevelStart, AnOddPayloadInTheBackgroundStillCancelsTheReminders) {
  auto service = std::make_shared<platform::notifications::FakeNotificationService>();
  platform::notifications::SetService(service);
  StartFlow();
  auto* c = eng::GameObject::Create("Notifications")->AddComponent<NotificationController>();
  c->Initialize(std::make_shared<NotificationSettings>());
  Step(2);
  c->OnApplicationFocus(false);
  const int before = service->cancelAllCalls;
  service->intent = platform::notifications::NotificationIntent{10, R"({"type":"coins","behaviour":1,"deliveryTime":0})"};
  c->OnApplicationFocus(true);
  EXPECT_GT(service->cancelAllCalls, before);
  EXPECT_TRUE(flow->Profile()->ScheduledNotificationIDs.empty());
}

}  // namespace
