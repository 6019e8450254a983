// Crash reporting's local record, and the suite's dependency check.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(CrashReportingTest, ARepeatedReportIsWrittenOnceAndThenCounted) {
  char pattern[] = "/tmp/wordgame-crash-XXXXXX";
  std::string folder = mkdtemp(pattern);
  pf::LocalCrashReporter reporter(folder);
  const std::string stack(400, 's');  // a stack trace of a realistic size
  for (int i = 0; i < 1000; ++i) {
    reporter.Log("Warning: TimeSystem: offline\n" + stack + "\n");
    reporter.RecordException("TraceException", "review failed", stack);
  }
  reporter.Log("Warning: another\n");
  auto reports = pf::ParseCrashLog(ReadAll(reporter.path()));
  // Each message in full once, then one line at 2, 4, ... 512 repeats (9 each), then the new message.
  ASSERT_EQ(reports.size(), 2u + 2u * 9u + 1u);
  EXPECT_EQ(reports[0].text, "Warning: TimeSystem: offline\n" + stack);
  EXPECT_EQ(reports[1].stackTrace, stack);
  EXPECT_EQ(reports[2].text, "Warning: TimeSystem: offline");
  EXPECT_EQ(reports[3].text, "TraceException: review failed");
  EXPECT_EQ(reports.back().text, "Warning: another");
  EXPECT_LT(fs::file_size(reporter.path()), 10u * 1024u);
  EXPECT_NE(ReadAll(reporter.path()).find(" repeated 512\n  Warning: TimeSystem: offline"), std::string::npos);
  fs::remove_all(folder);
}

TEST(CrashReportingTest, TheLogRotatesAtItsSizeLimit) {
  char pattern[] = "/tmp/wordgame-crash-XXXXXX";
  std::string folder = mkdtemp(pattern);
  pf::LocalCrashReporter reporter(folder);
  const std::string filler(1000, 'x');
  for (int i = 0; i < 2000; ++i) reporter.Log("Warning: distinct " + std::to_string(i) + "\n" + filler);
  const std::string rotated = reporter.path() + pf::LocalCrashReporter::kRotatedSuffix;
  EXPECT_LE(fs::file_size(reporter.path()), pf::LocalCrashReporter::kMaxFileBytes);
  EXPECT_LE(fs::file_size(rotated), pf::LocalCrashReporter::kMaxFileBytes);
  auto newest = pf::ParseCrashLog(ReadAll(reporter.path()));
  ASSERT_FALSE(newest.empty());
  EXPECT_EQ(newest.back().text, "Warning: distinct 1999\n" + filler);
  fs::remove_all(folder);
}

TEST(CrashReportingTest, AFifoAtTheLogPathIsNotOpened) {
  char pattern[] = "/tmp/wordgame-crash-XXXXXX";
  std::string folder = mkdtemp(pattern);
  pf::LocalCrashReporter reporter(folder);
  ASSERT_EQ(mkfifo(reporter.path().c_str(), 0600), 0);
  reporter.Log("Warning: would block\n");  // returns: nothing reads the FIFO
  EXPECT_TRUE(fs::is_fifo(reporter.path()));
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
