#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvas.h"

#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasManager.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

bool BackgroundCanvas::IsFirstTransitionDone = false;
std::string BackgroundCanvas::LastPickedSprite;
eng::Ref<BG_Controller> BG_Controller::_instance;

namespace {
[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  BackgroundCanvas::IsFirstTransitionDone = false;
  BackgroundCanvas::LastPickedSprite.clear();
  BG_Controller::_instance.Reset();
});

bool ProfileIsNew() {
  if (BackgroundCanvasManager::isInstanceNull()) return false;
  auto* manager = BackgroundCanvasManager::i();
  Profile* p = manager ? manager->profile() : nullptr;
  return p && p->NewProfile;
}
}  // namespace

BG_Controller* BG_Controller::i() {
  if (!_instance && eng::Engine::Current()) _instance.Reset(eng::FindObjectOfType<BG_Controller>());
  return _instance.get();
}

BackgroundCanvas* BackgroundCanvas::Create(eng::Transform* parent) {
  auto stretch = [](eng::GameObject* g) {
    auto* rt = static_cast<eng::RectTransform*>(g->transform());
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
  };
  auto* root = eng::ui::CreateUIObject("Background", parent);
  stretch(root);
  auto* image = root->AddComponent<eng::Image>();
  image->SetRaycastTarget(false);
  std::string first = LastPickedSprite;
  if (first.empty()) {
    auto* manager = BackgroundCanvasManager::i();
    first = manager ? manager->GetCurrentBackgroundSprite() : BackgroundCanvasManager::BuiltInTheme().Background;
  }
  image->SetSprite(first);
  auto* fade = eng::ui::CreateUIObject("BackgroundTransition", root->transform());
  stretch(fade);
  auto* incoming = fade->AddComponent<eng::Image>();
  incoming->SetRaycastTarget(false);
  auto* group = fade->AddComponent<eng::CanvasGroup>();
  group->SetAlpha(0);
  group->SetBlocksRaycasts(false);
  fade->SetActive(false);
  auto* view = root->AddComponent<BackgroundCanvas>();
  view->background = image;
  view->backgroundTransition = incoming;
  view->canvasGroupTransition = group;
  return view;
}

void BackgroundCanvas::Awake() {
  if (!dontDestroyOnLoad) return;
  eng::DontDestroyOnLoad(gameObject());
  GEvent_GF_SceneChange::RegisterListener({this, &BackgroundCanvas::OnSceneChange});
  listening_ = true;
}

void BackgroundCanvas::OnDestroy() {
  if (listening_) GEvent_GF_SceneChange::UnregisterListener({this, &BackgroundCanvas::OnSceneChange});
  listening_ = false;
}

void BackgroundCanvas::OnSceneChange(GEvent_GF_SceneChange& e) {
  if (e.sceneName == "Game") Check();
}

void BackgroundCanvas::OnEnable() { Check(); }

void BackgroundCanvas::OnDisable() {
  // Deactivation stops the fade's routine; the view must not wait for it afterwards.
  fading_ = false;
  transitionCor = {};
}

void BackgroundCanvas::Check() {
  if (auto* t = backgroundTransition.get()) t->gameObject()->SetActive(false);
  if (!background || BackgroundCanvasManager::isInstanceNull()) return;
  if (ProfileIsNew()) {
    if (gameObject()->activeInHierarchy()) StartCoroutine(WaitForProfile());
    return;
  }
  Change_BG();
}

eng::Routine BackgroundCanvas::WaitForProfile() {
  while (ProfileIsNew()) co_await eng::NextFrame{};
  Change_BG();
}

void BackgroundCanvas::Change_BG() {
  auto* manager = BackgroundCanvasManager::i();
  if (!manager) return;
  std::string picture;
  if (CopiesLastSprite) {
    picture = !LastPickedSprite.empty() ? LastPickedSprite : manager->GetCurrentBackgroundSprite();
  } else {
    picture = manager->GetCurrentBackgroundSprite();
    LastPickedSprite = picture;
  }
  eng::Image* bg = background.get();
  if (!bg) return;
  if (InstantChange) {
    if (auto* t = backgroundTransition.get()) t->gameObject()->SetActive(false);
    bg->SetSprite(picture);
    return;
  }
  if (bg->sprite() == picture) return;
  if (!fading_) {
    transitionTo = picture;
    StartFade(picture);
  } else if (transitionTo != picture) {
    Queue.push_back(picture);
  }
}

void BackgroundCanvas::StartFade(const std::string& picture) {
  if (!gameObject()->activeInHierarchy()) {
    // An inactive view cannot run a fade: show the picture at once.
    if (auto* bg = background.get()) bg->SetSprite(picture);
    return;
  }
  fading_ = true;
  transitionCor = StartCoroutine(CrossFade(picture));
}

eng::Routine BackgroundCanvas::CrossFade(std::string picture) {
  float duration = transitionDuration;
  if (DoFirstTransition && !IsFirstTransitionDone) {
    duration = firstTransitionDuration;
  } else {
    while (LoadingScreenManager_Template::isActive) co_await eng::NextFrame{};
  }
  eng::Image* incoming = backgroundTransition.get();
  eng::CanvasGroup* group = canvasGroupTransition.get();
  if (incoming) {
    incoming->SetSprite(picture);
    incoming->gameObject()->SetActive(true);
  }
  float counter = 0;
  if (group) group->SetAlpha(0);
  while (true) {
    co_await eng::NextFrame{};
    counter += eng::Time::deltaTime() / std::max(duration, 1e-6f);
    if (counter >= 1) {
      if (group) group->SetAlpha(1);
      co_await eng::NextFrame{};
      break;
    }
    if (group) group->SetAlpha(counter);
  }
  if (auto* bg = background.get()) bg->SetSprite(picture);
  if (auto* t = backgroundTransition.get()) t->gameObject()->SetActive(false);
  if (auto* g = canvasGroupTransition.get()) g->SetAlpha(0);
  transitionCor = {};
  fading_ = false;
  if (DoFirstTransition) IsFirstTransitionDone = true;
  if (!Queue.empty()) {
    std::string next = Queue.front();
    Queue.erase(Queue.begin());
    transitionTo = next;
    StartFade(next);
  }
}
