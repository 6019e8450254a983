// The pop-up registry: named panels opened by name, the back key, preset dialogs that answer their
// caller exactly once, and game time stopped while a dialog asks.
#include <gtest/gtest.h>

#include <filesystem>

#include "TolvanPlugins/PopUps/PopUpForegroundCanvas.h"
#include "popup_fixture.h"

namespace popuptest {
namespace {

// A configured panel whose template is missing does not hold up the module: Ghost stays null while
// the ready callback has still run exactly once. Both buildable panels exist but start inactive,
// so nothing counts as open before the first show.
TEST_F(PopUps, ModuleReportsReadyOnceAndRegistersTheBuildablePanels) {
  EXPECT_EQ(ready, 1);
  ASSERT_NE(Panel("Closable"), nullptr);
  ASSERT_NE(Panel("Sticky"), nullptr);
  EXPECT_EQ(PopUp::GetAdvancedPopUp("Ghost"), nullptr);  // its template is not registered
  EXPECT_FALSE(Panel("Closable")->gameObject()->activeSelf());
  EXPECT_FALSE(PopUp::IsAnyPopUpActive());
  EXPECT_TRUE(PopUp::PoolGameObject);
  // The foreground canvas's cover, for panels that darken the screen above the others.
  ASSERT_NE(PopUpForegroundCanvas::i(), nullptr);
  ASSERT_TRUE(PopUpForegroundCanvas::i()->PopUpFakeCanvas);
  PopUpForegroundCanvas::i()->PopUpFakeCanvas->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(PopUpForegroundCanvas::i()->PopUpFakeCanvas->alpha(), 0.5f);
}

TEST_F(PopUps, OpeningByNameActivatesAndInitializesEveryTime) {
  EXPECT_TRUE(PopUp::ShowAdvancedPopUp("Closable"));
  // Showing a panel that is already open succeeds and runs its set-up again, so shows reaches 2.
  // Set-up code in a panel must therefore tolerate being repeated without a close in between.
  EXPECT_TRUE(PopUp::ShowAdvancedPopUp("Closable"));
  EXPECT_EQ(Panel("Closable")->shows, 2);
  EXPECT_TRUE(PopUp::IsAdvancedPopUpActive("Closable"));
  // Activated only: counts as open without its set-up.
  EXPECT_TRUE(PopUp::ActiveAdvancedPopUp("Sticky"));
  EXPECT_EQ(Panel("Sticky")->shows, 0);
  EXPECT_TRUE(PopUp::IsAdvancedPopUpActive("Sticky"));
  // The panels are closed one at a time to show that Sticky, which was only activated, keeps
  // IsAnyPopUpActive true by itself.
  Panel("Closable")->ClosePopUp();
  EXPECT_TRUE(PopUp::IsAnyPopUpActive());
  Panel("Sticky")->ClosePopUp();
  EXPECT_FALSE(PopUp::IsAnyPopUpActive());
}

TEST_F(PopUps, UnknownNamesOpenNothingAndSaySo) {
  EXPECT_FALSE(PopUp::ShowAdvancedPopUp("Nope"));
  // Ghost fails in the same way as a name nobody configured: a false return and no panel left
  // active.
  EXPECT_FALSE(PopUp::ActiveAdvancedPopUp("Ghost"));
  EXPECT_FALSE(PopUp::IsAdvancedPopUpActive("Nope"));
  EXPECT_FALSE(PopUp::IsAnyPopUpActive());
}

TEST_F(PopUps, BackKeyClosesOnlyClosablePanelsAndTellsListenersAPopUpWasOpen) {
  std::vector<bool> heard;
  // The flag tells a listener whether a pop-up was open when the key was pressed, not whether the
  // press closed everything: the first press reports true although Sticky stays open.
  flow->OnAndroidBackButtonPress.Add([&](bool hay) { heard.push_back(hay); });
  PopUp::ShowAdvancedPopUp("Closable");
  PopUp::ShowAdvancedPopUp("Sticky");
  PressBack();
  EXPECT_EQ(heard, std::vector<bool>{true});
  EXPECT_FALSE(PopUp::IsAdvancedPopUpActive("Closable"));
  EXPECT_TRUE(PopUp::IsAdvancedPopUpActive("Sticky"));
  // Sticky has to be closed by code, since the back key leaves it alone. Only then can the second
  // press find nothing open and report false.
  Panel("Sticky")->ClosePopUp();
  PressBack();
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(PopUps, PanelsCanBeRegisteredAfterStart) {
  EXPECT_TRUE(PopUp::RegisterAdvancedPopUp("Late", "Test/Sticky"));
  // A name can be taken once. The second call is refused even though it passes the same template,
  // and the next one is refused because its template does not exist.
  EXPECT_FALSE(PopUp::RegisterAdvancedPopUp("Late", "Test/Sticky"));
  EXPECT_FALSE(PopUp::RegisterAdvancedPopUp("Broken", "Test/NotRegistered"));
  EXPECT_TRUE(PopUp::ShowAdvancedPopUp("Late"));
}

// This uses TEST rather than the fixture, so an engine exists but the pop-up module was never
// initialized.
TEST(PopUpsBeforeStart, ShowsFailAtOnceAndPresetCallersHearClickOutside) {
  eng::Log::SetConsole(false);
  eng::Engine engine;
  EXPECT_FALSE(PopUp::ShowAdvancedPopUp("PopUpWin"));
  EXPECT_FALSE(PopUp::IsAnyPopUpActive());
  std::vector<PopUpResponse> answers;
  // The failed show still answers the callback, and does so before returning. A caller that waits
  // for an answer is not left hanging, but it must expect its callback to run inside the ShowPopUp
  // call.
  EXPECT_FALSE(PopUp::ShowPopUp("Level1Choice", [&](PopUpResponse r) { answers.push_back(r); }));
  EXPECT_EQ(answers, std::vector<PopUpResponse>{PopUpResponse::ClickOutside});
}

// ---- preset dialogs ----

struct AnswerCase {
  const char* name;
  // The action receives both the fixture and the dialog because the back key is pressed through
  // the fixture while the buttons belong to the dialog. A plain function pointer is enough as the
  // lambdas capture nothing.
  void (*act)(PopUps&, PopUpObject&);
  PopUpResponse expected;
};

TEST_F(PopUps, PresetAnswersReachTheCallerOnceAndRestoreTime) {
  const AnswerCase cases[] = {
      {"yes", [](PopUps&, PopUpObject& d) { d.ButtonYes(); }, PopUpResponse::Yes},
      {"no", [](PopUps&, PopUpObject& d) { d.ButtonNo(); }, PopUpResponse::No},
      {"outside", [](PopUps&, PopUpObject& d) { d.ButtonOutside(); }, PopUpResponse::ClickOutside},
      {"back key", [](PopUps& t, PopUpObject&) { t.PressBack(); }, PopUpResponse::ClickOutside},
  };
  // All cases share one fixture, so each must end with its dialog closed and time restored. A
  // leftover dialog would break the next case's check for exactly one open dialog.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PopUpResponse> answers;
    PopUpPreset preset = PopUp::GetPreset("Default");
    preset.Type = PopUpType::YesNoPanel;
    preset.ResponseCallback = [&](PopUpResponse r) { answers.push_back(r); };
    ASSERT_TRUE(PopUp::ShowPopUp(preset));
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_EQ(eng::Time::fixedDeltaTime(), 0);
    EXPECT_TRUE(PopUp::IsStandartPopUpActive());
    // Preset dialogs and named panels are tracked separately: an open preset dialog does not make
    // the advanced query true, although IsAnyPopUpActive covers both.
    EXPECT_FALSE(PopUp::IsAdvancedPopUpActive());
    // The list is taken before the answer so that the dialog can still be reached after it has
    // closed, which the second ButtonYes needs.
    auto open = OpenDialogs();
    ASSERT_EQ(open.size(), 1u);
    c.act(*this, *open[0]);
    open[0]->ButtonYes();  // a second answer after closing reaches nobody
    EXPECT_EQ(answers, std::vector<PopUpResponse>{c.expected});
    EXPECT_FALSE(PopUp::IsAnyPopUpActive());
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.02f);
  }
}

TEST_F(PopUps, OutsideTapIsIgnoredWhenThePresetSaysSoButTheBackKeyStillAnswers) {
  std::vector<PopUpResponse> answers;
  ASSERT_TRUE(PopUp::ShowPopUp("Level1Choice", [&](PopUpResponse r) { answers.push_back(r); }));
  auto open = OpenDialogs();
  ASSERT_EQ(open.size(), 1u);
  // The ignored tap must leave the dialog open and its callback pending. The back key then reports
  // ClickOutside, the same value a tap outside gives where the preset allows it, so a caller
  // cannot tell the two apart.
  open[0]->ButtonOutside();
  EXPECT_TRUE(answers.empty());
  PressBack();
  EXPECT_EQ(answers, std::vector<PopUpResponse>{PopUpResponse::ClickOutside});
}

TEST_F(PopUps, TwoShowsOfOnePresetKeepTheirOwnCallbacksAndTimeWaitsForTheLast) {
  std::vector<std::string> log;
  PopUp::ShowPopUp("Level1Choice", [&](PopUpResponse r) { log.push_back(std::string("first ") + PopUpResponseName(r)); });
  PopUp::ShowPopUp("Level1Choice", [&](PopUpResponse r) { log.push_back(std::string("second ") + PopUpResponseName(r)); });
  auto open = OpenDialogs();
  ASSERT_EQ(open.size(), 2u);
  // Each open dialog counts as one time stopper. The first answer lowers the count from 2 to 1 and
  // the time scale stays 0; the second lowers it to 0 and the scale returns to 1.
  EXPECT_EQ(PopUp::TimeStoppers(), 2);
  // A free dialog is the last free copy of the pool, so the first show took the pool's second copy.
  // Each dialog answers its own caller; time comes back with the last one.
  open[0]->ButtonNo();
  EXPECT_EQ(eng::Time::timeScale(), 0);
  open[1]->ButtonYes();
  EXPECT_EQ(eng::Time::timeScale(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"second No", "first Yes"}));
}

