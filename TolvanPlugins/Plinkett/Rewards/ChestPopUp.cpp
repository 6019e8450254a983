/*
 * Stages chest rewards in static fields, then plays them through one pop-up. SetChest_Normal or
 * SetChest_Rewarded fills the statics, InitializePopUp reads them and fills the slates, and the
 * Run coroutine carries the timeline from intro to revealed rewards. Run waits on open_, which an
 * instant chest, a tap or the claim panel's answer sets. Closing goes through ClosePopUp to
 * FinishClose, which fires the closed event. The statics are shared and still read while closing,
 * so the next chest should be staged after that event.
 */
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"

#include <algorithm>

#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardPanel.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"
#include "TolvanPlugins/Analytics/Analytics.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"
#include "TolvanPlugins/Plinkett/Hints/UIHint.h"
#include "TolvanPlugins/Plinkett/Roulette/Roulette.h"
#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/core/reset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace {
// The bool exists so that the callback is registered during static initialisation. The callback
// empties the staging and drops the ShowPopUp hook, after which Launch goes to the pop-up registry
// again.
const bool kReset = eng::OnReset([] {
  ChestPopUp::RewardsData.reset();
  ChestPopUp::SingleRewardData_Rewarded.reset();
  ChestPopUp::RewardTitle_Key.clear();
  ChestPopUp::ChestImage_Key.clear();
  ChestPopUp::HasRewarded = ChestPopUp::rewardWatched = ChestPopUp::FullScreen = ChestPopUp::Instant = false;
  ChestPopUp::GiveCurrency = ChestPopUp::HandleAndroidBack = false;
  ChestPopUp::RewardAnalyticsType.clear();
  ChestPopUp::ShowPopUp = nullptr;
});

// A ShowPopUp hook, when set, replaces the registry entirely, and its result becomes the result of
// the staging call.
bool Launch() {
  if (ChestPopUp::ShowPopUp) return ChestPopUp::ShowPopUp(PopUp::CHEST_ADV_POPUP);
  return PopUp_Template::ShowAdvancedPopUp(PopUp::CHEST_ADV_POPUP);
}

// A missing or disabled image is skipped, so a loop may keep calling this while its image is
// switched off. The width is written only with AnimWith; otherwise the material keeps the width it
// has.
void SetShine(const ShineAnimation& a, float progress) {
  if (!a.ShineImage || !a.ShineImage->enabled()) return;
  a.ShineImage->material()->SetFloat("_ShineLocation", a.LocationAt(progress));
  if (a.AnimWith) a.ShineImage->material()->SetFloat("_ShineWidth", a.WidthAt(progress));
}
}  // namespace

// ---- shine ----

float ShineAnimation::LocationAt(float p) const { return MinShine + std::clamp(p, 0.0f, 1.0f) * (MaxShine - MinShine); }
// Linear between the two limits. With the default 0.1 to 0.3, progress 0.5 gives 0.2, and a last
// frame that overshoots to 1.04 still gives 0.3.
float ShineAnimation::WidthAt(float p) const { return MinWidth + std::clamp(p, 0.0f, 1.0f) * (MaxWidth - MinWidth); }

// ---- slate ----

std::string PopUpReward_Slate::BoosterText(int minutes) {
  // 90 minutes gives "1:30", 65 gives "1:05" and 120 gives "2h".
  const int h = minutes / 60, m = minutes % 60;
  // One minute short of a full hour is rounded up: 59 gives "1h" and 119 gives "2h", not "1:59".
  if (m == 59) return std::to_string(h + 1) + "h";
  if (m == 0) return std::to_string(h) + "h";
  return std::to_string(h) + ":" + (m < 10 ? "0" : "") + std::to_string(m);
}

