// Quests: each condition kind advanced by its event, day-based conditions across midnight and a
// clock set back, completion, collection (paid once), the quest light, the quest table's rows, and
// the quest part of the saved profile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Quests/QuestManager.h"
#include "TolvanPlugins/Quests/QuestTable.h"
#include "TolvanPlugins/Quests/UI/QuestUIManager.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "TolvanPlugins/ScriptableBBDD/ScriptableBBDD.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/record.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/ui/rect_transform.h"

namespace {

using eng::DateTime;
using eng::TimeSpan;

// The defaults describe one plain occurrence with its flag set. Which parameter matters depends on
// the condition kind: some read only the flag, others take the integer as a count or a level
// number.
ValidateParameters Event(bool b1 = true, int i1 = 0) {
  ValidateParameters p;
  p.ParameterBool1 = b1;
  p.ParameterInt1 = i1;
  return p;
}

// The condition has no parent quest, so tests that need the link set it themselves. The type must
// be a known one, because CreateQuestCondition returns null for others and the result is used
// unchecked.
std::shared_ptr<QuestCondition> Make(const std::string& type, int goal) {
  auto c = CreateQuestCondition(type);
  c->SET_QuestCondition(1, "Q", type, nullptr, "", "", goal, 0);
  return c;
}

// ---- condition kinds ----

struct KindCase {
  // The name becomes part of the gtest test name, so it must be unique within the suite and
  // contain only letters and digits.
  std::string name;
  std::string type;
  int goal;
  std::vector<ValidateParameters> events;
  int current;  // GetIntCurrent after the events
  bool completed;
};

// gtest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const KindCase& k, std::ostream* os) { *os << k.name; }

class ConditionKinds : public ::testing::TestWithParam<KindCase> {
 protected:
  eng::Engine engine;
};

TEST_P(ConditionKinds, EventsMoveTheCounterAndCompleteAtTheGoal) {
  const KindCase& k = GetParam();
  auto c = Make(k.type, k.goal);
  for (auto& e : k.events) c->Validate(e);
  EXPECT_EQ(c->GetIntCurrent(), k.current);
  EXPECT_EQ(c->_isCompleted, k.completed);
  EXPECT_EQ(c->GetIntMax(), k.goal);
}

// The rows pin down how each kind counts. LEVELS replaces its counter, so 3 then 5 gives 5 and not
// 8, while HINT adds one per event. TILE stores the level number and completes at or above the
// goal only when the flag is set: a lost level 20 against goal 12 leaves the counter at 20, not
// completed. SHARE and SHOP complete while their counter stays 0. A goal of zero or less is never
// met, and HINT then does not even count.
INSTANTIATE_TEST_SUITE_P(
    Quests, ConditionKinds,
    ::testing::Values(
        KindCase{"LevelsTakeTheWonCount", "LEVELS", 5, {Event(true, 3), Event(true, 5)}, 5, true},
        KindCase{"LevelsIgnoreAnEventWithoutItsFlag", "LEVELS", 5, {Event(false, 9)}, 0, false},
        KindCase{"HintsCountEachUse", "HINT", 3, {Event(), Event()}, 2, false},
        KindCase{"HintsCompleteOnTheThirdUse", "HINT", 3, {Event(), Event(), Event()}, 3, true},
        KindCase{"HiddenWordsCount", "HIDDEN", 2, {Event(), Event()}, 2, true},
        KindCase{"FlashWithoutFlagOnlyReports", "FLASH", 1, {Event(false)}, 0, false},
        KindCase{"SuperFlashCounts", "SUPERFLASH", 2, {Event()}, 1, false},
        KindCase{"TileMetByTheGoalLevelWon", "TILE", 12, {Event(true, 12)}, 12, true},
        KindCase{"TileMetByALaterLevel", "TILE", 12, {Event(true, 15)}, 15, true},
        KindCase{"TileNeverByALostLevel", "TILE", 12, {Event(false, 20)}, 20, false},
        KindCase{"ShareMetByOneShare", "SHARE", 1, {Event()}, 0, true},
        KindCase{"ShopMetByOnePurchase", "SHOP", 1, {Event()}, 0, true},
        KindCase{"RushIgnoresALostLevel", "RUSH", 3, {Event(false), Event(false)}, 0, false},
        KindCase{"GoalOfZeroIsNeverMet", "HINT", 0, {Event(), Event()}, 0, false},
        KindCase{"NegativeGoalIsNeverMet", "SHARE", -1, {Event()}, 0, false}),
    [](const auto& info) { return info.param.name; });

// The kinds no type string names: created directly, validated with the caller's parameters.
struct UntypedCase {
  std::string name;
  // A maker function is stored because the factory cannot build these kinds from a string.
  std::function<std::shared_ptr<QuestCondition>()> make;
  int goal;
  std::vector<ValidateParameters> events;
  int current;  // GetIntCurrent after the events
  bool completed;
  // Reset does not mean the same for each kind, so the state after it is stated separately for the
  // counter and for completion.
  int currentAfterReset;
  bool completedAfterReset;
};

void PrintTo(const UntypedCase& k, std::ostream* os) { *os << k.name; }

class UntypedConditionKinds : public ::testing::TestWithParam<UntypedCase> {
 protected:
  eng::Engine engine;
};

TEST_P(UntypedConditionKinds, ValidateAndReset) {
  const UntypedCase& k = GetParam();
  auto c = k.make();
  c->SET_QuestCondition(1, "Q", "", nullptr, "", "", k.goal, 0);
  for (auto& e : k.events) c->Validate(e);
  EXPECT_EQ(c->GetIntCurrent(), k.current);
  EXPECT_EQ(c->_isCompleted, k.completed);
  c->ResetCondition();
  EXPECT_EQ(c->GetIntCurrent(), k.currentAfterReset);
  EXPECT_EQ(c->_isCompleted, k.completedAfterReset);
}

// Returning the base pointer gives the makers one common signature, so they all fit the same
// std::function field.
template <class T>
std::shared_ptr<QuestCondition> New() { return std::make_shared<T>(); }

// Stars and Money replace their counter and keep it on reset, losing only completion: Stars at 10
// stays at 10 but is open again. KillEnemies does the opposite: 3 plus 3 gives 6, and reset clears
// the counter to 0 yet leaves it completed. HasSwordEquipped follows the flag in both directions,
// so a later false event undoes completion, and its counter stays 0.
INSTANTIATE_TEST_SUITE_P(
    Quests, UntypedConditionKinds,
    ::testing::Values(
        UntypedCase{"StarsTakeTheCountGiven", New<QuestCondition_Stars>, 10, {Event(false, 4)}, 4, false, 4, false},
        UntypedCase{"StarsCompleteAtTheGoal", New<QuestCondition_Stars>, 10, {Event(false, 4), Event(false, 10)}, 10, true, 10, false},
        UntypedCase{"MoneyCompletesAboveTheGoal", New<QuestCondition_Money>, 500, {Event(false, 750)}, 750, true, 750, false},
        UntypedCase{"SwordEquippedCompletes", New<QuestCondition_HasSwordEquipped>, 1, {Event(true)}, 0, true, 0, false},
        UntypedCase{"SwordUnequippedFallsBack", New<QuestCondition_HasSwordEquipped>, 1, {Event(true), Event(false)}, 0, false, 0, false},
        UntypedCase{"KillsAddUp", New<QuestCondition_KillEnemies>, 10, {Event(false, 3), Event(false, 4)}, 7, false, 0, false},
        UntypedCase{"KillsCompleteAndResetKeepsCompletion", New<QuestCondition_KillEnemies>, 5, {Event(false, 3), Event(false, 3)}, 6, true, 0, true}),
    [](const auto& info) { return info.param.name; });

// An unknown type yields null rather than a default condition, so callers have to check the result
// before setting it up.
TEST(QuestConditions, UnknownTypeMakesNoCondition) {
  EXPECT_EQ(CreateQuestCondition("JUMP"), nullptr);
  EXPECT_EQ(CreateQuestCondition(""), nullptr);
}

// ---- day-based conditions ----

class DayConditions : public ::testing::Test {
 protected:
  eng::Engine engine;
  // Local time = UTC + 1 h.
  std::shared_ptr<eng::FakeClock> clock = eng::Clock::UseFake(DateTime(2024, 12, 31, 22, 30, 0, eng::DateTimeKind::Utc), TimeSpan(0, 1, 0, 0));
  // The arguments are local time and one hour is subtracted to get UTC. At(2025, 1, 1, 0, 5)
  // therefore sets 31 December 23:05 UTC, where the local and UTC dates differ.
  void At(int y, int mo, int d, int h, int mi = 0) {
    clock->SetUtcNow(DateTime(y, mo, d, h, mi, 0, eng::DateTimeKind::Utc) - TimeSpan(0, 1, 0, 0));
  }
};

TEST_F(DayConditions, PlayCountsEachLocalDayOnceAcrossMidnightAndTheNewYear) {
  auto c = Make("PLAY", 3);
  At(2024, 12, 31, 23, 0);
  c->Validate(Event());
  c->Validate(Event());
  EXPECT_EQ(c->GetIntCurrent(), 1) << "twice on one day counts one";
  // In UTC this moment is still 31 December, so counting by UTC date would leave the counter at 1.
  // Reaching 2 shows that the local date decides.
  At(2025, 1, 1, 0, 5);  // five minutes past local midnight
  c->Validate(Event());
  EXPECT_EQ(c->GetIntCurrent(), 2) << "31 December then 1 January are two days";
  At(2025, 1, 2, 9);
  c->Validate(Event());
  EXPECT_TRUE(c->_isCompleted);
}

TEST_F(DayConditions, PlayDoesNotCountADayAgainAfterTheClockIsSetBack) {
  auto c = Make("PLAY", 5);
  At(2025, 3, 10, 12);
  c->Validate(Event());
  // The earlier day must neither count nor replace 10 March as the latest counted day. If it did
  // replace it, returning to 10 March would count that day twice. Counting resumes only on 11
  // March.
  At(2025, 3, 8, 12);  // set back two days
  c->Validate(Event());
  At(2025, 3, 10, 18);  // and forward again, the same day as before
  c->Validate(Event());
  EXPECT_EQ(c->GetIntCurrent(), 1);
  At(2025, 3, 11, 8);
  c->Validate(Event());
  EXPECT_EQ(c->GetIntCurrent(), 2);
}

TEST_F(DayConditions, RushNeedsItsWinsWithinOneDay) {
  auto c = Make("RUSH", 3);
  At(2025, 5, 1, 10);
  c->Validate(Event());
  At(2025, 5, 1, 20);
  c->Validate(Event());
  // The limit is a rolling 24 hours, not a calendar day. At 11:00 the win of 10:00 the day before
  // has expired, but the one of 20:00 remains, which gives 2. At 12:00 the wins of 20:00, 11:00
  // and 12:00 lie within 16 hours and meet the goal of 3.
  At(2025, 5, 2, 11);  // 25 h after the first win: that one no longer counts
  c->Validate(Event());
  EXPECT_EQ(c->GetIntCurrent(), 2);
  EXPECT_FALSE(c->_isCompleted);
  At(2025, 5, 2, 12);
  c->Validate(Event());
  EXPECT_TRUE(c->_isCompleted);
}

TEST_F(DayConditions, RushDropsWinsRecordedUnderAClockSinceSetBack) {
  auto c = Make("RUSH", 3);
  At(2025, 5, 3, 10);
  c->Validate(Event());
  c->Validate(Event());
  // Had the two future wins been kept, this third one would have met the goal of 3. They are
  // dropped and only the new win counts.
  At(2025, 5, 1, 10);  // two days back: the two wins lie in the future
  c->Validate(Event());
  EXPECT_EQ(c->GetIntCurrent(), 1);
  EXPECT_FALSE(c->_isCompleted);
}

// ---- quests ----

TEST(QuestModel, NotRequiredConditionsDoNotHoldBackAndPriorityConditionsGoFirst) {
  eng::Engine engine;
  auto quest = std::make_shared<Quest>(1, "OPTIONAL", 0, "", "", 10, 0);
  auto hint = Make("HINT", 1);
  auto share = Make("SHARE", 1);
  share->isConditionNotRequiredCondition = true;
  // Make leaves the parent null, so the link from condition to quest is set by hand, in addition
  // to giving the quest its list of conditions.
  hint->SetMyParentQuest(quest);
  share->SetMyParentQuest(quest);
  quest->_DefineQuestConditions({hint, share});
  EXPECT_FALSE(quest->ValidateMe());
  hint->Validate(Event());
  EXPECT_TRUE(quest->ValidateMe()) << "only the not-required condition is open";

  share->isConditionNotRequiredCondition = false;
  share->isConditionHasPriority = true;
  // The hint is completed at this point and must be reopened, otherwise the hold by the priority
  // condition could not be seen.
  hint->ResetCondition();
  hint->Validate(Event());
  EXPECT_EQ(hint->GetIntCurrent(), 0) << "an open priority condition holds the others back";
  share->Validate(Event());
  // The event sent while the hint was held back is lost, not stored, so the hint needs a new one
  // after the share completes.
  hint->Validate(Event());
  EXPECT_TRUE(hint->_isCompleted);
}

// ---- the manager over a quest table ----

const char* kQuestDb =
    "@BBDD\t1\n"
    "@TABLE\tQuestTable_BBDD\tQUEST\t\t5\n"
    R"({"ID":1,"Type":"OPTIONAL","Reward":25,"QuestParent":0,"Conditions":[{"ID":1,"Type":"HINT","Condition_Desc_Key":"<Q_HINT>","Parameter1":2}]})" "\n"
    R"({"ID":2,"Type":"OPTIONAL","Reward":40,"QuestParent":0,"Conditions":[{"ID":2,"Type":"SHARE","Parameter1":1}]})" "\n"
    R"({"ID":3,"Type":"OPTIONAL","Reward":60,"QuestParent":1,"Conditions":[{"ID":3,"Type":"HIDDEN","Parameter1":3}]})" "\n"
    R"({"ID":4,"Type":"OPTIONAL","Reward":10,"QuestParent":0,"Conditions":[{"ID":4,"Type":"JUMP","Parameter1":2},{"ID":5,"Type":"HINT","Parameter1":0}]})" "\n"
    R"({"ID":5,"Type":"OPTIONAL","Reward":10,"QuestParent":0,"Conditions":[{"ID":6,"Type":"HINT","Parameter1":-3},{"ID":7,"Type":"HIDDEN","Parameter1":1}]})" "\n"
    "@END\n";

// Replaces the pay-out by a record of the rewards. The order and length of paid reveal a missing,
// wrong or repeated payment.
class TestQuestManager : public QuestManager {
 public:
  std::vector<int> paid;
  void QuestCollected(Quest& quest) override { paid.push_back(quest.Reward()); }
};

class QuestWorld : public ::testing::Test {
 protected:
  // The profile part, the database and the reader must all be in place before Start, because
  // initializing the manager builds its quests from them.
  QuestWorld() {
    eng::Log::SetConsole(false);
    QuestProfile::UseForTests(&part);
    BBDDManager::Initialize(BBDDManager::LoadFromText(kQuestDb));
    NO_DBREADER::ServeDatabaseQuests();  // the shipped reader serves none
  }
  // The destructor body runs before the members are destroyed. Since engine is declared before
  // part, it is torn down after part, so the static pointer to part has to be cleared first.
  ~QuestWorld() override { QuestProfile::UseForTests(nullptr); }
  // Kept apart from the constructor so that a test can fill the profile before the manager reads
  // it, or start a second manager on a reloaded profile.
  void Start() {
    manager = eng::GameObject::Create("Shared")->AddComponent<TestQuestManager>();
    auto settings = std::make_shared<QuestSettings>();
    settings->FirstLevelsMenuQuestID = 0;  // no levels-path quest: the map is not in use
    manager->Initialize(settings);
  }
  // The ids keep the manager's own order, and tests compare that order as well as the content.
  std::vector<int> ActiveIDs() {
    std::vector<int> ids;
    for (auto& q : manager->ActiveQuests()) ids.push_back(q->ID());
    return ids;
  }
  // Null means the quest is not in the completed list, so tests also use this to ask whether a
  // quest has completed.
  std::shared_ptr<Quest> Completed(int id) {
    for (auto& q : manager->CompletedQuest())
      if (q->ID() == id) return q;
    return nullptr;
  }

