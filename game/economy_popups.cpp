#include "game/economy_popups.h"

#include <cmath>
#include <string>

#include "TolvanPlugins/Ads/Modules/Rewardeds/CurrencyAdsPopUp.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/DeactivateRouletteButtonsWithAnim.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardPanel.h"
#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"
#include "TolvanPlugins/Plinkett/Progression/Progression.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/Plinkett/Rewards/EconomyScreens.h"
#include "TolvanPlugins/Plinkett/Roulette/Roulette.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace game {
namespace {

using GameLook::Palette::Ink;
using GameLook::Palette::InkSoft;
using Template::UI::Utils::Roulette::Roulette;
using Template::UI::Utils::Roulette::Roulette_Loot;
constexpr int kRewardSortingOrder = 350;
const eng::Color kShade{0.05f, 0.04f, 0.12f, 0.66f};

eng::GameObject* Root(const std::string& name) {
  auto* root = eng::ui::CreateUIObject(name);
  root->AddComponent<eng::Canvas>()->SetSortingOrder(kRewardSortingOrder);
  auto* scaler = root->AddComponent<eng::CanvasScaler>();
  scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0.5f);
  auto* shade = eng::ui::AddImage(eng::ui::StretchedRect("Shade", root->transform()), "", kShade, false);
  shade->SetRaycastTarget(true);
  return root;
}

eng::Image* Pic(eng::Transform* parent, const std::string& name, const std::string& sprite, eng::Vec2 pos,
                eng::Vec2 size, eng::Color color = eng::Color::white()) {
  auto* image = eng::ui::AddImage(eng::ui::PlacedRect(name, parent, pos, size), sprite, color, false);
  image->SetRaycastTarget(false);
  return image;
}

std::string Sprite(const std::string& key) { return ImageDictionary::GetImage(key); }

// ---- chest ----

PopUpReward_Slate* MakeSlate(eng::Transform* parent, const std::string& name, eng::Vec2 pos) {
  // The holder carries the card and its shadow, so a hidden slate hides both.
  auto* holder = eng::ui::PlacedRect(name, parent, pos, {230, 250});
  auto* slate = holder->AddComponent<PopUpReward_Slate>();
  slate->myCG = holder->AddComponent<eng::CanvasGroup>();
  auto* card = GameLook::MakePanel(holder->transform(), "Card", {0, 0}, {230, 250});
  auto* normal = eng::ui::StretchedRect("Normal", card->transform());
  auto* money = eng::ui::StretchedRect("Money", card->transform());
  Pic(money->transform(), "Glow", "circle_soft", {0, 30}, {220, 220}, eng::Color{1, 0.85f, 0.3f, 0.55f});
  slate->NormalReward = normal;
  slate->MoneyReward = money;
  slate->myRewardImage = Pic(card->transform(), "Icon", "coin", {0, 30}, {130, 130});
  slate->amountBackImage =
      eng::ui::AddImage(eng::ui::PlacedRect("AmountBack", card->transform(), {0, -80}, {190, 64}), "pill",
                        GameLook::Palette::PaperShade, false);
  slate->myAmountText = GameLook::MakeLabel(card->transform(), "Amount", "", {0, -80}, {190, 64}, 44, Ink);
  return slate;
}

std::vector<PopUpReward_Slate*> SlateRow(eng::Transform* parent, const std::string& name, int count) {
  std::vector<PopUpReward_Slate*> row;
  const int perRow = count <= 3 ? count : (count == 4 ? 2 : 3);
  for (int k = 0; k < count; ++k) {
    const int r = k / perRow, c = k % perRow;
    const int inRow = std::min(perRow, count - r * perRow);
    const float x = (static_cast<float>(c) - (static_cast<float>(inRow) - 1) / 2) * 250;
    const float y = count > 3 ? 125.0f - 265.0f * static_cast<float>(r) : 0.0f;
    auto* s = MakeSlate(parent, name + "_" + std::to_string(k), {x, y});
    s->gameObject()->SetActive(false);
    row.push_back(s);
  }
  return row;
}