bool PopUpReward_Slate::Initialize(const RewardData& data, bool ActivateNow) {
  // A slate can be filled again for a later chest, so the earlier reveal is undone before anything
  // can fail. ActivateSlate later turns on one of the two faces and restores the alpha.
  revealed_ = false;
  if (myCG) myCG->SetAlpha(0);
  if (NormalReward) NormalReward->SetActive(false);
  if (MoneyReward) MoneyReward->SetActive(false);
  myData = data;
  const std::string sprite = ImageDictionary::GetImage(data.Sprite_Key);
  // An unknown picture takes this one tile out of the chest. The caller sees false and leaves it
  // out of the reveal list, while the rest of the chest goes on.
  if (sprite.empty()) {
    Trace::LogError("PopUpReward_Slate: Cannot Find Sprite for Reward: " + data.Sprite_Key);
    gameObject()->SetActive(false);
    return false;
  }
  shownAmount_ = (data.HasPlus ? "+" : "") + std::to_string(data.Amount);
  const eng::Color color = ImageDictionary::GetColor(data.AmountColor_Key);
  // Both labels get the text and colour because the choice between the normal and the money face
  // is made later, in ActivateSlate.
  for (auto* t : {myAmountText, myMoneyAmountText})
    if (t) {
      t->SetText(shownAmount_);
      t->SetColor(color);
    }
  // Drawn icons in colour take no tint; the white ones take their currency's colour.
  const bool coloured = data.Sprite_Key == "Coins_Reward" || sprite == "coin" || sprite == "chest";
  for (auto* i : {myRewardImage, myRewardImage_Shine})
    if (i) {
      i->SetSprite(sprite);
      i->SetColor(coloured ? eng::Color::white() : ImageDictionary::GetColor(data.Currency_Key));
    }
  // The shine image stands in for the plain one, so one of them shows at a time. A reward that
  // asks for a shine on a slate without a shine image falls back to the plain picture.
  if (myRewardImage) myRewardImage->SetEnabled(!data.HasShineAnim || !myRewardImage_Shine);
  if (myRewardImage_Shine) myRewardImage_Shine->SetEnabled(data.HasShineAnim);
  // ShineLoop has no end of its own, so a refilled slate must not start a second one beside it. If
  // the next reward has no shine, the old loop runs on, and SetShine ignores an image that is
  // disabled.
  if (data.HasShineAnim && !shine_.isRunning()) shine_ = StartCoroutine(ShineLoop());
  if (amountBackImage) amountBackImage->SetEnabled(data.Amount > 0);
  if (ActivateNow) ActivateSlate(false);
  return true;
}

void PopUpReward_Slate::ActivateSlate(bool watched) {
  // The sprite key, not the currency key, picks the money face.
  const bool money = myData.Sprite_Key == "Coins_Reward";
  if (MoneyReward) MoneyReward->SetActive(money);
  if (NormalReward) NormalReward->SetActive(!money);
  if (myCG) myCG->SetAlpha(1);
  // With Amount 10 and VideoRewarded_Amount 20, a watched video shows 20 and a plain claim shows
  // 10.
  const int amount = watched ? myData.VideoRewarded_Amount : myData.Amount;
  shownAmount_ = myData.Currency_Key == RewardData::BOOSTER_KEY ? BoosterText(myData.Amount)
                                                                  : (myData.HasPlus ? "+" : "") + std::to_string(amount);
  for (auto* t : {myAmountText, myMoneyAmountText})
    if (t) t->SetText(shownAmount_);
  revealed_ = true;
}

eng::Routine PopUpReward_Slate::ShineLoop() {
  while (true) {
    float progress = 0;
    while (progress < 1) {
      if (ShineAnim.ShineImage) SetShine(ShineAnim, progress);
      co_await eng::NextFrame{};
      // Progress is a fraction of the sweep: at Duration 0.5, a frame of 0.1 s adds 0.2. The lower
      // bound keeps a zero Duration from dividing by zero; such a sweep ends after about one
      // frame.
      progress += eng::Time::deltaTime() / std::max(ShineAnim.Duration, 1e-3f);
    }
    // The inner loop leaves before drawing progress 1, so the end position is set here and held
    // during ShineDelay.
    SetShine(ShineAnim, 1);
    co_await eng::WaitForSeconds{ShineDelay};
  }
}

