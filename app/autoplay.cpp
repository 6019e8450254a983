#include "app/autoplay.h"

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"
#include "TolvanPlugins/BasicTools/SaveLoadFramework/DataFiles.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "app/status.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"

namespace app {
namespace {

constexpr double kFrame = 1.0 / 60.0;

GameFlow_Template* Flow() { return GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i(); }

// A dictionary word made of the wheel's letters that is not on the board, as a player finds one.
std::optional<std::string> FindHiddenWord(const LevelSession& s) {
  std::u32string letters = eng::utf8::CodePoints(s.MainWord);
  const int n = static_cast<int>(letters.size());
  const int minLength = std::max(3, NO_DBREADER::HiddenWordMinLength());
  std::vector<int> pick;
  std::vector<bool> used(static_cast<size_t>(n), false);
  std::optional<std::string> result;
  int budget = 20000;
  // Depth-first over arrangements of the wheel's letters, shortest words first.
  for (int length = minLength; length <= std::min(n, 6) && !result; ++length) {
    std::function<void()> walk = [&] {
      if (result || --budget < 0) return;
      if (static_cast<int>(pick.size()) == length) {
        std::u32string w;
        for (int i : pick) w.push_back(letters[static_cast<size_t>(i)]);
        std::string word = eng::utf8::ToUtf8(w);
        if (!s.FindDataWord(word) && NO_DBREADER::IsHidden(word)) result = word;
        return;
      }
      for (int i = 0; i < n && !result; ++i) {
        if (used[static_cast<size_t>(i)]) continue;
        used[static_cast<size_t>(i)] = true;
        pick.push_back(i);
        walk();
        pick.pop_back();
        used[static_cast<size_t>(i)] = false;
      }
    };
    walk();
  }
  return result;
}

std::string WrongWord(const LevelSession& s) {
  std::string w = eng::utf8::Reverse(s.MainWord);
  if (w.empty() || s.FindDataWord(w) || NO_DBREADER::IsHidden(w)) w = "QXZJ";
  return w;
}

int Money() {
  auto* cm = CurrencyManager_Template::i();
  if (cm) return cm->GetCurrency(CurrencyManager_Template::MONEY);
  auto* p = Profile::instance();
  int32_t v = 0;
  if (p && p->Currency) p->Currency->TryGetValue(CurrencyManager_Template::MONEY, v);
  return v;
}

}  // namespace

std::string AutoplayLevel::Line() const {
  return "level=" + std::to_string(level) + " puzzle=" + std::to_string(puzzle) + " main=" + main +
         " words=" + std::to_string(words) + " found=" + std::to_string(found) + " hidden=" + std::to_string(hidden) +
         " coins=" + std::to_string(coins) + " rank=" + std::to_string(rank) + " exp=" + std::to_string(exp);
}

void AddGameFlowStatus() {
  AddStatusField("level", [] {
    auto* f = Flow();
    return std::to_string(f && f->CurrentSession ? f->CurrentSession->Parameters().ID : 0);
  });
  AddStatusField("session", [] {
    auto* f = Flow();
    if (!f || !f->CurrentSession || f->CurrentSession->NewSession) return std::string("new");
    return std::string(f->CurrentSession->FinishedSession ? "finished" : "playing");
  });
  // "failed" while the last save of the profile or the session failed or was refused.
  AddStatusField("save", [] { return std::string(data_detail::LastSavesSucceeded() ? "ok" : "failed"); });
}

bool LevelInPlay() {
  auto* f = Flow();
  if (!f || !f->CurrentSession) return false;
  const auto& s = *f->CurrentSession;
  if (s.NewSession || s.FinishedSession || s.Words().empty()) return false;
  auto* scene = eng::SceneManager::GetActiveScene();
  if (!scene || !f->IsGameScene(scene->name())) return false;
  auto* screen = LoadingScreenManager_Template::instance.get();
  return !(screen && screen->isLoading());
}

bool WaitForLevelInPlay(eng::Engine& engine, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (LevelInPlay()) return true;
    engine.Step(kFrame);
    if (engine.isQuitting()) return false;
  }
  return LevelInPlay();
}

