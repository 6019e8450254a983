// The logging facade: what reaches crash reporting, through the bootstrap's gate.
#include <gtest/gtest.h>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "platform/firebase/crash_reporting.h"
#include "platform/firebase/dependency_check.h"

namespace pf = platform::firebase;

namespace {

class TraceTest : public ::testing::Test {
 protected:
  // Installs the fakes without starting the bootstrap, so a test can log before it exists or swap
  // in another checker first.
  void SetUp() override {
    reporter = std::make_shared<pf::FakeCrashReporter>();
    pf::SetCrashReporter(reporter);
    pf::SetDependencyChecker(std::make_shared<pf::FakeDependencyChecker>(pf::DependencyStatus::Available,
                                                                        pf::FakeDependencyChecker::AnswerMode::Inline));
  }
  // Call this before logging in tests that expect reports. The ASSERT at the end leaves only this
  // helper when it fails; the calling test carries on.
  void StartBootstrap() {
    auto* shared = eng::GameObject::Create("TolvanController");
    shared->AddComponent<Firebase_Template>()->Initialize(nullptr);
    engine.Step(1.0 / 60);  // the answer is applied
    ASSERT_TRUE(Firebase_Template::DependenciesValid);
  }
  eng::Engine engine;
  std::shared_ptr<pf::FakeCrashReporter> reporter;
};

void LogFromHere() { Trace::LogWarning("abc"); }

TEST_F(TraceTest, WarningIsALogLineWithTheCallersStackTrace) {
  StartBootstrap();
  LogFromHere();
  auto reports = reporter->reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, pf::CrashReport::Kind::Log);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // text begins with this prefix.
  EXPECT_EQ(reports[0].text.rfind("Warning: abc\n", 0), 0u);
  // 13 is the length of the prefix: 9 for "Warning: ", 3 for "abc" and 1 for the line break. What
  // remains is the stack trace.
  const std::string trace = reports[0].text.substr(13);
  EXPECT_NE(trace.find(" at "), std::string::npos);
  EXPECT_EQ(trace.find("Trace::LogWarning"), std::string::npos) << "the facade's own frame is left out";
}

TEST_F(TraceTest, ErrorsAndFailedAssertsAreNonFatalExceptions) {
  StartBootstrap();
  Trace::Assert(true, "never");
  // A condition that holds reports nothing, so the two reports counted below come from the failed
  // assert and the formatted error.
  EXPECT_TRUE(reporter->reports().empty());
  Trace::Assert(false, "it broke");
  Trace::LogErrorFormat("{0}-{1}", 1, 2);
  auto reports = reporter->reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].kind, pf::CrashReport::Kind::NonFatal);
  EXPECT_EQ(reports[0].exceptionType, "TraceException");
  EXPECT_EQ(reports[0].text, "it broke");
  EXPECT_FALSE(reports[0].stackTrace.empty());
  EXPECT_EQ(reports[1].text, "1-2");
}

TEST_F(TraceTest, PlainLogsHaveNoEffect) {
  StartBootstrap();
  // Created after the bootstrap has started, so lines logged during start-up are not counted.
  eng::LogCapture log;
  Trace::Log("x");
  Trace::LogFormat("{0}", 1);
  Trace::LogWarning_NoReport("x");
  Trace::LogError_NoReport("x");
  EXPECT_TRUE(reporter->reports().empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(TraceTest, ReportBeforeTheBootstrapExistsIsDroppedWithOneGateMessage) {
  eng::LogCapture log;
  // StartBootstrap is not called here, so the gate refuses the report and logs one error line.
  // That line must not become a report itself, or each drop would cause another.
  Trace::LogError("too early");
  EXPECT_TRUE(reporter->reports().empty());
  EXPECT_EQ(log.lines().size(), 1u) << "the drop leads to no further report";
  EXPECT_TRUE(log.Contains("Firebase: Intentando hacer Acción de Firebase", eng::LogLevel::Error));
}

TEST_F(TraceTest, ReportWhileTheCheckRunsKeepsTheTextOfItsMoment) {
  auto held = std::make_shared<pf::FakeDependencyChecker>(pf::DependencyStatus::Available,
                                                         pf::FakeDependencyChecker::AnswerMode::Held);
  // Replaces the inline checker from SetUp before Initialize, so the dependency check stays
  // unanswered until Release.
  pf::SetDependencyChecker(held);
  auto* shared = eng::GameObject::Create("TolvanController");
  shared->AddComponent<Firebase_Template>()->Initialize(nullptr);
  std::string text = "first";
  Trace::LogWarning(text);
  // Changed after the call but before the report is sent: the report must carry "first", which
  // shows that the text was taken when LogWarning ran.
  text = "changed";
  engine.Step(1.0 / 60);
  EXPECT_TRUE(reporter->reports().empty());
  held->Release();
  // Gives the bootstrap a few frames to apply the released answer and send the waiting report.
  for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);
  auto reports = reporter->reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].text.rfind("Warning: first\n", 0), 0u);
}

TEST_F(TraceTest, NullTextIsEmpty) {
  StartBootstrap();
  // A null pointer is treated as empty text, so the line keeps its prefix and has nothing after
  // it.
  Trace::LogWarning(static_cast<const char*>(nullptr));
  ASSERT_EQ(reporter->reports().size(), 1u);
  EXPECT_EQ(reporter->reports()[0].text.rfind("Warning: \n", 0), 0u);
}

TEST(TraceFormatTest, CompositeFormat) {
  struct Case {
    std::string expected, actual;
  };
  // Arguments can repeat and appear in any order, and doubled braces stand for single ones. A
  // width of 4 pads on the left and -4 on the right, and F1 keeps one decimal. Placeholders that
  // cannot be filled stay as written: {3} with a single argument, and a brace that is never
  // closed.
  const Case cases[] = {
      {"1-2", Trace::Format("{0}-{1}", 1, 2)},
      {"b a b", Trace::Format("{1} {0} {1}", "a", "b")},
      {"True/False", Trace::Format("{0}/{1}", true, false)},
      {"{0} 5", Trace::Format("{{0}} {0}", 5)},
      {"[   x][x   ]", Trace::Format("[{0,4}][{0,-4}]", "x")},
      {"1.5 {3}", Trace::Format("{0:F1} {3}", 1.5)},
      {"unclosed {0", Trace::Format("unclosed {0", 1)},
  };
  for (auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

}  // namespace