TEST_F(PopUps, AShowFromInsideACallbackKeepsItsOwnCallback) {
  std::vector<std::string> log;
  // The inner show happens while the outer dialog is still handling its answer. Closing the outer
  // one must not clear or replace the callback just stored for the inner one. The inner lambda
  // runs after the outer call has returned and can still write to log, which lives in the test
  // body.
  PopUp::ShowPopUp("Default", [&](PopUpResponse) {
    log.push_back("outer");
    PopUp::ShowPopUp("Default", [&](PopUpResponse r) { log.push_back(std::string("inner ") + PopUpResponseName(r)); });
  });
  OpenDialogs().at(0)->ButtonOK();
  // The open dialogs are fetched again because the set has changed: the outer dialog is gone and
  // only the inner one remains.
  ASSERT_EQ(OpenDialogs().size(), 1u);
  OpenDialogs().at(0)->ButtonOK();
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner Ok"}));
  EXPECT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(PopUps, PoolsGrowWhenEveryDialogIsInUseAndNameTheirCopies) {
  for (int k = 0; k < 3; ++k) PopUp::ShowPopUp("Default", [](PopUpResponse) {});
  auto* pool = PopUp::GetConfigPool("Default");
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->size(), 3u);
  // The number in a copy's name is its pool index plus 2: index 0 gives Default_PopUp_2 and index
  // 2 gives Default_PopUp_4.
  EXPECT_EQ((*pool)[0]->gameObject()->name(), "Default_PopUp_2");
  EXPECT_EQ((*pool)[2]->gameObject()->name(), "Default_PopUp_4");
}

