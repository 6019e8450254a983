#include "TolvanPlugins/BasicTools/Tutorial/TutorialSwipe.h"

#include <algorithm>

#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/core/utf8.h"
#include "engine/ui/canvas.h"
#include "engine/ui/line_renderer.h"
#include "engine/ui/rect_transform.h"

WordData TutorialComponent_Swipe::CurrentWord;
bool TutorialComponent_Swipe::HasCurrentWord = false;

namespace {
const bool kReset = eng::OnReset([] {
  TutorialComponent_Swipe::CurrentWord = WordData{};
  TutorialComponent_Swipe::HasCurrentWord = false;
});

GameFlow_Template* Flow() { return GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i(); }
Profile* PlayerProfile() { return Flow() ? Flow()->Profile() : nullptr; }
LevelSession* Session() { return Flow() ? Flow()->CurrentSession.get() : nullptr; }

std::string Folded(const std::string& s) { return eng::utf8::ToLower(AccentsDictionary::GetWordWithoutAccents(s)); }
}  // namespace

void TutorialComponent_Swipe::Listen(bool on) {
  if (on == listening_) return;
  listening_ = on;
  if (on) GEvent_Data_WordIsCorrect::RegisterListener({this, &TutorialComponent_Swipe::GetNextWord});
  else GEvent_Data_WordIsCorrect::UnregisterListener({this, &TutorialComponent_Swipe::GetNextWord});
}

bool TutorialComponent_Swipe::ChooseWord() {
  auto* session = Session();
  auto* profile = PlayerProfile();
  HasCurrentWord = false;
  if (!session || !profile) return false;
  const auto& words = session->Words();
  // Words already formed (a resumed level) are passed over: the player could not form them again.
  for (size_t k = std::max<int32_t>(profile->numWordsTutorial, 0); k < words.size(); ++k) {
    if (words[k].IsCompleted()) continue;
    CurrentWord = words[k];
    HasCurrentWord = true;
    return true;
  }
  return false;
}

void TutorialComponent_Swipe::FinishSoon() {
  Listen(false);
  eng::Ref<TutorialComponent_Swipe> self(this);
  // A frame later, so the tutorial finishes outside the start of its components.
  StartCoroutine(WaitTime(0, [self] {
    if (!self) return;
    auto* tut = Tutorial::GetTutorial(Alias);
    if (!tut) tut = self->myTutorial;
    if (tut) tut->FinishTutorial(nullptr);
  }));
}

void TutorialComponent_Swipe::StartComponent(Tutorial* parent, TutorialCallback) {
  // The hand runs no enter animation and makes no start report: the tutorial waits for the words.
  myTutorial = parent;
  Listen(true);
  // The words are formed on the wheel while the level's start-up checks wait for this tutorial, so
  // the level's input blocker steps aside until it closes.
  if (auto* gc = GameController::i(); gc && gc->PlayerBlocker && gc->PlayerBlocker->activeSelf()) {
    gc->PlayerBlocker->SetActive(false);
    releasedBlocker_.Reset(gc->PlayerBlocker);
  }
  auto* profile = PlayerProfile();
  if (profile && profile->numWordsTutorial != 0) {
    ShowSecondPartTutorial();
    return;
  }
  if (!ChooseWord()) {
    FinishSoon();
    return;
  }
  UpdateLetters();
}

void TutorialComponent_Swipe::ShowSecondPartTutorial() {
  if (!ChooseWord()) {
    FinishSoon();
    return;
  }
  UpdateLetters();
  if (_mask1) _mask1->SetActive(false);
  if (_mask2) _mask2->SetActive(true);
  if (_label1) _label1->SetActive(false);
  if (_label2) _label2->SetActive(true);
}

void TutorialComponent_Swipe::UpdateLetters() {
  lettersScene = eng::FindObjectsOfType<SingleLetter>();
  const auto chars = eng::utf8::Letters(Folded(CurrentWord._originalWord));
  letters.assign(chars.size(), eng::Vec2{0, 0});
  // Each wheel tile takes the first position of its letter not yet taken, so a word with a repeated
  // letter passes over both tiles.
  std::vector<bool> taken(chars.size(), false);
  for (auto* tile : lettersScene) {
    const std::string c = Folded(tile->myChar);
    for (size_t k = 0; k < chars.size(); ++k) {
      if (taken[k] || chars[k] != c) continue;
      taken[k] = true;
      const eng::Vec3 p = tile->transform()->position();
      letters[k] = {p.x, p.y};
      break;
    }
  }
  UpdateLine(letters);
  StopPointing();
  StartPointing();
}

eng::Vec2 TutorialComponent_Swipe::GetCatmullRomPosition(float t, eng::Vec2 p0, eng::Vec2 p1, eng::Vec2 p2, eng::Vec2 p3) {
  const eng::Vec2 a = p1 * 2;
  const eng::Vec2 b = p2 - p0;
  const eng::Vec2 c = p0 * 2 - p1 * 5 + p2 * 4 - p3;
  const eng::Vec2 d = p1 * 3 - p0 - p2 * 3 + p3;
  return (a + b * t + c * (t * t) + d * (t * t * t)) * 0.5f;
}

