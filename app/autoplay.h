#pragma once
// The autoplay harness: `wordgame --headless --autoplay N` plays N levels through the real game flow.
// For each level it submits the board's words to the current session as the level scene does (every
// third level also one hidden word and one wrong word), ends the level as the level scene does
// (experience, finished session, FinishSession), goes on to the next level and prints one line:
//   level=ID puzzle=ID main=WORD words=N found=N hidden=N coins=N rank=N exp=N
// Before the first level it prints "start level=ID found=N" for the level in play (a resumed level
// shows the words found before). With WORDGAME_AUTOPLAY_QUIT_AFTER_WORDS=K in the environment, it
// submits K words of the level after the N-th and then quits the application mid-level.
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
  std::string Line() const;
};

// The game flow's status fields: level=ID and session=new|playing|finished.
void AddGameFlowStatus();

// Whether a level is in play: the session is started and unfinished, the level's scene is active and
// no loading screen covers it.
bool LevelInPlay();
// Steps the engine until a level is in play; false when it is not after `maxFrames`.
bool WaitForLevelInPlay(eng::Engine& engine, int maxFrames);

// Plays the current session's level to its end (words, hidden and wrong word when `extras`), ends it
// as the level scene does, and reports what happened. `maxWords` < 0: every word.
AutoplayLevel PlayCurrentLevel(GameFlow_Template& flow, bool extras, int maxWords = -1);
// The level scene's end of a won level: experience, level counter, finished session, FinishSession.
void EndLevelAsLevelScene(GameFlow_Template& flow);

// The whole run: returns the process exit code.
int RunAutoplay(eng::Engine& engine, const Options& options);

}  // namespace app
