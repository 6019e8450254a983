#include "TolvanPlugins/Plinkett/Utils/SmallEffects.h"

#include <gtest/gtest.h>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/BasicTools/UI/InterfaceSound.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace {

class SmallEffectsTest : public testing_suite::SuiteFixture {
 protected:
  SmallEffectsTest() {
    canvas = eng::ui::CreateUIObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
  }
  eng::GameObject* canvas;
};

TEST_F(SmallEffectsTest, ShineRestsSweepsAndRestsAgain) {
  auto* g = eng::ui::CreateUIObject("Shine", canvas->transform(), false);
  auto* image = g->AddComponent<eng::Image>();
  auto* shine = g->AddComponent<AnimShine>();
  shine->CicleDelay = 2;
  shine->animParam.MinShine = -0.5f;
  shine->animParam.MaxShine = 1.5f;
  shine->animParam.Duration = 0.5f;
  g->SetActive(true);
  auto location = [&] { return image->material()->GetFloat("_ShineLocation"); };
  Step(110);  // 1.83 s: still resting
  EXPECT_FLOAT_EQ(location(), -0.5f);
  Step(30);  // 2.33 s: more than halfway through the sweep
  EXPECT_GT(location(), 0.5f);
  EXPECT_LT(location(), 1.5f);
  Step(30);  // 2.83 s: at the end, resting
  EXPECT_FLOAT_EQ(location(), 1.5f);
  image->SetEnabled(false);
  Step(120 + 15);  // the next sweep runs, but a disabled image is left alone
  EXPECT_FLOAT_EQ(location(), 1.5f);
}

TEST_F(SmallEffectsTest, SpinnerTurnsOnceAPeriod) {
  auto* g = eng::ui::CreateUIObject("Light", canvas->transform(), false);
  auto* spinner = g->AddComponent<Bundle_Light_Spinner>();
  spinner->BackLightRT.Reset(static_cast<eng::RectTransform*>(g->transform()));
  g->SetActive(true);
  Step(45);  // 0.75 s of a 3 s turn
  EXPECT_NEAR(g->transform()->localEulerAngles().z, 90, 1.0f);
}

TEST_F(SmallEffectsTest, NotificationColoursOnlyWhatIsGiven) {
  auto* g = eng::ui::CreateUIObject("Notice", canvas->transform());
  auto* back = eng::ui::CreateUIObject("Back", g->transform())->AddComponent<eng::Image>();
  auto* icon = eng::ui::CreateUIObject("Icon", g->transform())->AddComponent<eng::Image>();
  auto* animator = g->AddComponent<eng::Animator>();
  animator->SetController(GameLook::ButtonController());
  auto* n = g->AddComponent<UIButtonNotification>();
  n->background = back;
  n->icon = icon;
  n->animator = animator;
  n->SetButtonColors(std::nullopt, std::nullopt, eng::Color{1, 0, 0, 1}, true);
  EXPECT_EQ(icon->color(), (eng::Color{1, 0, 0, 1}));
  EXPECT_EQ(back->color(), eng::Color::white());
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "shake");
  std::vector<std::string> sounds;
  InterfaceSound::PlayClipAlias = [&](const std::string& a) { sounds.push_back(a); };
  n->PlayReward();
  EXPECT_EQ(sounds, (std::vector<std::string>{"Reward"}));
}

}  // namespace