// A claim panel: the plain button at the left and the video button at the right, each brought in
// by its own animator, the video button first, when the panel shows.
class ClaimButtonsIn : public eng::Behaviour {
 public:
  DeactivateRouletteButtonsWithAnim* fader = nullptr;
  void OnEnable() override {
    if (fader) fader->SetActive(true);
  }
  void OnDisable() override {
    // Hidden again for the next showing.
    for (auto* a : {fader ? fader->NormalAnimator : nullptr, fader ? fader->RewardedAnimator : nullptr})
      if (a) a->SetBool(fader->animationBool, false);
  }
};

RewardPanel* MakeClaimPanel(eng::Transform* parent, eng::Vec2 position, float width) {
  auto* panelGO = eng::ui::PlacedRect("RewardPanel", parent, position, {width, 160});
  auto* panel = panelGO->AddComponent<RewardPanel>();
  auto* fader = panelGO->AddComponent<DeactivateRouletteButtonsWithAnim>();
  auto button = [&](const char* name, const std::string& key, float x, GameLook::ButtonStyle style,
                    eng::Animator*& animator) {
    auto* holder = eng::ui::PlacedRect(std::string(name) + "In", panelGO->transform(), {x, 0}, {420, 140});
    holder->transform()->SetLocalScale({0, 0, 1});
    animator = holder->AddComponent<eng::Animator>();
    animator->SetController(eng::AnimatorController::Load("ClaimButton"));
    return GameLook::MakeButton(holder->transform(), name, Localization::TranslateNoError(key), {0, 0}, {420, 140}, style);
  };
  panel->NormalButton = button("Normal", "<COLLECT>", -230, GameLook::ButtonStyle::Green, fader->NormalAnimator);
  panel->RewardedButton = button("Video", "<WATCH_VIDEO>", 230, GameLook::ButtonStyle::Blue, fader->RewardedAnimator);
  panel->NormalButton->OnClick_zero.AddListener([panel] { panel->NormalClicked(); });
  panel->RewardedButton->OnClick_zero.AddListener([panel] { panel->RewardButtonClicked(); });
  panelGO->AddComponent<ClaimButtonsIn>()->fader = fader;
  panelGO->SetActive(false);
  return panel;
}

// ---- wheel ----

const eng::Color kSliceColors[] = {{0.984f, 0.573f, 0.235f, 1}, {0.376f, 0.647f, 0.98f, 1}, {0.29f, 0.871f, 0.502f, 1},
                                   {0.93f, 0.36f, 0.6f, 1},     {0.98f, 0.8f, 0.25f, 1},    {0.62f, 0.45f, 0.95f, 1}};

}  // namespace

eng::GameObject* BuildChestPopUp() {
  auto* root = Root("ChestPopUp");
  auto* chest = root->AddComponent<ChestPopUp>();
  auto* card = GameLook::MakePanel(root->transform(), "Card", {0, 0}, {900, 1300});
  auto* ribbon = eng::ui::AddImage(eng::ui::PlacedRect("Ribbon", card->transform(), {0, 560}, {700, 120}), "pill",
                                   GameLook::Palette::Gold, false);
  ribbon->SetType(eng::Image::Type::Sliced);
  ribbon->SetRaycastTarget(false);
  chest->_title = GameLook::MakeLabel(card->transform(), "Title", "", {0, 560}, {660, 110}, 72, Ink);
  Pic(card->transform(), "Glow", "circle_soft", {0, 310}, {560, 560}, eng::Color{1, 0.84f, 0.35f, 0.5f});
  chest->ChestImage = Pic(card->transform(), "Chest", "chest", {0, 310}, {340, 340});
  chest->FinalChestImage = Pic(card->transform(), "FinalChest", "chest", {0, 340}, {240, 240});
  chest->FinalChestImage->SetEnabled(false);
  auto* slates = eng::ui::PlacedRect("Slates", card->transform(), {0, -110}, {860, 560});
  chest->Q1_Slates = SlateRow(slates->transform(), "Q1", 1);
  chest->Q2_Slates = SlateRow(slates->transform(), "Q2", 2);
  chest->Q2v_Slates = SlateRow(slates->transform(), "Q2v", 2);
  chest->Q3_Slates = SlateRow(slates->transform(), "Q3", 3);
  chest->Q4_Slates = SlateRow(slates->transform(), "Q4", 4);
  chest->Q5_Slates = SlateRow(slates->transform(), "Q5", 5);
  auto* open = GameLook::MakeButton(card->transform(), "Open", Localization::TranslateNoError("<COLLECT>"), {0, -530},
                                    {480, 140}, GameLook::ButtonStyle::Green);
  chest->_reclaimButton = open;
  // The video variant's claim panel takes the open button's place.
  chest->myRewardPanel = MakeClaimPanel(card->transform(), {0, -530}, 860);
  // Shines: over the title's ribbon, the closed chest, the open button, and the chest once open.
  chest->TopShineAnim.ShineImage = ribbon;
  chest->TopShineAnim.Duration = 0.8f;
  chest->ChestShineAnim.ShineImage = chest->ChestImage;
  chest->ButtonShineAnim.ShineImage = open->myImage.get();
  chest->ButtonShineAnim.Duration = 0.7f;
  chest->FinalChestShineAnim.ShineImage = chest->FinalChestImage;
  chest->FinalChestShineAnim.AnimWith = true;
  open->OnClick_zero.AddListener([chest] {
    if (chest->Opened() && chest->Clickable()) chest->ClosePopUp();
    else chest->OpenChest();
  });
  // The chest itself opens at a tap too.
  auto* tap = chest->ChestImage->gameObject()->AddComponent<TButton>();
  tap->OnClick_zero.AddListener([chest] { chest->OpenChest(); });
  chest->ChestImage->SetRaycastTarget(true);
  return root;
}

