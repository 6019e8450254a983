#include "game/economy_popups.h"

#include <cmath>
#include <string>

#include "TolvanPlugins/Ads/Modules/Rewardeds/CurrencyAdsPopUp.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/DeactivateRouletteButtonsWithAnim.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardPanel.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"
#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"
#include "TolvanPlugins/Plinkett/Progression/Progression.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/Plinkett/Rewards/EconomyScreens.h"
#include "TolvanPlugins/Plinkett/Roulette/Roulette.h"
#include "TolvanPlugins/Toasts/Toast.h"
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
using Template::UI::Utils::Roulette::RouletteSlate;
using Template::UI::Utils::Roulette::RouletteSlate_Text;
constexpr int kRewardSortingOrder = 350;
const eng::Color kShade{0.05f, 0.04f, 0.12f, 0.66f};

eng::GameObject* Root(const std::string& name) {
  auto* root = eng::ui::CreateUIObject(name);
  root->AddComponent<eng::Canvas>()->SetSortingOrder(kRewardSortingOrder);
  eng::ui::AddReferenceScaler(root);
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
  slate->amountBackImage->SetRoundEnds(64);
  // The amount keeps to the pill's straight band and a little into its round ends.
  slate->myAmountText = GameLook::MakeLabel(card->transform(), "Amount", "", {0, -80}, {150, 64}, 44, Ink);
  slate->myAmountText->SetResizeTextForBestFit(true);
  slate->myAmountText->SetResizeTextMinSize(24);
  slate->myAmountText->SetResizeTextMaxSize(44);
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

// A claim panel's video press that cannot give a video says why: no connection, or no video to show
// now. The panel is pressable again, so the player can take the plain reward or try later.
void SayVideoError() {
  const bool online = RewardedVideoOffer::Get().IsOnline();
  Toast::ShowToast(Localization::TranslateNoError(online ? "<NO_VIDEO>" : "<NOINTERNET>"));
}

// What a claim button pays, over the button: the reward's picture and its amount on a pill.
void AmountPill(eng::Transform* holder, eng::Image*& picture, eng::Text*& amount) {
  auto* pill = eng::ui::AddImage(eng::ui::PlacedRect("Amount", holder, {0, 122}, {290, 88}), "pill",
                                 eng::Color{0.07f, 0.09f, 0.2f, 0.55f}, false);
  pill->SetType(eng::Image::Type::Sliced);
  pill->SetRaycastTarget(false);
  picture = Pic(pill->transform(), "Icon", Sprite("Money"), {-88, 0}, {68, 68});
  picture->SetPreserveAspect(true);
  amount = GameLook::MakeLabel(pill->transform(), "Value", "", {34, 0}, {160, 76}, 54, eng::Color::white());
  amount->SetRaycastTarget(false);
}

RewardPanel* MakeClaimPanel(eng::Transform* parent, eng::Vec2 position, float width) {
  auto* panelGO = eng::ui::PlacedRect("RewardPanel", parent, position, {width, 160});
  auto* panel = panelGO->AddComponent<RewardPanel>();
  auto* fader = panelGO->AddComponent<DeactivateRouletteButtonsWithAnim>();
  auto button = [&](const char* name, const std::string& key, float x, GameLook::ButtonStyle style,
                    eng::Animator*& animator, eng::Image*& picture, eng::Text*& amount) {
    auto* holder = eng::ui::PlacedRect(std::string(name) + "In", panelGO->transform(), {x, 0}, {420, 140});
    holder->transform()->SetLocalScale({0, 0, 1});
    animator = holder->AddComponent<eng::Animator>();
    animator->SetController(eng::AnimatorController::Load("ClaimButton"));
    AmountPill(holder->transform(), picture, amount);
    return GameLook::MakeKeyButton(holder->transform(), name, key, {0, 0}, {420, 140}, style);
  };
  panel->NormalButton = button("Normal", "<COLLECT>", -230, GameLook::ButtonStyle::Green, fader->NormalAnimator,
                               panel->CurrencyImage_Normal, panel->NormalAmountText);
  panel->RewardedButton = button("Video", "<WATCH_VIDEO>", 230, GameLook::ButtonStyle::Blue, fader->RewardedAnimator,
                                 panel->CurrencyImage_Rewarded, panel->RewardAmountText);
  panel->OnVideoError = SayVideoError;
  panel->NormalButton->OnClick_zero.AddListener([panel] { panel->NormalClicked(); });
  panel->RewardedButton->OnClick_zero.AddListener([panel] { panel->RewardButtonClicked(); });
  // While its video loads the video button is greyed.
  if (eng::Image* face = panel->RewardedButton->myImage.get()) panel->UI_To_greyout = {face};
  panelGO->AddComponent<ClaimButtonsIn>()->fader = fader;
  panelGO->SetActive(false);
  return panel;
}

// ---- wheel ----

// Slice backs by prize tier: helps (tier 0) in blue, coins from green up to gold for the biggest.
const eng::Color kTierColors[] = {{0.376f, 0.647f, 0.98f, 1},
                                  {0.29f, 0.8f, 0.47f, 1},
                                  {0.984f, 0.573f, 0.235f, 1},
                                  {0.9f, 0.34f, 0.58f, 1},
                                  {0.98f, 0.76f, 0.18f, 1}};
// Coin pictures by tier (tiers 1 to 4).
const std::vector<std::string> kWheelCoins = {"wheel_coins_1", "wheel_coins_2", "wheel_coins_3", "wheel_coins_4"};

eng::Color Lighter(eng::Color c) { return {c.r + (1 - c.r) * 0.3f, c.g + (1 - c.g) * 0.3f, c.b + (1 - c.b) * 0.3f, 1}; }

// A back slate: the wheel-sized picture, radially filled from the top, counter-clockwise.
std::function<RouletteSlate*(eng::Transform*)> BackSlateOf(eng::Color color, std::string sprite, float size) {
  return [color, sprite, size](eng::Transform* parent) {
    auto* go = eng::ui::PlacedRect("Back", parent, {0, 0}, {size, size});
    auto* slate = go->AddComponent<RouletteSlate>();
    slate->myRT = eng::ui::RectOf(go);
    auto* image = eng::ui::AddImage(go, sprite, color, false);
    image->SetType(eng::Image::Type::Filled);
    image->SetFillMethod(eng::Image::FillMethod::Radial360);
    image->SetFillOrigin(static_cast<int>(eng::Image::Origin360::Top));
    image->SetFillClockwise(false);
    image->SetRaycastTarget(false);
    slate->BackImage = image;
    return slate;
  };
}

// A front slate turned on to the slice's middle: the prize's picture near the rim, or its amount
// under it, reading outwards.
RouletteSlate_Text* FrontSlate(eng::Transform* parent, const char* name) {
  auto* go = eng::ui::StretchedRect(name, parent);
  auto* slate = go->AddComponent<RouletteSlate_Text>();
  slate->myRT = eng::ui::RectOf(go);
  slate->Content = eng::ui::RectOf(eng::ui::StretchedRect("Content", go->transform()));
  return slate;
}

std::function<RouletteSlate_Text*(eng::Transform*)> FrontPictureOf(const std::string& key) {
  return [key](eng::Transform* parent) {
    auto* slate = FrontSlate(parent, "Front");
    slate->RewardImage = Pic(slate->Content, "Icon", Sprite(key), {0, 315}, {104, 104});
    if (key == CurrencyManager_Template::MONEY) slate->CoinsSprites = kWheelCoins;
    return slate;
  };
}

std::function<RouletteSlate_Text*(eng::Transform*)> FrontTextOf() {
  return [](eng::Transform* parent) {
    auto* slate = FrontSlate(parent, "FrontText");
    slate->RewardText = GameLook::MakeLabel(slate->Content, "Amount", "", {0, 222}, {170, 64}, 46, GameLook::Palette::Paper);
    return slate;
  };
}

}  // namespace

