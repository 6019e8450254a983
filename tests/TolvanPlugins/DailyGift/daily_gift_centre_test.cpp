// Centring today's slate in the gift panel's scroll view: the position stays within the view's
// range, and a content that does not scroll (shorter than the view, or exactly its size) gives the
// bottom instead of a reversed clamp or a division by zero.
#include <gtest/gtest.h>

#include <cmath>

#include "TolvanPlugins/DailyGift/DailyGiftPanelUI.h"

namespace {

struct CentreCase {
  const char* name;
  float itemY, contentHeight;
  float expected;
  friend void PrintTo(const CentreCase& c, std::ostream* os) { *os << c.name; }
};

class GiftPanelCentre : public ::testing::TestWithParam<CentreCase> {};

TEST_P(GiftPanelCentre, GivesAPositionWithinTheView) {
  const auto& c = GetParam();
  const float v = DailyGiftPanelUI::CenterPosition(c.itemY, c.contentHeight, DailyGiftPanelUI::CenterOffset);
  ASSERT_TRUE(std::isfinite(v));
  EXPECT_NEAR(v, c.expected, 1e-4f);
}

// With the offset 700 the range is the content height less 1900, starting 1141 above the bottom.
INSTANTIATE_TEST_SUITE_P(Cases, GiftPanelCentre,
                         ::testing::Values(CentreCase{"FirstDayStaysAtTheBottom", 870, 4620, 0},
                                           CentreCase{"MiddleDayIsCentred", 1755, 4620, 614.0f / 2720},
                                           CentreCase{"LastDayStaysAtTheTop", 4400, 4620, 1},
                                           CentreCase{"ContentExactlyTheViewsHeight", 1000, 1900, 0},
                                           CentreCase{"ContentShorterThanTheView", 1500, 1200, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