// ---- staging ----

bool ChestPopUp::SetChest_Normal(const std::vector<RewardData>& data, const std::string& Title_Key,
                                 const std::string& Image_Key, bool fullScreen, bool instant, bool LaunchPopUp,
                                 bool GiveCurrencyToPlayer, bool, bool handleAndroidBack) {
  FullScreen = fullScreen;
  // A copy, so the caller's vector may go away before the pop-up opens.
  RewardsData = std::make_shared<std::vector<RewardData>>(data);
  SingleRewardData_Rewarded.reset();
  HasRewarded = false;
  RewardTitle_Key = Title_Key;
  ChestImage_Key = Image_Key;
  Instant = instant;
  // This chest is paid a few lines below, at staging, so the later payment in After_RewardPanel
  // stays off.
  GiveCurrency = false;
  HandleAndroidBack = handleAndroidBack;
  RewardAnalyticsType.clear();
  // Paid before launching, and from the full list: the pop-up's limit of five slates affects what
  // is shown, not what is granted.
  if (GiveCurrencyToPlayer) RewardData::GiveRewardsToPlayer(data);
  // False also means that no launch was asked for; the staging is in place either way.
  return LaunchPopUp ? Launch() : false;
}

// Unlike the normal chest, nothing is granted here. The amount depends on whether the video is
// watched, so GiveCurrency carries the wish to pay over to After_RewardPanel.
bool ChestPopUp::SetChest_Rewarded(const RewardData& data, const std::string& Title_Key, const std::string& Image_Key,
                                   bool fullScreen, bool LaunchPopUp, bool GiveCurrencyToPlayer, bool,
                                   const std::string& rewardAnalyiticType, bool handleAndroidBack) {
  FullScreen = fullScreen;
  RewardsData.reset();
  SingleRewardData_Rewarded = data;
  HasRewarded = true;
  RewardTitle_Key = Title_Key;
  ChestImage_Key = Image_Key;
  Instant = false;
  GiveCurrency = GiveCurrencyToPlayer;
  HandleAndroidBack = handleAndroidBack;
  RewardAnalyticsType = rewardAnalyiticType;
  return LaunchPopUp ? Launch() : false;
}

// ---- the pop-up ----

void ChestPopUp::OnEnable() {
  // Puts the shines back at their start, so a sweep cut off halfway does not leave a bright band
  // on the image.
  for (auto* s : {&TopShineAnim, &ChestShineAnim, &ButtonShineAnim, &FinalChestShineAnim})
    if (s->ShineImage) s->ShineImage->material()->SetFloat("_ShineLocation", s->MinShine);
  shinePlaying.clear();  // sweeps stopped with the pop-up
  SetClickable(false);
}

