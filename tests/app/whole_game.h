#pragma once
// The whole game for a test: a new player's game started headless in a temporary data folder, with
// the network switched off so that a run on the stepped clock repeats exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "app/run.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/net/http.h"

namespace testing_app {

class WholeGame : public ::testing::Test {
 protected:
  // `stepLimit` is StepUntil's default number of frames; with `answerDialogs` every dialog met while
  // stepping is answered with its first button, as a player saying yes would.
  explicit WholeGame(int stepLimit = 3600, bool answerDialogs = false)
      : stepLimit_(stepLimit), answerDialogs_(answerDialogs) {
    eng::Log::SetConsole(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "wordgame-game-XXXXXX").string();
    if (mkdtemp(pattern.data())) folder = pattern;
  }
  ~WholeGame() override {
    eng::Paths::SetPersistentDataPath("");
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  // Starts the game on the data folder (after whatever the test wrote there).
  void StartGame() {
    ASSERT_FALSE(folder.empty()) << "no temporary data folder";
    app::Options options;
    options.headless = true;
    options.data_dir = folder;
    eng::net::HttpClient::SetNetworkOff(true);  // the run must not depend on this machine's network
    app::SetUpGame(engine, options);
  }
  // Steps 1/60 s frames until `done` holds, at most `limit` frames (the fixture's default when 0).
  bool StepUntil(const std::function<bool()>& done, int limit = 0) {
    if (limit <= 0) limit = stepLimit_;
    for (int i = 0; i < limit; ++i) {
      if (answerDialogs_) AnswerDialogs();
      if (done()) return true;
      engine.Step(1.0 / 60);
    }
    return done();
  }
  void StepSeconds(double s) { StepUntil([] { return false; }, static_cast<int>(s * 60)); }
  static void AnswerDialogs() {
    for (auto* dialog : eng::FindObjectsOfType<PopUpObject>())
      if (dialog->InUse() && dialog->ButtonsActive) dialog->ButtonYes();
  }

  eng::Engine engine;
  std::string folder;

 private:
  int stepLimit_;
  bool answerDialogs_;
};

}  // namespace testing_app
