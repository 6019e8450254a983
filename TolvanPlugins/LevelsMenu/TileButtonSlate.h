#pragma once
// The tiles placed on a map page. Each tile button takes its tile's state from the map manager at
// start-up step 2, shows it with a sprite (and a pulse while the tile is open), and sends its clicks
// to the manager together with its authored list of levels.
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/LevelsMenu/MapStates.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/signal.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

class LevelsMenuManager_Template;

// Anything placed on a page as a tile.
class IIsATile {
 public:
  virtual ~IIsATile() = default;
  virtual int myTileNumber() const = 0;
  // Authoring aid; does nothing in the app.
  virtual void Initialize_Editor(int tileNumber, bool Force) = 0;
};

class TileButtonSlate_Template;

// The tiles of one page.
class TileButtonsPanel : public eng::Behaviour {
 public:
  std::vector<eng::Ref<TileButtonSlate_Template>> TileList;
};

// The authoring data of one page: the page holds tiles StartNumber .. StartNumber + NumberOfTiles - 1.
class TileButtonsPanel_EditorHelper : public eng::Behaviour {
 public:
  int NumberOfTiles = 10;
  int SkipAtStart = 3;
  int SkipAtEnd = 3;
  int StartNumber = 1;
  std::string TilePrefab;
  std::string QuestPrefab;
  eng::Ref<eng::Transform> PanelTransformToSpawnIn;
  std::vector<int> QuestOnThisPage;

  // The panel on the same object (looked up once).
  TileButtonsPanel* myPanel();
  std::vector<eng::Ref<TileButtonSlate_Template>>* TileList();

 private:
  eng::Ref<TileButtonsPanel> panel_;
};

using TileMenuButtonClickedHandler = eng::Signal<int, const std::vector<int>&>;

class TileButtonSlate_Template : public eng::Behaviour, public IIsATile {
 public:
  eng::Ref<eng::Text> LevelText;
  eng::Ref<eng::Image> TileImage;
  std::string TileBeatedImg;
  std::string TileLockedImg;
  std::vector<std::string> TileUnlockedImgs;  // by the number of completed levels

  int TileNumber = 0;
  std::vector<int> ListOfLevels;  // what a click passes as the tile's levels
  std::shared_ptr<TileState> myState;
  TileMenuButtonClickedHandler OnTileClicked;

  int myTileNumber() const override { return TileNumber; }
  void Initialize_Editor(int, bool) override {}
  // Step 2 of the map's start-up: register, bind the click, show the state (when the table has it).
  void InitializeTile(const TileStateMap& tiles);
  virtual void InitializeTileState(std::shared_ptr<TileState> state) = 0;
  // Sends the click with the tile's number and levels.
  virtual void Clicked();

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  eng::Ref<LevelsMenuManager_Template> manager_;
  int step2_ = 0;
};

class TileButtonSlate : public TileButtonSlate_Template {
 public:
  eng::Ref<TButton> myButton;
  eng::Ref<eng::Animator> TmpltAnimator;  // the pulse: states "lowPulse_loop" and "none"

  void InitializeTileState(std::shared_ptr<TileState> state) override;
  // The sprite of an open tile with `completed` levels beaten; past the end of the list the last one.
  std::string UnlockedSprite(size_t completed) const;

 protected:
  void OnEnable() override;

 private:
  void PulseOn();
  void PulseOff();
};
