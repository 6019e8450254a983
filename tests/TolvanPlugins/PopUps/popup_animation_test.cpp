// A dialog template with opening and closing clips: answers wait for the opening clip and the dialog
// frees itself after the closing clip, both on the real clock while game time stands still.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "popup_fixture.h"

namespace popuptest {
namespace {

const char* kController = R"({
 "name": "TestDialog",
 "parameters": [{"name": "Open", "type": 4}],
 "layers": [{"name": "Base", "defaultState": "Closed", "states": [
   {"name": "Closed", "clip": {"name": "Closed", "length": 0.1}, "transitions": [
     {"destination": "Opening", "conditions": [{"parameter": "Open", "mode": 1}]}]},
   {"name": "Opening", "clip": {"name": "DialogOpen", "length": 0.4}, "transitions": [
     {"destination": "Closing", "conditions": [{"parameter": "Open", "mode": 2}]}]},
   {"name": "Closing", "clip": {"name": "DialogClose", "length": 0.3}, "transitions": [
     {"destination": "Closed", "hasExitTime": true, "exitTime": 1}]}]}]
})";

class AnimatedDialogs : public PopUps {
 public:
  AnimatedDialogs() {
    engine.RegisterTemplate("Test/AnimatedDialog", [](eng::Transform* parent) {
      eng::GameObject* go = eng::Engine::Get().Instantiate(PopUpPrefab::DefaultTemplate, parent);
      auto* animator = go->AddComponent<eng::Animator>();
      animator->SetController(eng::AnimatorController::Parse(kController));
      animator->updateMode = eng::AnimatorUpdateMode::UnscaledTime;
      auto* dialog = go->GetComponent<PopUpObject>();
      dialog->Animator.Reset(animator);
      dialog->AnimatorControlBool = "Open";
      dialog->OpeningStateName = "DialogOpen";
      dialog->ClosingStateName = "DialogClose";
      return go;
    });
    PopUp::Settings->Prefabs->push_back(PopUpPrefab("Animated", "Test/AnimatedDialog", 1, false));
  }
};

TEST_F(AnimatedDialogs, AnswersWaitForTheOpeningClipAndTheDialogFreesAfterTheClosingClip) {
  std::vector<PopUpResponse> answers;
  PopUpPreset preset = PopUp::GetPreset("Default");
  preset.AliasOfThePrefabToUse = "Animated";
  preset.ResponseCallback = [&](PopUpResponse r) { answers.push_back(r); };
  ASSERT_TRUE(PopUp::ShowPopUp(preset));
  EXPECT_EQ(eng::Time::timeScale(), 0);
  PopUpObject* dialog = OpenDialogs().at(0);
  EXPECT_FLOAT_EQ(dialog->openingTime, 0.4f);
  EXPECT_FLOAT_EQ(dialog->closingTime, 0.3f);
  Step(12);  // 0.2 s of real time: still opening
  dialog->ButtonOK();
  EXPECT_TRUE(answers.empty());
  Step(18);  // past 0.4 s
  dialog->ButtonOK();
  EXPECT_EQ(answers, std::vector<PopUpResponse>{PopUpResponse::Ok});
  EXPECT_EQ(eng::Time::timeScale(), 1);
  EXPECT_TRUE(dialog->InUse());  // the closing clip plays
  dialog->ButtonOK();            // answers are locked while it closes
  EXPECT_EQ(answers.size(), 1u);
  Step(20);
  EXPECT_FALSE(dialog->InUse());
  EXPECT_FALSE(PopUp::IsAnyPopUpActive());
}

}  // namespace
}  // namespace popuptest
