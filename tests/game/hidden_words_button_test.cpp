// The level's hidden-words button as the level screen builds it: it shakes, at double speed on a
// repeated hidden word and at normal speed when a new hidden word's letters reach it, on an animator
// of its own that has the shake, and settles back upright.
#include <gtest/gtest.h>

#include <functional>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/Plinkett/UI/HiddenWordsNewPanel/NewHiddenInGameButtonController.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/level_helps.h"

namespace {

struct ShakeCase {
  const char* name;
  std::function<void()> fire;
  float speed;
};
void PrintTo(const ShakeCase& c, std::ostream* os) { *os << c.name; }

class HiddenWordsButton : public ::testing::TestWithParam<ShakeCase> {
 protected:
  HiddenWordsButton() {
    eng::Log::SetConsole(false);
    auto* root = eng::ui::CreateUIObject("Level");
    root->AddComponent<eng::Canvas>();
    parts = game::BuildLevelHelps(root->transform(), root->transform());
    engine.Step(1.0 / 60);
  }
  ~HiddenWordsButton() override { eng::Log::SetConsole(true); }
  eng::Transform* Shaker() const { return parts.hidden->transform()->Find("Shaker"); }

  eng::Engine engine;
  game::LevelHelpsParts parts;
};

TEST_P(HiddenWordsButton, ShakesTheButtonThePlayerSeesAndSettles) {
  ASSERT_NE(parts.hidden, nullptr);
  ASSERT_NE(Shaker(), nullptr);
  auto* shake = Shaker()->gameObject()->GetComponent<eng::Animator>();
  ASSERT_NE(shake, nullptr);
  eng::LogCapture log;
  GetParam().fire();
  EXPECT_TRUE(shake->GetCurrentAnimatorStateInfo(0).IsName("x2Shake"));
  EXPECT_FLOAT_EQ(shake->speed(), GetParam().speed);
  EXPECT_FALSE(log.Contains("x2Shake", eng::LogLevel::Warning)) << "the animator has the state";
  engine.Step(0.1);
  EXPECT_NE(Shaker()->localEulerAngles().z, 0) << "mid-shake";
  for (int i = 0; i < 60; ++i) engine.Step(1.0 / 60);
  EXPECT_TRUE(shake->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FLOAT_EQ(Shaker()->localEulerAngles().z, 0) << "upright again";
}

INSTANTIATE_TEST_SUITE_P(Shakes, HiddenWordsButton,
                         ::testing::Values(ShakeCase{"ARepeatedHiddenWord",
                                                     [] {
                                                       GEvent_Data_WordIsHidden e;
                                                       e.word = "ate";
                                                       e.isRepeated = true;
                                                       e.FireEvent();
                                                     },
                                                     2},
                                           ShakeCase{"ANewHiddenWordsLettersLanding",
                                                     [] {
                                                       GEvent_Data_OnHiddenAdded e;
                                                       e.playAnimationOnly = true;
                                                       e.FireEvent();
                                                     },
                                                     1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
