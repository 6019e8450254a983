// One frame drawn offscreen: a themed background, a card, a gradient button and a linked text.
#include <gtest/gtest.h>

#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvas.h"
#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasManager.h"
#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText_Hyperlink.h"
#include "engine/render/draw_list_renderer.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace {

eng::Color At(const eng::Texture2D& img, int x, int yUp) { return img.Pixel(x, img.height - 1 - yUp); }
float Brightness(eng::Color c) { return c.r + c.g + c.b; }

class ThemedRenderTest : public testing_suite::SuiteFixture {
 protected:
  ThemedRenderTest() { eng::Screen::SetSize(540, 960); }
  ~ThemedRenderTest() override { eng::Screen::SetSize(1080, 1920); }
};

TEST_F(ThemedRenderTest, ThemedCardWithGradientButtonAndLink) {
  auto* root = eng::ui::CreateUIObject("Screen");
  root->AddComponent<eng::Canvas>();
  auto* scaler = root->AddComponent<eng::CanvasScaler>();
  scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 1920});
  BackgroundCanvas::Create(root->transform());  // rank 1: the first theme
  auto* card = GameLook::MakePanel(root->transform(), "Card", {0, 0}, {800, 900});
  GameLook::MakeButton(card->transform(), "Ok", "OK", {0, 150}, {500, 140}, GameLook::ButtonStyle::Green);
  auto* linkObject = eng::ui::CreateUIObject("Link", card->transform());
  static_cast<eng::RectTransform*>(linkObject->transform())->SetAnchoredPosition({0, -200});
  static_cast<eng::RectTransform*>(linkObject->transform())->SetSizeDelta({700, 200});
  auto* link = linkObject->AddComponent<LocalizationText_Hyperlink>();
  link->UseAutoFont = false;
  link->SetFontSize(60);
  link->SetColor(GameLook::Palette::Ink);
  link->SetAlignment(eng::TextAnchor::MiddleCenter);
  link->SetText("Read the <url=https://x.example>terms</url>");
  Step(3);

  eng::Texture2D img = eng::DrawListRenderer::RenderFrame();
  ASSERT_EQ(img.width, 540);
  // The theme's picture at the top corner: the meadow's soft teal.
  eng::Color corner = At(img, 5, 950);
  EXPECT_GT(corner.g, 0.6f);
  EXPECT_GT(corner.g, corner.r + 0.2f);
  // The card is white between its contents.
  eng::Color paper = At(img, 270, 440);
  EXPECT_GT(Brightness(paper), 2.9f);
  // The button's body: green, lighter at its top than at its bottom (its gradient).
  eng::Color top = At(img, 160, 575), bottom = At(img, 160, 540);
  EXPECT_GT(top.g, top.r + 0.3f);
  EXPECT_GT(Brightness(top), Brightness(bottom) + 0.1f);
  // The link and its underline are blue.
  int blue = 0;
  for (int x = 95; x < 445; ++x)
    for (int y = 330; y < 430; ++y) {
      eng::Color c = At(img, x, y);
      blue += c.b > 0.7f && c.r < 0.35f && c.g < 0.35f;
    }
  EXPECT_GT(blue, 40);
  ASSERT_EQ(link->lines.size(), 1u);
}

}  // namespace
