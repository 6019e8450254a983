#pragma once
// A level screen's wheel and board built by the real builders on a fresh engine, with a session of
// the given words, a record of the letter events and of the sounds, and pointer helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/Plinkett/UI/GameLineController.h"
#include "TolvanPlugins/Plinkett/UI/GameParticles.h"
#include "TolvanPlugins/Plinkett/UI/LetterControlManager.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/Plinkett/UI/PreviewController.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "TolvanPlugins/Plinkett/UI/UILetter.h"
#include "TolvanPlugins/Plinkett/UI/UIWordsPanelController.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/level_board.h"

namespace boardtest {

inline std::shared_ptr<LevelSession> MakeSession(std::vector<std::string> words, int id = 1) {
  LevelParameters p(id, "Game", 0);
  p._wordsToFind = std::move(words);
  auto s = std::make_shared<LevelSession>(false);
  s->StartSession(p, 1, 0, false);
  return s;
}

class LevelBoard : public ::testing::Test {
 protected:
  explicit LevelBoard(int width = 1080, int height = 1920) {
    eng::Log::SetConsole(false);
    eng::Screen::SetSize(width, height);
    LevelSceneHooks::PlayClipAlias = [this](const std::string& alias) { sounds.push_back(alias); };
    Listen();
  }
  ~LevelBoard() override {
    eng::Input::ReleaseAll();
    eng::Log::SetConsole(true);
  }

  // Builds the screen for the words (main word first) and lets the wheel open.
  void Build(std::vector<std::string> words) {
    session = MakeSession(std::move(words));
    root = eng::ui::CreateUIObject("Level");
    root->AddComponent<eng::Canvas>();
    auto* scaler = root->AddComponent<eng::CanvasScaler>();
    scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    parts = game::BuildLevelBoard(root->transform());
    Step();
    game::InitializeLevelBoard(session.get());
    Seconds(1.0);
    log.clear();
    sounds.clear();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
  }
  void Seconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }

  // ---- the wheel ----
  SingleLetter* Tile(const std::string& letter) const {
    for (auto* t : parts.wheel->usedLetters)
      if (t->myChar == letter) return t;
    ADD_FAILURE() << "no tile " << letter;
    return nullptr;
  }
  static eng::Vec2 At(SingleLetter* t) {
    eng::Vec3 p = t->transform()->position();
    return {p.x, p.y};
  }
  void Press(eng::Vec2 p) {
    eng::Input::FeedMouseButton(0, true, p);
    Step();
  }
  void Release() {
    eng::Vec3 p = eng::Input::mousePosition();
    eng::Input::FeedMouseButton(0, false, {p.x, p.y});
    Step();
  }
  // Slides in small steps (one frame each) to a point.
  void SlideTo(eng::Vec2 to, int steps = 8) {
    eng::Vec3 from3 = eng::Input::mousePosition();
    eng::Vec2 from{from3.x, from3.y};
    for (int k = 1; k <= steps; ++k) {
      float t = static_cast<float>(k) / steps;
      eng::Input::FeedMouseMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      Step();
    }
  }
  // ---- the board ----
  UILetter* Slot(int word, int letter) const {
    for (auto* row : parts.board->UIWordsInUse)
      if (row->MyData._wordID == word) return row->myLetters.at(static_cast<size_t>(letter));
    ADD_FAILURE() << "no row " << word;
    return nullptr;
  }
  static std::string Shown(UILetter* slot) {
    return slot->myText->gameObject()->activeSelf() ? slot->myText->text() : std::string();
  }

  // The letter events, as short texts: "set:A", "down", "enter", "up:WORD", "clear", "cancel".
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (auto& e : log)
      if (e != "update") out.push_back(e);
    log.clear();
    return out;
  }
  int Updates() const { return static_cast<int>(std::count(log.begin(), log.end(), "update")); }

  eng::Engine engine;
  std::shared_ptr<LevelSession> session;
  eng::GameObject* root = nullptr;
  game::LevelBoardParts parts;
  std::vector<std::string> log;
  std::vector<std::string> sounds;

 private:
  static std::string Word(const std::vector<SingleLetter*>& list) {
    std::string w;
    for (auto* l : list) w += l->myChar;
    return w;
  }
  void Listen() {
    GEvent_Letter_OnLetterSet::RegisterListener(
        {this, [this](GEvent_Letter_OnLetterSet& e) { log.push_back("set:" + e.LetterSet->myChar); }});
    GEvent_Letter_OnDown::RegisterListener({this, [this](GEvent_Letter_OnDown&) { log.push_back("down"); }});
    GEvent_Letter_OnEnter::RegisterListener({this, [this](GEvent_Letter_OnEnter&) { log.push_back("enter"); }});
    GEvent_Letter_OnUpdate::RegisterListener({this, [this](GEvent_Letter_OnUpdate&) { log.push_back("update"); }});
    GEvent_Letter_OnUp::RegisterListener(
        {this, [this](GEvent_Letter_OnUp& e) { log.push_back("up:" + Word(e.clickedLetters)); }});
    GEvent_Letter_OnLettersClear::RegisterListener(
        {this, [this](GEvent_Letter_OnLettersClear&) { log.push_back("clear"); }});
    GEvent_Letter_OnDragCancelled::RegisterListener(
        {this, [this](GEvent_Letter_OnDragCancelled&) { log.push_back("cancel"); }});
  }
};

}  // namespace boardtest
