// Screens of the level's wheel and board: at rest, an eight-letter level with some words found, a
// drag with the line and the preview, letters flying to the board, and levels in Spanish and German.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasManager.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/Plinkett/UI/LetterControlManager.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "TolvanPlugins/Plinkett/UI/UIWordsPanelController.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "game/level_board.h"

namespace app {
namespace {

struct BoardScreen {
  std::shared_ptr<LevelSession> session;
  game::LevelBoardParts parts;
};

// A level screen of its own over whatever scene is loaded: canvas, background and the parts.
game::LevelBoardParts BuildScreen() {
  auto* root = eng::ui::CreateUIObject("GalleryLevel");
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->SetSortingOrder(30000);  // over the level scene and its pop-ups
  eng::ui::AddReferenceScaler(root);
  auto* background = eng::ui::CreateUIObject("Background", root->transform());
  auto* rt = static_cast<eng::RectTransform*>(background->transform());
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  auto* image = background->AddComponent<eng::Image>();
  image->SetSprite(BackgroundCanvasManager::isInstanceNull() ? std::string()
                                                             : BackgroundCanvasManager::i()->GetCurrentBackgroundSprite());
  image->SetColor(eng::Color::white());
  return game::BuildLevelBoard(root->transform());
}

std::shared_ptr<LevelSession> SessionOf(int id, std::vector<std::string> words) {
  LevelParameters p(id, "Game", 0);
  p._wordsToFind = std::move(words);
  auto s = std::make_shared<LevelSession>(false);
  s->StartSession(p, 1, 0, false);
  return s;
}

// The game has gone into its first level and the loading screen has gone.
void WaitForLevel(GalleryContext& g) {
  g.StepUntil(
      [] {
        auto* flow = GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i();
        return !LoadingScreenManager_Template::isActive && flow && flow->CurrentSession &&
               !flow->CurrentSession->Words().empty();
      },
      60 * 20, "first level");
}

BoardScreen Open(GalleryContext& g, std::shared_ptr<LevelSession> session) {
  WaitForLevel(g);
  // This screen stands in for the level scene: the scene's own parts and whatever it opened stop,
  // so only this screen's wheel and board hear the letter and word events.
  if (eng::Scene* scene = eng::Engine::Get().GetSceneByName("Game"))
    for (auto& object : scene->rootObjects()) object->SetActive(false);
  LevelSceneHooks::IsAnyPopUpActive = [] { return false; };
  BoardScreen screen{std::move(session), BuildScreen()};
  g.Step();
  game::InitializeLevelBoard(screen.session.get());
  g.StepSeconds(0.8);
  return screen;
}

// Marks words found and redraws their slots, as their flights would.
void Found(LevelSession& s, std::initializer_list<int> words) {
  for (int index : words) {
    auto& w = s.WordsMutable()[static_cast<size_t>(index)];
    w.SetAllWordFound();
    for (auto& l : w._Letters) {
      GEvent_Game_UpdateLetter e;
      e.ID = l.letterID;
      e.FireEvent();
    }
  }
}

eng::Vec2 ScreenPointOf(SingleLetter* tile) {
  eng::Vec3 p = tile->transform()->position();
  return {p.x, p.y};
}

// Presses the first tile of the wheel spelling `word` and slides over the others in `steps` moves
// each (one move jumps, so no tile between is crossed), without releasing.
void Spell(GalleryContext& g, BoardScreen& screen, const std::string& word, eng::Vec2 endOffset, int steps = 6) {
  std::vector<SingleLetter*> tiles = screen.parts.wheel->usedLetters;
  std::vector<SingleLetter*> path;
  for (const std::string& ch : eng::utf8::Letters(word))
    for (auto* t : tiles)
      if (t->myChar == ch && std::find(path.begin(), path.end(), t) == path.end()) {
        path.push_back(t);
        break;
      }
  if (path.empty()) return;
  eng::Input::FeedMouseButton(0, true, ScreenPointOf(path[0]));
  g.Step(2);
  for (size_t i = 1; i < path.size(); ++i) {
    eng::Vec2 a = ScreenPointOf(path[i - 1]), b = ScreenPointOf(path[i]);
    for (int k = 1; k <= steps; ++k) {
      float t = static_cast<float>(k) / steps;
      eng::Input::FeedMouseMove({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
      g.Step();
    }
  }
  eng::Vec2 last = ScreenPointOf(path.back());
  eng::Input::FeedMouseMove({last.x + endOffset.x, last.y + endOffset.y});
  g.Step(2);
}

LevelSession* Current() {
  auto* flow = GameFlow_Template::i();
  return flow ? flow->CurrentSession.get() : nullptr;
}

const std::vector<std::string> kEight = {"adjusted", "just", "dated", "dudes", "adjust", "jade", "jets",
                                         "adds",     "dads", "duds",  "jest",  "duet",   "dud"};

}  // namespace

void AddBoardGalleryScreens() {
  // Level 1 at rest, as a new player first sees it.
  AddGalleryScreen("level", [](GalleryContext& g) {
    WaitForLevel(g);
    LevelSession* current = Current();
    if (!current || current->Words().empty()) return false;
    auto copy = std::make_shared<LevelSession>(LevelSession::CopyOf(*current));
    copy->MainWord = current->MainWord;
    copy->MainWord_Shuffled = current->MainWord_Shuffled;
    copy->_Words = std::make_shared<std::vector<WordData>>(current->Words());
    static BoardScreen screen;
    screen = Open(g, copy);
    return true;
  });

  // Eight letters, thirteen words, some found.
  AddGalleryScreen("level-8", [](GalleryContext& g) {
    static BoardScreen screen;
    screen = Open(g, SessionOf(10, kEight));
    Found(*screen.session, {0, 2, 5, 9});
    g.Step(2);
    return true;
  });

  // A drag in progress: the line through the taken letters to the finger, the word in the preview.
  AddGalleryScreen("drag", [](GalleryContext& g) {
    static BoardScreen screen;
    screen = Open(g, SessionOf(10, kEight));
    Found(*screen.session, {1});
    Spell(g, screen, "duet", {60, -90});
    return true;
  });

  // Letters of a found word on their way from the preview to the board.
  AddGalleryScreen("flight", [](GalleryContext& g) {
    static BoardScreen screen;
    screen = Open(g, SessionOf(10, kEight));
    Found(*screen.session, {3});
    Spell(g, screen, "adjust", {0, 0}, 1);
    eng::Vec3 p = eng::Input::mousePosition();
    eng::Input::FeedMouseButton(0, false, {p.x, p.y});
    g.Step();
    // The level scene submits the word on release; here the gallery does.
    screen.session->CheckWord("adjust", nullptr);
    g.StepSeconds(0.38);
    return true;
  }).inMotion = true;

  // The wheel mid-shuffle after a press of its button: the tiles on their spiral into the centre.
  AddGalleryScreen("shuffle", [](GalleryContext& g) {
    static BoardScreen screen;
    screen = Open(g, SessionOf(10, kEight));
    Found(*screen.session, {1, 4});
    if (!screen.parts.shuffle || !g.StepUntil([] { return SingleLetter::CanDrag; }, 120, "the wheel's opening"))
      return false;
    const eng::Vec3 at = screen.parts.shuffle->transform()->position();
    eng::Input::FeedMouseMove({at.x, at.y});
    eng::Input::FeedMouseButton(0, true, {at.x, at.y});
    g.Step();
    eng::Input::FeedMouseButton(0, false, {at.x, at.y});
    g.Step();
    if (!screen.parts.wheel->Animating()) return false;
    g.StepSeconds(0.22);
    return true;
  }).inMotion = true;

  // A Spanish level with ñ.
  AddGalleryScreen("level-es", [](GalleryContext& g) {
    if (Localization::_l) Localization::ChangeLanguage("ES");
    static BoardScreen screen;
    screen = Open(g, SessionOf(192, {"castaño", "caña", "caño", "soca", "casta", "casto", "sota", "costa", "sato",
                                     "taco", "cota", "asco", "casa"}));
    Found(*screen.session, {0, 1, 4});
    g.Step(2);
    return true;
  });

  // A German level with ü.
  AddGalleryScreen("level-de", [](GalleryContext& g) {
    if (Localization::_l) Localization::ChangeLanguage("DE");
    static BoardScreen screen;
    screen = Open(g, SessionOf(18, {"flüchten", "fühlen", "lüften", "flüche", "hüten", "hüte", "hüne", "fehl",
                                    "cent", "heft", "elft", "chef", "lech"}));
    Found(*screen.session, {0, 3, 6});
    g.Step(2);
    return true;
  });
}

}  // namespace app