  eng::Engine engine;
  QuestProfile part;
  TestQuestManager* manager = nullptr;
};

TEST_F(QuestWorld, MalformedRowsAreSkippedAndTheirValidConditionsKept) {
  Start();
  // Quest 4 has no valid condition at all; quest 5 keeps its HIDDEN condition only.
  EXPECT_EQ(ActiveIDs(), (std::vector<int>{1, 2, 5}));
  auto five = manager->ActiveQuests()[2];
  // The dropped HINT condition has a goal of -3, which could never be met and would have kept the
  // quest open for good.
  ASSERT_EQ(five->Conditions().size(), 1u);
  EXPECT_EQ(five->Conditions()[0]->_Type, "HIDDEN");
  EXPECT_FALSE(five->isCompleted());
  EXPECT_EQ(DBReader_Template::GetQuestByID(4), nullptr);
}

TEST_F(QuestWorld, CompletingLightsAndCollectingPaysOnceThenAddsTheFollowUp) {
  Start();
  std::vector<int> completed;
  manager->OnQuestCompleted.Add(this, [&](Quest* q) { completed.push_back(q->ID()); });
  EXPECT_FALSE(QuestManager::isANYQuestReadyToCollect());
  // Quest 1 needs two hints. The first event leaves it at 1 of 2 with no notification; the second
  // completes it, fires the event once and moves it out of the active list.
  manager->ValidateAllConditions("HINT");
  EXPECT_TRUE(completed.empty());
  manager->ValidateAllConditions("HINT");
  EXPECT_EQ(completed, (std::vector<int>{1}));
  EXPECT_TRUE(QuestManager::isANYQuestReadyToCollect());
  EXPECT_EQ(ActiveIDs(), (std::vector<int>{2, 5}));
  manager->ValidateAllConditions("HINT");  // the completed condition is no longer wired
  auto one = Completed(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->Conditions()[0]->GetIntCurrent(), 2);

  manager->CollectThisQuest(one);
  // The second call finds the quest already collected, so paid keeps its single entry of 25.
  manager->CollectThisQuest(one);  // a double tap, or a press during the coin flight
  EXPECT_EQ(manager->paid, (std::vector<int>{25}));
  EXPECT_TRUE(one->isCollected());
  EXPECT_FALSE(QuestManager::isANYQuestReadyToCollect());
  // The follow-up is created by collecting, not by completing, and joins at the end of the active
  // list.
  EXPECT_EQ(ActiveIDs(), (std::vector<int>{2, 5, 3})) << "quest 3 follows quest 1";
}

TEST_F(QuestWorld, TheLevelsHelpsAndHiddenWordsCount) {
  Start();
  // The active list is 1, 2, 5 at this point, so index 0 is the HINT quest and index 2 the HIDDEN
  // one. Holding shared pointers keeps both reachable after a quest leaves that list.
  auto hintQuest = manager->ActiveQuests()[0];
  auto hiddenQuest = manager->ActiveQuests()[2];
  // One help fires an event per letter, and only the last has LaunchAnalytics set. Counting that
  // one alone gives 1; counting all three would wrongly complete the goal of 2.
  for (bool last : {false, false, true}) {  // one help revealing three letters
    GEvent_Data_HintGiven e;
    e.LaunchAnalytics = last;
    e.FireEvent();
  }
  EXPECT_EQ(hintQuest->Conditions()[0]->GetIntCurrent(), 1);
  GEvent_Data_WordIsHidden repeated;
  // A repeated word must not count. Quest 5 has a HIDDEN goal of 1, so a single wrongly counted
  // event would complete it here.
  repeated.isRepeated = true;
  repeated.FireEvent();
  EXPECT_FALSE(hiddenQuest->isCompleted());
  GEvent_Data_WordIsHidden fresh;
  fresh.FireEvent();
  EXPECT_TRUE(hiddenQuest->isCompleted());
}

TEST_F(QuestWorld, ShareValidatesOnlyShareConditionsAndUnknownTypesChangeNothing) {
  Start();
  manager->ValidateAllConditions("SHARE");
  EXPECT_NE(Completed(2), nullptr);
  EXPECT_EQ(manager->ActiveQuests()[0]->Conditions()[0]->GetIntCurrent(), 0);
  // Neither an unknown type nor a second SHARE, whose only condition is already completed, may
  // move a quest or disturb the others.
  manager->ValidateAllConditions("JUMP");
  manager->ValidateAllConditions("SHARE");
  EXPECT_EQ(ActiveIDs(), (std::vector<int>{1, 5}));
}

TEST_F(QuestWorld, AddingAQuestDoesNotCountEventsAndLevelsPathQuestsAreRefused) {
  Start();
  auto again = DBReader_Template::GetQuestByID(1);
  // False is not a refusal here: the quest is appended, as the second 1 at the end of the list
  // shows. AddQuest returns true when the quest is completed on being added, so a caller cannot
  // use the result to tell whether the quest was accepted.
  EXPECT_FALSE(manager->AddQuest(again, false));
  EXPECT_EQ(again->Conditions()[0]->GetIntCurrent(), 0) << "adding a hint quest uses no hint";
  EXPECT_NE(again->UniqueID(), "OPTIONAL1") << "the first OPTIONAL1 is held already";
  // Searching backwards from position 0 is a starts-with test: the new id keeps the usual prefix
  // and differs after it.
  EXPECT_EQ(again->UniqueID().rfind("OPTIONAL1", 0), 0u);

  auto path = std::make_shared<Quest>(9, QuestManager::LevelsQuestType, 5, "", "", 0, 0);
  EXPECT_FALSE(manager->AddQuest(path, false));
  EXPECT_EQ(ActiveIDs(), (std::vector<int>{1, 2, 5, 1}));
}

TEST_F(QuestWorld, AQuestWithoutConditionsAddedIsCompletedAtOnce) {
  Start();
  bool fired = false;
  manager->OnQuestCompleted.Add(this, [&](Quest*) { fired = true; });
  auto empty = std::make_shared<Quest>(7, "OPTIONAL", 0, "", "", 5, 0);
  // With no conditions nothing holds the quest back, so it completes inside AddQuest and listeners
  // are called before that returns. A table row whose conditions are all invalid is different:
  // that quest is not loaded at all.
  empty->_DefineQuestConditions({});
  EXPECT_TRUE(manager->AddQuest(empty, false));
  EXPECT_TRUE(fired);
  EXPECT_NE(Completed(7), nullptr);
}

// ---- the quest pop-up ----

TEST_F(QuestWorld, ThePopUpListsTheGroupsAndCollectsOnlyOnceItIsShown) {
  Start();
  manager->ValidateAllConditions("HINT");
  manager->ValidateAllConditions("HINT");
  manager->ValidateAllConditions("SHARE");
  manager->ValidateAllConditions("HIDDEN");
  // Quests 1, 2 and 5 are completed by now and only 2 is collected. Nothing is active, because
  // quest 3 still waits for quest 1, so the list shows no Separador1.
  manager->CollectThisQuest(Completed(2));
  auto* popup = QuestUIManager::Build(nullptr);
  popup->gameObject()->SetActive(true);
  popup->InitializePopUp();
  using Rows = std::vector<std::string>;
  EXPECT_EQ(popup->ShownRows(), (Rows{"ToCollect:1", "ToCollect:5", "Separador2", "Collected:2"}));

  QuestSlate* first = nullptr;
  for (auto& s : popup->Pool)
    if (s && s->myQuest && s->myQuest->ID() == 1) first = s.get();
  ASSERT_NE(first, nullptr);
  // The pop-up does not accept clicks yet, so paid still holds only the 40 from quest 2.
  first->Click();  // while the pop-up fades in
  EXPECT_EQ(manager->paid, (std::vector<int>{40}));

  // Sixty steps of 1/60 s let one second pass, enough for the pop-up to become clickable.
  for (int n = 0; n < 60; ++n) engine.Step(1.0 / 60);
  ASSERT_TRUE(popup->Clickable());
  first->Click();
  EXPECT_EQ(manager->paid, (std::vector<int>{40, 25}));
  // The collected click rebuilds the list: quest 1 changes group, quest 3 appears as active, and
  // Separador1 comes with it. Collected rows are not in order of collection, since quest 2 was
  // paid first but is listed second.
  EXPECT_EQ(popup->ShownRows(),
            (Rows{"ToCollect:5", "Separador1", "Active:3", "Separador2", "Collected:1", "Collected:2"}));

  popup->UseSeparators = false;
  // Changing the separator flag has no effect on rows already shown until the list is initialized
  // again.
  popup->Initialize();
  EXPECT_EQ(popup->ShownRows(), (Rows{"ToCollect:5", "Active:3", "Collected:1", "Collected:2"}));
}

class QuestListDrag : public QuestWorld {
 protected:
  // The pop-up on a 1080x1920 screen, shown, with more active rows than its list can hold.
  QuestUIManager* ShowLongList() {
    eng::Screen::SetSize(1080, 1920);
    Start();
    // Twelve quests join the three from the table, making 15 active rows. Each needs 9 hints, so
    // none completes and leaves the list during the test.
    for (int id = 20; id < 32; ++id) {
      auto quest = std::make_shared<Quest>(id, "OPTIONAL", 0, "", "", 5, 0);
      auto hint = Make("HINT", 9);
      hint->SetMyParentQuest(quest);
      quest->_DefineQuestConditions({hint});
      manager->AddQuest(quest, true);
    }
    auto* popup = QuestUIManager::Build(nullptr);
    popup->gameObject()->SetActive(true);
    popup->InitializePopUp();
    // The frames carry the pop-up past its fade-in, before which it takes no clicks.
    Frames(60);
    return popup;
  }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) engine.Step(1.0 / 60);
  }
  // Presses on a row in the middle of the list and drags the pointer 300 pixels up.
  void DragUp() {
    const eng::Vec2 start{540, 960};
    eng::Input::FeedMouseButton(0, true, start);
    Frames(1);
    // The pointer moves in several steps with a frame after each, so the engine sees a press, a
    // continuing drag and a release as separate inputs. Y grows upwards here.
    for (float dy : {40.0f, 150.0f, 300.0f}) {
      eng::Input::FeedMouseMove(start + eng::Vec2{0, dy});
      Frames(1);
    }
    eng::Input::FeedMouseButton(0, false, start + eng::Vec2{0, 300});
    Frames(1);
  }
  static float ContentY(QuestUIManager* popup) {
    // The cast is unchecked and relies on the content object having a RectTransform, as UI objects
    // do.
    return static_cast<eng::RectTransform*>(popup->ContentToSpawnIn.get())->anchoredPosition().y;
  }
  // NoDrag is static and would carry over into later tests. Resetting it in the destructor also
  // covers a test that stops at a failed assertion.
  ~QuestListDrag() override { QuestSlate::NoDrag = false; }
};

