// Toasts: the platform toast, the pooled in-window toast's real-time timer and renewal, the unique
// template, and wrapping by glyph widths.
#include <gtest/gtest.h>

#include "TolvanPlugins/Toasts/Toast.h"
#include "TolvanPlugins/Toasts/ToastInitializer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/ui/text.h"
#include "platform/android/android_utils.h"

namespace pa = platform::android;

namespace {

class Toasts : public ::testing::Test {
 public:
  Toasts() {
    eng::Log::SetConsole(false);
    Toast::RegisterDefaultTemplates();
    auto settings = std::make_shared<ToastSettings>();
    settings->Prefabs->push_back(ToastPrefab(true));
    settings->Prefabs->push_back(ToastPrefab("Many", ToastPrefab::DefaultTemplate, 2, false, false));
    Toast::Initialize(settings);
  }
  void RunReal(double seconds) {
    for (int k = 0; k < static_cast<int>(seconds / 0.125 + 0.5); ++k) engine.Step(0.125);
  }
  eng::Engine engine;
};

TEST_F(Toasts, ShowToastGoesToThePlatformToastWhateverTheAlias) {
  auto fake = std::make_shared<pa::FakeHelperLibrary>();
  pa::SetHelper(fake);
  Toast::ShowToast("<NOINTERNET> one");
  Toast::ShowToast("two", "NoSuchAlias");
  EXPECT_EQ(fake->toasts, (std::vector<std::string>{"<NOINTERNET> one", "two"}));
}

TEST_F(Toasts, AToastHidesAfterThreeSecondsOfRealTimeEvenWithTimeStopped) {
  ToastObject* toast = Toast::GetFreePrefab("Many");
  ASSERT_NE(toast, nullptr);
  int finished = 0;
  toast->OnFinished = [&] { ++finished; };
  toast->Show("Hello");
  engine.SetTimeScale(0);
  RunReal(2.875);
  EXPECT_TRUE(toast->InUse());
  RunReal(0.25);
  EXPECT_FALSE(toast->InUse());
  EXPECT_EQ(finished, 1);
}

TEST_F(Toasts, RenewingTwoSecondsInKeepsItForThreeMoreSeconds) {
  ASSERT_TRUE(Toast::ShowInWindow("Press back again to exit"));
  ToastObject* toast = Toast::GetFreePrefab("Default");
  RunReal(2);
  ASSERT_TRUE(Toast::ShowInWindow("Press back again to exit"));  // a repeat renews the same toast
  EXPECT_EQ(Toast::GetFreePrefab("Default"), toast);
  RunReal(2.875);
  EXPECT_TRUE(toast->InUse());
  RunReal(0.25);
  EXPECT_FALSE(toast->InUse());
}

TEST_F(Toasts, PoolsHandOutTheUniqueCopyOrAFreeOne) {
  ToastObject* unique = Toast::GetFreePrefab("Default");
  unique->Show("a");
  EXPECT_EQ(Toast::GetFreePrefab("Default"), unique);
  ToastObject* first = Toast::GetFreePrefab("Many");
  first->Show("b");
  ToastObject* second = Toast::GetFreePrefab("Many");
  EXPECT_NE(second, first);
  second->Show("c");
  ToastObject* third = Toast::GetFreePrefab("Many");  // every copy is shown: the pool grows
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(Toast::GetConfigPool("Many")->size(), 3u);
  EXPECT_EQ((*Toast::GetConfigPool("Many"))[2]->gameObject()->name(), "Many_Toast_4");
  EXPECT_EQ(Toast::GetFreePrefab("Nope"), nullptr);
}

TEST_F(Toasts, GlyphWidthWrappingBreaksAtTheLastSpace) {
  ToastObject* toast = Toast::GetFreePrefab("Default");
  const auto& font = eng::Fonts::Get(toast->MainText->font());
  const float size = static_cast<float>(toast->MainText->fontSize());
  const float word = font.MeasureWidth("abcd", size);
  struct Case {
    const char* name;
    const char* text;
    float lineWidth;
    const char* expected;
  };
  const Case cases[] = {
      {"a short text stays on one line", "abcd abcd", word * 3, "abcd abcd"},
      {"overflowing twice between two spaces breaks once, at the last space", "abcd abcdabcdabcd xy",
       word * 2.5f, "abcd\nabcdabcdabcd\nxy"},
      {"a line without a space is cut where it overflows", "abcdabcdabcd", word * 1.6f, "abcdab\ncdabcd"},
      {"line breaks already in the text start a new line", "abcd\nabcd abcd", word * 2.5f, "abcd\nabcd abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toast->BreakByGlyphWidths(c.text, c.lineWidth), c.expected);
  }
  // The reference width less the row's padding and the margin.
  EXPECT_FLOAT_EQ(toast->LineWidth(), 1080 - 120 - 100);
}

TEST(DesktopToast, TheDesktopBridgeShowsTheToastInTheWindow) {
  eng::Log::SetConsole(false);
  eng::Engine engine;
  pa::SetHelper(std::make_shared<pa::DesktopHelperLibrary>(pa::DesktopHelperSettings{}));
  ToastInitializer::AttachToInitialization();
  int ready = 0;
  ToastInitializer().Initialize(TolvanInitParameters{nullptr, [&] { ++ready; }, nullptr, "Toast"});
  EXPECT_EQ(ready, 1);  // ready before its settings have loaded
  engine.Step(0.02);
  engine.Step(0.02);
  Toast::ShowToast("Notifications are blocked");
  ToastObject* toast = Toast::GetFreePrefab("Default");
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->InUse());
  EXPECT_EQ(toast->MainText->text(), "Notifications are blocked");
}

}  // namespace
