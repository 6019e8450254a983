// Unlocks at their levels (on the merge of a won level and by hand), their free items, the next
// unlock, the migration of old saves, the profile's unlock part in its saved place, and the rank-up
// pop-up's choice of panel and drawer.
#include <gtest/gtest.h>

#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/Plinkett/Progression/Progression.h"
#include "TolvanPlugins/Plinkett/Rewards/EconomyScreens.h"
#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/record.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "tests/TolvanPlugins/GameFlow/gameflow_fixture.h"

namespace {

class ProgressionTest : public gftest::FlowWorld {
 protected:
  ProgressionTest() {
    SetRemote("PROGLVL_ROULETTE", 5);
    SetRemote("PROGLVL_HINT_BULLSEYE", 8);
    SetRemote("PROGLVL_HINT_ROCKET", 8);
    SetRemote("PROGLVL_STREAK_POPUP", 12);
    SetRemote("PROGLVL_HINT_BULLSEYE_AMOUNT", 2);
    SetRemote("PROGLVL_HINT_ROCKET_AMOUNT", 3);
    SetRemote("PROGLVL_STARTER_KIT_LEVEL", 4);
    StartFlow();
    auto settings = std::make_shared<CurrencySettings>();
    settings->InitialCurrencies = {{"Money", 100}, {"Hint", 0}, {"Rocket", 0}, {"Bullseye", 0}};
    shared->AddComponent<CurrencyManager>()->Initialize(settings);
    EconomyScreens::Install();
    GEvent_Progression_Unlock::RegisterListener({this, [this](GEvent_Progression_Unlock& e) {
                                                  events.push_back(e.Unlock->Unlock_Alias);
                                                }});
  }
  ~ProgressionTest() override { GEvent_Progression_Unlock::UnregisterListener({this, nullptr}); }
  ProgresionProfile& Prog() { return flow->Profile()->Progression(); }
  int Balance(const std::string& key) { return CurrencyManager_Template::i()->GetCurrency(key); }
  static std::vector<std::string> Names(const std::vector<Unlock*>& list) {
    std::vector<std::string> out;
    for (auto* u : list) out.push_back(u->Unlock_Alias);
    return out;
  }
  // The game flow's current session as a level in progress with that id.
  void InProgress(int id) {
    auto s = std::make_shared<LevelSession>(false);
    s->Parameters().ID = id;
    s->NewSession = false;
    flow->CurrentSession = s;
  }

