// Crash reporting's local record, and the suite's dependency check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/engine.h"
#include "platform/firebase/crash_reporting.h"
#include "platform/firebase/dependency_check.h"

namespace fs = std::filesystem;
namespace pf = platform::firebase;

namespace {

TEST(CrashReportingTest, LocalRecordIsCreatedByTheFirstReportAndReadsBack) {
  char pattern[] = "/tmp/wordgame-crash-XXXXXX";
  std::string folder = mkdtemp(pattern);
  pf::LocalCrashReporter reporter(folder);
  EXPECT_FALSE(fs::exists(reporter.path()));
  reporter.Log("Warning: abc\n  at f (game+0x1)\n");
  reporter.RecordException("TraceException", "two\nlines", "  at g (game+0x2)\n  at h (game+0x3)\n");
  reporter.Log("=== not a header\n");
  std::ifstream in(reporter.path());
  std::string text((std::istreambuf_iterator<char>(in)), {});
  auto reports = pf::ParseCrashLog(text);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].kind, pf::CrashReport::Kind::Log);
  EXPECT_EQ(reports[0].text, "Warning: abc\n  at f (game+0x1)");
  EXPECT_EQ(reports[1].kind, pf::CrashReport::Kind::NonFatal);
  EXPECT_EQ(reports[1].exceptionType, "TraceException");
  EXPECT_EQ(reports[1].text, "two\nlines");
  EXPECT_EQ(reports[1].stackTrace, "  at g (game+0x2)\n  at h (game+0x3)");
  EXPECT_EQ(reports[2].text, "=== not a header") << "body lines are indented";
  fs::remove_all(folder);
}

TEST(DependencyCheckTest, LocalSuiteAnswersAvailableOnAnotherThread) {
  std::thread::id answered;
  pf::DependencyStatus status = pf::DependencyStatus::UnavailableOther;
  {
    pf::LocalDependencyChecker checker;
    checker.CheckAndFixDependenciesAsync([&](pf::DependencyStatus s) {
      status = s;
      answered = std::this_thread::get_id();
    });
  }  // joined here
  EXPECT_EQ(status, pf::DependencyStatus::Available);
  EXPECT_NE(answered, std::this_thread::get_id());
}

TEST(DependencyCheckTest, EnvironmentForcesAnotherStatusAndNamesReadBack) {
  setenv("WORDGAME_FIREBASE_STATUS", "UnavailableUpdating", 1);
  pf::LocalDependencyChecker checker;
  unsetenv("WORDGAME_FIREBASE_STATUS");
  EXPECT_EQ(checker.status(), pf::DependencyStatus::UnavailableUpdating);
  for (int i = 0; i <= static_cast<int>(pf::DependencyStatus::UnavailableOther); ++i) {
    auto s = static_cast<pf::DependencyStatus>(i);
    EXPECT_EQ(pf::DependencyStatusFromName(pf::DependencyStatusName(s)), s);
  }
}

}  // namespace
