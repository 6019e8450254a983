#include "game/scenes.h"

#include <memory>

#include "TolvanPlugins/Ads/Core/BannerWhileEnabled.h"
#include "TolvanPlugins/GameFlow/Canvas_Template.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/Packeter/TolvanController.h"
#include "TolvanPlugins/TolvanSplash/TolvanSplash.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/render/video_player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace game {
namespace {

eng::RectTransform* Rt(eng::GameObject* g) { return static_cast<eng::RectTransform*>(g->transform()); }

// A child stretched over its parent.
eng::GameObject* FullRect(const std::string& name, eng::Transform* parent) {
  auto* g = eng::ui::CreateUIObject(name, parent);
  Rt(g)->SetAnchors({0, 0}, {1, 1});
  Rt(g)->SetSizeDelta({0, 0});
  return g;
}

eng::GameObject* Rect(const std::string& name, eng::Transform* parent, eng::Vec2 position, eng::Vec2 size) {
  auto* g = eng::ui::CreateUIObject(name, parent);
  Rt(g)->SetSizeDelta(size);
  Rt(g)->SetAnchoredPosition(position);
  return g;
}

eng::Text* Label(const std::string& name, eng::Transform* parent, eng::Vec2 position, eng::Vec2 size, int fontSize,
                 const std::string& text) {
  auto* t = Rect(name, parent, position, size)->AddComponent<eng::Text>();
  t->SetFontSize(fontSize);
  t->SetAlignment(eng::TextAnchor::MiddleCenter);
  t->SetColor(eng::Color{1, 1, 1, 1});
  t->SetText(text);
  return t;
}

// The splash canvas's opening: the logo grows in; the last event reports the end.
std::shared_ptr<const eng::AnimatorController> SplashCanvasController() {
  auto c = std::make_shared<eng::AnimatorController>();
  c->name = "SplashCanvas";
  eng::AnimatorParameter start;
  start.name = "start";
  c->parameters.push_back(start);
  eng::AnimatorLayer layer;
  layer.name = "Base";
  eng::AnimatorState idle;
  idle.name = "Idle";
  eng::AnimatorTransition toOpen;
  toOpen.destination = "Open";
  toOpen.conditions.push_back(eng::AnimatorCondition{"start", eng::ConditionMode::If, 0});
  idle.transitions.push_back(toOpen);
  eng::AnimatorState open;
  open.name = "Open";
  open.clip.name = "SplashOpen";
  open.clip.length = 0.5f;
  eng::PropertyTrack grow;
  grow.path = "Logo";
  grow.property = "localScale";
  grow.curve = eng::AnimationCurve::EaseInOut(0, 0.6f, 0.5f, 1.0f);
  open.clip.tracks.push_back(grow);
  eng::AnimationEvent end;
  end.time = 0.5f;
  end.functionName = "FinishAnimation";
  open.clip.events.push_back(end);
  layer.states = {idle, open};
  layer.defaultState = "Idle";
  c->layers.push_back(layer);
  return c;
}

void BuildSplash(eng::Scene&) {
  // The start-up controller's shared object: every module's manager is added to it.
  auto* shared = eng::GameObject::Create("TolvanController");
  TolvanController::CreateOn(shared);

  // The splash canvas with its opening animation.
  auto* canvasObject = eng::ui::CreateUIObject("SplashCanvas");
  canvasObject->AddComponent<eng::Canvas>()->SetSortingOrder(10);
  auto* background = FullRect("Background", canvasObject->transform())->AddComponent<eng::Image>();
  background->SetColor(eng::Color{0.10f, 0.16f, 0.30f, 1});
  auto* logo = Rect("Logo", canvasObject->transform(), {0, 120}, {700, 200});
  auto* logoText = logo->AddComponent<eng::Text>();
  logoText->SetFontSize(96);
  logoText->SetAlignment(eng::TextAnchor::MiddleCenter);
  logoText->SetColor(eng::Color{1, 0.85f, 0.3f, 1});
  logoText->SetText("Word Wheel");
  auto* splashCanvas = canvasObject->AddComponent<Canvas_Template>();
  auto* animator = canvasObject->AddComponent<eng::Animator>();
  animator->SetController(SplashCanvasController());
  animator->AddEventHandler(splashCanvas, "FinishAnimation", [splashCanvas] { splashCanvas->FinishAnimation(); });

  // The splash clip over everything, with the more-games overlay.
  auto* splashObject = eng::ui::CreateUIObject("TolvanSplash");
  splashObject->AddComponent<eng::Canvas>()->SetSortingOrder(100);
  auto* image = FullRect("SplashImage", splashObject->transform())->AddComponent<eng::RawImage>();
  image->SetColor(eng::Color{1, 1, 1, 0});
  auto* player = splashObject->AddComponent<eng::VideoPlayer>();
  player->playOnAwake = false;
  auto* play = splashObject->AddComponent<TolvanSplashVideoPlay>();
  play->videoPlayer = player;
  play->rawImage = image;
  auto* more = splashObject->AddComponent<TolvanSplashMoreGames>();
  auto* overlay = Rect("MoreGames", splashObject->transform(), {0, -700}, {600, 140});
  auto* overlayGroup = overlay->AddComponent<eng::CanvasGroup>();
  auto* button = overlay->AddComponent<eng::Image>();
  button->SetColor(eng::Color{0.2f, 0.6f, 0.3f, 1});
  auto* buttonText = Label("Label", overlay->transform(), {0, 0}, {600, 140}, 48, "More games");
  more->MoreGamesGO = overlay;
  more->FadeOutGraphics = {button, buttonText};
  more->CanvasGroups = {overlayGroup};
  overlay->SetActive(false);
}

void BuildLoadingScene(eng::Scene&) {
  auto* root = eng::GameObject::Create("LoadingScreen");
  auto* manager = root->AddComponent<LoadingScreenManager>();
  auto* things = eng::ui::CreateUIObject("SceneThings", root->transform());
  things->AddComponent<eng::Canvas>()->SetSortingOrder(50);
  manager->myCG = things->AddComponent<eng::CanvasGroup>();
  auto* back = FullRect("Background", things->transform())->AddComponent<eng::Image>();
  back->SetColor(eng::Color{0.98f, 0.78f, 0.35f, 1});
  auto* sun = Rect("Sun", things->transform(), {0, 100}, {260, 260});
  sun->AddComponent<eng::Image>()->SetColor(eng::Color{1, 0.55f, 0.1f, 1});
  manager->iconLoading = sun->transform();
  manager->loadingText = Label("LoadingText", things->transform(), {0, -150}, {800, 120}, 64, "");
  manager->SceneThings = things;
  manager->delay = 0.25f;
}

// Until the menu and the levels map have their own screens, entering them tells the game flow so.
class MenuStandIn : public eng::Behaviour {
 public:
  bool levelsMap = false;
  void Start() override {
    if (GameFlow_Template::isInstanceNull()) return;
    auto* flow = GameFlow_Template::i();
    if (!flow) return;
    if (levelsMap) {
      flow->FireOnMenuLevelsSceneLoaded();
    } else {
      flow->MenuLoaded();
    }
  }
};

void BuildMenu(eng::Scene&) {
  auto* root = eng::ui::CreateUIObject("Menu");
  root->AddComponent<eng::Canvas>();
  root->AddComponent<MenuStandIn>();
}

void BuildLevelsMenu(eng::Scene&) {
  auto* root = eng::ui::CreateUIObject("LevelsMenu");
  root->AddComponent<eng::Canvas>();
  root->AddComponent<MenuStandIn>()->levelsMap = true;
}

void BuildGame(eng::Scene&) {
  auto* root = eng::ui::CreateUIObject("GameCanvas");
  root->AddComponent<eng::Canvas>();
  FullRect("Background", root->transform())->AddComponent<eng::Image>()->SetColor(eng::Color{0.15f, 0.35f, 0.55f, 1});
  root->AddComponent<TolvanAds::BannerWhileEnabled>();  // the banner, from the level set for it
}

}  // namespace

void RegisterScenes(eng::Engine& engine) {
  engine.RegisterScene("Splash", BuildSplash);
  engine.RegisterScene("LoadingScene", BuildLoadingScene);
  engine.RegisterScene("Menu", BuildMenu);
  engine.RegisterScene("LevelsMenu", BuildLevelsMenu);
  engine.RegisterScene("Game", BuildGame);
}

}  // namespace game
