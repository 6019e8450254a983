#include "platform/ads/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "platform/ads/simulated_network.h"

namespace platform::ads {

namespace {

// Above every canvas of the game.
constexpr int kOverlayOrder = 32000;
constexpr int kBannerOrder = 31000;

const eng::Color kBackdrop{0.05f, 0.06f, 0.10f, 1};
const eng::Color kCard{0.98f, 0.97f, 0.94f, 1};
const eng::Color kInk{0.13f, 0.15f, 0.22f, 1};
const eng::Color kMuted{0.45f, 0.48f, 0.55f, 1};
const eng::Color kBadge{1.0f, 0.80f, 0.20f, 1};
const eng::Color kAction{0.20f, 0.68f, 0.36f, 1};
const eng::Color kWhite{1, 1, 1, 1};

eng::RectTransform* Rt(eng::GameObject* g) { return static_cast<eng::RectTransform*>(g->transform()); }

eng::GameObject* Box(const std::string& name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size) {
  auto* g = eng::ui::CreateUIObject(name, parent);
  Rt(g)->SetAnchors(anchor, anchor);
  Rt(g)->SetSizeDelta(size);
  Rt(g)->SetAnchoredPosition(position);
  return g;
}

eng::Image* Fill(eng::GameObject* g, const std::string& sprite, eng::Color color) {
  auto* image = g->AddComponent<eng::Image>();
  if (!sprite.empty()) {
    image->SetSprite(sprite);
    image->SetType(eng::Image::Type::Sliced);
    // A pill's round ends are half its height.
    if (sprite == "pill") {
      float h = static_cast<eng::RectTransform*>(g->transform())->sizeDelta().y;
      if (h > 0) image->SetPixelsPerUnitMultiplier(254.0f / h);
    }
  }
  image->SetColor(color);
  return image;
}

eng::Text* Label(eng::GameObject* g, const std::string& text, int size, eng::Color color, bool bold = false,
                 eng::TextAnchor align = eng::TextAnchor::MiddleCenter) {
  auto* t = g->AddComponent<eng::Text>();
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(align);
  if (bold) t->SetFontStyle(eng::FontStyle::Bold);
  t->SetText(text);
  t->SetRaycastTarget(false);
  return t;
}

eng::GameObject* Canvas(const std::string& name, int order) {
  auto* root = eng::ui::CreateUIObject(name);
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->SetSortingOrder(order);
  auto* scaler = root->AddComponent<eng::CanvasScaler>();
  scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetScreenMatchMode(eng::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
  scaler->SetMatchWidthOrHeight(0);
  eng::DontDestroyOnLoad(root);
  return root;
}

struct Creative {
  std::string title, line, action, icon;
  eng::Color accent, iconTint;
};

Creative CreativeFor(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded:
      return {"Gem Garden", "Match three, grow your garden.", "PLAY FREE", "gift", {0.55f, 0.36f, 0.85f, 1}, kWhite};
    case AdFormat::AppOpen:
      return {"Welcome back!", "Your puzzles are waiting.", "CONTINUE", "heart", {0.95f, 0.45f, 0.35f, 1}, {0.95f, 0.45f, 0.35f, 1}};
    default:
      return {"Crossword Castle", "A new puzzle every day.", "INSTALL", "star", {0.20f, 0.55f, 0.90f, 1}, {0.20f, 0.55f, 0.90f, 1}};
  }
}

}  // namespace

AdOverlay::AdOverlay(const Look& look, std::function<void()> onClose, std::function<void()> onClick)
    : look_(look), onClose_(std::move(onClose)) {
  if (!eng::Engine::Current()) return;
  backCapture_ = eng::Input::CaptureKey(eng::KeyCode::Escape, [this] { CloseIfClosable(); });
  eng::ConstructionScope scope;
  auto* root = Canvas(kAdCanvasName, kOverlayOrder);
  root_.Reset(root);
  auto* t = root->transform();

  // The backdrop takes every touch, so nothing of the game below can be pressed.
  auto* back = eng::ui::CreateUIObject("Backdrop", t);
  Rt(back)->SetAnchors({0, 0}, {1, 1});
  Rt(back)->SetSizeDelta({0, 0});
  Fill(back, "", kBackdrop)->SetRaycastTarget(true);

  Creative c = CreativeFor(look.format);

  // The top bar: the "Ad" badge and the network, the countdown, the close button.
  auto* badge = Box("Badge", t, {0, 1}, {100, -90}, {110, 64});
  Fill(badge, "pill", kBadge);
  Label(Box("Text", badge->transform(), {0.5f, 0.5f}, {0, 0}, {110, 64}), "Ad", 36, kInk, true);
  Label(Box("Network", t, {0, 1}, {330, -90}, {300, 64}), look.network, 34, kMuted, false, eng::TextAnchor::MiddleLeft);

  auto* status = Box("Status", t, {0.5f, 1}, {0, -200}, {900, 70});
  status_.Reset(Label(status, "", 40, kWhite, true));

  auto* close = Box("Close", t, {1, 1}, {-100, -90}, {110, 110});
  Fill(close, "circle", {1, 1, 1, 0.16f})->SetRaycastTarget(true);
  auto* button = close->AddComponent<eng::Button>();
  button->onClick.Add([this] { CloseIfClosable(); });
  close_.Reset(close);
  auto* icon = Box("Icon", close->transform(), {0.5f, 0.5f}, {0, 0}, {50, 50});
  closeIcon_.Reset(Fill(icon, "cross", kWhite));
  closeIcon_->SetRaycastTarget(false);
  closeLabel_.Reset(Label(Box("Seconds", close->transform(), {0.5f, 0.5f}, {0, 0}, {110, 110}), "", 40, kWhite, true));

  // The creative: a card with the advertised game.
  auto* card = Box("Card", t, {0.5f, 0.5f}, {0, -30}, {860, 1180});
  Fill(card, "rounded", kCard);
  auto* ct = card->transform();
  auto* header = Box("Header", ct, {0.5f, 1}, {0, -250}, {860, 500});
  Fill(header, "rounded", c.accent);
  Fill(Box("HeaderBase", ct, {0.5f, 1}, {0, -450}, {860, 100}), "", c.accent);  // square lower corners
  auto* iconBack = Box("IconBack", ct, {0.5f, 1}, {0, -260}, {300, 300});
  Fill(iconBack, "rounded", kWhite);
  Fill(Box("Icon", iconBack->transform(), {0.5f, 0.5f}, {0, 0}, {200, 200}), c.icon, c.iconTint);
  Label(Box("Title", ct, {0.5f, 1}, {0, -620}, {800, 100}), c.title, 64, kInk, true);
  Label(Box("Line", ct, {0.5f, 1}, {0, -720}, {800, 70}), c.line, 38, kMuted);
  auto* stars = Box("Stars", ct, {0.5f, 1}, {0, -810}, {400, 60});
  for (int i = 0; i < 5; ++i) {
    Fill(Box("Star", stars->transform(), {0.5f, 0.5f}, {-140.0f + 70.0f * i, 0}, {56, 56}), "star", kBadge);
  }
  auto* action = Box("Action", ct, {0.5f, 0}, {0, 150}, {560, 130});
  Fill(action, "pill", kAction)->SetRaycastTarget(true);
  action->AddComponent<eng::Button>()->onClick.Add([onClick] {
    if (onClick) onClick();
  });
  Label(Box("Text", action->transform(), {0.5f, 0.5f}, {0, 0}, {560, 130}), c.action, 50, kWhite, true);

  // Rewarded ads: what watching pays, and how far the video is.
  if (look.format == AdFormat::Rewarded) {
    hint_.Reset(Label(Box("Hint", t, {0.5f, 0}, {0, 170}, {960, 60}),
                      look.pays ? "Watch to the end to earn your reward" : "This video has no reward", 36,
                      {0.85f, 0.87f, 0.92f, 1}));
    auto* track = Box("Track", t, {0.5f, 0}, {0, 100}, {900, 28});
    Fill(track, "pill", {1, 1, 1, 0.18f});
    auto* bar = Box("Bar", track->transform(), {0, 0.5f}, {0, 0}, {28, 28});
    Rt(bar)->SetPivot({0, 0.5f});
    Rt(bar)->SetAnchoredPosition({0, 0});
    progress_.Reset(Fill(bar, "pill", look.pays ? kBadge : kWhite));
  }
}

AdOverlay::~AdOverlay() {
  if (backCapture_) eng::Input::ReleaseKeyCapture(backCapture_);
  if (auto* root = root_.get(); root && eng::Engine::Current()) eng::Destroy(root);  // at the end of the frame: a click on it may still be in flight
}

void AdOverlay::CloseIfClosable() {
  if (!close_ || !closeIcon_ || !closeIcon_->enabled() || !onClose_) return;
  auto close = onClose_;  // closing destroys this overlay
  close();
}

void AdOverlay::Update(double seconds) {
  if (!root_) return;
  bool closable = seconds >= look_.closableAfter;
  if (closeIcon_) closeIcon_->SetEnabled(closable);
  if (closeLabel_) {
    int left = static_cast<int>(std::ceil(look_.closableAfter - seconds));
    closeLabel_->SetText(closable ? "" : std::to_string(std::max(1, left)));
  }
  double remaining = std::max(0.0, look_.length - seconds);
  int left = static_cast<int>(std::ceil(remaining));
  if (status_) {
    if (look_.format == AdFormat::Rewarded) {
      if (!look_.pays) {
        status_->SetText(remaining > 0 ? "Video ends in " + std::to_string(left) + " s" : "Video finished");
      } else {
        status_->SetText(remaining > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned!");
      }
    } else {
      status_->SetText(closable ? "" : "You can close this ad in " + std::to_string(std::max(1, static_cast<int>(std::ceil(look_.closableAfter - seconds)))) + " s");
    }
  }
  if (progress_ && look_.length > 0) {
    float f = static_cast<float>(std::min(1.0, seconds / look_.length));
    static_cast<eng::RectTransform*>(progress_->gameObject()->transform())->SetSizeDelta({std::max(28.0f, 900 * f), 28});
  }
  if (hint_ && look_.pays && remaining <= 0) hint_->SetText("Close the video to collect your reward");
}

BannerStrip::BannerStrip(const Look& look, std::function<void()> onClick) {
  if (!eng::Engine::Current()) return;
  eng::ConstructionScope scope;
  auto* root = Canvas(kBannerCanvasName, kBannerOrder);
  root_.Reset(root);
  float height = look.heightDp * kUnitsPerDp;
  int p = static_cast<int>(look.position);
  float y = p <= 2 ? 1.0f : (p >= 6 ? 0.0f : 0.5f);
  bool full = p == 1 || p == 7 || p == 3;
  float x = (p == 0 || p == 4 || p == 6) ? 0.0f : ((p == 2 || p == 5 || p == 8) ? 1.0f : 0.5f);
  float width = full ? 1080.0f : 320.0f * kUnitsPerDp;

  auto* strip = eng::ui::CreateUIObject("Strip", root->transform());
  auto* rt = Rt(strip);
  rt->SetAnchors({x, y}, {x, y});
  rt->SetPivot({x, y});
  rt->SetSizeDelta({width, height});
  rt->SetAnchoredPosition({0, 0});
  Fill(strip, "", look.back)->SetRaycastTarget(true);
  auto* button = strip->AddComponent<eng::Button>();
  button->onClick.Add([onClick] {
    if (onClick) onClick();
  });
  auto* st = strip->transform();
  // The creative: an inset card with the badge, a line of text and an action.
  auto* card = Box("Card", st, {0.5f, 0.5f}, {0, 0}, {width - 24, height - 20});
  Fill(card, "rounded_small", {0.97f, 0.96f, 0.92f, 1});
  auto* ctr = card->transform();
  float h = height - 20;
  auto* badge = Box("Badge", ctr, {0, 1}, {38, -24}, {52, 30});
  Fill(badge, "pill", kBadge);
  Label(Box("Text", badge->transform(), {0.5f, 0.5f}, {0, 0}, {52, 30}), "Ad", 20, kInk, true);
  auto* iconBack = Box("IconBack", ctr, {0, 0.5f}, {110, 0}, {h - 30, h - 30});
  Fill(iconBack, "rounded_small", {0.20f, 0.55f, 0.90f, 1});
  Fill(Box("Icon", iconBack->transform(), {0.5f, 0.5f}, {0, 0}, {h - 54, h - 54}), "star", kWhite);
  float textLeft = 110 + (h - 30) / 2 + 26;
  float textWidth = width - textLeft - (full ? 260 : 20);
  Label(Box("Title", ctr, {0, 0.5f}, {textLeft + textWidth / 2, 16}, {textWidth, 44}), "Crossword Castle", 34, kInk, true,
        eng::TextAnchor::MiddleLeft);
  Label(Box("Line", ctr, {0, 0.5f}, {textLeft + textWidth / 2, -22}, {textWidth, 34}), "A new puzzle every day", 26, kMuted,
        false, eng::TextAnchor::MiddleLeft);
  if (full) {
    auto* action = Box("Action", ctr, {1, 0.5f}, {-130, 0}, {200, 72});
    Fill(action, "pill", kAction);
    Label(Box("Text", action->transform(), {0.5f, 0.5f}, {0, 0}, {200, 72}), "OPEN", 30, kWhite, true);
  }
  pixelHeight_ = height * static_cast<float>(eng::Screen::width()) / 1080.0f;
}

BannerStrip::~BannerStrip() {
  if (auto* root = root_.get(); root && eng::Engine::Current()) eng::Destroy(root);  // at the end of the frame: a click on it may still be in flight
}

}  // namespace platform::ads
