#include "game/level_scene.h"

#include "game/banner_space.h"
#include "game/level_board.h"
#include "game/level_helps.h"
#include "game/level_tutorials.h"
#include "game/menu_screens.h"
#include "game/streak_panels.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"

#include <cmath>
#include <string>
#include <vector>

#include "TolvanPlugins/AppMaximizedPausePanel/AppMaximizedPausePanel.h"
#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvas.h"
#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/CurrencySystem/CurrencyCounterBuilder.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/Plinkett/UI/CheatManager.h"
#include "TolvanPlugins/Plinkett/UI/PausePanel.h"
#include "TolvanPlugins/Plinkett/UI/PopUpWin.h"
#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"
#include "TolvanPlugins/Plinkett/Utils/FadePopUp.h"
#include "TolvanPlugins/Plinkett/VideoPlayer/GameController_VideoPlayer.h"
#include "TolvanPlugins/Plinkett/VideoPlayer/MusicStarter_VideoPlayer.h"
#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace game {
namespace {

using GameLook::Palette::Ink;
using GameLook::Palette::InkSoft;

constexpr int kGameSortingOrder = 0;
constexpr int kPauseSortingOrder = 400;
constexpr int kReturnAdSortingOrder = 450;
constexpr int kWinSortingOrder = 300;
constexpr int kDevSortingOrder = 900;
const eng::Color kShade{0.05f, 0.04f, 0.12f, 0.62f};

eng::Image* Picture(eng::Transform* parent, const std::string& name, const std::string& sprite, eng::Vec2 position,
                    eng::Vec2 size, eng::Color color) {
  auto* image = eng::ui::PlacedRect(name, parent, position, size)->AddComponent<eng::Image>();
  image->SetSprite(sprite);
  image->SetColor(color);
  image->SetRaycastTarget(false);
  return image;
}

// A screen-space canvas scaled from the 1080x1920 reference.
eng::GameObject* ScreenCanvas(const std::string& name, int order, eng::Transform* parent = nullptr) {
  auto* root = eng::ui::CreateUIObject(name, parent);
  root->AddComponent<eng::Canvas>()->SetSortingOrder(order);
  eng::ui::AddReferenceScaler(root);
  return root;
}

eng::Image* Shade(eng::Transform* parent) {
  auto* image = eng::ui::StretchedRect("Shade", parent)->AddComponent<eng::Image>();
  image->SetColor(kShade);
  image->SetRaycastTarget(true);  // nothing behind is pressed while the panel is up
  return image;
}

LocalizationText* KeyLabel(eng::Transform* parent, const std::string& name, const std::string& key, eng::Vec2 position,
                           eng::Vec2 size, int fontSize, eng::Color color) {
  auto* g = eng::ui::PlacedRect(name, parent, position, size);
  auto* t = g->AddComponent<LocalizationText>();
  t->SetFontSize(fontSize);
  t->SetColor(color);
  t->SetFontStyle(eng::FontStyle::Bold);
  t->SetAlignment(eng::TextAnchor::MiddleCenter);
  t->SetRaycastTarget(false);
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(20);
  t->SetResizeTextMaxSize(fontSize);
  t->Key = key;
  return t;
}

// Confetti: pieces that fall and spin while the win pop-up celebrates.
class Confetti : public eng::Behaviour {
 public:
  struct Piece {
    eng::RectTransform* rect;
    eng::Vec2 start;
    float speed;
    float spin;
    float sway;
  };
  std::vector<Piece> pieces;
  float t = 0;
  void OnEnable() override { t = 0; }
  void Update() override {
    t += eng::Time::deltaTime();
    for (auto& p : pieces) {
      float y = p.start.y - p.speed * t;
      while (y < -1050) y += 2100;
      p.rect->SetAnchoredPosition({p.start.x + std::sin(t * 2.2f + p.sway) * 40, y});
      p.rect->SetLocalEulerAngles({0, 0, p.spin * t});
    }
  }
};

// The win pop-up's entry: the card pops in, then the stars one after the other.
std::shared_ptr<const eng::AnimatorController> WinController() {
  static std::shared_ptr<const eng::AnimatorController> controller = [] {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "PopUpWin";
    eng::AnimatorLayer layer;
    layer.name = "Base";
    auto state = [](const std::string& name) {
      eng::AnimatorState s;
      s.name = name;
      s.clip.name = name;
      s.clip.length = 0.9f;
      auto track = [](const std::string& path, std::vector<eng::Keyframe> keys) {
        eng::PropertyTrack t;
        t.path = path;
        t.property = "localScale";
        t.curve = eng::AnimationCurve(std::move(keys));
        return t;
      };
      s.clip.tracks.push_back(track("Card", {{0, 0.7f}, {0.22f, 1.06f}, {0.36f, 1}}));
      s.clip.tracks.push_back(track("Card/Stars/Star1", {{0, 0}, {0.3f, 0}, {0.45f, 1.25f}, {0.55f, 1}}));
      s.clip.tracks.push_back(track("Card/Stars/Star2", {{0, 0}, {0.42f, 0}, {0.57f, 1.25f}, {0.67f, 1}}));
      s.clip.tracks.push_back(track("Card/Stars/Star3", {{0, 0}, {0.54f, 0}, {0.69f, 1.25f}, {0.79f, 1}}));
      return s;
    };
    eng::AnimatorState idle;
    idle.name = "Idle";
    idle.clip.name = "Idle";
    idle.clip.length = 1;
    layer.states = {idle, state("Show"), state("Show_Streak")};
    layer.defaultState = "Idle";
    c->layers.push_back(layer);
    return c;
  }();
  return controller;
}

// ---- the pause panel ----

PausePanel* BuildPausePanel() {
  auto* root = ScreenCanvas("PauseCanvas", kPauseSortingOrder);
  auto* panel = root->AddComponent<PausePanel>();
  auto* main = eng::ui::StretchedRect("MainPausePanel", root->transform());
  Shade(main->transform());
  auto* card = GameLook::MakePanel(main->transform(), "Card", {0, 40}, {760, 640});
  Picture(card->transform(), "Icon", "pause", {0, 225}, {130, 130}, GameLook::Palette::Blue);
  KeyLabel(card->transform(), "Title", "<PAUSE>", {0, 100}, {640, 110}, 86, Ink);
  panel->levelText = GameLook::MakeLabel(card->transform(), "Level", "", {0, 10}, {640, 80}, 56, InkSoft);
  auto* words = eng::ui::PlacedRect("Words", card->transform(), {0, -90}, {420, 100});
  Picture(words->transform(), "Pill", "pill", {0, 0}, {420, 100}, GameLook::Palette::PaperShade)
      ->SetType(eng::Image::Type::Sliced);
  Picture(words->transform(), "Check", "check", {-130, 0}, {64, 64}, GameLook::Palette::Green);
  panel->wordsText = GameLook::MakeLabel(words->transform(), "Count", "0/0", {40, 0}, {260, 90}, 60, Ink);
  auto* resume = GameLook::MakeKeyButton(card->transform(), "Continue", "<CONTINUE>",
                                      {0, -225}, {520, 140}, GameLook::ButtonStyle::Green);
  resume->OnClick.AddListener([panel] { panel->UnPause(); });
  panel->MainPausePanel = main;
  main->SetActive(false);
  return panel;
}

// ---- the return-to-app ad's waiting panel ----

AppMaximizedPausePanel* BuildAppMaximizedPanel() {
  auto* root = ScreenCanvas("AppMaximizedCanvas", kReturnAdSortingOrder);
  auto* panel = root->AddComponent<AppMaximizedPausePanel>();
  auto* waiting = eng::ui::StretchedRect("WaitingPanel", root->transform());
  Shade(waiting->transform());
  auto* card = GameLook::MakePanel(waiting->transform(), "Card", {0, 0}, {560, 560});
  auto* icon = Picture(card->transform(), "Icon", "logo_wheel", {0, 50}, {300, 300}, eng::Color{1, 1, 1, 1});
  KeyLabel(card->transform(), "Text", "<LOADING>", {0, -185}, {480, 90}, 60, Ink);
  panel->PausePanel = waiting;
  panel->iconLoading = icon->transform();
  waiting->SetActive(false);
  return panel;
}

// ---- the cheat panel (developer option) ----

void BuildCheatPanel(eng::Transform* parent) {
  auto* root = eng::ui::CreateUIObject("Cheats", parent);
  auto* cheats = root->AddComponent<CheatManager>();
  auto* canvas = ScreenCanvas("CheatCanvas", kDevSortingOrder, root->transform());
  cheats->cheatCanvasGO = canvas;
  auto* content = eng::ui::StretchedRect("Content", canvas->transform());
  Shade(content->transform());
  cheats->bg = content;
  auto* card = GameLook::MakePanel(content->transform(), "Card", {0, 0}, {760, 1120});
  GameLook::MakeLabel(card->transform(), "Title", "Developer", {0, 470}, {640, 100}, 64, Ink);
  struct Entry {
    const char* label;
    void (CheatManager::*op)();
  };
  const Entry entries[] = {{"Next background", &CheatManager::SetNextBG},
                           {"Sale: 1 minute", &CheatManager::FakeCheats},
                           {"Roulette", &CheatManager::ShowNotifications},
                           {"Bonus chest", &CheatManager::ShowExampleChest},
                           {"Streak boost", &CheatManager::SetStreakBooster},
                           {"Daily gift", &CheatManager::OpenDailyGiftPopUp}};
  float y = 330;
  for (const auto& e : entries) {
    auto* b = GameLook::MakeButton(card->transform(), e.label, e.label, {0, y}, {600, 120}, GameLook::ButtonStyle::Blue);
    auto op = e.op;
    b->OnClick.AddListener([cheats, op] { (cheats->*op)(); });
    y -= 140;
  }
  auto* close = GameLook::MakeButton(card->transform(), "Close", "Close", {0, y - 20}, {600, 120},
                                     GameLook::ButtonStyle::Grey);
  close->OnClick.AddListener([cheats, canvas] {
    cheats->ActiveCheat(false);
    canvas->SetActive(false);
  });
  // The control that shows it: a small button in the corner.
  auto* opener = ScreenCanvas("CheatOpener", kDevSortingOrder - 1, root->transform());
  auto* dev = GameLook::MakeButton(opener->transform(), "Dev", "DEV", {-90, -260}, {150, 90}, GameLook::ButtonStyle::Grey);
  eng::ui::RectOf(dev->gameObject())->SetAnchors({1, 1}, {1, 1});
  dev->OnClick.AddListener([cheats, canvas] {
    canvas->SetActive(true);
    cheats->ActiveCheat(true);
  });
}

// ---- the finger of the capture mode ----

void BuildCaptureFinger(eng::Transform* parent) {
  auto* canvas = ScreenCanvas("FingerCanvas", kDevSortingOrder, parent);
  auto* finger = canvas->AddComponent<Dedo_VideoPlayer>();
  auto* anchor = eng::ui::PlacedRect("Anchor", canvas->transform(), {0, -1100}, {10, 10});
  finger->Anchor = eng::ui::RectOf(anchor);
  auto* dedo = Picture(canvas->transform(), "Dedo", "circle_soft", {0, -1100}, {120, 120},
                       eng::Color{1, 1, 1, 0.85f});
  finger->Dedo = eng::ui::RectOf(dedo->gameObject());
}

}  // namespace

