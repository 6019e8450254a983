/*
 * Plays the game without a person, either by handing words straight to the level session or by
 * feeding mouse input to the engine on a fixed time step. In the pointer run, control goes from
 * the run loop to one level, then to a wait for the wheel, then to a drag whose outcome arrives
 * through game events. Those events fire while the engine is stepped and set fields that the
 * waiting code reads afterwards, so nothing moves on unless frames are run. A false or empty
 * result travels back up to the run loop, which turns it into the exit code. The file also
 * supplies status fields that describe the current level, session and last save.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TolvanPlugins/Ads/Modules/Rewardeds/CurrencyAdsPopUp.h"
#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"
#include "TolvanPlugins/BasicTools/SaveLoadFramework/DataFiles.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/BasicTools/Tutorial/TutorialSwipe.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/Plinkett/Hints/UIHint.h"
#include "TolvanPlugins/Plinkett/UI/HiddenWordsNewPanel/NewHiddenInGameButtonController.h"
#include "TolvanPlugins/Plinkett/UI/HiddenWordsNewPanel/NewHiddenWordsPopUp.h"
#include "TolvanPlugins/Plinkett/UI/LetterControlManager.h"
#include "TolvanPlugins/Plinkett/UI/UILetter.h"
#include "TolvanPlugins/CalendarGift/CalendarGiftPopUp.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/DailyGift/DailyGiftPanelUI.h"
#include "TolvanPlugins/Plinkett/Roulette/Roulette.h"
#include "TolvanPlugins/Plinkett/UI/PopUpWin.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "app/run.h"
#include "app/status.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/ui/text.h"

namespace app {
namespace {

// Game time advances by this much per step however long the frame really takes, so frame limits
// are game time: 600 frames are ten seconds.
constexpr double kFrame = 1.0 / 60.0;

// Null until the flow exists, so callers test the result before they use it.
GameFlow_Template* Flow() { return GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i(); }

// A dictionary word made of the wheel's letters that is not on the board, as a player finds one.
std::optional<std::string> FindHiddenWord(const LevelSession& s) {
  // Works on code points, so an accented letter stored in one code point is one tile, not several
  // bytes.
  std::u32string letters = eng::utf8::CodePoints(s.MainWord);
  const int n = static_cast<int>(letters.size());
  const int minLength = std::max(3, NO_DBREADER::HiddenWordMinLength());
  std::vector<int> pick;
  std::vector<bool> used(static_cast<size_t>(n), false);
  std::optional<std::string> result;
  // One budget of search steps shared by all lengths, since arrangements grow steeply. Seven
  // letters take at most 13640 steps over lengths 3 to 6 and are searched fully; eight would need
  // 40244, so the search can stop inside length 6 and give no word.
  int budget = 20000;
  // Depth-first over arrangements of the wheel's letters, shortest words first.
  for (int length = minLength; length <= std::min(n, 6) && !result; ++length) {
    // Each call either tests a full arrangement or adds one more unused letter. Letters are marked
    // by index rather than by value, so a letter that occurs twice on the wheel can be used twice.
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
        // Both the pick and its mark are undone, or the next arrangement would start with this
        // letter still taken.
        pick.pop_back();
        used[static_cast<size_t>(i)] = false;
      }
    };
    walk();
  }
  return result;
}

// The main word backwards may be a real word or, for a palindrome, the main word itself; the fixed
// letters stand in then. They need not be on the wheel, which is fine for direct submission but
// not for a drag.
std::string WrongWord(const LevelSession& s) {
  std::string w = eng::utf8::Reverse(s.MainWord);
  if (w.empty() || s.FindDataWord(w) || NO_DBREADER::IsHidden(w)) w = "QXZJ";
  return w;
}

// Asks the currency manager when there is one and otherwise reads the profile's own table, so the
// amount can be read without the manager; with neither the result is 0.
int Money() {
  auto* cm = CurrencyManager_Template::i();
  if (cm) return cm->GetCurrency(CurrencyManager_Template::MONEY);
  auto* p = Profile::instance();
  int32_t v = 0;
  if (p && p->Currency) p->Currency->TryGetValue(CurrencyManager_Template::MONEY, v);
  return v;
}

}  // namespace

// One line of space-separated key=value pairs, printed once per level played by pointer. The main
// word is written as it is, without quotes.
std::string AutoplayLevel::Line() const {
  return "level=" + std::to_string(level) + " puzzle=" + std::to_string(puzzle) + " main=" + main +
         " words=" + std::to_string(words) + " found=" + std::to_string(found) + " hidden=" + std::to_string(hidden) +
         " coins=" + std::to_string(coins) + " rank=" + std::to_string(rank) + " exp=" + std::to_string(exp) +
         " drags=" + std::to_string(drags) + " strays=" + std::to_string(strays);
}

// The callbacks look the flow up each time they are asked, so they can be registered before a flow
// or a session exists; the level then reads 0.
void AddGameFlowStatus() {
  AddStatusField("level", [] {
    auto* f = Flow();
    return std::to_string(f && f->CurrentSession ? f->CurrentSession->Parameters().ID : 0);
  });
  AddStatusField("session", [] {
    auto* f = Flow();
    // A missing flow, a missing session and a session not yet started all read as "new", so the
    // finished flag is only looked at on a started one.
    if (!f || !f->CurrentSession || f->CurrentSession->NewSession) return std::string("new");
    return std::string(f->CurrentSession->FinishedSession ? "finished" : "playing");
  });
  // "failed" while the last save of the profile or the session failed or was refused.
  AddStatusField("save", [] { return std::string(data_detail::LastSavesSucceeded() ? "ok" : "failed"); });
}

// The session alone is not enough: it must be started, unfinished and have words, the active scene
// must be a game scene, and no loading screen may still be at work.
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

// Tests before each step, so a level already in play costs no frame, and once more after the last
// step. Unlike PointerPlayer::WaitFor it taps nothing, so a dialog in the way uses up the limit.
bool WaitForLevelInPlay(eng::Engine& engine, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (LevelInPlay()) return true;
    if (StopRequested()) return false;
    engine.Step(kFrame);
    if (engine.isQuitting()) return false;
  }
  return LevelInPlay();
}

// The order matters: the payment is made while the session is still unfinished, and FinishSession
// is called with the finished flag already set.
void EndLevelAsLevelScene(GameFlow_Template& flow) {
  if (auto* p = flow.Profile()) p->PayLevelEnd(flow.CurrentSession.get(), RemoteConfigManager::EXP_PER_LEVEL());
  if (flow.CurrentSession) flow.CurrentSession->FinishedSession = true;
  flow.FinishSession(false, std::nullopt);
}

// Submits words to the session directly, without wheel or frames. A negative maxWords submits
// every open word and ends the level; zero or more stops after that many, leaves the level open
// and leaves coins, rank and exp at their defaults. Without a session the result is a default one.
AutoplayLevel PlayCurrentLevel(GameFlow_Template& flow, bool extras, int maxWords) {
  AutoplayLevel r;
  auto session = flow.CurrentSession;
  if (!session) return r;
  r.level = session->Parameters().ID;
  r.puzzle = session->Parameters().GetPuzzleParameters() ? session->Parameters().GetPuzzleParameters()->PuzzleID : 0;
  r.main = session->MainWord;
  r.words = static_cast<int>(session->Words().size());

  int found = 0, hidden = 0;
  // Only the address of this local matters: it identifies the two listeners for removal. They
  // capture local counters by reference, so no return may be added between registering and
  // unregistering them.
  const int key = 0;
  GEvent_Data_WordIsCorrect::RegisterListener({&key, [&found](GEvent_Data_WordIsCorrect&) { ++found; }});
  GEvent_Data_WordIsHidden::RegisterListener({&key, [&hidden](GEvent_Data_WordIsHidden& e) {
                                                if (!e.isRepeated) ++hidden;
                                              }});
  // The open words are copied before anything is submitted, so the loop below does not walk the
  // session's list while CheckWord works on it. Accents are removed from the submitted form.
  std::vector<std::string> board;
  for (const auto& w : session->Words())
    if (!w.IsCompleted()) board.push_back(AccentsDictionary::GetWordWithoutAccents(w._originalWord));
  // The extras go first and do not count towards maxWords.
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
  // Counted from the session, so words completed before this call are included.
  r.found = static_cast<int>(std::count_if(session->Words().begin(), session->Words().end(),
                                           [](const WordData& w) { return w.IsCompleted(); }));
  r.hidden = hidden;
  (void)found;
  if (maxWords >= 0) return r;  // left unfinished on purpose
  EndLevelAsLevelScene(flow);
  // Read after the level's end has been paid, so the amounts include its reward.
  r.coins = Money();
  if (auto* p = flow.Profile()) {
    r.rank = p->CurrentRank();
    r.exp = p->CurrentExp();
  }
  return r;
}

// ---- play by pointer ----

namespace {

eng::Vec2 ScreenPoint(const eng::Transform* t) {
  const eng::Vec3 p = t->position();  // overlay canvases: world units are screen pixels
  return {p.x, p.y};
}

// Brings board words, tile letters and verdicts to one form without accents or capitals, so they
// can be compared directly.
std::string Folded(const std::string& word) {
  return eng::utf8::ToLower(AccentsDictionary::GetWordWithoutAccents(word));
}

// An inactive wheel counts as none. Callers look it up again for each action instead of keeping
// the pointer across scene changes.
LetterControlManager* Wheel() {
  auto* wheel = eng::FindObjectOfType<LetterControlManager>();
  return wheel && wheel->gameObject()->activeInHierarchy() ? wheel : nullptr;
}

// The first active button named `name` under `root`.
TButton* FindButton(eng::Transform* root, const std::string& name) {
  // Searches depth first and skips an inactive branch whole. An object with the right name but no
  // TButton does not end the search; its children are still tried.
  if (!root || !root->gameObject()->activeInHierarchy()) return nullptr;
  if (root->gameObject()->name() == name)
    if (auto* b = root->gameObject()->GetComponent<TButton>()) return b;
  for (int i = 0; i < root->childCount(); ++i)
    if (auto* b = FindButton(root->GetChild(i), name)) return b;
  return nullptr;
}

// Plays the level scene by pointer input on a fixed step.
class PointerPlayer {
 public:
  // The listeners capture this object and use its address as their key, so it must stay at one
  // address until the destructor removes them; a copy or move would leave them pointing at the old
  // object.
  explicit PointerPlayer(eng::Engine& engine) : engine_(engine) {
    GEvent_Data_WordIsCorrect::RegisterListener({this, [this](GEvent_Data_WordIsCorrect& e) {
                                                   // Only correct words with a negative Rocket_Delay
                                                   // count as the answer to a drag; the others must not
                                                   // end a wait for a verdict.
                                                   if (e.Rocket_Delay < 0) Verdict(e.correctWord._originalWord);
                                                 }});
    GEVent_Data_WordIsWrong::RegisterListener({this, [this](GEVent_Data_WordIsWrong& e) { Verdict(e.wrongWord); }});
    GEvent_Data_WordIsHidden::RegisterListener({this, [this](GEvent_Data_WordIsHidden& e) {
                                                  if (!e.isRepeated) ++hidden_;
                                                  Verdict(e.word);
                                                }});
    GEvent_Letter_OnDragCancelled::RegisterListener({this, [this](GEvent_Letter_OnDragCancelled&) { cancelled_ = true; }});
    // The amounts are taken at the moment the event fires, so the level's line does not depend on
    // what later frames change.
    GEvent_Controller_LevelFinishedCalled::RegisterListener({this, [this](GEvent_Controller_LevelFinishedCalled&) {
                                                               finished_ = true;
                                                               coins_ = Money();
                                                               if (auto* p = Profile::instance()) {
                                                                 rank_ = p->CurrentRank();
                                                                 exp_ = p->CurrentExp();
                                                               }
                                                             }});
  }
  ~PointerPlayer() {
    GEvent_Data_WordIsCorrect::UnregisterListener({this, nullptr});
    GEVent_Data_WordIsWrong::UnregisterListener({this, nullptr});
    GEvent_Data_WordIsHidden::UnregisterListener({this, nullptr});
    GEvent_Letter_OnDragCancelled::UnregisterListener({this, nullptr});
    GEvent_Controller_LevelFinishedCalled::UnregisterListener({this, nullptr});
  }

  // False means that a stop was requested or the engine is quitting, and callers pass it up at
  // once. The stop is tested before each frame, so no frame runs after it has been seen.
  bool Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      if (StopRequested()) return false;
      engine_.Step(kFrame);
      if (engine_.isQuitting()) return false;
    }
    return true;
  }

  // Steps until `done`, tapping through dialogs and pop-ups; false (and a report naming the wait)
  // after `limit` frames.
  bool WaitFor(const std::function<bool()>& done, int limit, const std::string& what) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (StopRequested()) return false;
      // A round either taps, which takes two frames, or steps one frame, so the limit counts
      // rounds. When a tap fails because the run is ending, the step that follows fails too and
      // ends the wait.
      if (!TapThroughOverlays() && !Step()) return false;
    }
    // The last round may have met the condition. A stop or quit returns earlier, so the stall
    // message is printed only when the limit really ran out.
    if (done()) return true;
    std::fprintf(stderr, "autoplay: stalled waiting for %s (%d frames)\n", what.c_str(), limit);
    return false;
  }

  // Drags `word` over the wheel; the verdict's word, or nullopt when the wait ran out.
  std::optional<std::string> Drag(const std::string& word) {
    // The result has three meanings: nullopt when there is no wheel, the run is ending or no
    // verdict came; an empty text when the word cannot be spelled or the drag was cancelled;
    // otherwise the word the game judged. Callers here fail only on nullopt.
    auto* wheel = Wheel();
    if (!wheel) return std::nullopt;
    // The tiles' positions are read now: shuffles move them.
    std::vector<SingleLetter*> path;
    // Each tile serves once, so a doubled letter needs two tiles and the path visits both.
    std::vector<bool> used(wheel->usedLetters.size(), false);
    for (const auto& letter : eng::utf8::Letters(Folded(word))) {
      SingleLetter* tile = nullptr;
      for (size_t k = 0; k < wheel->usedLetters.size() && !tile; ++k) {
        if (used[k] || Folded(wheel->usedLetters[k]->myChar) != letter) continue;
        used[k] = true;
        tile = wheel->usedLetters[k];
      }
      if (!tile) return std::string();  // not made of the wheel's letters: nothing to drag
      path.push_back(tile);
    }
    if (path.empty()) return std::string();
    // Cleared just before the press, because a verdict or cancellation left from earlier would
    // otherwise be taken as the answer to this drag.
    verdict_.reset();
    cancelled_ = false;
    ++drags_;
    eng::Vec2 at = ScreenPoint(path[0]->transform());
    // The pointer is put on the first tile before the button goes down, and the step lets the game
    // see the press before the slide begins.
    eng::Input::FeedMouseMove(at);
    eng::Input::FeedMouseButton(0, true, at);
    if (!Step()) return std::nullopt;
    for (size_t k = 1; k < path.size(); ++k) {
      const eng::Vec2 to = ScreenPoint(path[k]->transform());
      constexpr int kSlide = 3;
      // Slides in three frames instead of jumping: from x 100 to x 160 the pointer is fed 120, 140
      // and 160, so the last step lands on the tile itself.
      for (int s = 1; s <= kSlide; ++s) {
        const float t = static_cast<float>(s) / kSlide;
        eng::Input::FeedMouseMove({at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t});
        if (!Step()) return std::nullopt;
      }
      at = to;
    }
    eng::Input::FeedMouseButton(0, false, at);
    if (!Step()) return std::nullopt;
    // The verdict may already have come in the release frame; otherwise up to 120 more frames, two
    // seconds of game time, are given to it.
    for (int i = 0; i < 120 && !verdict_ && !cancelled_; ++i)
      if (!Step()) return std::nullopt;
    // A drag without a verdict counts as a stray either way, but a cancelled one returns an empty
    // text so that the caller may drag the word again.
    if (!verdict_) {
      ++strays_;
      if (!cancelled_) std::fprintf(stderr, "autoplay: no verdict on the drag of %s\n", word.c_str());
      return cancelled_ ? std::optional<std::string>(std::string()) : std::nullopt;
    }
    // A different word was judged than the one dragged. It is counted and still returned;
    // differences in accents or case do not count.
    if (Folded(*verdict_) != Folded(word)) ++strays_;
    return verdict_;
  }

  // Presses on the first letter of `word` and slides to its second, leaving the button held.
  void StartDrag(const std::string& word) {
    // Without a wheel nothing is pressed. The button goes down on the first matching tile only,
    // and the three frames after each move let the selection follow; no verdict is awaited.
    auto* wheel = Wheel();
    if (!wheel) return;
    auto letters = eng::utf8::Letters(Folded(word));
    bool pressed = false;
    std::vector<bool> used(wheel->usedLetters.size(), false);
    for (size_t i = 0; i < letters.size() && i < 2; ++i) {
      for (size_t k = 0; k < wheel->usedLetters.size(); ++k) {
        if (used[k] || Folded(wheel->usedLetters[k]->myChar) != letters[i]) continue;
        used[k] = true;
        const eng::Vec2 at = ScreenPoint(wheel->usedLetters[k]->transform());
        eng::Input::FeedMouseMove(at);
        if (!pressed) eng::Input::FeedMouseButton(0, true, at);
        pressed = true;
        Step(3);
        break;
      }
    }
  }

  // Taps the answer of an open dialog, or the continue button of the win pop-up once it takes it.
  bool TapThroughOverlays() {
    // Makes at most one tap per call and returns true only if that tap ran its two frames, so
    // WaitFor calls it again each round. Dialogs come first, then tutorials, then the pop-ups by
    // type.
    for (auto* dialog : eng::FindObjectsOfType<PopUpObject>()) {
      if (!dialog->InUse() || !dialog->ButtonsActive || !dialog->MainPanel || !dialog->MainPanel->activeInHierarchy())
        continue;
      eng::Text* label = nullptr;
      // An active yes panel is preferred to an ok panel, so a question is answered with yes. The
      // tap goes to the label's position.
      if (dialog->YesNoPanel && dialog->YesNoPanel->activeInHierarchy()) label = dialog->_YesText.get();
      else if (dialog->OkPanel && dialog->OkPanel->activeInHierarchy()) label = dialog->_OkText.get();
      if (label && dialog->openingTime <= 0) return Tap(ScreenPoint(label->transform()));
      // A dialog that is still opening is left alone, but after 30 such passes the next one taps
      // it anyway, so an opening time that never runs out cannot stall the wait.
      if (label && ++dialogWait_ > 30) {
        dialogWait_ = 0;
        return Tap(ScreenPoint(label->transform()));
      }
    }
    // A tutorial that stands still closes on a tap (its finish button, or anywhere).
    for (auto* tutorial : Tutorial::ActiveTutorials()) {
      // A tutorial still entering or animating is passed over. The first one standing still takes
      // the tap: on its finish button if it has one, otherwise in the middle of the screen.
      if (!tutorial->Entered() || tutorial->isAnimating()) continue;
      for (auto* c : tutorial->Components)
        if (auto* button = dynamic_cast<TutorialComponent_FinishButton*>(c); button && button->Button_RT)
          return Tap(ScreenPoint(button->Button_RT));
      return Tap({eng::Screen::width() * 0.5f, eng::Screen::height() * 0.5f});
    }
    // The cast gives null when the pop-up is missing or of another type, so each of these checks
    // simply falls through to the next.
    if (auto* win = dynamic_cast<PopUpWin*>(PopUp::GetAdvancedPopUp(PopUp::WIN_ADV_POPUP))) {
      if (win->gameObject()->activeInHierarchy() && win->Clickable())
        if (auto* button = FindButton(win->transform(), "Continue")) return Tap(ScreenPoint(button->transform()));
    }
    // The daily gift is collected at a tap of today's button once the panel takes taps.
    if (auto* gift = dynamic_cast<DailyGiftPanelUI*>(PopUp::GetAdvancedPopUp(PopUp::DAILYGIFT_ADV_POPUP))) {
      if (gift->gameObject()->activeInHierarchy() && gift->clickable)
        if (auto* button = FindButton(gift->transform(), "Collect")) return Tap(ScreenPoint(button->transform()));
    }
    // The calendar closes at a tap of its button (handing today's days over in the chest first).
    if (auto* calendar = dynamic_cast<CalendarGiftPopUp*>(PopUp::GetAdvancedPopUp(PopUp::CALENDARGIFT_ADV_POPUP))) {
      if (calendar->gameObject()->activeInHierarchy() && !calendar->Closing())
        if (auto* button = FindButton(calendar->transform(), "Close")) return Tap(ScreenPoint(button->transform()));
    }
    // The free-help offer (a help the player cannot pay) is declined with its continue button.
    if (auto* offer = dynamic_cast<CurrencyAdsPopUp*>(PopUp::GetAdvancedPopUp(CurrencyAdsPopUp::NAME))) {
      if (offer->gameObject()->activeInHierarchy() && offer->IsOpen())
        if (auto* button = FindButton(offer->transform(), "Continue")) return Tap(ScreenPoint(button->transform()));
    }
    // The chest opens at a tap of its button; the prize wheel spins at a tap of its button.
    if (auto* chest = dynamic_cast<ChestPopUp*>(PopUp::GetAdvancedPopUp(PopUp::CHEST_ADV_POPUP))) {
      if (chest->gameObject()->activeInHierarchy() && chest->Clickable() && !chest->Opened())
        if (auto* button = FindButton(chest->transform(), "Open")) return Tap(ScreenPoint(button->transform()));
    }
    if (auto* wheel = dynamic_cast<RoulettePopUp*>(PopUp::GetAdvancedPopUp(PopUp::ROULETTE_ADV_POPUP))) {
      if (wheel->gameObject()->activeInHierarchy() && wheel->Clickable() && !wheel->HasSpun())
        if (auto* button = FindButton(wheel->transform(), "Spin")) return Tap(ScreenPoint(button->transform()));
    }
    return false;
  }

  // Press and release are fed in separate frames so that the game sees the button held and then
  // let go.
  bool Tap(eng::Vec2 at) {
    eng::Input::FeedMouseMove(at);
    eng::Input::FeedMouseButton(0, true, at);
    if (!Step()) return false;
    eng::Input::FeedMouseButton(0, false, at);
    return Step();
  }

  // The finished flag must be cleared before a level is played, or the wait for its end would pass
  // at once on the previous level's event. Coins, rank and exp keep their values until the next
  // level ends.
  void BeginLevel() {
    drags_ = strays_ = hidden_ = 0;
    finished_ = false;
  }
  int drags() const { return drags_; }
  int strays() const { return strays_; }
  int hidden() const { return hidden_; }
  bool finished() const { return finished_; }
  int coins() const { return coins_; }
  int rank() const { return rank_; }
  int exp() const { return exp_; }

 private:
  void Verdict(const std::string& word) { verdict_ = word; }

  eng::Engine& engine_;
  // Set by the listeners during a step and cleared by Drag; empty means that no answer has come
  // since the last press.
  std::optional<std::string> verdict_;
  bool cancelled_ = false;
  bool finished_ = false;
  int drags_ = 0, strays_ = 0, hidden_ = 0, dialogWait_ = 0;
  int coins_ = 0, rank_ = 0, exp_ = 0;
};

// A wrong word made of the wheel's letters (the main word backwards, or turned), or empty.
std::string WheelWrongWord(const LevelSession& s) {
  // Tries the reversed word and then its rotations, so the result always uses exactly the wheel's
  // letters and can be dragged. For "DOG" turn 0 gives "GOD" and turn 1 gives "DGO"; the first one
  // neither on the board nor a hidden word is taken.
  auto letters = eng::utf8::Letters(s.MainWord);
  for (size_t turn = 0; turn < letters.size(); ++turn) {
    std::string w;
    for (size_t k = 0; k < letters.size(); ++k) w += letters[(letters.size() - 1 - k + turn) % letters.size()];
    if (!s.FindDataWord(w) && !NO_DBREADER::IsHidden(w)) return w;
  }
  return {};
}

int Done(const LevelSession& s) {
  return static_cast<int>(
      std::count_if(s.Words().begin(), s.Words().end(), [](const WordData& w) { return w.IsCompleted(); }));
}

// Taps one help at the level's start, in turn by level: the hint, the rocket, the bullseye with a
// pick of an empty slot, and the hidden-words list opened and closed. None of them can finish a
// word of two or more letters at the start, so every word is still dragged. False when a wait stalled.
bool UseHelp(PointerPlayer& player, const LevelSession& s) {
  if (!player.WaitFor(ReadyForInput, 600, "the wheel before a help")) return false;
  // A help that is missing or not shown counts as done, so a level without that button does not
  // fail the run; only a tap cut short by the end of the run gives false.
  auto tap = [&player](eng::Transform* t) { return t && t->gameObject()->activeInHierarchy() ? player.Tap(ScreenPoint(t)) : true; };
  auto button = [](const std::string& type) -> eng::Transform* {
    for (auto* h : eng::FindObjectsOfType<UIHint>())
      if (h->Type == type && h->myButton) return h->myButton->transform();
    return nullptr;
  };
  // The level number picks the help: 5 takes the hint, 6 the rocket, 7 the bullseye and 8 the
  // hidden-words list.
  const int turn = s.Parameters().ID % 4;
  if (turn == 1 || turn == 2) {
    if (!tap(button(turn == 1 ? "Hint" : "Rocket"))) return false;
  } else if (turn == 3) {
    if (!tap(button("Bullseye"))) return false;
    // Gives the selection highlights a few frames to appear, since the search below accepts only
    // hidden slots whose highlight is active. If none is found, no pick is made and the run goes
    // on.
    if (!player.Step(5)) return false;
    for (auto* slot : eng::FindObjectsOfType<UILetter>())
      if (slot->MyData._State == LetterState::Hidden && slot->SelectionHightlight &&
          slot->SelectionHightlight->gameObject()->activeInHierarchy()) {
        if (!tap(slot->transform())) return false;
        break;
      }
  } else {
    auto buttons = eng::FindObjectsOfType<NewHiddenInGameButtonController>();
    TButton* open = buttons.empty() ? nullptr : FindButton(buttons.front()->transform(), "Button");
    if (open && !tap(open->transform())) return false;
    auto* list = dynamic_cast<NewHiddenWordsPopUp*>(PopUp::GetAdvancedPopUp(NewHiddenWordsPopUp::Name));
    if (list && list->gameObject()->activeInHierarchy()) {
      // Close is tapped only once the list takes clicks, and the second wait makes sure it is gone
      // before the words are dragged.
      if (!player.WaitFor([list] { return list->Clickable(); }, 300, "the hidden-words list to open")) return false;
      TButton* close = FindButton(list->transform(), "Close");
      if (close && !tap(close->transform())) return false;
      if (!player.WaitFor([list] { return !list->gameObject()->activeInHierarchy(); }, 300, "the hidden-words list to close"))
        return false;
    }
  }
  return player.Step(40);  // the button's cool-down and the revealed letters
}

// Presses the shuffle button beside the wheel, as a player stuck on a level does, and waits until
// the tiles are back in place. False when a wait stalled.
bool PressShuffle(PointerPlayer& player) {
  // Waits on both sides of the tap: before it so that the button is pressed on a free wheel, after
  // it because Drag reads tile positions once and would miss tiles still moving. A wheel without
  // the button is not a failure.
  if (!player.WaitFor(ReadyForInput, 600, "the wheel before the shuffle")) return false;
  auto* wheel = Wheel();
  TButton* shuffle = wheel ? FindButton(wheel->transform()->parent(), "Shuffle") : nullptr;
  if (!shuffle) return true;
  if (!player.Tap(ScreenPoint(shuffle->transform()))) return false;
  return player.WaitFor(ReadyForInput, 600, "the wheel after the shuffle");
}

// Drags the level's words (and the extras); `maxWords` < 0: every word. False when a wait stalled.
bool PlayLevelByPointer(PointerPlayer& player, bool extras, int maxWords, AutoplayLevel& r) {
  // The session is taken once at the start, so the counts at the end belong to the level that was
  // played even if the flow has moved on.
  auto* flow = Flow();
  auto session = flow ? flow->CurrentSession : nullptr;
  if (!session) return false;
  r.level = session->Parameters().ID;
  r.puzzle = session->Parameters().GetPuzzleParameters() ? session->Parameters().GetPuzzleParameters()->PuzzleID : 0;
  r.main = session->MainWord;
  r.words = static_cast<int>(session->Words().size());
  // The help and the shuffle belong to full levels only; a run limited to some words goes straight
  // to its drags.
  if (maxWords < 0 && !UseHelp(player, *session)) return false;
  if (maxWords < 0 && !PressShuffle(player)) return false;
  if (extras) {
    if (auto h = FindHiddenWord(*session)) {
      if (!player.WaitFor(ReadyForInput, 600, "the wheel before the hidden word")) return false;
      if (!player.Drag(*h)) return false;
    }
    const std::string wrong = WheelWrongWord(*session);
    if (!wrong.empty()) {
      if (!player.WaitFor(ReadyForInput, 600, "the wheel before the wrong word")) return false;
      if (!player.Drag(wrong)) return false;
    }
  }
  int dragged = 0;
  // The cap keeps a word that never completes from looping forever: five words allow 18 drags.
  // Running out still returns true, and the caller then notices through its wait for the level's
  // end.
  for (int attempt = 0; attempt < 3 * r.words + 3; ++attempt) {
    // Counts drags made, not words found, so a drag that missed also uses up one of maxWords.
    if (maxWords >= 0 && dragged >= maxWords) break;
    const WordData* next = nullptr;
    // The first open word is looked for anew each time, because a help or an earlier drag may have
    // completed words; a missed word is simply picked again.
    for (const auto& w : session->Words())
      if (!w.IsCompleted()) {
        next = &w;
        break;
      }
    if (!next || session->FinishedSession) break;
    // Copied out before the waits run frames, so the drag does not rely on a pointer into the
    // session's list.
    const std::string word = next->_originalWord;
    if (!player.WaitFor(ReadyForInput, 600, "the wheel before " + word)) return false;
    if (!player.Drag(word)) return false;
    ++dragged;
  }
  r.found = Done(*session);
  return true;
}

}  // namespace

// Uses a player of its own for the wait, so dialogs and tutorials on the way are tapped; its
// listeners are gone again on return.
bool WaitForInput(eng::Engine& engine, int maxFrames) {
  PointerPlayer player(engine);
  return player.WaitFor(ReadyForInput, maxFrames, "the wheel to take input");
}

bool ReadyForInput() {
  // The guided first words are played on the wheel while the start-up checks wait for them.
  const bool swipe = TutorialComponent_Swipe::WaitingForWord() && Tutorial::ActiveTutorials().size() == 1;
  // The swipe tutorial is the one exception to the start-up rule, and only while it is the sole
  // active tutorial.
  if (!LevelInPlay() || (!GameController::Initialized && !swipe)) return false;
  auto* controller = GameController::i();
  if (!controller || (controller->PlayerBlocker && controller->PlayerBlocker->activeInHierarchy())) return false;
  // A pop-up blocks input even during the swipe tutorial; another tutorial blocks it as well,
  // because the exception above no longer holds then.
  if (LevelNeighbours::AnyPopUp() || (LevelNeighbours::AnyTutorial() && !swipe)) return false;
  auto* wheel = Wheel();
  // The wheel must stand still, have tiles, allow dragging and have no drag in progress, since
  // Drag reads the tile positions once and begins with a fresh press.
  return wheel && !wheel->Animating() && !wheel->usedLetters.empty() && SingleLetter::CanDrag && !SingleLetter::draggin;
}

// Returns the exit code: 0 when the levels are done or a signal stopped the run, 1 when a wait
// stalled or the profile could not be saved. One player serves the whole run, so its listeners
// hear events between levels too.
int RunAutoplay(eng::Engine& engine, const Options& options) {
  PointerPlayer player(engine);
  // Ends the run: a quit as a player's (which saves the level in play) when asked, then the status line.
  auto finish = [&engine](bool quit, int code) {
    if (quit) {
      engine.Quit();
      engine.Step(kFrame);  // the quit notification runs at the end of this frame
    }
    engine.NotifyQuit();
    // Printed after the quit notification, so the status shows what any saving done there led to.
    std::printf("%s\n", StatusLine().c_str());
    std::fflush(stdout);
    return code;
  };
  // Waits return false for a stall and for a stop alike, so the stop flag decides here: a signal
  // ends the run like a player's quit with code 0, anything else ends it with code 1.
  auto fail = [&finish] {
    if (!StopRequested()) return finish(false, 1);
    std::fprintf(stderr, "autoplay: stopped by a signal\n");
    return finish(true, 0);
  };
  const int maxWait = 60 * 60;  // a minute of game time
  if (!player.WaitFor(ReadyForInput, maxWait, "the first level to come into play")) return fail();
  {
    const auto& s = *Flow()->CurrentSession;
    std::printf("start level=%d found=%d\n", s.Parameters().ID, Done(s));
  }
  for (int i = 1; i <= options.autoplay; ++i) {
    player.BeginLevel();
    AutoplayLevel r;
    // Every third level, such as 3, 6 and 9, also gets the hidden word and the wrong word.
    if (!PlayLevelByPointer(player, i % 3 == 0, -1, r)) return fail();
    if (!player.WaitFor([&player] { return player.finished(); }, 600, "the end of level " + std::to_string(r.level)))
      return fail();
    // The finished event has come by now, so the level's words are reported as found, whatever the
    // count was when the last drag returned.
    r.found = r.words;
    r.hidden = player.hidden();
    r.drags = player.drags();
    r.strays = player.strays();
    r.coins = player.coins();
    r.rank = player.rank();
    r.exp = player.exp();
    std::printf("%s\n", r.Line().c_str());
    std::fflush(stdout);
    const int level = r.level;
    // The finished session can stay current while the win pop-up is open, so a different level
    // number is required as well as a free wheel.
    auto nextInPlay = [level] {
      auto* f = Flow();
      return f && f->CurrentSession && f->CurrentSession->Parameters().ID != level && ReadyForInput();
    };
    // A level that cannot be kept (its profile save failed) holds the next one back: said plainly.
    auto heldBack = [] {
      auto* f = Flow();
      return f && f->FinishedLevelWaitsForSave() && f->IsMenuScene();
    };
    // Both outcomes are watched in one wait, so a level held back by a failed save is reported as
    // soon as it shows and not as a stall after a minute.
    if (!player.WaitFor([&] { return nextInPlay() || heldBack(); }, maxWait, "the level after " + std::to_string(level)))
      return fail();
    if (heldBack()) {
      std::fprintf(stderr, "autoplay: the profile cannot be saved, so no level after %d is started\n", level);
      return finish(false, 1);
    }
  }
  if (const char* q = std::getenv("WORDGAME_AUTOPLAY_QUIT_AFTER_WORDS")) {
    AutoplayLevel r;
    player.BeginLevel();
    // The variable's number becomes maxWords: text that is not a number gives 0 and drags nothing,
    // while a negative one plays the whole level with help and shuffle.
    if (!PlayLevelByPointer(player, false, std::atoi(q), r)) return fail();
    // Quit in the middle of a drag: the held selection is not a word and must not be submitted.
    if (player.WaitFor(ReadyForInput, 600, "the wheel before the quit")) {
      for (const auto& w : Flow()->CurrentSession->Words())
        if (!w.IsCompleted()) {
          player.StartDrag(w._originalWord);
          break;
        }
    }
    return finish(true, 0);
  }
  return finish(false, 0);
}

}  // namespace app