TEST_F(PopUps, RefusedAndUnservablePresets) {
  // The stored preset carries no callback. Without one there is nobody to answer, so the show is
  // refused outright.
  PopUpPreset noCallback = PopUp::GetPreset("Default");
  EXPECT_FALSE(PopUp::ShowPopUp(noCallback));
  EXPECT_FALSE(PopUp::IsAnyPopUpActive());

  std::vector<PopUpResponse> answers;
  PopUpPreset noTemplate = PopUp::GetPreset("Default");
  noTemplate.AliasOfThePrefabToUse = "Missing";
  noTemplate.ResponseCallback = [&](PopUpResponse r) { answers.push_back(r); };
  // With a callback present but no usable template, the show fails and the caller is answered at
  // once. Time still runs at 1, so the failed show leaves no stopper behind.
  EXPECT_FALSE(PopUp::ShowPopUp(noTemplate));
  EXPECT_EQ(answers, std::vector<PopUpResponse>{PopUpResponse::ClickOutside});
  EXPECT_EQ(eng::Time::timeScale(), 1);

  // An unknown preset name shows the "Default" preset.
  EXPECT_TRUE(PopUp::ShowPopUp("NoSuchPreset", [](PopUpResponse) {}));
  EXPECT_EQ(OpenDialogs().at(0)->myConfig.Alias, "Default");
}

}  // namespace
}  // namespace popuptest

namespace popuptest {
namespace {

// Without its settings assets and without a registered pool template the module still reports
// ready, on the dialogs and presets of its own code. A named preset is not served by the code's
// placeholder ("Default Popup"): it shows nothing and is answered at once.
TEST(PopUpsWithoutAssets, ReportReadyAndAnswerNamedPresetsAtOnce) {
  eng::Log::SetConsole(false);
  const auto empty = std::filesystem::path(::testing::TempDir()) / "popups-no-assets";
  std::filesystem::create_directories(empty);
  eng::Resources::SetRoot(empty);
  {
    // The inner scope destroys the engine before the resource root is changed again below.
    eng::Engine engine;
    int ready = 0;
    PopUp_Template::Initialize([&] { ++ready; });
    // Start-up is spread over frames, so the engine is stepped before ready is checked. The count
    // must be 1 after all five steps, which also rules out a repeated report.
    for (int k = 0; k < 5; ++k) engine.Step(1.0 / 60);
    EXPECT_EQ(ready, 1);
    std::vector<PopUpResponse> answers;
    EXPECT_FALSE(PopUp::ShowPopUp("Level1Choice", [&](PopUpResponse r) { answers.push_back(r); }));
    EXPECT_EQ(answers, std::vector<PopUpResponse>{PopUpResponse::ClickOutside});
    EXPECT_FALSE(PopUp::IsStandartPopUpActive());
    EXPECT_TRUE(PopUp::ShowPopUp("Default", [&](PopUpResponse r) { answers.push_back(r); }));
    EXPECT_TRUE(PopUp::IsStandartPopUpActive());
    EXPECT_FALSE(PopUp::ShowAdvancedPopUp("PopUpWin"));
  }
  // The root is set through a static call rather than on the engine, so it would otherwise stay on
  // the empty folder for later tests.
  eng::Resources::SetRoot("");
}

}  // namespace
}  // namespace popuptest
