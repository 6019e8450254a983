#pragma once
// The screen gallery: `wordgame --headless --gallery DIR` renders every named screen offscreen into
// DIR/NAME.png, so anyone can look at each screen and pop-up without playing to it.
//
// Each screen starts from a fresh engine and a new player's empty data folder, with the network off
// (requests fail at once, so no screen depends on the machine's network): the game is set up as for
// a normal run in the language of `--lang`, stepped until every module has reported ready (or a
// frame limit), and then the screen's `show` function builds or opens what it shows and steps the
// frames it needs. The frame after `show` returns is written.
//
// Screens are added by one function per area (see gallery_list.cpp), never by static initialisers.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"

namespace eng {
class Engine;
class GameObject;
}

namespace app {

class GalleryContext {
 public:
  GalleryContext(eng::Engine& engine, const Options& options) : engine_(engine), options_(options) {}
  eng::Engine& engine() { return engine_; }
  const Options& options() const { return options_; }
  // Steps the engine `frames` frames at the fixed 1/60 s.
  void Step(int frames = 1);
  // Steps until `done` holds or `limit` frames passed; on the limit it logs `what` and returns false.
  bool StepUntil(const std::function<bool()>& done, int limit, const std::string& what);
  // Steps `seconds` of game time.
  void StepSeconds(double seconds);
  // Steps until the first level is in play and takes input, answering each dialog on the way with its
  // first button; `pastSwipeGuide` marks the first level's swipe guide as seen, so the level plays
  // without it. False (logged) after a minute of game time.
  bool WaitForLevelInPlay(bool pastSwipeGuide = false);

 private:
  eng::Engine& engine_;
  const Options& options_;
};

// A screen canvas over whatever the game shows, at the reference resolution (sheets the gallery
// composes itself).
eng::GameObject* GalleryScreenCanvas(const std::string& name);

// Builds the screen; false when it cannot be shown (the gallery reports it and writes no file).
using GalleryShow = std::function<bool(GalleryContext&)>;

struct GalleryScreen {
  std::string name;  // the file name without ".png"
  GalleryShow show;
  bool startGame = true;  // false: the modules are not started (screens of the engine alone)
  // A sheet the gallery composes (the themes, the widgets) or a developer's tool: its captions are
  // its own, not texts of the string tables.
  bool ownTexts = false;
  // Caught mid-animation (letters flying, the wheel shuffling): elements pass over each other on
  // purpose, so the text check does not look at overlaps.
  bool inMotion = false;
  // Shows the first level's swipe guide. Every other screen is shown to a player past the guide, and
  // one drawn over the guide all the same is refused (the guide would hide what it shows).
  bool swipeGuide = false;
};

// Adds a screen (a later screen of the same name replaces the earlier); the entry stays valid until
// the next screen is added.
GalleryScreen& AddGalleryScreen(std::string name, GalleryShow show, bool startGame = true);
const std::vector<GalleryScreen>& GalleryScreens();
void ClearGalleryScreens();

// The explicit list of every area's screens (gallery_list.cpp).
void RegisterGalleryScreens();

// The short code ("ES") of a language the string tables hold, asked by code in any letter case or by
// name ("Spanish"); nothing, with `problem` naming the languages there are, for any other.
std::optional<std::string> GalleryLanguageCode(const std::string& asked, std::string* problem);

// Renders the screens named in options.gallery_screens (all when empty) into options.gallery_dir.
// Returns the process exit code: 0 when every asked screen was written.
int RunGallery(const Options& options);

// Builds the screens named in options.gallery_screens (all when empty) in options.lang (EN, ES, FR
// and DE when empty) and prints one line for every shown label that does not read whole (cut, broken,
// running past its rectangle, overlapped by another element or into its pill's rounded ends), that
// shows a text the string tables do not hold, or that still shows English after the change of
// language, naming its key, the language and the screens; and, when every screen is checked, each
// key of the tables that no screen shows (besides those a player meets elsewhere,
// KeysShownOffScreen). Each game starts in English and changes to the screen's language before the
// screen is shown, as a player does in Settings. Returns 0 when there is nothing to report.
int CheckGalleryTextFit(const Options& options);

}  // namespace app
