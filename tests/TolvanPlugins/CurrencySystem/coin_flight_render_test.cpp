// A screen with a coin counter and a coin flight, drawn offscreen: the coins are seen in the air,
// and the counter shows the new balance once they have landed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TolvanPlugins/CurrencySystem/CurrencyCounterBuilder.h"
#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "TolvanPlugins/ParticleSystem/ParticleManager.h"
#include "TolvanPlugins/ParticleSystem/ParticleSystemInitializer.h"
#include "currency_fixture.h"
#include "engine/core/resources.h"
#include "engine/render/draw_list_renderer.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace {

using currency_test::CurrencyFixture;

// A screen-space canvas with a background and a coin counter at its top right.
CurrencyUI* BuildCounterScreen() {
  auto* canvasObject = eng::GameObject::Create("HeaderCanvas", nullptr, false);
  canvasObject->AddComponent<eng::RectTransform>();
  auto* canvas = canvasObject->AddComponent<eng::Canvas>();
  canvas->SetRenderMode(eng::RenderMode::ScreenSpaceOverlay);
  auto* background = eng::GameObject::Create("Background", canvasObject->transform());
  auto* bgRect = background->AddComponent<eng::RectTransform>();
  bgRect->SetAnchors({0, 0}, {1, 1});
  bgRect->SetSizeDelta({0, 0});
  background->AddComponent<eng::Image>()->SetColor({0.16f, 0.22f, 0.38f, 1});
  canvasObject->SetActive(true);
  return CreateCurrencyCounter(canvasObject->transform(), "Money", {1, 1}, {-40, -60});
}

// How many pixels of the frame look like a gold coin, inside a box (screen pixels, y up).
int GoldPixels(const eng::Texture2D& frame, eng::Rect box) {
  int count = 0;
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
      auto c = frame.Pixel(x, frame.height - 1 - y);
      if (c.r > 0.75f && c.g > 0.5f && c.b < 0.45f) ++count;
    }
  return count;
}

TEST_F(CurrencyFixture, CounterAndCoinFlightRenderOffscreen) {
  eng::Screen::SetSize(1080, 1920);
  CurrencyUI::CurrentOrientation = [] { return std::optional<Orientation>(Orientation::Portrait); };
  auto* manager = MakeManager();
  ASSERT_NE(ParticleSystemInitializer::CreateParticlesSystem(
                eng::Resources::Load<ParticleManagerSettings>(ParticleManager::prefsPathFromResources)),
            nullptr);
  auto* counter = BuildCounterScreen();
  Step(1);
  EXPECT_EQ(counter->shownText(), "100");

  bool landed = false, counted = false;
  manager->AddCurrency_UpdateUIAnimate("Money", 150, true, eng::Vec3{540, 700, 0}, std::nullopt, "singlecoin", true,
                                       0.5f, [&] { counted = true; }, nullptr, [&] { landed = true; });
  // Into the flight: the coins have burst and hover or move between the start and the counter.
  Step(30);
  auto dir = std::filesystem::path(::testing::TempDir()) / "coin_flight";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(eng::DrawListRenderer::WriteFrame((dir / "in_flight.png").string()));
  auto frame = eng::DrawListRenderer::RenderFrame();
  ASSERT_EQ(frame.width, 1080);
  ASSERT_EQ(frame.height, 1920);
  // Coins are in the air, away from the counter's own coin icon (top right).
  EXPECT_GT(GoldPixels(frame, {0, 0, 1080, 1650}), 500);

  for (int i = 0; i < 240 && !(landed && counted); ++i) Step(1);
  EXPECT_TRUE(landed);
  EXPECT_TRUE(counted);
  EXPECT_EQ(counter->shownText(), "250");
  ASSERT_TRUE(eng::DrawListRenderer::WriteFrame((dir / "landed.png").string()));
  auto after = eng::DrawListRenderer::RenderFrame();
  EXPECT_LT(GoldPixels(after, {0, 0, 1080, 1650}), 50);  // nothing left in the air
  EXPECT_GT(GoldPixels(after, {680, 1700, 400, 220}), 200);  // the counter's icon
}

}  // namespace
