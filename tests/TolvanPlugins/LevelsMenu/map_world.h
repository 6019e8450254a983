#pragma once
// A world for the levels map's tests: a started game flow that records the levels it is asked to
// start (instead of starting them), the fixture tiles, and builders for the map manager and a bare
// tile pop-up.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TolvanPlugins/LevelsMenu/LevelsMenuManager.h"
#include "TolvanPlugins/LevelsMenu/PopUpPanel_MenuLevel.h"
#include "tests/TolvanPlugins/GameFlow/gameflow_fixture.h"
#include "tests/TolvanPlugins/LevelsMenu/map_fixture.h"

namespace maptest {

struct StartRequest {
  int level_id, level_relative, tile;
  bool discardOldSession, finalLevelonTile;
};

class RecordingFlow : public GameFlow {
 public:
  std::vector<StartRequest> starts;
  void GoToGame_Internal(int level_id, bool discardOldSession, int level_relative, int tile,
                         bool finalLevelonTile) override {
    starts.push_back({level_id, level_relative, tile, discardOldSession, finalLevelonTile});
  }
};

inline constexpr const char* kSlateTemplate = "test/LevelSlate";

class MapWorld : public gftest::World {
 protected:
  void StartFlow(std::shared_ptr<GameBehaviour> gb = nullptr) {
    if (!gb) gb = Behaviour();
    gftest::RegisterScenes();
    eng::SceneManager::LoadScene("Start");
    Step();
    shared = eng::GameObject::Create("Shared");
    eng::DontDestroyOnLoad(shared);
    flow = shared->AddComponent<RecordingFlow>();
    flow->Initialize(gb, nullptr);
    Step(2);
  }
  static std::shared_ptr<GameBehaviour> Behaviour() {
    auto gb = std::make_shared<GameBehaviour>();
    gb->VersionCode = 47;
    gb->UseMenuLevels = true;
    gb->WaitAfterAnimation = 0;
    gb->MenuLevelsToMenu_LoadingScreen = LoadingMode::Sync;
    return gb;
  }
  void UseTiles(std::shared_ptr<const TileSource> tiles = FixtureTiles()) { NO_DBREADER::SetTileSource(std::move(tiles)); }
  void SetHistory(const History& h) { flow->Profile()->SetLevelHistory(h); }

  LevelsMenuManager* MakeManager() {
    return eng::GameObject::Create("LevelsMenuManager")->AddComponent<LevelsMenuManager>();
  }
  // A tile pop-up without looks: a panel, a parent for the level buttons and their template.
  PopUpPanel_MenuLevel* MakePopUp() {
    if (!engine.IsTemplateRegistered(kSlateTemplate))
      engine.RegisterTemplate(kSlateTemplate, [](eng::Transform* parent) {
        auto* g = eng::GameObject::Create("Slate", parent);
        auto* slate = g->AddComponent<LevelPopUpSlate>();
        auto* effect = eng::GameObject::Create("Selected", g->transform());
        effect->SetActive(false);
        slate->SelectedEffect = effect;
        return g;
      });
    auto* root = eng::GameObject::Create("TilePopUp");
    auto* popUp = root->AddComponent<PopUpPanel_MenuLevel>();
    auto* main = eng::GameObject::Create("MainPopUpPanel", root->transform());
    popUp->MainPopUpPanel = main;
    popUp->LevelsParent = eng::GameObject::Create("Levels", main->transform())->transform();
    popUp->ButtonSlatePrefab = kSlateTemplate;
    main->SetActive(false);
    return popUp;
  }

  eng::GameObject* shared = nullptr;
  RecordingFlow* flow = nullptr;
};

}  // namespace maptest
