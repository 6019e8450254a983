#pragma once
// A fresh engine with a small level database, known remote values, a data folder of its own and the
// test cipher settings; optionally a game flow controller on a shared object with the four scenes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/SaveLoadFramework/SaveSettings.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/LevelReorderDic/ReorderDic.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace gftest {

namespace fs = std::filesystem;

// Five English levels (puzzles 11..15 in order) and a small dictionary.
inline const char* kDatabase =
    "@BBDD\t1\n"
    "@TABLE\tDicTable_BBDD\tDICT_EN\tEN\t9\n"
    "ate\n"
    "cafe\tcafé\n"
    "eat\n"
    "eta\n"
    "sea\n"
    "set\n"
    "tea\n"
    "teas\n"
    "seat\n"
    "@TABLE\tLevelWordsTable_BBDD\tLEVELWORDS_EN\tEN\t5\n"
    "11\tseat,tea,eat,sea,set\n"
    "12\tcafe,face\n"
    "13\tteas,tea,eat\n"
    "14\tseat,set,sea\n"
    "15\tcafe,ace\n"
    "@END\n";

class World : public ::testing::Test {
 protected:
  World() {
    eng::Log::SetConsole(false);
    char pattern[] = "/tmp/wordgame-gameflow-XXXXXX";
    folder = mkdtemp(pattern);
    eng::Paths::SetPersistentDataPath(folder);
    SaveSettings::Override(SaveSettings{"aVClucOrUG5myIomWBYfFhJ0mZcgMMlY", "0484730708766163"});
    NO_DBREADER::SetLanguageSource([] { return std::string("EN"); });
    NO_DBREADER::SetHiddenWordMinLengthSource([] { return 3; });
    ReorderDic::SetRemoteSource({[this](const std::string& key) -> std::optional<std::string> {
                                   if (key == "LEVEL_ORDER_EN_1") return order;
                                   return std::nullopt;
                                 },
                                 nullptr});
    BBDDManager::Initialize(BBDDManager::LoadFromText(kDatabase));
    SetRemote("EXP_TO_NEXT_LEVEL", 100);
    SetRemote("EXP_PER_LEVEL", 20);
    SetRemote("HIDDEN_REWARD_COINS_PER_WORD", 2);
    SetRemote("HIDDEN_WORD_MIN_LENGTH", 3);
  }
  ~World() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
    eng::Paths::SetPersistentDataPath("");
    SaveSettings::Override(std::nullopt);
  }

  void SetRemote(const std::string& key, nlohmann::json value) {
    if (!RemoteConfigManager_Template::Predictions_Replacemens)
      RemoteConfigManager_Template::Predictions_Replacemens.emplace();
    (*RemoteConfigManager_Template::Predictions_Replacemens)[key] = std::move(value);
  }

  void Step(int frames = 1, double dt = 1.0 / 60) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }
  bool Exists(const std::string& name) const { return fs::exists(folder + "/" + name); }
  void WriteGarbage(const std::string& name) const {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << "this is not a save file at all, just some bytes that will not decrypt";
  }
  std::vector<std::string> FilesContaining(const std::string& part) const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find(part) != std::string::npos) out.push_back(e.path().filename().string());
    return out;
  }

  eng::Engine engine;
  std::string folder;
  std::string order = "11,12,13,14,15";
};

// Scenes for the game flow: the level scene, the menu, the levels map, and the loading scene with a
// loading screen that has no visuals.
inline void RegisterScenes(float loadingDelay = 0.0f) {
  eng::SceneManager::Register("Game", [](eng::Scene&) { eng::GameObject::Create("Level"); });
  eng::SceneManager::Register("Menu", [](eng::Scene&) { eng::GameObject::Create("Menu"); });
  eng::SceneManager::Register("LevelsMenu", [](eng::Scene&) { eng::GameObject::Create("Map"); });
  eng::SceneManager::Register("LoadingScene", [loadingDelay](eng::Scene&) {
    auto* g = eng::GameObject::Create("LoadingScreen");
    auto* m = g->AddComponent<LoadingScreenManager>();
    m->SceneThings = eng::GameObject::Create("SceneThings", g->transform());
    m->delay = loadingDelay;
  });
  eng::SceneManager::Register("Start", [](eng::Scene&) { eng::GameObject::Create("Start"); });
}

// A world with a started game flow controller (settings given, both saves loaded).
class FlowWorld : public World {
 protected:
  void StartFlow(std::shared_ptr<GameBehaviour> gb = nullptr) {
    if (!gb) gb = DefaultBehaviour();
    behaviour = gb;
    RegisterScenes();
    eng::SceneManager::LoadScene("Start");
    Step();
    shared = eng::GameObject::Create("Shared");
    eng::DontDestroyOnLoad(shared);
    flow = shared->AddComponent<GameFlow>();
    bool ready = false;
    flow->Initialize(gb, [&ready] { ready = true; });
    ASSERT_TRUE(ready);
    Step(2);
  }
  static std::shared_ptr<GameBehaviour> DefaultBehaviour() {
    auto gb = std::make_shared<GameBehaviour>();
    gb->VersionCode = 47;
    gb->UseMenuLevels = false;
    gb->WaitAfterAnimation = 0;
    gb->MenuToGame_LoadingScreen = LoadingMode::Sync;
    gb->GameToGame_LoadingScreen = LoadingMode::Sync;
    gb->GameToMenu_LoadingScreen = LoadingMode::Sync;
    gb->SplashToGame_LoadingScreen = LoadingMode::Sync;
    return gb;
  }
  // Stops the controller as the end of the run does and starts a new one on the same data folder.
  void Restart(std::shared_ptr<GameBehaviour> gb = nullptr) {
    eng::DestroyImmediate(shared);
    GameFlow_Template::ApplicationIsQuitting = false;
    GameFlow_Template::_instance.Reset();
    shared = eng::GameObject::Create("Shared2");
    eng::DontDestroyOnLoad(shared);
    flow = shared->AddComponent<GameFlow>();
    flow->Initialize(gb ? gb : behaviour, nullptr);
    Step(2);
  }
  std::string ActiveScene() const {
    auto* s = eng::SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
  // Plays the current level to its end as the level scene does.
  void WinLevel() {
    auto s = flow->CurrentSession;
    std::vector<std::string> words;
    for (auto& w : s->Words()) words.push_back(w._originalWord);
    for (auto& w : words) s->CheckWord(w, flow->Profile());
    s->FinishedSession = true;
    flow->FinishSession(false);
  }

  eng::GameObject* shared = nullptr;
  GameFlow* flow = nullptr;
  std::shared_ptr<GameBehaviour> behaviour;
};

}  // namespace gftest
