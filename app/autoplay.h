#pragma once
// The autoplay harness: `wordgame --headless --autoplay N` plays N levels of the real level scene by
// pointer input, as a player would. For each word it presses on the tile of its first letter, slides
// through the tiles' live screen positions (read again for every word, since shuffles move them),
// releases, and waits for the verdict. It gets through dialogs and pop-ups by tapping their buttons,
// lets the level end run (the win pop-up is continued with its button), and prints one line per
// level:
//   level=ID puzzle=ID main=WORD words=N found=N hidden=N coins=N rank=N exp=N drags=N strays=N
// (drags: pointer drags made; strays: drags that spelled something else than intended). Every third
// level it also drags one hidden word and one wrong word. Before the first level it prints
// "start level=ID found=N" (a resumed level shows the words found before). Every wait has a frame
// limit; a wait that runs out prints "autoplay: stalled waiting for WHAT" and the run fails.
// With WORDGAME_AUTOPLAY_QUIT_AFTER_WORDS=K it then drags K words of the next level, presses and
// slides into the next word, and quits mid-drag, which saves the level in progress.
#include <optional>
#include <string>

#include "app/options.h"

namespace eng {
class Engine;
}
class GameFlow_Template;

namespace app {

struct AutoplayLevel {
  int level = 0;
  int puzzle = 0;
  std::string main;
  int words = 0;
  int found = 0;
  int hidden = 0;
  int coins = 0;
  int rank = 0;
  int exp = 0;
  int drags = 0;
  int strays = 0;
  std::string Line() const;
};

// The game flow's status fields: level=ID and session=new|playing|finished.
void AddGameFlowStatus();

// Whether a level is in play: the session is started and unfinished, the level's scene is active and
// no loading screen covers it.
bool LevelInPlay();
// Whether the player can drag now: a level in play whose start-up checks are done, nothing over it,
// and the wheel laid out and still.
bool ReadyForInput();

// Steps the engine until a level is in play; false when it is not after `maxFrames`.
bool WaitForLevelInPlay(eng::Engine& engine, int maxFrames);

// Steps the engine until the player can drag (ReadyForInput), getting through dialogs, pop-ups,
// tutorials and the win pop-up by tapping them as the harness does; false after `maxFrames`.
bool WaitForInput(eng::Engine& engine, int maxFrames);

// Session-level play without the level scene (benchmarks of the game flow): submits the board's words
// to the current session (every third level also a hidden and a wrong word), then ends the level as
// the level scene does (experience, level counter, finished session, FinishSession).
AutoplayLevel PlayCurrentLevel(GameFlow_Template& flow, bool extras, int maxWords = -1);
void EndLevelAsLevelScene(GameFlow_Template& flow);

// The whole run: returns the process exit code.
int RunAutoplay(eng::Engine& engine, const Options& options);

}  // namespace app