eng::GameObject* BuildRoulettePopUp() {
  auto* root = Root("RoulettePopUp");
  auto* popup = root->AddComponent<RoulettePopUp>();
  popup->_fadePopUp = root->AddComponent<eng::CanvasGroup>();
  GameLook::MakeLabel(root->transform(), "Title", Localization::TranslateNoError("<ROULETTE>"), {0, 760}, {900, 120}, 84,
                      GameLook::Palette::Paper);
  // The wheel: a rim, the rotator with its slices, and the pointer on top. The holder is turned half
  // a turn so the wheel's pointer position (180 degrees from its zero) is at the top of the screen.
  Pic(root->transform(), "RimShadow", "circle_soft", {0, 90}, {1060, 1060}, GameLook::Palette::Shadow);
  Pic(root->transform(), "Rim", "circle", {0, 100}, {940, 940}, eng::Color{0.45f, 0.2f, 0.55f, 1});
  auto* holder = eng::ui::PlacedRect("Holder", root->transform(), {0, 100}, {840, 840});
  holder->transform()->SetLocalEulerAngles({0, 0, 180});
  auto* rotator = eng::ui::PlacedRect("Rotator", holder->transform(), {0, 0}, {840, 840});
  auto* wheel = root->AddComponent<Roulette>();
  wheel->Rotator = eng::ui::RectOf(rotator);
  wheel->Curves.push_back(eng::AnimationCurve::EaseInOut(0, 0, 1, 1));
  auto* slices = eng::ui::StretchedRect("Slices", rotator->transform());
  eng::Ref<eng::GameObject> slicesRef(slices);
  wheel->ClearSlices = [slicesRef] {
    auto* s = slicesRef.get();
    if (!s) return;
    std::vector<eng::GameObject*> old;
    for (const auto& child : s->children()) old.push_back(child.get());
    for (auto* g : old) eng::DestroyImmediate(g);
  };
  int sliceCount = 0;
  wheel->BuildSlice = [slicesRef, sliceCount](const Roulette_Loot& slice, float startDegrees, float share) mutable {
    auto* s = slicesRef.get();
    if (!s) return;
    auto* back = eng::ui::AddImage(eng::ui::StretchedRect("Slice", s->transform()), "circle",
                                   kSliceColors[sliceCount++ % 6], false);
    back->SetType(eng::Image::Type::Filled);
    back->SetFillMethod(eng::Image::FillMethod::Radial360);
    back->SetFillOrigin(static_cast<int>(eng::Image::Origin360::Top));
    back->SetFillClockwise(false);
    back->SetFillAmount(share + 0.0014f);
    back->SetRaycastTarget(false);
    back->transform()->SetLocalEulerAngles({0, 0, startDegrees - 0.1f});
    // The label sits on the slice's middle line, reading outwards.
    const float mid = (startDegrees + share * 180.0f) * 3.14159265f / 180.0f;
    const eng::Vec2 at{-std::sin(mid) * 290, std::cos(mid) * 290};
    auto* label = eng::ui::PlacedRect("Prize", s->transform(), at, {170, 170});
    label->transform()->SetLocalEulerAngles({0, 0, startDegrees + share * 180.0f});
    const RewardData* prize = slice.Reward();
    Pic(label->transform(), "Icon", prize ? Sprite(prize->Currency_Key) : "", {0, 30}, {96, 96});
    GameLook::MakeLabel(label->transform(), "Amount", prize ? "+" + std::to_string(prize->Amount) : "", {0, -48},
                        {170, 60}, 44, GameLook::Palette::Paper);
  };
  Pic(holder->transform(), "Hub", "circle", {0, 0}, {170, 170}, GameLook::Palette::Paper);
  Pic(root->transform(), "HubStar", "star", {0, 100}, {100, 100}, GameLook::Palette::Gold);
  Pic(root->transform(), "Pointer", "arrow_down", {0, 560}, {120, 120}, GameLook::Palette::Paper);
  for (int k = 0; k < 12; ++k) {
    const float a = static_cast<float>(k) * 30.0f * 3.14159265f / 180.0f;
    Template::UI::Utils::Roulette::RouletteLight light;
    light.BackLight = Pic(root->transform(), "Light", "circle", {std::sin(a) * 445, 100 + std::cos(a) * 445}, {34, 34},
                          light.offColor);
    wheel->Lights.push_back(light);
  }
  auto* spin = GameLook::MakeButton(root->transform(), "Spin", "", {0, -600}, {520, 150}, GameLook::ButtonStyle::Orange);
  wheel->_spinButton = spin;
  wheel->textBtn = spin->gameObject()->GetComponentInChildren<eng::Text>();
  spin->OnClick_zero.AddListener([popup] { popup->Spin(); });
  popup->_roulette = wheel;
  popup->PrizeText = GameLook::MakeLabel(root->transform(), "Prize", "", {0, -420}, {700, 110}, 80, GameLook::Palette::Gold);
  popup->PrizeText->gameObject()->SetActive(false);
  auto* panel = MakeClaimPanel(root->transform(), {0, -760}, 900);
  popup->rewardPanel = panel;
  popup->RewardPanelGO = panel->gameObject();
  return root;
}