  std::vector<std::string> events;
};

TEST_F(ProgressionTest, SeveralFeaturesOpenAtOnceWithTheirFreeItems) {
  EXPECT_EQ(ProgressionManager::NextUnlock()->Unlock_Alias, "Roulette");
  EXPECT_TRUE(ProgressionManager::Check(4).empty());
  const auto opened = ProgressionManager::Check(8);
  EXPECT_EQ(Names(opened), (std::vector<std::string>{"Roulette", "Bullseye", "Rocket"}));
  EXPECT_EQ(events, Names(opened));
  EXPECT_EQ(ProgressionManager::LastUnlocked->Unlock_Alias, "Rocket");
  EXPECT_EQ(ProgressionManager::NextUnlock()->Unlock_Alias, "Streak");
  EXPECT_EQ(Balance("Bullseye"), 2);
  EXPECT_EQ(Balance("Rocket"), 3);
  EXPECT_TRUE(Prog().Unlock_Roulette && Prog().Unlock_Hint_Bullseye && Prog().Unlock_Hint_Rocket);
  EXPECT_FALSE(Prog().Unlock_Streak);
  // Nothing opens twice, and nothing pays twice.
  EXPECT_TRUE(ProgressionManager::Check(9).empty());
  EXPECT_TRUE(ProgressionManager::Check(0).empty());
  EXPECT_EQ(Balance("Rocket"), 3);
}

TEST_F(ProgressionTest, TiesInLevelGoInTableOrderAndRanksFollowTheExperience) {
  Prog().Unlock_Roulette = true;
  EXPECT_EQ(ProgressionManager::NextUnlock()->Unlock_Alias, "Bullseye");
  SetRemote("EXP_PER_LEVEL", 10);
  SetRemote("EXP_TO_NEXT_LEVEL", 30);
  SetRemote("PROGLVL_ROULETTE", 20);
  EXPECT_EQ(UnlockIds::ByName("Roulette")->RankToUnlock(), 7);
  SetRemote("EXP_TO_NEXT_LEVEL", 0);  // refused for the shipped 100
  EXPECT_EQ(UnlockIds::ByName("Roulette")->RankToUnlock(), 3);
}

TEST_F(ProgressionTest, WinningALevelRunsTheCheckWithItsId) {
  SetRemote("PROGLVL_ROULETTE", 1);
  flow->GoToGame(-1);
  Step(3);
  ASSERT_TRUE(flow->CurrentSession);
  ASSERT_EQ(flow->CurrentSession->Parameters().ID, 1);
  WinLevel();
  EXPECT_TRUE(Prog().Unlock_Roulette);
  EXPECT_EQ(events, std::vector<std::string>{"Roulette"});
}

struct MigrationCase {
  const char* name;
  int levelInProgress;
  bool roulette, bullseye, starterKit;
  int bullseyes;
};
void PrintTo(const MigrationCase& c, std::ostream* os) { *os << c.name; }

class Migration : public ProgressionTest, public ::testing::WithParamInterface<MigrationCase> {};

TEST_P(Migration, OldSavesGetTheFlagsOfTheirLevel) {
  const auto c = GetParam();
  InProgress(c.levelInProgress);
  ProgressionManager::FixProgression_UpdateFrom10OrLower();
  EXPECT_EQ(Prog().Unlock_Roulette, c.roulette);
  EXPECT_EQ(Prog().Unlock_Hint_Bullseye, c.bullseye);
  EXPECT_EQ(Prog().Starter_Kit_Gotten, c.starterKit);
  EXPECT_EQ(Balance("Bullseye"), c.bullseyes);
  EXPECT_FALSE(Prog().Unlock_Streak);
  EXPECT_EQ(ProgressionManager::LastUnlocked, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Saves, Migration,
                         ::testing::Values(MigrationCase{"FirstLevelChangesNothing", 1, false, false, false, 0},
                                           MigrationCase{"LevelSixChecksFive", 6, true, false, true, 0},
                                           MigrationCase{"LevelTwelveChecksEleven", 12, true, true, true, 2},
                                           MigrationCase{"NoLevelLeftOpensEverything", 0, true, true, true, 2}),
                         [](const ::testing::TestParamInfo<MigrationCase>& i) { return std::string(i.param.name); });

TEST_F(ProgressionTest, TheUnlockPartIsSavedFirstInTheGameFlowsPartAndCopiedDeeply) {
  Prog().Unlock_Roulette = true;
  const std::string json = eng::ToJson(*flow->Profile());
  const auto prog = json.find("\"_prog\":");
  ASSERT_NE(prog, std::string::npos);
  EXPECT_LT(json.find("\"_AnalyticsCount\""), prog) << "after the template's fields";
  EXPECT_LT(prog, json.find("\"HiddenSet\"")) << "before the rest of the game flow's part";
  Profile read;
  ASSERT_TRUE(eng::FromJson(json, read));
  EXPECT_TRUE(read.Progression().Unlock_Roulette);
  Profile copy = Profile::CopyOf(*flow->Profile());
  copy.Progression().Unlock_Streak = true;
  EXPECT_FALSE(Prog().Unlock_Streak);
}

// ---- rank-up pop-up ----

// The pop-up with its two panels and, in the one with a feature, its three drawers.
class RankUpDrawers : public ProgressionTest {
 protected:
  RankUpDrawers() {
    SetRemote("NEW_LEVEL_REWARD", 25);
    auto* root = eng::ui::CreateUIObject("PopUpNewLevel");
    popup = root->AddComponent<PopUpNewLevel>();
    popup->NoUnlock = Panel<PopUpNewLevel_Inner>(root, "NoUnlock");
    inner = Panel<PopUpNewLevel_Inner_Unlock>(root, "WithUnlock");
    popup->WithUnlock = inner;
    inner->NoUnlock = Drawer<PopUpNewLevel_Reward>("Next");
    unlock = Drawer<PopUpNewLevel_Reward_Unlock>("Unlocked");
    inner->Unlock = unlock;
    unlock->Bonus = eng::ui::StretchedRect("Bonus", unlock->transform());
    unlock->BonusText = Label(unlock->Bonus->transform(), "BonusText");
    unlock->colorDic["Rocket"] = eng::Color{0.2f, 0.5f, 0.9f, 1};
    inner->NoRoulette = Drawer<PopUpNewLevel_Reward_RouletteLocked>("Coins");
    inner->NoRoulette->MoneyText = Label(inner->NoRoulette->transform(), "Money");
    PopUpNewLevel_Reward_Unlock::PlaySound = [this](const std::string& alias) { sounds.push_back(alias); };
  }
  static eng::Text* Label(eng::Transform* parent, const char* name) {
    return eng::ui::AddLabel(eng::ui::StretchedRect(name, parent), "", 40, eng::Color::white());
  }
  template <class T>
  T* Panel(eng::GameObject* root, const char* name) {
    auto* panel = eng::ui::StretchedRect(name, root->transform())->AddComponent<T>();
    panel->RankText = Label(panel->transform(), "Rank");
    return panel;
  }
  template <class T>
  T* Drawer(const char* name) {
    auto* drawer = eng::ui::StretchedRect(name, inner->transform())->AddComponent<T>();
    drawer->RewardImage = eng::ui::AddImage(eng::ui::StretchedRect("Picture", drawer->transform()), "start", eng::Color::white());
    drawer->NextLevel_text = Label(drawer->transform(), "NextLevel");
    return drawer;
  }
  // The shown panel, and the shown drawer of the panel with a feature ("" for none).
  std::string ShownPanel() const {
    for (auto* p : {popup->NoUnlock, popup->WithUnlock})
      if (p->gameObject()->activeSelf()) return p->gameObject()->name();
    return "";
  }
  std::string ShownDrawer() const {
    if (!inner->gameObject()->activeSelf()) return "";
    for (PopUpNewLevel_Reward* d : {inner->NoUnlock, inner->Unlock, static_cast<PopUpNewLevel_Reward*>(inner->NoRoulette)})
      if (d->gameObject()->activeSelf()) return d->gameObject()->name();
    return "";
  }

  PopUpNewLevel* popup = nullptr;
  PopUpNewLevel_Inner_Unlock* inner = nullptr;
  PopUpNewLevel_Reward_Unlock* unlock = nullptr;
  std::vector<std::string> sounds;
};

struct RankUpCase {
  const char* name;
  int levelWon;       // the check run before the pop-up (0: none)
  bool wheelOpen;     // the wheel already open
  bool everythingOpen;
  const char* panel;
  const char* drawer;
  const char* feature;  // the feature the drawer shows ("" for the coins or none)
};
void PrintTo(const RankUpCase& c, std::ostream* os) { *os << c.name; }

class RankUpChoice : public RankUpDrawers, public ::testing::WithParamInterface<RankUpCase> {};

TEST_P(RankUpChoice, ShowsWhatOpenedOrComesNext) {
  const auto c = GetParam();
  if (c.wheelOpen) Prog().Unlock_Roulette = true;
  if (c.everythingOpen) Prog().Unlock_Hint_Bullseye = Prog().Unlock_Hint_Rocket = Prog().Unlock_Streak = true;
  if (c.levelWon > 0) ProgressionManager::Check(c.levelWon);
  popup->Initialize();
  EXPECT_EQ(ShownPanel(), c.panel);
  EXPECT_EQ(ShownDrawer(), c.drawer);
  auto* shownPanel = std::string(c.panel) == "NoUnlock" ? popup->NoUnlock : popup->WithUnlock;
  EXPECT_EQ(shownPanel->RankText->text(), std::to_string(flow->Profile()->CurrentRank()));
  const std::string drawer = c.drawer;
  if (drawer == "Coins") {
    EXPECT_EQ(inner->NoRoulette->MoneyText->text(), "+25");
  }
  if (drawer == "Next" || drawer == "Unlocked") {
    Unlock* feature = UnlockIds::ByName(c.feature);
    auto* shown = drawer == "Next" ? inner->NoUnlock : static_cast<PopUpNewLevel_Reward*>(unlock);
    EXPECT_EQ(shown->RewardImage->sprite(), ImageDictionary::GetImage(std::string(c.feature) + "_locked"));
    EXPECT_EQ(shown->NextLevel_text->text(),
              Localization::Translate("<NEXT_REWARD>", std::to_string(feature->RankToUnlock())));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drawers, RankUpChoice,
    ::testing::Values(RankUpCase{"JustOpenedTheRocket", 8, false, false, "WithUnlock", "Unlocked", "Rocket"},
                      RankUpCase{"WheelStillLockedShowsTheCoins", 0, false, false, "WithUnlock", "Coins", ""},
                      RankUpCase{"WheelOpenShowsTheNextFeature", 0, true, false, "WithUnlock", "Next", "Bullseye"},
                      RankUpCase{"NothingLeftShowsTheRankAlone", 0, true, true, "NoUnlock", "", ""}),
    [](const ::testing::TestParamInfo<RankUpCase>& i) { return std::string(i.param.name); });

// A rank pays its coins while the prize wheel stays locked after the level won; the level that opens
// the wheel, and every one after, pays the wheel instead.
TEST_F(RankUpDrawers, ARankPaysCoinsOnlyWhileTheWheelStaysLocked) {
  const int wheelLevel = UnlockIds::ByName("Roulette")->LevelToUnlock();
  ASSERT_GT(wheelLevel, 1);
  struct Case {
    const char* name;
    int level;
    bool wheelOpen;
    int coins;
  } cases[] = {{"before the wheel", wheelLevel - 1, false, 25},
               {"the level that opens the wheel", wheelLevel, false, 0},
               {"the wheel already open", 1, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prog().Unlock_Roulette = c.wheelOpen;
    EXPECT_EQ(PopUpNewLevel::RankUpCoins(c.level), c.coins);
  }
}

TEST_F(RankUpDrawers, TheOpenedFeatureShowsItsFreeItemsAndTurnsUnlocked) {
  ProgressionManager::Check(8);  // the rocket comes with 3 free
  popup->Initialize();
  ASSERT_TRUE(unlock->Bonus->activeSelf());
  EXPECT_EQ(unlock->BonusText->text(), "+3");
  EXPECT_EQ(unlock->BonusText->color(), (eng::Color{0.2f, 0.5f, 0.9f, 1}));
  unlock->ANIMATOR_SetImageToUnlocked();
  unlock->ANIMATOR_PlayUnlockSound();
  EXPECT_EQ(unlock->RewardImage->sprite(), ImageDictionary::GetImage("Rocket"));
  EXPECT_EQ(sounds, std::vector<std::string>{"unlock"});

  // A feature without free items hides the bonus; one without a colour writes it in black.
  unlock->Initialize(UnlockIds::ByName("Streak"));
  EXPECT_FALSE(unlock->Bonus->activeSelf());
  unlock->Initialize(UnlockIds::ByName("Bullseye"));
  EXPECT_EQ(unlock->BonusText->color(), (eng::Color{0, 0, 0, 1}));
  // A picture the image dictionary lacks keeps the one shown.
  Unlock unknown;
  unknown.ImgKey = "NoSuchFeature";
  const std::string before = unlock->RewardImage->sprite();
  unlock->Initialize(&unknown);
  EXPECT_EQ(unlock->RewardImage->sprite(), before);
}

}  // namespace
