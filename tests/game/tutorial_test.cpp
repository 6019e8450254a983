// Tutorials on the stepped clock: a tutorial's start, finish and cancel over several components, the
// level's tutorial check, the swipe hand on a real wheel, the hole and its blockers under the
// pointer, and the two ways of closing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Tutorial/TutorialComponents.h"
#include "TolvanPlugins/BasicTools/Tutorial/TutorialManager.h"
#include "TolvanPlugins/BasicTools/Tutorial/TutorialSwipe.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/BasicTools/UI/UIGradient.h"
#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "engine/core/engine.h"
#include "engine/input/event_system.h"
#include "engine/ui/line_renderer.h"
#include "engine/ui/raycast.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/level_tutorials.h"
#include "tests/game/level_board_fixture.h"

namespace {

// A component whose reports the test controls: at once, or when the test says so.
class ScriptedComponent : public TutorialComponent {
 public:
  // When true, the report runs inside StartComponent itself. When false it is parked in
  // pendingStart until the test calls ReportStart.
  bool reportStartAtOnce = true;
  bool reportEndAtOnce = true;
  // Set by hand and independent of the reports, so a test can have a component that has not
  // reported and still counts as moving, or the reverse.
  bool animating = false;
  int starts = 0, ends = 0;
  // One parked report per direction. A second start or end before the first is released overwrites
  // it.
  TutorialCallback pendingStart, pendingEnd;

  void StartComponent(Tutorial*, TutorialCallback report) override {
    ++starts;
    if (reportStartAtOnce) report();
    else pendingStart = std::move(report);
  }
  // The count goes up before the report, because the report may close the tutorial and run
  // callbacks before this method returns.
  void EndComponent(TutorialCallback report) override {
    ++ends;
    if (reportEndAtOnce) report();
    else pendingEnd = std::move(report);
  }
  bool IsAnimating() const override { return animating; }
  float AnimTime() const override { return 0.5f; }
  float AnimationDelay() const override { return 0; }
  // The exchange empties the field before the call, so a report that starts the component again
  // can park a new callback without losing it. Call this only after a start with reportStartAtOnce
  // false; otherwise there is nothing parked to run.
  void ReportStart() { std::exchange(pendingStart, nullptr)(); }
  void ReportEnd() { std::exchange(pendingEnd, nullptr)(); }
};

// An engine with a game flow holding a fresh profile, and a screen canvas for the overlays.
class TutorialWorld : public boardtest::LevelBoard {
 protected:
  // The flow is put into the GameFlow_Template instance as well as the fixture's own pointer, so
  // code that looks the flow up globally and the test's Completed() read the same profile.
  TutorialWorld() {
    auto* shared = eng::GameObject::Create("Shared");
    flow = shared->AddComponent<GameFlow>();
    GameFlow_Template::_instance.Reset(flow);
    flow->SetProfile(std::make_shared<Profile>());
    canvas = eng::ui::CreateUIObject("Overlay");
    canvas->AddComponent<eng::Canvas>()->SetSortingOrder(200);
  }

  // Builds a tutorial with its alias, panel and components filled in while one construction scope
  // is open; the scope closes on return. With components at 0 the list stays empty and the caller
  // assigns its own. Pointers are appended to out, which is not cleared first.
  Tutorial* MakeTutorial(const std::string& alias, int components, std::vector<ScriptedComponent*>* out = nullptr) {
    eng::ConstructionScope construction;
    auto* g = eng::ui::CreateUIObject(alias, canvas->transform());
    auto* tut = g->AddComponent<Tutorial>();
    tut->Alias = alias;
    tut->MainPanel = eng::ui::CreateUIObject("Panel", g->transform());
    for (int k = 0; k < components; ++k) {
      auto* c = tut->MainPanel->AddComponent<ScriptedComponent>();
      tut->Components.push_back(c);
      if (out) out->push_back(c);
    }
    return tut;
  }
  bool Completed(const std::string& alias) const { return flow->Profile()->IsTutorialCompleted(alias); }