eng::GameObject* BuildPopUpNewLevel() {
  auto* root = Root("PopUpNewLevel");
  auto* popup = root->AddComponent<PopUpNewLevel>();
  popup->AndroidBackClosable = true;
  Pic(root->transform(), "Glow", "circle_soft", {0, 250}, {1100, 1100}, eng::Color{1, 0.84f, 0.35f, 0.45f});
  auto* card = GameLook::MakePanel(root->transform(), "Card", {0, 40}, {860, 900});
  auto* particles = eng::ui::StretchedRect("Sparkles", root->transform());
  for (int k = 0; k < 10; ++k)
    Pic(particles->transform(), "Star", "star", {-450.0f + 100.0f * k, 780.0f - static_cast<float>((k * 173) % 200)},
        {50, 50}, k % 2 ? GameLook::Palette::Gold : GameLook::Palette::GreenLight);
  particles->SetActive(false);
  popup->_endGameParticles = particles;
  GameLook::MakeLabel(card->transform(), "Title", Localization::TranslateNoError("<NEW_RANK>"), {0, 360}, {780, 110}, 76,
                      Ink);
  Pic(card->transform(), "Badge", "star", {0, 160}, {300, 300}, GameLook::Palette::Gold);
  popup->RankText = GameLook::MakeLabel(card->transform(), "Rank", "", {0, 150}, {200, 110}, 88, GameLook::Palette::Paper);
  eng::ui::AddImage(eng::ui::PlacedRect("Inset", card->transform(), {0, -90}, {700, 170}), "rounded",
                    GameLook::Palette::PaperShade);
  popup->RewardImage = Pic(card->transform(), "RewardImage", "coin", {-250, -90}, {120, 120});
  popup->InfoText = GameLook::MakeLabel(card->transform(), "Info", "", {50, -90}, {500, 100}, 52, Ink);
  auto* bonus = eng::ui::PlacedRect("Bonus", card->transform(), {220, -90}, {160, 60});
  popup->Bonus = bonus;
  popup->BonusText = GameLook::MakeLabel(bonus->transform(), "BonusText", "", {0, 0}, {160, 60}, 46, Ink);
  popup->CoinsOrigin = popup->RewardImage->transform();
  popup->NextLevel_text = GameLook::MakeLabel(card->transform(), "Next", "", {0, -215}, {760, 60}, 38, InkSoft, false);
  auto* button = GameLook::MakeButton(card->transform(), "Continue", Localization::TranslateNoError("<CONTINUE>"),
                                      {0, -330}, {520, 150}, GameLook::ButtonStyle::Green);
  button->OnClick_zero.AddListener([popup] { popup->ContinueLevelClicked(); });
  return root;
}