void ChestPopUp::InitializePopUp() {
  // Both flags must be cleared before the set-up. They start out true and stay true after a close,
  // and a failing set-up calls ClosePopUp, which would return at once and never send the closed
  // event.
  closed_ = false;
  finished_ = false;
  fadeDone_ = true;
  if (FullScreen) {
    if (auto* fade = FadeCanvas::i()) {
      // Lowered before the fade starts, so that a callback arriving immediately is not
      // overwritten. Run waits on this flag.
      fadeDone_ = false;
      eng::Ref<ChestPopUp> self(this);
      fade->FadeTo(1, 0, FullScreenFadeSeconds, [self] {
        if (auto* c = self.get()) c->fadeDone_ = true;
      });
    }
  }
  open_ = false;
  shown_.clear();
  OnShowRewards.clear();
  SetClickable(false);
  AndroidBackClosable = !HandleAndroidBack;
  // Remembers whether this pop-up raised NoAndroidBack, so that FinishClose lowers the flag only
  // in that case.
  blockedBack_ = false;
  if (HandleAndroidBack && !GameFlow_Template::isInstanceNull()) {
    if (auto* gf = GameFlow_Template::i()) {
      gf->NoAndroidBack = true;
      blockedBack_ = true;
    }
  }
  LevelNeighbours::BannerHide();
  if (FinalChestImage) FinalChestImage->SetEnabled(false);
  if (ChestImage) ChestImage->SetEnabled(true);
  if (_reclaimButton) _reclaimButton->gameObject()->SetActive(true);
  _reclaimed = false;
  rewardWatched = false;
  if (_title) {
    if (Localization::KeyExists(RewardTitle_Key)) {
      _title->SetText(Localization::Translate(RewardTitle_Key));
    } else {
      _title->SetText("REWARD");
      Trace::LogError("ChestPopup: the Localization Key " + RewardTitle_Key + " Does not exists on the CSV");
    }
  }
  for (auto* list : {&Q1_Slates, &Q2_Slates, &Q3_Slates, &Q4_Slates, &Q5_Slates, &Q6_Slates, &Q2v_Slates})
    for (auto* s : *list)
      if (s) s->gameObject()->SetActive(false);
  // An instant chest counts as opened already, so Run passes its wait for the tap without
  // stopping.
  open_ = Instant;
  const std::string chest = ImageDictionary::GetImage(ChestImage_Key);
  if (chest.empty()) {
    ClosePopUp();
    return;
  }
  if (ChestImage) ChestImage->SetSprite(chest);
  if (FinalChestImage) FinalChestImage->SetSprite(chest);
  // Must come before Run starts: it fills OnShowRewards, and without a claim panel the single
  // set-up also sets open_ right here.
  const bool ok = HasRewarded ? SetUpSingle() : SetUpMulti();
  if (!ok) {
    ClosePopUp();
    return;
  }
  // The hint is for chests that wait for a tap; instant ones open by themselves and video ones
  // through the panel.
  if (TapHint) TapHint->SetActive(!Instant && !HasRewarded);
  if (run_.isRunning()) StopCoroutine(run_);
  run_ = StartCoroutine(Run());
}

bool ChestPopUp::SetUpMulti() {
  // Takes the list out of the staging, so each staging serves one opening. Opening again without
  // staging logs the missing data and closes.
  auto staged = std::move(RewardsData);
  RewardsData.reset();
  if (!staged) {
    Trace::LogError("ChestPopup: We have No data!");
    return false;
  }
  std::vector<RewardData> rewards = *staged;
  if (rewards.empty()) {
    Trace::LogError("ChestPopup: Amount of Data is 0!");
    return false;
  }
  auto coins = std::find_if(rewards.begin(), rewards.end(),
                            [](const RewardData& r) { return r.Currency_Key == "Money"; });
  const bool hasCoins = coins != rewards.end();
  // Moves the first coin reward to the front and keeps the order of the others: A, B, Money, C
  // becomes Money, A, B, C. This has to precede the cut to five, or coins in sixth place would be
  // dropped from view.
  if (hasCoins) std::rotate(rewards.begin(), coins, coins + 1);
  if (rewards.size() > 5) {
    Trace::LogError("ChestPopup: We got more rewards than we can show!, we will only show the first 5 rewards!");
    rewards.resize(5);
  }
  const int count = static_cast<int>(rewards.size());
  std::vector<PopUpReward_Slate*>* lists[] = {&Q1_Slates, hasCoins ? &Q2v_Slates : &Q2_Slates, &Q3_Slates, &Q4_Slates,
                                              &Q5_Slates};
  // The count is 1 to 5 here, thanks to the empty check and the cut above, so the index stays
  // within the five lists. Two rewards use the Q2v layout when one of them is coins.
  auto& slates = *lists[count - 1];
  if (static_cast<int>(slates.size()) < count) {
    Trace::LogError("ChestPopUp: La lista de Q" + std::to_string(count) +
                    "_Slates no está lo suficientemente llena para albergar a " + std::to_string(count) + " Rewards");
    return false;
  }
  // The slates are listed while the chest is still closed: what it holds is the player's already
  // (granted at staging), and an empty card under a closed chest read as a chest of nothing. The
  // opening still plays, and reveals them again with the opened chest.
  for (int k = 0; k < count; ++k) {
    auto* slate = slates[k];
    slate->gameObject()->SetActive(true);
    if (!slate->Initialize(rewards[k], true)) continue;
    shown_.push_back(slate);
    eng::Ref<PopUpReward_Slate> ref(slate);
    // Kept for ANIMATOR_ShowRewards, which reveals the slate again. The Ref is checked because the
    // slate may be gone by then.
    OnShowRewards.push_back([ref](bool watched) {
      if (auto* s = ref.get()) s->ActivateSlate(watched);
    });
  }
  return true;
}