void BuildLevelScene(eng::Scene&) {
  auto* root = ScreenCanvas("GameCanvas", kGameSortingOrder);

  // The background opens on the theme the player last saw (as the menu's does) and cross-fades
  // only when a rank-up has changed it.
  auto* background = BackgroundCanvas::Create(root->transform());

  // The level content, under the fade, above the banner's space.
  auto* content = BuildBannerLayout(root->transform(), "Content").content;
  auto* fade = content->AddComponent<FadeCanvas>();
  fade->myCG = content->AddComponent<eng::CanvasGroup>();
  auto header = BuildLevelHeader(content->transform(), fade);
  auto* title = header.levelTitle;
  // The helps' buttons under the wheel; hidden words fly into their button, bees over the board. The
  // helps' hidden-words button counts, lists and pays the hidden words, so the header's own goes.
  auto helps = BuildLevelHelps(content->transform(), content->transform());
  if (helps.hidden && header.hiddenButton) {
    header.hiddenButton->SetActive(false);
    // The quests button takes the corner the hidden-words button leaves, clear of the board's first
    // row, which on seven- and eight-letter levels reaches under the second place.
    if (header.questButton)
      eng::ui::RectOf(header.questButton)
          ->SetAnchoredPosition(eng::ui::RectOf(header.hiddenButton)->anchoredPosition());
  }
  const LevelBoardParts parts = BuildLevelBoard(content->transform(), helps.hiddenTarget, 170, kHelpsStripHeight + 10);
  ConnectLevelHelps(helps, header.coins);

  // The blocker over everything until play starts.
  auto* blocker = eng::ui::StretchedRect("PlayerBlocker", root->transform());
  auto* blockerImage = blocker->AddComponent<eng::Image>();
  blockerImage->SetColor(eng::Color{0, 0, 0, 0});
  blockerImage->SetRaycastTarget(true);

  GameController* controller = nullptr;
  if (GameController_VideoPlayer::CaptureMode()) {
    auto* video = root->AddComponent<GameController_VideoPlayer>();
    video->backgroundManager = background;
    controller = video;
    BuildCaptureFinger(root->transform());
    // The wheel's tiles follow the recorded pointer, and the capture has sounds and music.
    parts.wheel->OriginalLetter = CaptureWheelTiles();
    auto* starter = eng::ui::CreateUIObject("MusicStarter", root->transform())->AddComponent<MusicStarter_VideoPlayer>();
    starter->system = SoundSystem::i();
    starter->store = starter->system ? starter->system->soundStore.get() : nullptr;
    starter->music = true;
    starter->sound = true;
  } else {
    controller = root->AddComponent<GameController>();
  }
  controller->fCanvas = fade;
  controller->PlayerBlocker = blocker;
  controller->WinButton_Transform = title->transform();

  if (!GameController_VideoPlayer::CaptureMode()) BuildLevelTutorials(nullptr, parts.wheelArea);

  auto* pause = BuildPausePanel();
  pause->originalLevelText = title;
  BuildAppMaximizedPanel();

  if (CheatManager::DeveloperMode()) BuildCheatPanel(nullptr);
}