TEST_F(QuestListDrag, DraggingARowScrollsTheList) {
  auto* popup = ShowLongList();
  const float top = ContentY(popup);
  DragUp();
  EXPECT_GT(ContentY(popup), top + 200) << "the list follows the finger";
}

TEST_F(QuestListDrag, NoDragKeepsTheListStill) {
  auto* popup = ShowLongList();
  const float top = ContentY(popup);
  // The flag is set after the pop-up has been built and shown, so it has to be read when the drag
  // happens and not only at set-up.
  QuestSlate::NoDrag = true;
  DragUp();
  // The extra frames would expose any movement that continues after the release.
  Frames(30);
  EXPECT_NEAR(ContentY(popup), top, 0.5f);
}

// ---- the quest part of the profile ----

TEST_F(QuestWorld, TheQuestPartSurvivesASaveWithItsProgressAndLinks) {
  Start();
  // Before the save quest 1 stands at 1 of 2 hints and quest 2 is completed but not collected. The
  // two states are checked separately after loading.
  manager->ValidateAllConditions("HINT");
  manager->ValidateAllConditions("SHARE");
  auto rush = QuestProfile::AddCondition("RUSH");
  ASSERT_NE(rush, nullptr);
  EXPECT_EQ(part.list_rush->size(), 1u);

  Profile profile;
  profile.Quests = std::make_shared<QuestProfile>();
  *profile.Quests = part;
  const std::string json = eng::ToJson(profile);
  // The quest part is saved right after the level history.
  EXPECT_LT(json.find("\"_LevelHistory\""), json.find("\"Quests\""));
  EXPECT_LT(json.find("\"Quests\""), json.find("\"CookiesSeen\""));

  Profile loaded;
  ASSERT_TRUE(eng::FromJson(json, loaded));
  // The old manager is switched off and destroyed before the loaded profile is put in place, so
  // only the new one responds to later events.
  manager->gameObject()->SetActive(false);
  eng::DestroyImmediate(manager->gameObject());
  QuestProfile::UseForTests(loaded.Quests.get());
  Start();
  EXPECT_EQ(ActiveIDs(), (std::vector<int>{1, 5}));
  auto one = manager->ActiveQuests()[0];
  ASSERT_EQ(one->Conditions().size(), 1u);
  EXPECT_EQ(one->Conditions()[0]->GetIntCurrent(), 1);
  // The link from condition back to quest must point to the reloaded object itself, not to an
  // equal copy.
  EXPECT_EQ(one->Conditions()[0]->MyQuest(), one);
  // One more hint is enough only because the saved count of 1 was restored: 1 plus 1 meets the
  // goal of 2.
  manager->ValidateAllConditions("HINT");
  EXPECT_NE(Completed(1), nullptr) << "the reloaded condition is wired again";
  auto two = Completed(2);
  ASSERT_NE(two, nullptr);
  manager->CollectThisQuest(two);
  // The list belongs to the new manager, so it holds only what was paid after the reload.
  EXPECT_EQ(manager->paid, (std::vector<int>{40})) << "a quest completed before the save is still collectable";
}

