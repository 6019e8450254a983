// Screens of the tutorials: the guided first words of level 1 with the hand mid-trace, and the
// hint's and the hidden words' tutorials with their holes on their buttons and their labels.
#include <functional>
#include <string>

#include "TolvanPlugins/BasicTools/Tutorial/TutorialManager.h"
#include "TolvanPlugins/BasicTools/Tutorial/TutorialSwipe.h"
#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "app/autoplay.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/level_tutorials.h"

namespace app {
namespace {

constexpr int kLimit = 60 * 60;

eng::RectTransform* FindRect(const std::string& name) {
  for (auto* rt : eng::FindObjectsOfType<eng::RectTransform>())
    if (rt->gameObject()->name() == name) return rt;
  return nullptr;
}

// The hint button of the level screen; while the level has none, a stand-in in its place at the
// bottom left beside the wheel.
eng::RectTransform* HintButton() {
  if (auto* real = FindRect("HintHint"); real && real->gameObject()->activeInHierarchy()) return real;
  auto* content = FindRect("Content");
  if (!content) return nullptr;
  auto* g = eng::ui::CreateUIObject("HintButtonStandIn", content);
  auto* rt = static_cast<eng::RectTransform*>(g->transform());
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetSizeDelta({150, 150});
  rt->SetAnchoredPosition({120, 420});
  auto* body = g->AddComponent<eng::Image>();
  body->SetSprite("circle");
  body->SetColor(GameLook::Palette::Orange);
  auto* icon = eng::ui::CreateUIObject("Icon", rt);
  auto* irt = static_cast<eng::RectTransform*>(icon->transform());
  irt->SetSizeDelta({90, 90});
  auto* image = icon->AddComponent<eng::Image>();
  image->SetSprite("hint");
  image->SetColor(eng::Color::white());
  return rt;
}

// The level screen's help button of that name, when it is in play.
eng::RectTransform* HelpButton(const std::string& name) {
  for (auto* rt : eng::FindObjectsOfType<eng::RectTransform>())
    if (rt->gameObject()->name() == name && rt->gameObject()->activeInHierarchy()) return rt;
  return nullptr;
}

// Answers the start-up dialogs as a player saying yes would.
void AnswerDialogs() {
  for (auto* dialog : eng::FindObjectsOfType<PopUpObject>())
    if (dialog->InUse() && dialog->ButtonsActive) dialog->ButtonYes();
}

// A help's tutorial over the level in play, pointed at `button`, its label the text of `key`.
bool ShowHelpTutorial(GalleryContext& g, const std::string& key, const std::function<eng::RectTransform*()>& button) {
  if (!g.StepUntil(
          [] {
            AnswerDialogs();
            return ReadyForInput();
          },
          kLimit, "the level in play"))
    return false;
  for (auto* t : Tutorial::ActiveTutorials()) t->CancelTutorial(false);
  auto* canvas = FindRect("TutorialCanvas");
  auto* target = button();
  if (!canvas || !target) return false;
  game::TutorialEntry entry{"HelpTutorialPreview", 0, "", key};
  auto* tut = game::BuildHelpTutorial(canvas, entry, target);
  g.Step(2);
  if (tut->CanShow && !tut->CanShow()) return false;
  tut->StartTutorial(nullptr, nullptr);
  g.StepSeconds(1.0);
  return tut->isActive();
}

}  // namespace

void AddTutorialGalleryScreens() {
  // Level 1 of a new player: the hand half-way along the first word.
  AddGalleryScreen("tutorial-swipe", [](GalleryContext& g) {
    if (!g.StepUntil(
            [] {
              AnswerDialogs();
              return TutorialComponent_Swipe::WaitingForWord();
            },
            kLimit, "the swipe tutorial"))
      return false;
    g.StepSeconds(1.2);
    return TutorialComponent_Swipe::WaitingForWord();
  }).swipeGuide = true;

  // The hint's tutorial: the hole pulsing on the hint button, its label above it.
  AddGalleryScreen("tutorial-hint", [](GalleryContext& g) { return ShowHelpTutorial(g, "<TUT_HINT>", HintButton); });
  // The hidden words' tutorial: the hole on the hidden-words button at the left edge, its label above.
  AddGalleryScreen("tutorial-hidden", [](GalleryContext& g) {
    return ShowHelpTutorial(g, "<TUT_HIDDEN>", [] { return HelpButton("HiddenWords"); });
  });
}

}  // namespace app