eng::GameObject* BuildCurrencyAdsPopUp() {
  auto* root = Root("CurrencyAds");
  auto* popup = root->AddComponent<CurrencyAdsPopUp>();
  auto* card = GameLook::MakePanel(root->transform(), "Card", {0, 0}, {860, 900});
  popup->TitleText = GameLook::MakeLabel(card->transform(), "Title", "", {0, 330}, {780, 110}, 70, Ink);
  popup->DescText = GameLook::MakeLabel(card->transform(), "Desc", "", {0, 210}, {740, 120}, 44, InkSoft, false);
  eng::ui::AddImage(eng::ui::PlacedRect("Inset", card->transform(), {0, 10}, {420, 220}), "rounded",
                    GameLook::Palette::PaperShade);
  auto* panelGO = eng::ui::PlacedRect("RewardPanel", card->transform(), {0, -120}, {800, 560});
  auto* panel = panelGO->AddComponent<RewardPanel>();
  panel->CurrencyImage_Rewarded = Pic(panelGO->transform(), "Icon", "hint", {-70, 130}, {130, 130},
                                      ImageDictionary::GetColor("Hint"));
  panel->RewardAmountText = GameLook::MakeLabel(panelGO->transform(), "Amount", "", {70, 130}, {160, 110}, 72, Ink);
  panel->RewardedButton = GameLook::MakeButton(panelGO->transform(), "Video",
                                               Localization::TranslateNoError("<WATCH_VIDEO>"), {0, -60}, {560, 150},
                                               GameLook::ButtonStyle::Blue);
  panel->NormalButton = GameLook::MakeButton(panelGO->transform(), "Continue",
                                             Localization::TranslateNoError("<CONTINUE>"), {0, -230}, {420, 120},
                                             GameLook::ButtonStyle::Grey);
  panel->keepNormalAlwaysInteractable = true;
  // While its video loads the offer's picture and amount are greyed.
  panel->UI_To_greyout = {panel->CurrencyImage_Rewarded};
  panel->UI_To_greyout_dark = {panel->RewardAmountText};
  panel->NormalButton->OnClick_zero.AddListener([panel] { panel->NormalClicked(); });
  panel->RewardedButton->OnClick_zero.AddListener([panel] { panel->RewardButtonClicked(); });
  popup->rewardPanel = panel;
  return root;
}

void RegisterEconomyPopUps(eng::Engine& engine) {
  EconomyScreens::Install();
  auto reg = [&engine](const std::string& name, eng::GameObject* (*build)()) {
    engine.RegisterTemplate(name, [build](eng::Transform* parent) {
      auto* g = build();
      if (parent) g->transform()->SetParent(parent, false);
      return g;
    });
  };
  reg(ChestPopUp::TemplateName, BuildChestPopUp);
  reg(RoulettePopUp::TemplateName, BuildRoulettePopUp);
  reg(PopUpNewLevel::TemplateName, BuildPopUpNewLevel);
  reg(CurrencyAdsPopUp::TemplateName, BuildCurrencyAdsPopUp);
}

}  // namespace game