bool ChestPopUp::SetUpSingle() {
  if (!SingleRewardData_Rewarded) {
    Trace::LogError("ChestPopup: We have No single data!");
    return false;
  }
  if (Q1_Slates.empty() || !Q1_Slates.front()) {
    Trace::LogError("ChestPopup: We have No Q1 Slates for Rewarded!");
    return false;
  }
  auto* slate = Q1_Slates.front();
  slate->gameObject()->SetActive(true);
  // Stays hidden, unlike the slates of a normal chest, because the amount to show is not known
  // until the panel has answered.
  if (slate->Initialize(*SingleRewardData_Rewarded, false)) {
    shown_.push_back(slate);
    eng::Ref<PopUpReward_Slate> ref(slate);
    OnShowRewards.push_back([ref](bool watched) {
      if (auto* s = ref.get()) s->ActivateSlate(watched);
    });
  }
  const RewardData r = *SingleRewardData_Rewarded;
  // The type is only tested for being empty, which switches this event off; the event itself
  // carries "Chest".
  if (!RewardAnalyticsType.empty() && RewardedVideoOffer::Get().IsAvailable())
    Analytics::FireTotalRewaredViewed("Chest", AnalyticsLevel(), false, r.Currency_Key);
  if (myRewardPanel) {
    if (_reclaimButton) _reclaimButton->gameObject()->SetActive(false);  // the panel's buttons take its place
    myRewardPanel->gameObject()->SetActive(true);
    eng::Ref<ChestPopUp> self(this);
    myRewardPanel->Initialize(r.Amount, r.VideoRewarded_Amount, r.RewardSprite_Key, [self](int amount, bool watched) {
      if (auto* c = self.get()) c->After_RewardPanel(amount, watched);
    });
  } else {
    // Without a panel the reward is claimed at once at its normal amount. This runs inside
    // InitializePopUp, so open_ is already true when Run starts.
    After_RewardPanel(r.Amount, false);
  }
  return true;
}

int ChestPopUp::AnalyticsLevel() {
  // The fallback. With LastIDLevel 12, a started session on level 13 gives 13, while a new session
  // or a negative ID leaves 12.
  int level = GameController::LastIDLevel;
  if (!GameFlow_Template::isInstanceNull())
    if (auto* gf = GameFlow_Template::i(); gf && gf->CurrentSession && !gf->CurrentSession->NewSession &&
                                           gf->CurrentSession->Parameters().ID >= 0)
      level = gf->CurrentSession->Parameters().ID;
  return level;
}

void ChestPopUp::After_RewardPanel(int, bool wasRewarded) {
  // An answer that arrives after the close is dropped: it neither pays nor opens.
  if (closed_) return;
  rewardWatched = wasRewarded;
  if (wasRewarded && !RewardAnalyticsType.empty() && RewardedVideoOffer::Get().IsAvailable() && SingleRewardData_Rewarded)
    Analytics::FireRewaredViewed("Chest", AnalyticsLevel(), false, SingleRewardData_Rewarded->Currency_Key);
  // The panel's amount is ignored; the payment is worked out from the staged reward and the
  // watched flag.
  if (GiveCurrency && SingleRewardData_Rewarded) RewardData::GiveRewardToPlayer(*SingleRewardData_Rewarded, wasRewarded);
  GiveCurrency = false;  // paid once
  if (myRewardPanel) myRewardPanel->gameObject()->SetActive(false);
  if (_reclaimButton) _reclaimButton->gameObject()->SetActive(true);
  // Lets Run go on to the opening.
  open_ = true;
  SetClickable(false);
}