TEST_F(QuestWorld, ATimedWinsConditionReplacedAtStartIsTheOneSaved) {
  auto quest = std::make_shared<Quest>(8, "OPTIONAL", 0, "", "", 5, 0);
  quest->SetUniqueID("OPTIONAL8");
  auto hint = Make("HINT", 4);
  auto rushA = Make("RUSH", 3);
  auto rushB = Make("RUSH", 5);
  for (auto& c : {hint, rushA, rushB}) {
    // The quest is given no condition list here. The matching unique id is what lets the manager
    // gather the three conditions for it at start.
    c->_uniqueID = "OPTIONAL8";
    part.KeepCondition(c);
  }
  part.ActiveQuestList().push_back(quest);
  Start();
  auto& conditions = quest->Conditions();
  ASSERT_EQ(conditions.size(), 3u);
  EXPECT_EQ(conditions[0], hint);
  // Timed-wins conditions are replaced by new objects at start, while the hint stays the same
  // object. Goals 3 and 5 and the order must survive the replacement. The test still holds rushA,
  // so its address cannot be reused and the inequality is meaningful.
  EXPECT_NE(conditions[1], rushA);
  EXPECT_EQ(conditions[1]->GetIntMax(), 3);
  EXPECT_EQ(conditions[2]->GetIntMax(), 5);
  // If the profile kept the old object, progress made on the quest's copy would be missing from
  // the next save.
  EXPECT_EQ((*part.list_rush)[0], conditions[1]) << "the profile keeps the copy the quest uses";
}

TEST(QuestProfilePart, AProfileCopyStartsWithAnEmptyQuestPart) {
  eng::Engine engine;
  Profile p;
  p.Quests->ActiveQuestList().push_back(std::make_shared<Quest>(1, "OPTIONAL", 0, "", "", 5, 0));
  p.Quests->list_hint->push_back(std::make_shared<QuestCondition_Hint>());
  // The copy gets its own empty quest part instead of sharing the pointer, so changes to its
  // quests cannot reach the source, which keeps its one active quest.
  Profile copy = Profile::CopyOf(p);
  ASSERT_NE(copy.Quests, nullptr);
  EXPECT_NE(copy.Quests, p.Quests);
  EXPECT_TRUE(copy.Quests->isActiveQuestEmpty());
  EXPECT_TRUE(copy.Quests->list_hint->empty());
  EXPECT_EQ(p.Quests->ActiveQuestList().size(), 1u);
}

}  // namespace
