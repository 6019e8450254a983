#include "TolvanPlugins/BasicTools/Tutorial/TutorialManager.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Tutorial/TutorialSwipe.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"

bool TutorialManager::OnTutorial = false;

namespace {
eng::Ref<TutorialManager> g_instance;
const bool kReset = eng::OnReset([] {
  g_instance.Reset();
  TutorialManager::OnTutorial = false;
});

bool Completed(const std::string& alias) {
  if (GameFlow_Template::isInstanceNull()) return false;
  auto* flow = GameFlow_Template::i();
  return flow && flow->Profile() && flow->Profile()->IsTutorialCompleted(alias);
}
}  // namespace

TutorialManager* TutorialManager::instance() {
  if (!g_instance) g_instance.Reset(eng::FindObjectOfType<TutorialManager>());
  return g_instance.get();
}

void TutorialManager::set_instance(TutorialManager* m) { g_instance.Reset(m); }

void TutorialManager::InstallHooks() {
  LevelNeighbours::IsAnyTutorialActive = [] { return Tutorial::IsAnyTutorialActive(); };
  LevelNeighbours::CheckTutorials = [](GCCheckParameters p) {
    if (auto* m = TutorialManager::i()) {
      m->CheckTutorials(std::move(p));
    } else if (p.Callback) {
      p.Callback(false, p.ID);
    }
  };
  // The session asks for one alias: the swipe's when it is showing, so its word rule applies.
  LevelSession::ActiveTutorial = []() -> std::optional<std::string> {
    auto active = Tutorial::ActiveTutorials();
    if (active.empty()) return std::nullopt;
    for (auto* t : active)
      if (t->Alias == TutorialComponent_Swipe::Alias) return t->Alias;
    return active.front()->Alias;
  };
  LevelSession::SwipeTutorialWord = [] {
    return TutorialComponent_Swipe::HasCurrentWord ? TutorialComponent_Swipe::CurrentWord._originalWord : std::string();
  };
}

void TutorialManager::Awake() {
  if (!g_instance) g_instance.Reset(this);
  InstallHooks();
}

void TutorialManager::OnDestroy() {
  if (g_instance.get() == this) g_instance.Reset();
}

void TutorialManager::CheckTutorials(GCCheckParameters p) { Check(std::move(p), std::make_shared<std::set<std::string>>()); }

void TutorialManager::Check(GCCheckParameters p, std::shared_ptr<std::set<std::string>> launched) {
  OnTutorial = false;
  for (const auto& [alias, level] : tutorials) {
    if (level > p.LevelID || Completed(alias) || launched->count(alias)) continue;
    Tutorial* tut = Tutorial::GetTutorial(alias);
    // An earlier level's tutorial is still due only when it waits for what it shows.
    if (level < p.LevelID && !(tut && tut->CanShow)) continue;
    launched->insert(alias);
    if (!tut) {
      tutorialLaunched = true;
      Trace::LogWarning("TutorialManager: no tutorial '" + alias + "' in the scene; skipped");
      continue;
    }
    if (tut->CanShow && !tut->CanShow()) continue;
    tutorialLaunched = true;
    eng::Ref<TutorialManager> self(this);
    StartCoroutine(InitTutorial(eng::Ref<Tutorial>(tut), nullptr, [self, p, launched] {
      if (self) self->Check(p, launched);
    }));
    return;
  }
  if (p.Callback) p.Callback(tutorialLaunched, p.ID);
}

eng::Routine TutorialManager::InitTutorial(eng::Ref<Tutorial> tut, TutorialCallback act, TutorialCallback callback) {
  OnTutorial = true;
  LevelNeighbours::BannerHide();
  co_await eng::WaitForSeconds{0.5f};
  LevelNeighbours::BannerHide();
  if (!tut) {
    OnTutorial = false;
    if (callback) callback();
    co_return;
  }
  // The check goes on once this showing ends, closed or cancelled, exactly once.
  auto once = std::make_shared<bool>(false);
  auto done = [once, callback] {
    if (*once) return;
    *once = true;
    TutorialManager::OnTutorial = false;
    if (callback) callback();
  };
  tut->WhenClosedOrCancelled(done);
  tut->StartTutorial(nullptr, done);
  if (act) act();
}