void ChestPopUp::OpenChest() {
  // A tap counts once, after the intro has made the chest clickable. A video chest ignores it,
  // since it opens through the panel.
  if (_reclaimed || !Clickable() || HasRewarded || open_) return;
  open_ = true;
  SetClickable(false);
}

eng::Routine ChestPopUp::Run() {
  // The chest holds still while the level fades out behind it.
  const float fadeStarted = eng::Time::time();
  // Gives up 2 s after the fade should have ended, which is 2.5 s with the default fade, so a
  // callback that never comes cannot hold up the chest.
  if (!fadeDone_)
    co_await eng::WaitUntil([this, fadeStarted] {
      return fadeDone_ || eng::Time::time() - fadeStarted > FullScreenFadeSeconds + 2;
    });
  ANIMATOR_PlayTopShine();
  co_await eng::WaitForSeconds{IntroSeconds};
  ANIMATOR_SETCLICKABLE();
  ANIMATOR_PlayChestShine();
  ANIMATOR_PlayButtonShine();
  // Set by Instant, by OpenChest or by After_RewardPanel. A close during this wait stops the
  // coroutine, so the reveal below does not run.
  co_await eng::WaitUntil([this] { return open_; });
  if (TapHint) TapHint->SetActive(false);
  ANIMATOR_PlaySound();
  co_await eng::WaitForSeconds{Instant ? 0.2f : OpeningSeconds};
  Animator_ShowFinalChestAnimation();
  ANIMATOR_ShowRewards();
  ANIMATOR_Rewards_Opened();
}

void ChestPopUp::ANIMATOR_ShowRewards() {
  if (ChestImage) ChestImage->SetEnabled(false);
  if (FinalChestImage) FinalChestImage->SetEnabled(true);
  // The list is moved out before it is run, so each reveal happens once and a repeated call merely
  // sets the two chest images again.
  auto show = std::move(OnShowRewards);
  OnShowRewards.clear();
  for (auto& f : show) f(rewardWatched);
}

void ChestPopUp::ANIMATOR_PlaySound() {
  if (Template::UI::Utils::Roulette::Roulette::PlaySound) Template::UI::Utils::Roulette::Roulette::PlaySound("chest");
}

void ChestPopUp::ANIMATOR_Rewards_Opened() {
  // From here OpenChest refuses every tap. If something else closes the pop-up first, the timer
  // started below finds closed_ set and does nothing.
  _reclaimed = true;
  SetClickable(true);  // from now on a tap closes early
  StartCoroutine(CloseAfter(WaitAfterOpened));
}

void ChestPopUp::Animator_ShowFinalChestAnimation() {
  if (FinalChestImage) FinalChestImage->SetEnabled(true);
  if (ChestImage) ChestImage->SetEnabled(false);
  PlayShineAnim(FinalChestShineAnim);
}

bool ChestPopUp::ShinePlaying(const ShineAnimation& anim) const {
  // Sweeps are told apart by address, so the animation passed in must be the member itself, not a
  // copy.
  return std::find(shinePlaying.begin(), shinePlaying.end(), &anim) != shinePlaying.end();
}

void ChestPopUp::PlayShineAnim(ShineAnimation& anim, std::function<void()> callback) {
  if (ShinePlaying(anim) || !anim.ShineImage) {
    if (callback) callback();
    return;
  }
  // Listed before the coroutine starts, so a second request for the same shine is turned away from
  // the first moment.
  shinePlaying.push_back(&anim);
  StartCoroutine(Shine(&anim, std::move(callback)));
}