eng::GameObject* BuildPopUpWin() {
  auto* root = ScreenCanvas("PopUpWin", kWinSortingOrder);
  auto* fade = root->AddComponent<FadePopUp>();
  fade->myCG = root->AddComponent<eng::CanvasGroup>();
  auto* win = root->AddComponent<PopUpWin>();
  win->AndroidBackClosable = true;
  win->_fadePopUp = fade;
  Shade(root->transform());

  // Celebration: a glow, and confetti while the pop-up is up.
  Picture(root->transform(), "Glow", "circle_soft", {0, 160}, {1100, 1100}, eng::Color{1, 0.84f, 0.35f, 0.45f});
  auto* particles = eng::ui::StretchedRect("Confetti", root->transform());
  auto* confetti = particles->AddComponent<Confetti>();
  const eng::Color colors[] = {GameLook::Palette::Gold, GameLook::Palette::GreenLight, GameLook::Palette::BlueLight,
                               GameLook::Palette::OrangeLight, eng::Color{0.93f, 0.36f, 0.6f, 1}};
  for (int k = 0; k < 18; ++k) {
    const float x = -470.0f + 55.0f * static_cast<float>(k);
    const float y = 900.0f - static_cast<float>((k * 373) % 1800);
    auto* piece = Picture(particles->transform(), "Piece", k % 3 == 0 ? "star" : "rounded_small", {x, y},
                          k % 3 == 0 ? eng::Vec2{54, 54} : eng::Vec2{26, 40}, colors[k % 5]);
    confetti->pieces.push_back({eng::ui::RectOf(piece->gameObject()), {x, y}, 160.0f + 37.0f * static_cast<float>(k % 4),
                                90.0f + 40.0f * static_cast<float>(k % 5) * (k % 2 ? 1.0f : -1.0f),
                                static_cast<float>(k)});
  }
  win->_endGameParticles = particles;
  particles->SetActive(false);

  // From the top: the trophy over the card's edge, the texts or the streak row, the stars, continue.
  auto* card = GameLook::MakePanel(root->transform(), "Card", {0, 0}, {860, 900});
  auto* trophy = Picture(card->transform(), "Trophy", "trophy", {0, 440}, {300, 300}, GameLook::Palette::Gold);
  win->ParticlesOrigin = trophy->transform();
  auto* text = eng::ui::PlacedRect("WinText", card->transform(), {0, 130}, {780, 260});
  KeyLabel(text->transform(), "Title", "<LEVEL_COMPLETE>", {0, 60}, {760, 120}, 88, Ink);
  auto* level = GameLook::MakeLabel(text->transform(), "Level", "", {0, -50}, {600, 80}, 56, InkSoft);
  win->winTextGO = text;
  auto* streak = BuildStreakMarkerPanel(card->transform(), {0, 123}, {800, 324});
  streak->SetActive(false);
  win->streakMarkerPanel = streak;
  auto* stars = eng::ui::PlacedRect("Stars", card->transform(), {0, -150}, {600, 180});
  Picture(stars->transform(), "Star1", "star", {-170, -10}, {140, 140}, GameLook::Palette::Gold);
  Picture(stars->transform(), "Star2", "star", {0, 20}, {180, 180}, GameLook::Palette::Gold);
  Picture(stars->transform(), "Star3", "star", {170, -10}, {140, 140}, GameLook::Palette::Gold);
  auto* button = GameLook::MakeKeyButton(card->transform(), "Continue", "<CONTINUE>",
                                      {0, -330}, {540, 150}, GameLook::ButtonStyle::Green);
  button->OnClick_zero.AddListener([win] { win->ContinueLevelClicked(); });

  auto* animator = root->AddComponent<eng::Animator>();
  animator->SetController(WinController());
  win->_animator = animator;
  // The level's number, filled each time the pop-up opens.
  struct LevelLabel : eng::Behaviour {
    eng::Text* text = nullptr;
    void OnEnable() override {
      if (text) text->SetText(Localization::TranslateNoError("<LEVEL>") + " " + std::to_string(PopUpWin::levelID()));
    }
  };
  text->AddComponent<LevelLabel>()->text = level;
  return root;
}

void RegisterLevelScene(eng::Engine& engine) {
  RegisterLevelHelps(engine);
  LevelNeighbours::ConnectInstalledServices();
  if (!LevelSceneHooks::IsAnyPopUpActive) LevelSceneHooks::IsAnyPopUpActive = LevelNeighbours::IsAnyPopUpActive;
  if (!LevelSceneHooks::PlayClipAlias)
    LevelSceneHooks::PlayClipAlias = [](const std::string& alias) {
      if (auto* sound = SoundSystem::i()) sound->PlayClipAlias(alias);
    };
  if (!PopUpWin::PlaySound)
    PopUpWin::PlaySound = [](const std::string& alias) {
      if (auto* sound = SoundSystem::i()) sound->PlayClipAlias(alias);
    };
  engine.RegisterScene("Game", BuildLevelScene);
  engine.RegisterTemplate(PopUpWin::TemplateName, [](eng::Transform* parent) {
    auto* g = BuildPopUpWin();
    if (parent) g->transform()->SetParent(parent, false);
    return g;
  });
}

}  // namespace game
