#include "TolvanPlugins/BasicTools/UI/TButton.h"

#include <gtest/gtest.h>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/BasicTools/UI/InterfaceSound.h"
#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "TolvanPlugins/BasicTools/UI/UIGradient.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace {

// A standard button (its "pulse" lasts 0.4 s, 0.1 s at the press speed 4) with a recorded sound
// system and a stopped game clock, so only real time can move its waits.
class TButtonTest : public testing_suite::SuiteFixture {
 protected:
  TButtonTest() {
    InterfaceSound::PlayClipAlias = [this](const std::string& alias) { log.push_back("sound " + alias); };
    auto* canvas = eng::ui::CreateUIObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    button = GameLook::MakeButton(canvas->transform(), "Button", "OK", {0, 0}, {300, 100});
    eng::Time::SetTimeScale(0);
    Step(1);
  }
  void Tap() {
    eng::PointerEventData e;
    button->OnPointerDown(e);
    button->OnPointerUp(e);
    button->OnPointerClick(e);
  }
  TButton* button = nullptr;
  std::vector<std::string> log;
};

TEST_F(TButtonTest, WaitedListenersAddedAtRunTimeRunAfterThePressAnimationOnRealTime) {
  button->OnClick_zero.AddListener([this] { log.push_back("immediate"); });
  button->OnClick.AddListener([this] { log.push_back("waited"); });
  Tap();
  EXPECT_EQ(log, (std::vector<std::string>{"sound click", "immediate"}));
  EXPECT_TRUE(button->launched_Click);
  EXPECT_EQ(button->myAnimator()->GetCurrentAnimatorStateInfo(0).name, "pulse");
  EXPECT_FLOAT_EQ(button->myAnimator()->speed(), 4);
  Step(4);  // 0.067 s
  EXPECT_EQ(log.size(), 2u);
  Step(4);  // past 0.1 s
  EXPECT_EQ(log.back(), "waited");
  EXPECT_FALSE(button->launched_Click);
  EXPECT_FLOAT_EQ(button->myAnimator()->speed(), 1);
}

TEST_F(TButtonTest, SecondClickWhileWaitingIsIgnoredWholly) {
  int immediate = 0, waited = 0;
  button->OnClick_zero.AddListener([&] { ++immediate; });
  button->OnClick.AddListener([&] { ++waited; });
  Tap();
  Tap();
  Step(10);
  EXPECT_EQ(immediate, 1);
  EXPECT_EQ(waited, 1);
  button->allow_dobleClick_click = true;
  Tap();
  Tap();
  Step(10);
  EXPECT_EQ(immediate, 3);
  EXPECT_EQ(waited, 3);
}

TEST_F(TButtonTest, WithoutWaitedListenersOrAnimatorNothingIsGuarded) {
  button->_myAnimator.Reset();
  int immediate = 0;
  button->OnClick_zero.AddListener([&] { ++immediate; });
  Tap();
  EXPECT_FALSE(button->launched_Click);
  Tap();
  EXPECT_EQ(immediate, 2);
}

TEST_F(TButtonTest, FixedDelayWithoutAnimationFactor) {
  button->waitTime_anim_click = 0;
  button->waitTime_click = 0.3f;
  int waited = 0;
  button->OnClick.AddListener([&] { ++waited; });
  Tap();
  Step(17);
  EXPECT_EQ(waited, 0);
  Step(2);
  EXPECT_EQ(waited, 1);
}

TEST_F(TButtonTest, RefusedPressPlaysShakeAndNoclickButNoListener) {
  int calls = 0;
  button->OnClickDown_zero.AddListener([&] { ++calls; });
  button->OnClick.AddListener([&] { ++calls; });
  button->SetInteractable(false);
  Tap();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"sound noclick"}));
  EXPECT_EQ(button->myAnimator()->GetCurrentAnimatorStateInfo(0).name, "shake");
  EXPECT_FALSE(button->launched_Click);
  EXPECT_EQ(button->myImage->color(), button->color_disabled);
}

TEST_F(TButtonTest, NonInteractableAfterClickStillDeliversButDisablingDrops) {
  int waited = 0;
  button->OnClick.AddListener([&] { ++waited; });
  Tap();
  button->SetInteractable(false);
  Step(10);
  EXPECT_EQ(waited, 1);
  button->SetInteractable(true);
  Tap();
  button->SetEnabled(false);
  button->SetEnabled(true);
  Step(10);
  EXPECT_EQ(waited, 1);
  EXPECT_FALSE(button->launched_Click);
}

TEST_F(TButtonTest, InactiveButtonRunsImmediateListenersOnly) {
  int immediate = 0, waited = 0;
  button->OnClick_zero.AddListener([&] {
    ++immediate;
    button->gameObject()->SetActive(false);
  });
  button->OnClick.AddListener([&] { ++waited; });
  eng::PointerEventData e;
  button->OnPointerClick(e);
  button->gameObject()->SetActive(true);
  Step(10);
  EXPECT_EQ(immediate, 1);
  EXPECT_EQ(waited, 0);
  EXPECT_FALSE(button->launched_Click);
}

TEST_F(TButtonTest, PressSoundPlaysThroughTheSoundSystem) {
  InterfaceSound::PlayClipAlias = nullptr;
  auto backend = std::make_unique<eng::HeadlessAudio>();
  auto* headless = backend.get();
  eng::Audio::SetBackend(std::move(backend));
  auto* object = eng::GameObject::Create("_SoundSystem");
  auto* store = object->AddComponent<SoundStore>();
  auto* manager = object->AddComponent<SoundSystem>();
  auto storeSettings = std::make_shared<SoundStoreSettings>();
  SoundParity click;
  click.Alias = "click";
  click.SetClip(eng::AudioClip::Silent("click", 0.2f));
  storeSettings->Sounds.push_back(click);
  store->Initialize(storeSettings);
  manager->Initialize(std::make_shared<SoundSettings>(), store);
  Tap();
  Step(2);
  ASSERT_EQ(headless->started().size(), 1u);
  EXPECT_EQ(headless->started()[0].clip, "click");
  eng::Audio::SetBackend(nullptr);
}

TEST_F(TButtonTest, RealTapsReachTheButtonUnlessACatcherCoversIt) {
  int clicks = 0;
  button->OnClick.AddListener([&] { ++clicks; });
  auto tap = [this] {
    eng::Input::FeedMouseButton(0, true, {540, 960});
    Step(2);
    eng::Input::FeedMouseButton(0, false, {540, 960});
    Step(12);
  };
  tap();
  EXPECT_EQ(clicks, 1);
  // An invisible catcher over the button takes the touches and draws nothing.
  auto* cover = eng::ui::CreateUIObject("Cover", button->transform()->parent());
  static_cast<eng::RectTransform*>(cover->transform())->SetSizeDelta({400, 200});
  auto* catcher = cover->AddComponent<UIRayCastReciever>();
  tap();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(catcher->mesh().currentVertCount(), 0);
}

}  // namespace