void EndLevelAsLevelScene(GameFlow_Template& flow) {
  if (auto* p = flow.Profile()) {
    p->SetCurrentExp(p->CurrentExp() + RemoteConfigManager::EXP_PER_LEVEL());
    p->levelCounter += 1;
  }
  if (flow.CurrentSession) flow.CurrentSession->FinishedSession = true;
  flow.FinishSession(false, std::nullopt);
}

AutoplayLevel PlayCurrentLevel(GameFlow_Template& flow, bool extras, int maxWords) {
  AutoplayLevel r;
  auto session = flow.CurrentSession;
  if (!session) return r;
  r.level = session->Parameters().ID;
  r.puzzle = session->Parameters().GetPuzzleParameters() ? session->Parameters().GetPuzzleParameters()->PuzzleID : 0;
  r.main = session->MainWord;
  r.words = static_cast<int>(session->Words().size());

  int found = 0, hidden = 0;
  const int key = 0;
  GEvent_Data_WordIsCorrect::RegisterListener({&key, [&found](GEvent_Data_WordIsCorrect&) { ++found; }});
  GEvent_Data_WordIsHidden::RegisterListener({&key, [&hidden](GEvent_Data_WordIsHidden& e) {
                                                if (!e.isRepeated) ++hidden;
                                              }});
  std::vector<std::string> board;
  for (const auto& w : session->Words())
    if (!w.IsCompleted()) board.push_back(AccentsDictionary::GetWordWithoutAccents(w._originalWord));
  if (extras) {
    if (auto h = FindHiddenWord(*session)) session->CheckWord(*h, flow.Profile(), -1, -1);
    session->CheckWord(WrongWord(*session), flow.Profile(), -1, -1);
  }
  int submitted = 0;
  for (const auto& word : board) {
    if (maxWords >= 0 && submitted >= maxWords) break;
    session->CheckWord(word, flow.Profile(), -1, -1);
    ++submitted;
  }
  GEvent_Data_WordIsCorrect::UnregisterListener({&key, nullptr});
  GEvent_Data_WordIsHidden::UnregisterListener({&key, nullptr});
  r.found = static_cast<int>(std::count_if(session->Words().begin(), session->Words().end(),
                                           [](const WordData& w) { return w.IsCompleted(); }));
  r.hidden = hidden;
  (void)found;
  if (maxWords >= 0) return r;  // left unfinished on purpose
  EndLevelAsLevelScene(flow);
  r.coins = Money();
  if (auto* p = flow.Profile()) {
    r.rank = p->CurrentRank();
    r.exp = p->CurrentExp();
  }
  return r;
}

int RunAutoplay(eng::Engine& engine, const Options& options) {
  const int levels = options.autoplay;
  const int maxWait = 60 * 60;  // a minute of game time per level at most
  if (!WaitForLevelInPlay(engine, maxWait)) {
    std::fprintf(stderr, "autoplay: no level came into play\n");
    engine.NotifyQuit();
    std::printf("%s\n", StatusLine().c_str());
    return 1;
  }
  {
    auto* f = Flow();
    const auto& s = *f->CurrentSession;
    const int done = static_cast<int>(
        std::count_if(s.Words().begin(), s.Words().end(), [](const WordData& w) { return w.IsCompleted(); }));
    std::printf("start level=%d found=%d\n", s.Parameters().ID, done);
  }
  for (int i = 1; i <= levels; ++i) {
    auto* f = Flow();
    AutoplayLevel r = PlayCurrentLevel(*f, i % 3 == 0);
    std::printf("%s\n", r.Line().c_str());
    std::fflush(stdout);
    f->GoToGame(-1);
    if (!WaitForLevelInPlay(engine, maxWait)) {
      std::fprintf(stderr, "autoplay: level after %d did not come into play\n", r.level);
      engine.NotifyQuit();
      std::printf("%s\n", StatusLine().c_str());
      return 1;
    }
  }
  if (const char* q = std::getenv("WORDGAME_AUTOPLAY_QUIT_AFTER_WORDS")) {
    const int words = std::atoi(q);
    PlayCurrentLevel(*Flow(), false, words);
    engine.Quit();
    engine.Step(kFrame);  // the quit notification runs at the end of this frame
  }
  engine.NotifyQuit();
  std::printf("%s\n", StatusLine().c_str());
  std::fflush(stdout);
  return 0;
}

}  // namespace app