  GameFlow* flow = nullptr;
  eng::GameObject* canvas = nullptr;
};

// ---- one tutorial ----

TEST_F(TutorialWorld, StartAndFinishRunEachCallbackOnceAndRecordTheAliasOnlyOnFinish) {
  std::vector<ScriptedComponent*> parts;
  auto* tut = MakeTutorial("Demo", 3, &parts);
  // Part 0 reports its start at once while parts 1 and 2 hold theirs, so two reports are
  // outstanding after StartTutorial. For the exit it is the other way round: parts 1 and 2 leave
  // at once and part 0 holds the closing back.
  parts[1]->reportStartAtOnce = parts[2]->reportStartAtOnce = false;
  parts[0]->reportEndAtOnce = false;
  int entered = 0, closed = 0, startEvents = 0;
  tut->OnTutorialStart.Add(this, [&] { ++startEvents; });
  tut->OnTutorialStart.Add(this, [&] { ++startEvents; });  // the same subscriber twice counts once
  tut->StartTutorial([&] { ++entered; }, [&] { ++closed; });
  EXPECT_TRUE(tut->isActive());
  EXPECT_TRUE(Tutorial::IsAnyTutorialActive());
  parts[1]->ReportStart();
  EXPECT_EQ(entered, 0) << "entered only when every component has";
  parts[2]->ReportStart();
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(startEvents, 1);
  // Entering alone must not mark the tutorial as met; the profile changes at the finish below.
  EXPECT_FALSE(Completed("Demo"));

  tut->FinishTutorial(nullptr);
  EXPECT_TRUE(Completed("Demo")) << "recorded before the closing animations";
  EXPECT_TRUE(tut->isActive()) << "open until the last component has left";
  parts[0]->ReportEnd();
  EXPECT_FALSE(tut->isActive());
  EXPECT_EQ(closed, 1);

  // A second showing runs only its own callbacks.
  int closedAgain = 0;
  // With every report immediate, the second showing opens and closes inside the two calls below,
  // so no frame has to be stepped.
  parts[1]->reportStartAtOnce = parts[2]->reportStartAtOnce = parts[0]->reportEndAtOnce = true;
  tut->StartTutorial(nullptr, [&] { ++closedAgain; });
  tut->FinishTutorial(nullptr);
  // Still 1 because the first showing's callbacks were dropped when it closed. Had they been kept,
  // this would be 2.
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(closedAgain, 1);
  EXPECT_EQ(entered, 1);
}

TEST_F(TutorialWorld, AFinishDuringTheEnterWaitsAndACallerStartingItAgainIsStillHeard) {
  std::vector<ScriptedComponent*> parts;
  auto* tut = MakeTutorial("Demo", 2, &parts);
  // Part 1 reports at once and part 0 does not, so the tutorial stays in its enter until
  // ReportStart below.
  parts[0]->reportStartAtOnce = false;
  parts[0]->animating = true;
  std::vector<std::string> order;
  tut->StartTutorial([&] { order.push_back("entered"); }, [&] { order.push_back("closed-1"); });
  // Starting a tutorial that is already open does not restart it: this caller's two callbacks are
  // queued behind the first caller's.
  tut->StartTutorial([&] { order.push_back("entered-2"); }, [&] { order.push_back("closed-2"); });
  tut->FinishTutorial([&] { order.push_back("finish-caller"); });
  // The finish is remembered in this flag instead of being carried out, and the last start report
  // picks it up.
  EXPECT_TRUE(tut->SetToFinish);
  EXPECT_EQ(parts[0]->ends + parts[1]->ends, 0) << "nothing leaves while a component is entering";
  // Cleared before the report, because the deferred finish runs inside ReportStart, with no frame
  // stepped in between.
  parts[0]->animating = false;
  parts[0]->ReportStart();
  EXPECT_FALSE(tut->isActive());
  // Enter callbacks come before closing ones, each group in the order its callers arrived, and the
  // callback handed to FinishTutorial comes last.
  EXPECT_EQ(order, (std::vector<std::string>{"entered", "entered-2", "closed-1", "closed-2", "finish-caller"}));
}

TEST_F(TutorialWorld, AFinishCountsOnlyTheComponentsItEnded) {
  std::vector<ScriptedComponent*> parts;
  auto* tut = MakeTutorial("Demo", 2, &parts);
  parts[0]->reportStartAtOnce = false;  // never reports, and keeps animating
  parts[0]->animating = true;
  int closed = 0;
  tut->StartTutorial(nullptr, [&] { ++closed; });
  tut->FinishTutorial(nullptr);  // deferred: a component animates
  tut->FinishTutorial(nullptr);  // carried out: ends the one that stands still
  // Two components but one ended, so the finish has to wait for 1 report and not 2. Part 0 was
  // skipped as still animating and will not send an end report.
  EXPECT_EQ(parts[0]->ends, 0);
  EXPECT_EQ(parts[1]->ends, 1);
  EXPECT_FALSE(tut->isActive()) << "the closing waited for a report that could never come";
  EXPECT_EQ(closed, 1);
}

TEST_F(TutorialWorld, ACancelMidEnterClosesWithoutRecordingAndClearsTheAnimatingState) {
  // Held on the heap so it can be ended in mid-test. It outlives the scope inside MakeTutorial,
  // which lets the label receive its canvas group, its rectangle and its place in Components
  // before construction ends at the delete.
  eng::ConstructionScope* scope = new eng::ConstructionScope;
  auto* tut = MakeTutorial("Demo", 0);
  auto* labelObject = eng::ui::CreateUIObject("Label", tut->MainPanel->transform());
  auto* label = labelObject->AddComponent<TutorialComponent_Label>();
  label->Label_CG = labelObject->AddComponent<eng::CanvasGroup>();
  label->Label_RT = static_cast<eng::RectTransform*>(labelObject->transform());
  tut->Components = {label};
  delete scope;
  int closed = 0;
  tut->StartTutorial(nullptr, [&] { ++closed; });
  // Ten frames land inside the label's enter animation, which the assertion below confirms;
  // without that the cancel would not be cutting anything short.
  Step(10);
  ASSERT_TRUE(tut->isAnimating());
  tut->CancelTutorial(true);
  EXPECT_FALSE(tut->isActive());
  EXPECT_FALSE(tut->isAnimating()) << "a fade cut short must not leave the label animating";
  EXPECT_FALSE(Completed("Demo"));
  EXPECT_EQ(closed, 1);
  // The cancel must put alpha and scale back to their resting values, not leave them where the cut
  // animation stopped.
  EXPECT_FLOAT_EQ(label->Label_CG->alpha(), 1);
  EXPECT_FLOAT_EQ(label->Label_RT->localScale().x, 1);

  // It can be shown again and closes normally.
  tut->StartTutorial(nullptr, nullptr);
  // Long enough for the enter to end, since a finish during it would be deferred. The second forty
  // frames cover the exit.
  Step(40);
  tut->FinishTutorial(nullptr);
  Step(40);
  EXPECT_FALSE(tut->isActive());
  EXPECT_TRUE(Completed("Demo"));
}

TEST_F(TutorialWorld, TheRegistryKeepsTheFirstOfARepeatedAliasAndForgetsADisabledTutorial) {
  auto* first = MakeTutorial("Same", 1);
  auto* second = MakeTutorial("Same", 1);
  EXPECT_EQ(Tutorial::GetTutorial("Same"), first);
  // Switching the panel on is enough to count as active: no StartTutorial is called here.
  first->MainPanel->SetActive(true);
  EXPECT_TRUE(Tutorial::IsAnyTutorialActive());
  second->SetEnabled(false);  // its alias's entry goes, though it belonged to the first
  EXPECT_FALSE(Tutorial::IsTutorial("Same"));
  // The first tutorial's panel is still on, but the query looks at registered tutorials, and the
  // shared entry has gone.
  EXPECT_FALSE(Tutorial::IsAnyTutorialActive());
}

// ---- the level's check ----

TEST_F(TutorialWorld, TheCheckShowsTheLevelsTutorialsInTurnAndAnswersAfterTheLast) {
  std::vector<ScriptedComponent*> a, b;
  auto* first = MakeTutorial("First", 1, &a);
  auto* second = MakeTutorial("Second", 1, &b);
  auto* once = MakeTutorial("NeverRecorded", 1);
  // Its alias does not reach the profile, so the check cannot use the profile to see that it was
  // shown and has to remember its own launches.
  once->AutoMarkCompleted = false;
  MakeTutorial("Done", 1);
  flow->Profile()->CompleteTutorial("Done");
  auto* manager = canvas->AddComponent<TutorialManager>();
  // The order of the list is the order of showing. Of these five, First, NeverRecorded and Second
  // get launched, and the two in between are passed over without stopping the check.
  for (const char* alias : {"First", "Missing", "Done", "NeverRecorded", "Second"}) manager->tutorials.Add(alias, 7);
  manager->tutorials.Add("OtherLevel", 8);

  int answers = 0;
  bool happened = false;
  GCCheckParameters p;
  p.LevelID = 7;
  // The ID is handed back unchanged to the callback, which lets a caller match an answer to its
  // request.
  p.ID = 9;
  p.Callback = [&](bool h, int id) {
    ++answers;
    happened = h;
    EXPECT_EQ(id, 9);
  };
  manager->CheckTutorials(p);
  EXPECT_FALSE(first->isActive()) << "each launch waits half a second";
  Seconds(0.6);
  ASSERT_TRUE(first->isActive());
  EXPECT_TRUE(TutorialManager::OnTutorial);
  first->FinishTutorial(nullptr);
  // The component reports its end at once, so the tutorial is already closed here and this time
  // covers the half-second wait before the next launch.
  Seconds(0.6);
  // "Missing" has no tutorial in the scene and "Done" is completed: the next is "NeverRecorded".
  ASSERT_TRUE(once->isActive());
  once->CancelTutorial(false);  // a cancel without events still lets the check go on
  Seconds(0.6);
  ASSERT_TRUE(second->isActive());
  // The answer is held back while a tutorial of the level is still open.
  EXPECT_EQ(answers, 0);
  second->FinishTutorial(nullptr);
  // Covers more than two launch delays, so a repeated launch of NeverRecorded would have shown
  // itself by now.
  Seconds(1.5);
  EXPECT_FALSE(once->isActive()) << "launched at most once per check";
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(happened);
  EXPECT_FALSE(TutorialManager::OnTutorial);

  // Nothing left for the level: a fresh manager answers at once, not happened.
  auto* fresh = eng::GameObject::Create("Fresh")->AddComponent<TutorialManager>();
  // First was recorded as completed in the same profile above, so this manager has no candidate
  // and answers inside CheckTutorials, with no frame stepped.
  fresh->tutorials.Add("First", 7);
  answers = 0;
  fresh->CheckTutorials(p);
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(happened);
}

// ---- a help's tutorial and its button ----

// A help's button as the level builds it: a holder that always stands, with the panel the player
// sees (hidden while the help is locked) and its button under it.
struct HelpButtonCase {
  const char* name;
  // The cases use 19, 20 and 27. A tutorial not yet met is still offered after its own level, so
  // 27 behaves like 20, while 19 comes too early.
  int checkedLevel;  // the tutorial belongs to level 20
  bool buttonShown;
  bool pressable;
  // True when the panel is shown, the button is pressable and the checked level is at least 20. A
  // single failing condition is enough to keep the tutorial away.
  bool expectShown;
};

class HelpTutorialLevels : public TutorialWorld, public testing::WithParamInterface<HelpButtonCase> {};

TEST_P(HelpTutorialLevels, ShowsOnlyOnceItsButtonIsInPlayFromItsLevelOn) {
  const HelpButtonCase& c = GetParam();
  eng::ui::AddReferenceScaler(canvas);
  TButton* button = nullptr;
  eng::GameObject* panel = nullptr;
  {
    eng::ConstructionScope construction;
    // The holder carries the name the entry points at and stays active in every case. Finding it
    // therefore proves nothing about the button, and the tutorial has to look at the panel and
    // button below it.
    auto* holder = eng::ui::PlacedRect("BeesHint", canvas->transform(), {0, -700}, {160, 160});
    panel = eng::ui::PlacedRect("Panel", holder->transform(), {0, 0}, {160, 160});
    button = eng::ui::PlacedRect("Button", panel->transform(), {0, 8}, {138, 138})->AddComponent<TButton>();
  }
  // Hides the panel and not the holder, which is how a locked help looks on the level.
  panel->SetActive(c.buttonShown);
  button->SetInteractable(c.pressable);
  game::TutorialEntry entry{"BeesTutorial", 20, "BeesHint", "<TUT_BEES>"};
  auto* tut = game::BuildHelpTutorial(canvas->transform(), entry);
  auto* manager = canvas->AddComponent<TutorialManager>();
  manager->tutorials.Add(entry.Alias, entry.LevelID);
  Step();

  int answers = 0;
  bool happened = false;
  GCCheckParameters p;
  p.LevelID = c.checkedLevel;
  p.Callback = [&](bool h, int) {
    ++answers;
    happened = h;
  };
  manager->CheckTutorials(p);
  Seconds(0.6);
  EXPECT_EQ(tut->isActive(), c.expectShown);
  if (tut->isActive()) {
    // One second lets the enter end so that the finish is not deferred, and the next lets the exit
    // end so that the check can answer.
    Seconds(1);
    tut->FinishTutorial(nullptr);
    Seconds(1);
  }
  // One answer is due in either case: after the tutorial closes when it was shown, or without a
  // showing when it was passed over. A check that stayed silent would leave its caller waiting.
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(happened, c.expectShown);
  EXPECT_EQ(Completed(entry.Alias), c.expectShown) << "recorded as met only when it was shown";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, HelpTutorialLevels,
    testing::Values(HelpButtonCase{"HiddenOnItsLevel", 20, false, true, false},
                    HelpButtonCase{"ShownOnItsLevel", 20, true, true, true},
                    HelpButtonCase{"ShownFirstOnALaterLevel", 27, true, true, true},
                    HelpButtonCase{"HiddenOnALaterLevel", 27, false, true, false},
                    HelpButtonCase{"ShownButNotPressable", 27, true, false, false},
                    HelpButtonCase{"ShownBeforeItsLevel", 19, true, true, false}),
    [](const testing::TestParamInfo<HelpButtonCase>& info) { return std::string(info.param.name); });

// ---- the swipe hand on a real wheel ----

class SwipeOnWheel : public TutorialWorld {
 protected:
  // Builds the board before the tutorials, since the swipe needs the session's words and the wheel
  // area. The tutorial is then fetched by alias through the registry. A failed assertion here
  // keeps the test body from running on null pointers.
  void SetUp() override {
    Build({"team", "meat", "tea"});
    flow->CurrentSession = session;
    tutorial = game::BuildLevelTutorials(nullptr, parts.wheelArea);
    Step();
    swipeTut = Tutorial::GetTutorial("SwipeTutorial");
    ASSERT_NE(swipeTut, nullptr);
    for (auto* c : swipeTut->Components)
      if (auto* s = dynamic_cast<TutorialComponent_Swipe*>(c)) swipe = s;
    ASSERT_NE(swipe, nullptr);
  }
  // Submits a word straight to the session, without a drag on the wheel. The tutorial reacts to
  // the result just as it would to a player's word.
  void Form(const std::string& word) { session->CheckWord(word, flow->Profile(), -1, -1); }
  TutorialManager* tutorial = nullptr;
  Tutorial* swipeTut = nullptr;
  TutorialComponent_Swipe* swipe = nullptr;
};

TEST_F(SwipeOnWheel, TheHandTracesEachWordInTurnAndFinishesAfterTheLast) {
  swipeTut->StartTutorial(nullptr, nullptr);
  ASSERT_TRUE(TutorialComponent_Swipe::WaitingForWord());
  EXPECT_EQ(TutorialComponent_Swipe::CurrentWord._originalWord, "team");
  // The path runs through each tile of the word: 1 + 8 points per segment, ending on the letters.
  const auto path = swipe->lines->points();
  // A four-letter word has three segments, so 1 + 8 * 3 = 25 points, and letter k lies at index 8
  // * k: 0, 8, 16 and 24.
  ASSERT_EQ(path.size(), 25u);
  // The line's points are in its own space, so each tile's world position is brought into that
  // space before the two are compared.
  auto local = [&](SingleLetter* t) {
    const eng::Vec3 q = swipe->lines->transform()->InverseTransformPoint(t->transform()->position());
    return eng::Vec2{q.x, q.y};
  };
  const char* letters[] = {"t", "e", "a", "m"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(path[8 * k].x, local(Tile(letters[k])).x, 0.5f) << letters[k];
    EXPECT_NEAR(path[8 * k].y, local(Tile(letters[k])).y, 0.5f) << letters[k];
  }
  Seconds(0.5);
  const eng::Vec3 hand = swipe->Arrow_RT->position();
  EXPECT_GT(eng::Vec2(hand.x - At(Tile("t")).x, hand.y - At(Tile("t")).y).magnitude(), 10) << "the hand moves";

  // Read from the session and not written out, because its word order decides what the hand shows
  // next. The strings are copied before any word is formed.
  const std::string second = session->Words()[1]._originalWord, third = session->Words()[2]._originalWord;
  Form(third);  // not the word shown: refused while the swipe shows
  EXPECT_EQ(flow->Profile()->numWordsTutorial, 0);
  Form("team");
  EXPECT_EQ(flow->Profile()->numWordsTutorial, 1);
  // Gives the swipe time to move on to the next word, whose text is on the second label.
  Seconds(0.6);
  EXPECT_EQ(TutorialComponent_Swipe::CurrentWord._originalWord, second);
  EXPECT_TRUE(swipe->_label2->activeSelf());
  EXPECT_FALSE(swipe->_label1->activeSelf());
  Form(second);
  Seconds(0.6);
  Form(third);
  // Longer than the earlier waits, because after the last word the overlay also has to play its
  // exit.
  Seconds(1.0);
  EXPECT_FALSE(swipeTut->isActive());
  EXPECT_TRUE(flow->Profile()->IsTutorialCompleted("SwipeTutorial"));
  EXPECT_EQ(flow->Profile()->numWordsTutorial, 3);

  // Later correct words no longer move the saved counter.
  GEvent_Data_WordIsCorrect e;
  // Fired directly, with the tutorial closed. The counter is the swipe's place in the word list,
  // so counting on past 3 would spoil the saved progress.
  e.FireEvent();
  EXPECT_EQ(flow->Profile()->numWordsTutorial, 3);
}

TEST_F(SwipeOnWheel, WithNoWordLeftTheTutorialFinishesAtOnce) {
  // The saved counter equals the number of words in the session, so the swipe starts past the last
  // word and has nothing to trace.
  flow->Profile()->numWordsTutorial = 3;
  swipeTut->StartTutorial(nullptr, nullptr);
  Seconds(1.0);  // the label's enter and exit
  EXPECT_FALSE(swipeTut->isActive());
}

TEST_F(SwipeOnWheel, TheHoleLetsPressesThroughToTheWheelOnlyAndTheBlockersCatchTheRest) {
  swipeTut->StartTutorial(nullptr, nullptr);
  // The mask reports at the end of a frame, so its blockers need stepped frames before the pointer
  // can be tested against them.
  Step(2);
  // Gives the name of the front object under a point, or an empty name when nothing is hit. The
  // first check below therefore says that no blocker lies on top, while the second demands a name
  // that begins with Blocker.
  auto hit = [](eng::Vec2 at) {
    std::vector<eng::RaycastResult> hits;
    eng::ui::RaycastAll(at, hits);
    return hits.empty() ? std::string() : hits.front().gameObject->name();
  };
  EXPECT_EQ(hit(At(Tile("t"))).find("Blocker"), std::string::npos) << "a wheel letter is reachable";
  EXPECT_EQ(hit({540, 1800}).rfind("Blocker", 0), 0u) << "the board is behind a blocker";
}

// ---- closing ----

TEST_F(TutorialWorld, TapAnywhereAndTheFinishButtonCloseOnlyOnceTheOverlayStandsStill) {
  for (bool withButton : {false, true}) {
    SCOPED_TRACE(withButton ? "finish button" : "tap anywhere");
    // Built without components; each pass of the loop puts together its own closing part on one
    // object below.
    auto* tut = MakeTutorial(withButton ? "WithButton" : "Anywhere", 0);
    eng::GameObject* buttonObject = nullptr;
    TutorialComponent_FinishButton* button = nullptr;
    {
      eng::ConstructionScope construction;
      buttonObject = eng::ui::CreateUIObject("Button", tut->MainPanel->transform());
      if (withButton) {
        button = buttonObject->AddComponent<TutorialComponent_FinishButton>();
        button->canvasGroup = buttonObject->AddComponent<eng::CanvasGroup>();
        button->Button_RT = static_cast<eng::RectTransform*>(buttonObject->transform());
        tut->Components = {button};
      } else {
        auto* label = buttonObject->AddComponent<TutorialComponent_Label>();
        label->Label_CG = buttonObject->AddComponent<eng::CanvasGroup>();
        label->Label_RT = static_cast<eng::RectTransform*>(buttonObject->transform());
        // The tap component is paired with a label on the same object, and the label's fade is
        // what makes the overlay animate during the enter.
        tut->Components = {label, buttonObject->AddComponent<TutorialComponent_NoButtonFinishButton>()};
      }
    }
    tut->StartTutorial(nullptr, nullptr);
    // Five frames leave the overlay in the middle of its enter, so the first press arrives while
    // it is still moving.
    Step(5);
    // The button variant calls its handler directly. The other sends a real press and release at a
    // point that belongs to no control of the tutorial.
    auto press = [&] {
      if (button) button->FinishButton();
      else Press({100, 100}), Release();
    };
    press();  // during the enter: ignored
    Step(2);
    EXPECT_TRUE(tut->isActive());
    // Lets the enter end, so the same press that was ignored before now closes the tutorial. The
    // wait after it covers the exit.
    Seconds(0.6);
    press();
    Seconds(0.6);
    EXPECT_FALSE(tut->isActive());
  }
}

TEST_F(TutorialWorld, TheFocusHoleTakesTheTargetsSizeAndAMaskWithoutFourBlockersStillReports) {
  auto* target = eng::ui::CreateUIObject("Target", canvas->transform());
  static_cast<eng::RectTransform*>(target->transform())->SetSizeDelta({100, 40});
  for (bool squared : {false, true}) {
    auto* hole = eng::ui::CreateUIObject("Hole", canvas->transform());
    auto* focus = hole->AddComponent<TutorialComponent_Focus_Soft>();
    focus->Mask_RT = static_cast<eng::RectTransform*>(hole->transform());
    // The offset is added to the target's size: 100 + 20 = 120 wide and 40 + 20 = 60 high. A
    // squared hole takes the larger side, 120, for both.
    focus->Offset_Vector = {20, 20};
    focus->Squared = squared;
    focus->_Target.UIElement.Reset(static_cast<eng::RectTransform*>(target->transform()));
    focus->PlaceOnTarget();
    EXPECT_EQ(focus->Mask_RT->sizeDelta(), squared ? eng::Vec2(120, 120) : eng::Vec2(120, 60));
  }

  auto* tut = MakeTutorial("ThreeBlockers", 0);
  auto* mask = tut->MainPanel->AddComponent<TutorialComponent_RCMask>();
  mask->Mask = static_cast<eng::RectTransform*>(eng::ui::CreateUIObject("Hole", tut->MainPanel->transform())->transform());
  // One blocker short of the four sides around a hole. The mask must still send its start report,
  // or the tutorial would wait in its enter for good.
  for (int k = 0; k < 3; ++k)
    mask->Blockers.push_back(
        static_cast<eng::RectTransform*>(eng::ui::CreateUIObject("B", tut->MainPanel->transform())->transform()));
  int entered = 0;
  tut->Components = {mask};
  tut->StartTutorial([&] { ++entered; }, nullptr);
  EXPECT_EQ(entered, 0) << "the mask reports at the end of the frame";
  Step();
  EXPECT_EQ(entered, 1);
}

// A help tutorial on a round button near the bottom: the card stands above the opening with
// "Tap to continue" between them, clear of the opening, and the opening's corners are dimmed.
TEST_F(TutorialWorld, AHelpTutorialsOpeningIsRoundAndTapToContinueStaysClearOfIt) {
  eng::ui::AddReferenceScaler(canvas);
  auto* button = eng::ui::CreateUIObject("RoundButton", canvas->transform());
  auto* buttonRt = static_cast<eng::RectTransform*>(button->transform());
  // Both anchors sit in the bottom left corner, so the size delta below is the button's full size
  // and the position is measured from that corner.
  buttonRt->SetAnchors({0, 0}, {0, 0});
  buttonRt->SetSizeDelta({160, 160});
  buttonRt->SetAnchoredPosition({110, 300});
  // Lets the canvas scaler take effect before the tutorial is built around the button's rectangle.
  Step();
  game::TutorialEntry entry{"RoundPreview", 0, "", "<TUT_HIDDEN>"};
  auto* tut = game::BuildHelpTutorial(canvas->transform(), entry, buttonRt);
  Step();
  // Checks that the condition is set before calling it. StartTutorial is not called in this test:
  // the condition and one more frame come before the measurements.
  ASSERT_TRUE(tut->CanShow && tut->CanShow());
  Step();
  // Searches inactive objects too, because the tutorial has not been started and its panel may be
  // off. Returns the first match by name, or null.
  auto find = [tut](const std::string& name) -> eng::RectTransform* {
    for (auto* rt : tut->gameObject()->GetComponentsInChildren<eng::RectTransform>(true))
      if (rt->gameObject()->name() == name) return rt;
    return nullptr;
  };
  auto* hole = find("Hole");
  auto* tap = find("TapToContinue");
  auto* corners = find("Corners");
  ASSERT_TRUE(hole && tap && corners);
  auto* cornerImage = corners->gameObject()->GetComponent<eng::Image>();
  ASSERT_NE(cornerImage, nullptr);
  EXPECT_EQ(cornerImage->sprite(), "hole_round");
  // Corners run from the bottom left through the top left, so index 0 gives a lower edge and index
  // 1 an upper one.
  eng::Vec3 h[4], t[4];
  hole->GetWorldCorners(h);
  tap->GetWorldCorners(t);
  EXPECT_GT(t[0].y, h[1].y) << "Tap to continue's bottom lies above the opening's top";
}

}  // namespace
