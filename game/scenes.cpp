#include "game/scenes.h"
#include "game/ad_test_scene.h"

#include "game/calendar_popup.h"
#include "game/daily_gift_panel.h"
#include "game/economy_popups.h"

#include <memory>

#include "TolvanPlugins/Ads/Modules/AdTester/AdTesterMenuButton.h"
#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvas.h"
#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/BasicTools/UI/UIGradient.h"
#include "TolvanPlugins/GameFlow/Canvas_Template.h"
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
#include "engine/ui/widgets.h"
#include "game/level_scene.h"
#include "game/levels_map.h"
#include "game/menu_screens.h"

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

// Every screen canvas scales with the window from the 1080 x 1920 reference.
void ScaleWithScreen(eng::GameObject* canvasObject) {
  eng::ui::AddReferenceScaler(canvasObject);
}

eng::Image* Background(eng::Transform* parent, const std::string& sprite) {
  auto* image = FullRect("Background", parent)->AddComponent<eng::Image>();
  image->SetSprite(sprite);
  image->SetRaycastTarget(false);
  return image;
}

}  // namespace

// The game's title: the wheel emblem over the name, in bold with a warm gradient.
eng::GameObject* BuildTitle(eng::Transform* parent, eng::Vec2 position) {
  auto* title = Rect("Logo", parent, position, {900, 760});
  auto* emblem = Rect("Emblem", title->transform(), {0, 120}, {440, 440})->AddComponent<eng::Image>();
  emblem->SetSprite("logo_wheel");
  emblem->SetRaycastTarget(false);
  auto* name = GameLook::MakeLabel(title->transform(), "Name", "Word Wheel", {0, -190}, {900, 170}, 124,
                                   GameLook::Palette::Paper);
  name->gameObject()->AddComponent<UITextGradient>()->Set(eng::Color::FromBytes(255, 244, 200),
                                                           eng::Color::FromBytes(255, 184, 76));
  auto* outline = name->gameObject()->AddComponent<eng::Shadow>();
  outline->SetEffectColor({0.1f, 0.06f, 0.25f, 0.55f});
  outline->SetEffectDistance({0, -8});
  return title;
}

namespace {

void BuildSplash(eng::Scene&) {
  // The start-up controller's shared object: every module's manager is added to it.
  auto* shared = eng::GameObject::Create("TolvanController");
  TolvanController::CreateOn(shared);

  // The splash canvas with its opening animation.
  auto* canvasObject = eng::ui::CreateUIObject("SplashCanvas");
  canvasObject->AddComponent<eng::Canvas>()->SetSortingOrder(10);
  ScaleWithScreen(canvasObject);
  Background(canvasObject->transform(), "bg_night");
  BuildTitle(canvasObject->transform(), {0, 180});
  auto* splashCanvas = canvasObject->AddComponent<Canvas_Template>();
  auto* animator = canvasObject->AddComponent<eng::Animator>();
  animator->SetController(SplashCanvasController());
  animator->AddEventHandler(splashCanvas, "FinishAnimation", [splashCanvas] { splashCanvas->FinishAnimation(); });

  // The splash clip over everything, with the more-games overlay.
  auto* splashObject = eng::ui::CreateUIObject("TolvanSplash");
  splashObject->AddComponent<eng::Canvas>()->SetSortingOrder(100);
  ScaleWithScreen(splashObject);
  // The maker's card: what the clip shows, drawn over every canvas until the clip fades away.
  auto* image = FullRect("SplashImage", splashObject->transform())->AddComponent<eng::RawImage>();
  image->SetTexture("splash_card");
  image->SetColor(eng::Color{1, 1, 1, 0});
  auto* player = splashObject->AddComponent<eng::VideoPlayer>();
  player->playOnAwake = false;
  auto* play = splashObject->AddComponent<TolvanSplashVideoPlay>();
  play->videoPlayer = player;
  play->rawImage = image;
  auto* more = splashObject->AddComponent<TolvanSplashMoreGames>();
  auto* overlay = Rect("MoreGames", splashObject->transform(), {0, -700}, {600, 170});
  auto* overlayGroup = overlay->AddComponent<eng::CanvasGroup>();
  auto* button = GameLook::MakeButton(overlay->transform(), "Button", "More games", {0, 0}, {560, 150},
                                      GameLook::ButtonStyle::Orange);
  eng::Ref<TolvanSplashMoreGames> moreRef(more);
  button->OnClick.AddListener([moreRef] {
    if (auto* m = moreRef.get()) m->ClickMoreGames();
  });
  more->MoreGamesGO = overlay;
  more->FadeOutGraphics = {button->myImage.get()};
  if (auto* caption = button->transform()->Find("Caption"))
    if (auto* text = caption->gameObject()->GetComponent<eng::Text>()) more->FadeOutGraphics.push_back(text);
  more->CanvasGroups = {overlayGroup};
  overlay->SetActive(false);
}

void BuildLoadingScene(eng::Scene&) {
  auto* root = eng::GameObject::Create("LoadingScreen");
  auto* manager = root->AddComponent<LoadingScreenManager>();
  auto* things = eng::ui::CreateUIObject("SceneThings", root->transform());
  things->AddComponent<eng::Canvas>()->SetSortingOrder(50);
  ScaleWithScreen(things);
  manager->myCG = things->AddComponent<eng::CanvasGroup>();
  Background(things->transform(), "bg_sunset");
  // The emblem turns while the next scene loads.
  auto* glow = Rect("Glow", things->transform(), {0, 120}, {620, 620})->AddComponent<eng::Image>();
  glow->SetSprite("circle_soft");
  glow->SetColor({1, 1, 1, 0.45f});
  glow->SetRaycastTarget(false);
  auto* spinner = Rect("Spinner", things->transform(), {0, 120}, {380, 380});
  auto* emblem = spinner->AddComponent<eng::Image>();
  emblem->SetSprite("logo_wheel");
  emblem->SetRaycastTarget(false);
  manager->iconLoading = spinner->transform();
  manager->loadingText = GameLook::MakeLabel(things->transform(), "LoadingText", "", {0, -200}, {800, 120}, 64,
                                             GameLook::Palette::Paper);
  auto* shadow = manager->loadingText->gameObject()->AddComponent<eng::Shadow>();
  shadow->SetEffectColor({0.35f, 0.08f, 0.1f, 0.45f});
  shadow->SetEffectDistance({0, -5});
  manager->SceneThings = things;
  manager->delay = 0.25f;
}

}  // namespace

void RegisterScenes(eng::Engine& engine) {
  engine.RegisterScene("Splash", BuildSplash);
  engine.RegisterScene("LoadingScene", BuildLoadingScene);
  engine.RegisterScene("Menu", BuildMenuScene);
  engine.RegisterScene(AdTesterMenuButton::AdTestSceneName, BuildAdTestScene);
  RegisterMenuScreens(engine);
  RegisterLevelsMap(engine);
  RegisterLevelScene(engine);
  RegisterEconomyPopUps(engine);
  RegisterGiftPopUps(engine);
  RegisterCalendarPopUp(engine);
}

}  // namespace game
