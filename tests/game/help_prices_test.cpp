// The help buttons' price badges as the level screen builds them: a price of one to four digits
// reads on one line, clear of the coin beside it and inside the badge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TolvanPlugins/Plinkett/Hints/UIHint.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/level_helps.h"
#include "tests/engine/ui/screen_rects.h"

namespace {

struct PriceCase {
  const char* name;
  const char* price;
};

class HelpPrice : public ::testing::TestWithParam<PriceCase> {
 protected:
  HelpPrice() {
    eng::Log::SetConsole(false);
    auto* root = eng::ui::CreateUIObject("Level");
    root->AddComponent<eng::Canvas>();
    eng::ui::AddReferenceScaler(root);
    parts = game::BuildLevelHelps(root->transform(), root->transform());
    engine.Step(1.0 / 60);
  }
  ~HelpPrice() override { eng::Log::SetConsole(true); }

  eng::Engine engine;
  game::LevelHelpsParts parts;
};

TEST_P(HelpPrice, ThePriceReadsClearOfTheCoinAndInsideTheBadge) {
  for (UIHint* help : {parts.hint, parts.rocket, parts.bullseye}) {
    ASSERT_TRUE(help);
    SCOPED_TRACE(help->Type);
    help->gameObject()->SetActive(true);
    help->CoinObject->SetActive(true);
    help->xTextObject->SetActive(false);
    help->_hintCostText->SetText(GetParam().price);
    engine.Step(1.0 / 60);
    const eng::Rect ink = ui_test::InkRect(*help->_hintCostText);
    const eng::Rect coin = ui_test::ScreenRect(help->CoinObject);
    const eng::Rect badge = ui_test::ScreenRect(help->CoinObject->transform()->parent()->gameObject());
    ASSERT_GT(ink.width, 0);
    EXPECT_EQ(eng::TextFitFault(*help->_hintCostText), "");
    EXPECT_GE(ink.xMin() - coin.xMax(), 4) << "the first digit touches the coin";
    // The badge's right end is a half circle: the digits may reach into it only as far as it is
    // still taller than they are (with a little room above and below).
    const float r = badge.height / 2, half = ink.height / 2 + 3;
    ASSERT_LT(half, r);
    EXPECT_LE(ink.xMax(), badge.xMax() - r + std::sqrt(r * r - half * half))
        << "the last digit runs into the badge's round end";
  }
}

INSTANTIATE_TEST_SUITE_P(Prices, HelpPrice,
                         ::testing::Values(PriceCase{"OneDigit", "5"}, PriceCase{"TwoDigits", "25"},
                                           PriceCase{"ThreeDigits", "250"}, PriceCase{"FourDigits", "1000"},
                                           PriceCase{"FourWideDigits", "9999"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
