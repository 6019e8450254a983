#include <gtest/gtest.h>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/BasicTools/UI/Template_Animation_UIPanel.h"
#include "TolvanPlugins/BasicTools/UI/UIGradient.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace {

const eng::Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

class GradientTest : public testing_suite::SuiteFixture {
 protected:
  GradientTest() {
    canvas = eng::ui::CreateUIObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
  }
  eng::GameObject* Element(eng::Vec2 size) {
    auto* g = eng::ui::CreateUIObject("E", canvas->transform());
    static_cast<eng::RectTransform*>(g->transform())->SetSizeDelta(size);
    return g;
  }
  static eng::Color32 At(const eng::Graphic& g, eng::Vec2 corner) {
    for (const auto& v : g.mesh().vertices())
      if (std::abs(v.position.x - corner.x) < 1e-3f && std::abs(v.position.y - corner.y) < 1e-3f) return v.color;
    ADD_FAILURE() << "no vertex at " << corner.x << "," << corner.y;
    return {};
  }
  eng::GameObject* canvas;
};

TEST_F(GradientTest, QuadGetsColourTwoAtTheOffsetAndColourOneAwayFromIt) {
  auto* e = Element({200, 100});
  auto* image = e->AddComponent<eng::Image>();
  auto* gradient = e->AddComponent<UIGradient>();
  gradient->Set(kRed, kBlue);
  Step(1);
  EXPECT_EQ(At(*image, {-100, -50}), eng::Color32(0, 0, 255, 255));  // bottom: colour 2
  EXPECT_EQ(At(*image, {100, 50}), eng::Color32(255, 0, 0, 255));    // top: colour 1
  gradient->set_m_offset(0.5f);
  gradient->set_m_angle(90);
  Step(1);
  EXPECT_EQ(At(*image, {-100, 50}), eng::Color32(128, 0, 128, 255));  // left edge, halfway
  image->SetColor({0.5f, 1, 1, 1});
  gradient->set_m_offset(0);
  Step(1);
  EXPECT_EQ(At(*image, {100, -50}), eng::Color32(128, 0, 0, 255));  // multiplied with the vertex colour
}

TEST_F(GradientTest, AspectCompensationAndAnimatedAngle) {
  eng::Vec2 dir = UIGradientUtils::CompensateAspectRatio({0, 0, 200, 100}, UIGradientUtils::RotationDir(45));
  eng::Vec2 expected = eng::Vec2{0.7071068f * 0.5f, 0.7071068f} * (1.0f / std::sqrt(0.125f + 0.5f));
  EXPECT_NEAR(dir.x, expected.x, 1e-5f);
  EXPECT_NEAR(dir.y, expected.y, 1e-5f);
  auto* e = Element({100, 100});
  e->AddComponent<eng::Image>();
  auto* gradient = e->AddComponent<UIGradient>();
  auto* anim = e->AddComponent<UIGradient_Anim>();
  anim->set_angle(0.75f);
  EXPECT_FLOAT_EQ(gradient->m_angle(), 90);
  anim->set_angle(2);
  EXPECT_FLOAT_EQ(gradient->m_angle(), 180);
}

TEST_F(GradientTest, TextGradientRunsBottomToTopOnEveryGlyph) {
  auto* e = Element({400, 120});
  auto* text = e->AddComponent<eng::Text>();
  text->SetFontSize(60);
  text->SetText("AB");
  e->AddComponent<UITextGradient>()->Set(kRed, kBlue);
  Step(1);
  const auto& v = text->mesh().vertices();
  ASSERT_EQ(v.size(), 8u);
  for (int q = 0; q < 2; ++q) {
    EXPECT_EQ(v[q * 4 + 0].color, eng::Color32(0, 0, 255, 255));  // bottom-left
    EXPECT_EQ(v[q * 4 + 1].color, eng::Color32(255, 0, 0, 255));  // top-left
    EXPECT_EQ(v[q * 4 + 2].color, eng::Color32(255, 0, 0, 255));  // top-right
    EXPECT_EQ(v[q * 4 + 3].color, eng::Color32(0, 0, 255, 255));  // bottom-right
  }
}

TEST_F(GradientTest, PanelActiveParameterAndEndCallbacks) {
  auto* e = Element({300, 300});
  auto* animator = e->AddComponent<eng::Animator>();
  animator->SetController(GameLook::PanelController());
  auto* panel = e->AddComponent<Template_Animation_UIPanel>();
  std::vector<std::string> log;
  panel->OnAnimationInEnds.Add([&] { log.push_back("in"); });
  panel->OnAnimationEnds.Add([&] { log.push_back("end"); });
  panel->StartEnterAnimation([&] { log.push_back("callback"); });
  EXPECT_TRUE(animator->GetBool("active"));
  eng::Time::SetTimeScale(1);
  Step(30);
  EXPECT_EQ(log, (std::vector<std::string>{"callback", "in", "end"}));
  panel->Animator_FireInEnds();
  EXPECT_EQ(log.size(), 5u);  // no callback the second time
  bool out = false;
  panel->StartExitAnimation([&] { out = true; });
  EXPECT_FALSE(animator->GetBool("active"));
  Step(30);
  EXPECT_TRUE(out);
}

TEST_F(GradientTest, ScalerMoverDoesNotDriftOnReEnable) {
  eng::Screen::SetSize(1080, 2400);
  auto* e = Element({100, 100});
  auto* mover = e->AddComponent<UICapsuleScalerMover>();
  auto* rt = static_cast<eng::RectTransform*>(e->transform());
  EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 120);
  mover->SetEnabled(false);
  mover->SetEnabled(true);
  mover->Scale();
  EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 120);
  eng::Screen::SetSize(1080, 1920);
}

}  // namespace
