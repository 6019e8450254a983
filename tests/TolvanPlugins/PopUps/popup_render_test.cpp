// A preset dialog drawn offscreen over a scene: the shade over the scene, the window, and the two
// answer buttons; the scene comes back whole after the answer.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/draw_list_renderer.h"
#include "engine/render/texture2d.h"
#include "engine/ui/graphic.h"
#include "popup_fixture.h"

namespace popuptest {
namespace {

const eng::Color kScene{0.2f, 0.6f, 0.9f, 1};

void BuildScene() {
  eng::ConstructionScope build;
  auto* root = eng::GameObject::Create("Scene");
  auto* r = root->AddComponent<eng::RectTransform>();
  r->SetAnchors({0, 0}, {1, 1});
  root->AddComponent<eng::Canvas>();
  root->AddComponent<eng::Image>()->SetColor(kScene);
}

bool Near(eng::Color a, eng::Color b) {
  return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f;
}

TEST_F(PopUps, APresetDialogDrawsOverTheScene) {
  BuildScene();
  PopUpPreset preset = PopUp::GetPreset("Level1Choice");
  preset.AutoTranslate = false;
  preset.TitleText = "Welcome!";
  preset.ContentText = "Have you played before?";
  preset.ResponseCallback = [](PopUpResponse) {};
  ASSERT_TRUE(PopUp::ShowPopUp(preset));
  Step(2);
  auto dir = std::filesystem::path(::testing::TempDir()) / "popups";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(eng::DrawListRenderer::WriteFrame((dir / "dialog.png").string()));
  const eng::Texture2D frame = eng::DrawListRenderer::RenderFrame();
  ASSERT_EQ(frame.width, 1080);

  const eng::Color shaded = frame.Pixel(540, 100);  // above the window: the scene under the shade
  EXPECT_LT(shaded.b, kScene.b - 0.2f);
  EXPECT_GT(shaded.b, shaded.r);
  const eng::Color window = frame.Pixel(130, 940);  // the window's left margin
  EXPECT_GT(window.r, 0.95f);
  EXPECT_GT(window.g, 0.93f);
  const eng::Color yes = frame.Pixel(600, 1205), no = frame.Pixel(200 + 40, 1205);
  EXPECT_GT(yes.g, yes.r + 0.2f) << "the yes button is green";
  EXPECT_GT(no.r, no.g + 0.2f) << "the no button is red";

  OpenDialogs().at(0)->ButtonYes();
  Step(1);
  EXPECT_TRUE(Near(eng::DrawListRenderer::RenderFrame().Pixel(540, 100), kScene));
}

}  // namespace
}  // namespace popuptest