eng::GameObject* BuildChestPopUp() {
  auto* root = Root("ChestPopUp");
  auto* chest = root->AddComponent<ChestPopUp>();
  auto* card = GameLook::MakePanel(root->transform(), "Card", {0, 0}, {900, 1300});
  auto* ribbon = eng::ui::AddImage(eng::ui::PlacedRect("Ribbon", card->transform(), {0, 560}, {700, 120}), "pill",
                                   GameLook::Palette::Gold, false);
  ribbon->SetRoundEnds(120);
  ribbon->SetRaycastTarget(false);
  chest->_title = GameLook::ShrinkToFit(GameLook::MakeLabel(card->transform(), "Title", "", {0, 560}, {600, 110}, 72, Ink));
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
  auto* open = GameLook::MakeKeyButton(card->transform(), "Open", "<COLLECT>", {0, -530},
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
  GameLook::MakeKeyLabel(root->transform(), "Title", "<ROULETTE>", {0, 760}, {900, 120}, 84,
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
  // The slices' slates: under the rotator, the backs below the fronts.
  auto* backs = eng::ui::StretchedRect("Backs", rotator->transform());
  auto* backTexts = eng::ui::StretchedRect("BackTexts", rotator->transform());
  auto* fronts = eng::ui::StretchedRect("Fronts", rotator->transform());
  auto* frontTexts = eng::ui::StretchedRect("FrontTexts", rotator->transform());
  auto* spawner = root->AddComponent<Template::UI::Utils::Roulette::RoulettePoolSpawner>();
  for (int tier = 0; tier < static_cast<int>(std::size(kTierColors)); ++tier) {
    const std::string name = "T" + std::to_string(tier);
    spawner->BackPool.push_back({name, BackSlateOf(kTierColors[tier], "circle", 840), backs->transform(), {}});
    spawner->BackTextPool.push_back({name, BackSlateOf(Lighter(kTierColors[tier]), "ring", 800), backTexts->transform(), {}});
  }
  for (const std::string& key : {CurrencyManager_Template::MONEY, CurrencyManager_Template::HINT,
                                 CurrencyManager_Template::ROCKET, CurrencyManager_Template::BULLSEYE,
                                 CurrencyManager_Template::BEES, CurrencyManager_Template::POWER, std::string("Booster")}) {
    spawner->FrontPool.push_back({key, FrontPictureOf(key), fronts->transform(), {}});
    spawner->FrontTextPool.push_back({key, FrontTextOf(), frontTexts->transform(), {}});
  }
  wheel->spawner = spawner;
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
  popup->_animator = root->AddComponent<eng::Animator>();
  popup->_animator->SetController(eng::AnimatorController::Load("RankUp"));
  Pic(root->transform(), "Glow", "circle_soft", {0, 250}, {1100, 1100}, eng::Color{1, 0.84f, 0.35f, 0.45f});
  auto* card = GameLook::MakePanel(root->transform(), "Card", {0, 40}, {860, 900});
  auto* particles = eng::ui::StretchedRect("Sparkles", root->transform());
  for (int k = 0; k < 10; ++k)
    Pic(particles->transform(), "Star", "star", {-450.0f + 100.0f * k, 780.0f - static_cast<float>((k * 173) % 200)},
        {50, 50}, k % 2 ? GameLook::Palette::Gold : GameLook::Palette::GreenLight);
  particles->SetActive(false);
  popup->_endGameParticles = particles;
  GameLook::MakeKeyLabel(card->transform(), "Title", "<NEW_RANK>", {0, 360}, {780, 110}, 76,
                      Ink);
  // The rank on a star: a big one filling the card's middle when there is nothing else to show, a
  // smaller one over the drawer otherwise.
  auto rankStar = [](eng::Transform* panel, eng::Vec2 position, float size) {
    Pic(panel, "Badge", "star", position, {size, size}, GameLook::Palette::Gold);
    return GameLook::MakeLabel(panel, "Rank", "", position - eng::Vec2{0, size / 30}, {size * 0.66f, size * 0.37f},
                               static_cast<int>(size * 0.29f), GameLook::Palette::Paper);
  };
  // Without a feature to show (past the last unlock): the rank alone.
  auto* plain = eng::ui::StretchedRect("NoUnlock", card->transform());
  popup->NoUnlock = plain->AddComponent<PopUpNewLevel_Inner>();
  popup->NoUnlock->RankText = rankStar(plain->transform(), {0, 40}, 460);
  // With one: the rank and the drawer in the inset under it.
  auto* with = eng::ui::StretchedRect("WithUnlock", card->transform());
  auto* inner = with->AddComponent<PopUpNewLevel_Inner_Unlock>();
  popup->WithUnlock = inner;
  inner->RankText = rankStar(with->transform(), {0, 160}, 300);
  eng::ui::AddImage(eng::ui::PlacedRect("Inset", with->transform(), {0, -90}, {700, 170}), "rounded",
                    GameLook::Palette::PaperShade);
  auto drawerRoot = [&](const char* name) { return eng::ui::PlacedRect(name, with->transform(), {0, -90}, {700, 170}); };
  // A feature's picture sits on a coloured disc at the drawer's left.
  auto featurePicture = [](eng::GameObject* drawer) {
    Pic(drawer->transform(), "Disc", "circle", {-255, 0}, {136, 136}, GameLook::Palette::Blue);
    return Pic(drawer->transform(), "Picture", "lock", {-255, 0}, {92, 92});
  };
  auto fitted = [](eng::Text* text, int minSize) {
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(minSize);
    text->SetResizeTextMaxSize(text->fontSize());
    return text;
  };
  // The next feature, locked, and the rank it opens at.
  auto* next = drawerRoot("Next");
  inner->NoUnlock = next->AddComponent<PopUpNewLevel_Reward>();
  inner->NoUnlock->RewardImage = featurePicture(next);
  inner->NoUnlock->NextLevel_text =
      fitted(GameLook::MakeLabel(next->transform(), "Next", "", {65, 0}, {450, 120}, 44, Ink, false), 28);
  // The feature just opened: its picture turns unlocked, with its free items beside it.
  auto* opened = drawerRoot("Unlocked");
  auto* unlock = opened->AddComponent<PopUpNewLevel_Reward_Unlock>();
  inner->Unlock = unlock;
  unlock->RewardImage = featurePicture(opened);
  unlock->FeatureText =
      fitted(GameLook::MakeLabel(opened->transform(), "Feature", "", {10, 0}, {340, 120}, 42, Ink, false), 26);
  auto* bonus = eng::ui::PlacedRect("Bonus", opened->transform(), {272, 0}, {120, 76});
  eng::ui::AddImage(bonus, "pill", GameLook::Palette::Paper, false)->SetRaycastTarget(false);
  unlock->Bonus = bonus;
  unlock->BonusText = GameLook::MakeLabel(bonus->transform(), "BonusText", "", {0, 0}, {120, 76}, 44, Ink);
  for (const std::string& key : {CurrencyManager_Template::BULLSEYE, CurrencyManager_Template::ROCKET,
                                 CurrencyManager_Template::HINT, CurrencyManager_Template::BEES})
    unlock->colorDic[key] = ImageDictionary::GetColor(key);
  auto* unlockAnim = opened->AddComponent<eng::Animator>();
  unlockAnim->SetController(eng::AnimatorController::Load("RankUpUnlock"));
  unlockAnim->AddEventHandler(unlock, "ANIMATOR_SetImageToUnlocked", [unlock] { unlock->ANIMATOR_SetImageToUnlocked(); });
  unlockAnim->AddEventHandler(unlock, "ANIMATOR_PlayUnlockSound", [unlock] { unlock->ANIMATOR_PlayUnlockSound(); });
  // While the wheel is locked: the coins this rank pays.
  auto* coins = drawerRoot("Coins");
  auto* locked = coins->AddComponent<PopUpNewLevel_Reward_RouletteLocked>();
  inner->NoRoulette = locked;
  locked->RewardImage = Pic(coins->transform(), "Picture", Sprite("Money"), {-90, 0}, {120, 120});
  locked->MoneyText = GameLook::MakeLabel(coins->transform(), "Money", "", {60, 0}, {240, 110}, 64, Ink);
  popup->CoinsOrigin = locked->RewardImage->transform();
  for (auto* d : {next, opened, coins}) d->SetActive(false);
  auto* button = GameLook::MakeKeyButton(card->transform(), "Continue", "<CONTINUE>",
                                      {0, -330}, {520, 150}, GameLook::ButtonStyle::Green);
  button->OnClick_zero.AddListener([popup] { popup->ContinueLevelClicked(); });
  return root;
}

eng::GameObject* BuildCurrencyAdsPopUp() {
  auto* root = Root("CurrencyAds");
  auto* popup = root->AddComponent<CurrencyAdsPopUp>();
  auto* card = GameLook::MakePanel(root->transform(), "Card", {0, 0}, {860, 900});
  popup->TitleText = GameLook::ShrinkToFit(GameLook::MakeLabel(card->transform(), "Title", "", {0, 330}, {780, 110}, 70, Ink));
  popup->DescText =
      GameLook::ShrinkToFit(GameLook::MakeLabel(card->transform(), "Desc", "", {0, 210}, {740, 120}, 44, InkSoft, false));
  eng::ui::AddImage(eng::ui::PlacedRect("Inset", card->transform(), {0, 10}, {420, 220}), "rounded",
                    GameLook::Palette::PaperShade);
  auto* panelGO = eng::ui::PlacedRect("RewardPanel", card->transform(), {0, -120}, {800, 560});
  auto* panel = panelGO->AddComponent<RewardPanel>();
  panel->CurrencyImage_Rewarded = Pic(panelGO->transform(), "Icon", "hint", {-70, 130}, {130, 130},
                                      ImageDictionary::GetColor("Hint"));
  panel->RewardAmountText = GameLook::MakeLabel(panelGO->transform(), "Amount", "", {70, 130}, {160, 110}, 72, Ink);
  panel->RewardedButton = GameLook::MakeKeyButton(panelGO->transform(), "Video",
                                               "<WATCH_VIDEO>", {0, -60}, {560, 150},
                                               GameLook::ButtonStyle::Blue);
  panel->NormalButton = GameLook::MakeKeyButton(panelGO->transform(), "Continue",
                                             "<CONTINUE>", {0, -230}, {420, 120},
                                             GameLook::ButtonStyle::Grey);
  panel->keepNormalAlwaysInteractable = true;
  panel->OnVideoError = SayVideoError;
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