eng::Routine ChestPopUp::Shine(ShineAnimation* anim, std::function<void()> callback) {
  float progress = 0;
  while (true) {
    SetShine(*anim, progress);
    // Tested after drawing, so the last frame lands exactly on the end values, which the clamp
    // guarantees.
    if (progress >= 1) break;
    co_await eng::NextFrame{};
    progress += eng::Time::deltaTime() / std::max(anim->Duration, 1e-3f);
  }
  // Removed before the callback, so that the callback can start the same shine again.
  std::erase(shinePlaying, anim);
  if (callback) callback();
}

eng::Routine ChestPopUp::CloseAfter(float seconds) {
  co_await eng::WaitForSeconds{seconds};
  ClosePopUp();
}

void ChestPopUp::ClosePopUp() {
  // The back key, the timer and a failed set-up can all arrive here; the first one closes and the
  // others do nothing.
  if (closed_) return;
  closed_ = true;
  SetClickable(false);
  if (run_.isRunning()) StopCoroutine(run_);
  auto* fade = FullScreen ? FadeCanvas::i() : nullptr;
  // Nothing to fade, or the pop-up is already inactive: the level is put straight back to full
  // alpha and the close is reported without waiting.
  if (!fade || !gameObject()->activeInHierarchy()) {
    if (fade) fade->SetAlpha(1);
    FinishClose();
    return;
  }
  // The level comes back first; the chest reports once it is fully shown (or after a limit).
  eng::Ref<ChestPopUp> self(this);
  fade->FadeTo(0, 1, FullScreenFadeSeconds, [self] {
    if (auto* c = self.get()) c->FinishClose();
  });
  // Runs beside the fade's callback. Whichever comes first finishes the close, and finished_ stops
  // the other.
  StartCoroutine(CloseAfterFade(FullScreenFadeSeconds + 2));
}

eng::Routine ChestPopUp::CloseAfterFade(float limit) {
  co_await eng::WaitForSeconds{limit};
  if (!finished_) {
    Trace::LogWarning("ChestPopUp: the level's fade did not end; the chest closes without it");
    FinishClose();
  }
}

void ChestPopUp::FinishClose() {
  if (finished_) return;
  finished_ = true;
  GEvent_ChestPopUp_Closed e;
  e.Description = "ChestPopUp: Closed";
  // A local copy, because the event holds a pointer to it and a listener may stage another chest
  // while handling the event. The pointer is valid until this method returns, so a listener that
  // needs the reward later must copy it.
  std::optional<RewardData> single = SingleRewardData_Rewarded;
  if (HasRewarded && single) {
    e.RewardWatched = rewardWatched;
    e.RewardedData = &*single;
  }
  if (blockedBack_ && !GameFlow_Template::isInstanceNull())
    if (auto* gf = GameFlow_Template::i()) gf->NoAndroidBack = false;
  blockedBack_ = false;
  // Hidden before the event goes out, so a listener that reopens this same pop-up does not have it
  // switched off again afterwards.
  gameObject()->SetActive(false);
  e.FireEvent();
  // Refreshed after the event, so the hints and currency displays also take in what its listeners
  // changed.
  UIHint::ForceUpdateAllInstance();
  CurrencyUI::UpdateAndAnimate_AllInstances(0.5f);
}

// ---- chest decorations ----

void ChestAnimators::OpenChest() {
  // The coin and the animator are each optional; a prefab without one still plays the other.
  if (coin) coin->SetActive(true);
  if (chestAnimator) chestAnimator->Play("Open");
}

void ChestAnimators::HideCoin() {
  if (coin) coin->SetActive(false);
}

void ChestAnimators::PlayParticles() {
  if (chestParticles) chestParticles->Play();
}

void ChestAnimators::Reset() {
  // Resets the animator alone. The coin keeps its current state, so hiding it takes a separate
  // call to HideCoin.
  if (chestAnimator) chestAnimator->Play("Idle");
}