std::vector<eng::Vec2> TutorialComponent_Swipe::DoLine(const std::vector<eng::Vec2>& p) {
  std::vector<eng::Vec2> out;
  if (p.empty()) return out;
  const int n = static_cast<int>(p.size());
  auto at = [&](int idx, int i) { return p[(idx < 0 || idx >= n) ? i : idx]; };
  out.push_back(p[0]);
  for (int i = 0; i + 1 < n; ++i)
    for (int k = 1; k <= 8; ++k)
      out.push_back(GetCatmullRomPosition(k / 8.0f, at(i - 1, i), at(i, i), at(i + 1, i), at(i + 2, i)));
  return out;
}

void TutorialComponent_Swipe::UpdateLine(const std::vector<eng::Vec2>& points) {
  if (!lines) return;
  std::vector<eng::Vec2> local;
  for (const auto& w : DoLine(points)) {
    const eng::Vec3 q = lines->transform()->InverseTransformPoint({w.x, w.y, 0});
    local.push_back({q.x, q.y});
  }
  lines->SetPoints(std::move(local));
}

void TutorialComponent_Swipe::StartPointing() {
  if (SwipeCoroutine.isRunning() || !gameObject()->activeInHierarchy()) return;
  oldAlpha = Arrow_CG ? Arrow_CG->alpha() : 1;
  SwipeCoroutine = StartCoroutine(Point());
}

void TutorialComponent_Swipe::StopPointing() {
  if (SwipeCoroutine.isRunning()) {
    StopCoroutine(SwipeCoroutine);
    if (Arrow_CG) Arrow_CG->SetAlpha(oldAlpha);
  }
  SwipeCoroutine = {};
}

eng::Routine TutorialComponent_Swipe::Point() {
  if (!Arrow_RT || letters.empty()) co_return;
  const float z = Arrow_RT->position().z;
  Arrow_RT->SetPosition({letters[0].x, letters[0].y, z});
  bool forward = true;
  float c = 0;
  size_t k = 0;
  while (Arrow_RT) {
    if (letters.size() < 2) {
      Arrow_RT->SetPosition({letters[0].x, letters[0].y, z});
      co_await eng::NextFrame{};
      continue;
    }
    const eng::Vec2 A = letters[k], B = letters[k + 1];
    const eng::Vec2 p = LegStep(A, B, forward, c);
    Arrow_RT->SetPosition({p.x, p.y, z});
    if (c >= 1) {
      c = 0;
      if (PingPong) {
        if (Arrow_CG) Arrow_CG->SetAlpha(forward ? PingPong_BackAlpha : oldAlpha);
        forward = !forward;
      } else if (++k + 1 >= letters.size()) {
        Arrow_RT->SetPosition({letters.back().x, letters.back().y, z});
        k = 0;
      }
    }
    co_await eng::NextFrame{};
  }
}

eng::Routine TutorialComponent_Swipe::WaitTime(float time, TutorialCallback act) {
  co_await eng::WaitForSeconds{time};
  if (act) act();
}

void TutorialComponent_Swipe::GetNextWord(GEvent_Data_WordIsCorrect&) {
  auto* profile = PlayerProfile();
  if (profile) ++profile->numWordsTutorial;
  StopPointing();
  auto* session = Session();
  const int words = session ? static_cast<int>(session->Words().size()) : 0;
  const bool anyLeft = session && std::any_of(session->Words().begin(), session->Words().end(),
                                               [](const WordData& w) { return !w.IsCompleted(); });
  if (!profile || profile->numWordsTutorial >= words || !anyLeft) {
    Listen(false);
    HasCurrentWord = false;
    auto* tut = Tutorial::GetTutorial(Alias);
    if (!tut) tut = myTutorial;
    if (tut) tut->FinishTutorial(nullptr);
    return;
  }
  eng::Ref<TutorialComponent_Swipe> self(this);
  StartCoroutine(WaitTime(0.5f, [self] {
    if (self) self->ShowSecondPartTutorial();
  }));
}

void TutorialComponent_Swipe::TutorialFinishedAfterAnimations() {
  TutorialComponent_Arrow::TutorialFinishedAfterAnimations();
  StopPointing();
  Listen(false);
  HasCurrentWord = false;
  // Back as it was: the level takes it away itself when play starts.
  if (auto* blocker = releasedBlocker_.get()) blocker->SetActive(true);
  releasedBlocker_.Reset();
}

bool TutorialComponent_Swipe::WaitingForWord() {
  auto* tut = Tutorial::GetTutorial(Alias);
  if (!tut || !tut->isActive() || !HasCurrentWord) return false;
  for (auto* c : tut->Components)
    if (auto* swipe = dynamic_cast<TutorialComponent_Swipe*>(c)) {
      if (!swipe->Tracing()) return false;
      auto* session = Session();
      if (!session) return false;
      for (const auto& w : session->Words())
        if (w._originalWord == CurrentWord._originalWord) return !w.IsCompleted();
    }
  return false;
}

void TutorialComponent_Swipe::OnDisable() {
  // A scene left mid-tutorial must not leave a listener that calls into it or counts later words.
  Listen(false);
}
