// Screens of the level scene: the start-up checks' fade-in mid-way, the win pop-up, the level in a
// wide window, the pause panel.
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/Plinkett/UI/PausePanel.h"
#include "TolvanPlugins/Plinkett/UI/PopUpWin.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "app/autoplay.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"

namespace app {
namespace {

constexpr int kLimit = 60 * 60;

// Answers any open dialog as a player saying yes would.
void AnswerDialogs() {
  for (auto* dialog : eng::FindObjectsOfType<PopUpObject>())
    if (dialog->InUse() && dialog->ButtonsActive) dialog->ButtonYes();
}

bool WaitForPlay(GalleryContext& g) {
  return g.StepUntil(
      [] {
        // A player past the first level's guide, so the level plays straight to its end.
        if (auto* profile = Profile::instance()) profile->CompleteTutorial("SwipeTutorial");
        AnswerDialogs();
        return ReadyForInput();
      },
      kLimit, "the level in play");
}

}  // namespace

void AddLevelGalleryScreens() {
  // The level coming in: the start-up checks' fade of the content, half-way.
  AddGalleryScreen("level-start", [](GalleryContext& g) {
    return g.StepUntil(
        [] {
          auto* c = GameController::i();
          return c && c->fCanvas && c->ContentAlpha() >= 0.5f;
        },
        kLimit, "the enter fade half-way");
  });

  // The win pop-up, its entry played, after the last word of level 1.
  AddGalleryScreen("win", [](GalleryContext& g) {
    if (!WaitForPlay(g)) return false;
    auto session = GameFlow_Template::i()->CurrentSession;
    std::vector<std::string> words;
    for (const auto& w : session->Words()) words.push_back(w._originalWord);
    for (const auto& w : words) session->CheckWord(w, GameFlow_Template::i()->Profile(), -1, -1);
    if (!g.StepUntil(
            [] {
              auto* win = PopUp::GetAdvancedPopUp(PopUp::WIN_ADV_POPUP);
              return win && win->gameObject()->activeSelf();
            },
            kLimit, "the win pop-up"))
      return false;
    g.StepSeconds(1.2);
    return true;
  });

  // The level in a maximised window on a 1920 x 1080 desktop: the portrait screen in the middle,
  // the theme's picture around it.
  AddGalleryScreen("level-wide", [](GalleryContext& g) {
    eng::Screen::SetWindowSize(1920, 1080);
    if (!WaitForPlay(g)) return false;
    g.StepSeconds(1);
    return eng::Screen::windowArea().width < eng::Screen::windowWidth();
  });

  // The level on a tall phone (9:20, 1080 x 2400): the screen is the whole window, the header keeps
  // its pills apart.
  AddGalleryScreen("level-tall", [](GalleryContext& g) {
    eng::Screen::SetWindowSize(1080, 2400);
    if (!WaitForPlay(g)) return false;
    g.StepSeconds(1);
    return eng::Screen::height() == 2400;
  });

  // The pause panel: the window lost its focus during play, with one word found.
  AddGalleryScreen("pause", [](GalleryContext& g) {
    if (!WaitForPlay(g)) return false;
    auto session = GameFlow_Template::i()->CurrentSession;
    if (session->Words().size() > 1)
      session->CheckWord(session->Words()[1]._originalWord, GameFlow_Template::i()->Profile(), -1, -1);
    g.StepSeconds(1.5);
    // Shown where the return-to-app ad is switched off (with it on, that ad handles leaving the app).
    LevelNeighbours::MinimizingTriggersNormalPause = [] { return true; };
    g.engine().SetFocused(false);
    g.Step(2);
    return PausePanel::i && PausePanel::i->MainPausePanel && PausePanel::i->MainPausePanel->activeSelf();
  });
}

}  // namespace app
