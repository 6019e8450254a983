#include "game/ad_button.h"

#include "TolvanPlugins/Ads/Modules/Rewardeds/AdButton.h"
#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace game {
namespace {

constexpr eng::Vec2 kSize{460, 150};

eng::Image* Pic(eng::Transform* parent, const std::string& name, const std::string& sprite, eng::Vec2 pos,
                eng::Vec2 size, eng::Color color = eng::Color::white()) {
  auto* image = eng::ui::AddImage(eng::ui::PlacedRect(name, parent, pos, size), sprite, color, false);
  image->SetRaycastTarget(false);
  return image;
}

}  // namespace

AdButton* BuildAdButton(eng::Transform* parent, float x, float y, bool forceActive) {
  auto* holder = eng::ui::PlacedRect("AdButton", parent, {x, y}, kSize);
  holder->SetActive(false);  // wired first, then enabled
  auto* button = holder->AddComponent<AdButton>();
  button->ForceActive = forceActive;
  // The panel the rule shows or hides is a child, so the button itself stays enabled.
  auto* main = eng::ui::StretchedRect("Main", holder->transform());
  button->MainPanel = main;
  auto* press = GameLook::MakeButton(main->transform(), "Press", "", {0, 0}, kSize, GameLook::ButtonStyle::Blue);
  press->OnClick_zero.AddListener([button] { button->DoReward(); });
  Pic(press->transform(), "Video", "video", {-160, 0}, {84, 84});
  // The amount sits on a dark inset, where the coins colour reads well.
  auto* inset = eng::ui::AddImage(eng::ui::PlacedRect("Inset", press->transform(), {50, 0}, {300, 104}), "rounded",
                                  eng::Color{0.09f, 0.08f, 0.2f, 0.85f});
  inset->SetRaycastTarget(false);
  button->ImageDic.Set("Money", ImageDictionary::GetImage("Money"));
  button->RewardsImage = Pic(inset->transform(), "Coin", "coin", {-95, 0}, {78, 78});
  button->CoinsText = GameLook::MakeLabel(inset->transform(), "Coins", "", {35, 0}, {190, 96}, 58,
                                          GameLook::Palette::Gold);
  // The hi-tier badge: a star at the top right corner.
  auto* badge = eng::ui::PlacedRect("HiTier", main->transform(), {kSize.x / 2 - 20, kSize.y / 2 - 10}, {84, 84});
  Pic(badge->transform(), "Star", "star", {0, 0}, {84, 84}, GameLook::Palette::Gold);
  button->hiTierGos = {badge};
  // The loading cover takes the presses while it is up.
  auto* loader = eng::ui::PlacedRect("Loader", main->transform(), {0, 3}, {kSize.x - 8, kSize.y - 10});
  auto* cover = eng::ui::AddImage(loader, "rounded", eng::Color{0.06f, 0.08f, 0.2f, 0.72f});
  cover->SetRaycastTarget(true);
  // The spinner turns over the video sign, so the veiled amount still reads whole while it loads.
  Pic(loader->transform(), "Track", "ring", {-160, -3}, {92, 92}, eng::Color{1, 1, 1, 0.25f});
  auto* arc = Pic(loader->transform(), "Arc", "ring", {-160, -3}, {92, 92}, GameLook::Palette::Paper);
  arc->SetType(eng::Image::Type::Filled);
  arc->SetFillMethod(eng::Image::FillMethod::Radial360);
  arc->SetFillAmount(0.3f);
  button->Loader = loader;
  button->iconLoading = arc->gameObject();
  loader->SetActive(false);
  holder->SetActive(true);
  return button;
}

}  // namespace game
