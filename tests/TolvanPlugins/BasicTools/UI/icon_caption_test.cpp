// An icon beside a caption on a button (the Play buttons): the caption's glyphs keep clear of the
// icon and inside the row whatever the word, and the pair stays centred on the button.
#include <gtest/gtest.h>

#include <string>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"
#include "tests/engine/ui/screen_rects.h"

namespace {

struct CaptionCase {
  const char* name;
  const char* caption;
};

class IconCaption : public testing_suite::SuiteFixture, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(IconCaption, TheCaptionKeepsClearOfTheIconAndThePairIsCentred) {
  auto* root = eng::ui::CreateUIObject("Screen");
  root->AddComponent<eng::Canvas>();
  eng::ui::AddReferenceScaler(root);
  auto* button = GameLook::MakeButton(root->transform(), "Play", "", {0, 0}, {620, 190});
  auto* caption = GameLook::MakeIconCaption(button->transform(), "play", 84, "<PLAY>", {0, 4}, {560, 170}, 96,
                                            GameLook::Palette::Paper);
  engine.Step(1.0 / 60);
  caption->SetText(GetParam().caption);
  engine.Step(1.0 / 60);
  ASSERT_EQ(caption->text(), GetParam().caption);

  const eng::Rect ink = ui_test::InkRect(*caption);
  const eng::Rect icon = ui_test::ScreenRect(button->transform()->Find("play")->gameObject());
  const eng::Rect body = ui_test::ScreenRect(button->gameObject());
  ASSERT_GT(ink.width, 100) << "the caption is drawn";
  EXPECT_EQ(eng::TextFitFault(*caption), "");
  EXPECT_GE(ink.xMin() - icon.xMax(), 8) << "the caption runs into the icon";
  EXPECT_GE(icon.xMin(), body.xMin() + 20);
  EXPECT_LE(ink.xMax(), body.xMax() - 20) << "the caption runs past the button's end";
  EXPECT_NEAR((icon.xMin() + ink.xMax()) / 2, body.center().x, 6) << "the pair is centred";
}

INSTANTIATE_TEST_SUITE_P(Words, IconCaption,
                         ::testing::Values(CaptionCase{"English", "Play"}, CaptionCase{"Spanish", "Jugar"},
                                           CaptionCase{"French", "Jouer"}, CaptionCase{"German", "Spielen"},
                                           CaptionCase{"WiderThanTheRoom", "Weiterspielen"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
