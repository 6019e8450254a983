/*
 * Shows the gift list as a panel of day slates with reward tiles, and drives two small widgets
 * that tell whether a gift is ready. Opening the panel fills pooled slates, fades in and then
 * accepts a tap or picks by itself after a time; the pick asks the manager for readiness, gives
 * the gift and waits for the chest to close. Those endings meet in ClosedChest, which hides the
 * panel and runs the opener's continuation. The flags clickable, picked_ and closed_ keep these
 * steps from running twice, and the number opening_ lets delayed steps notice that the panel was
 * opened again.
 */
#include "TolvanPlugins/DailyGift/DailyGiftPanelUI.h"

#include <algorithm>
#include <cmath>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/UI/InterfaceSound.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/BasicTools/Utils/Extensions.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"
#include "TolvanPlugins/Plinkett/Hints/UIHint.h"
#include "TolvanPlugins/PopUps/PopUpForegroundCanvas.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace {
DailyGiftManager_Template* Manager() { return DailyGiftManager_Template::i(); }

// The list entry the next gift comes from: an index outside the list gives its first entry.
int NextEntry() {
  auto* m = Manager();
  if (!m) return 0;
  const int k = m->NextGiftIndex();
  const int count = static_cast<int>(m->DailyGiftScheduleList().size());
  // The same fallback as in GivePlayerDailyGift, so the slate marked as next is the entry that
  // will be paid.
  return k < 0 || k >= count ? 0 : k;
}

void Show(eng::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
void Show(eng::Text* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
}  // namespace

// ---- reward tile ----

std::string DailyReward_Slate::BoosterText(int minutes) {
  int h = minutes / 60, m = minutes % 60;
  // A last minute short of the hour is rounded up: 59 minutes read as 1 hour, and 119 (1 hour 59)
  // as 2 hours.
  if (m == 59) {
    ++h;
    m = 0;
  }
  // Less than an hour is told in minutes; 0 and 1 take the singular word.
  if (h <= 0) return std::to_string(m) + " " + Localization::Translate(m > 1 ? "<MINUTES>" : "<MINUTE>");
  std::string text = std::to_string(h);
  // Minutes get two digits: 65 gives "1:05" and 90 gives "1:30". The word after them follows the
  // hours alone, so both take the singular.
  if (m > 0) text += std::string(":") + (m < 10 ? "0" : "") + std::to_string(m);
  return text + " " + Localization::Translate(h > 1 ? "<HOURS>" : "<HOUR>");
}

// Fills a pooled tile. It starts invisible and without data, so a tile whose reward is null or has
// no sprite keeps nothing of its former use; such a tile is switched off and can be handed out
// again.
void DailyReward_Slate::Initialize(const RewardData* data) {
  if (myCG) myCG->SetAlpha(0);
  myData.reset();
  if (!data) {
    gameObject()->SetActive(false);
    return;
  }
  const std::string sprite = ImageDictionary::GetImage(data->Sprite_Key);
  if (sprite.empty()) {
    Trace::LogError("PopUpReward_Slate: Cannot Find Sprite for Reward: " + data->Sprite_Key);
    gameObject()->SetActive(false);
    return;
  }
  // Copied, because ActivateSlate reads the reward again later, when the caller's pointer may no
  // longer hold.
  myData = *data;
  if (myAmountText) myAmountText->SetColor(ImageDictionary::GetColor(data->AmountColor_Key));
  // Icons drawn in colour take no tint; the white ones take their currency's colour.
  const bool coloured = data->Sprite_Key == "Coins_Reward" || sprite == "coin" || sprite == "chest";
  const eng::Color tint = coloured ? eng::Color::white() : ImageDictionary::GetColor(data->Currency_Key);
  for (auto* image : {myRewardImage, myRewardImage_Shine})
    if (image) {
      image->SetSprite(sprite);
      image->SetColor(tint);
    }
  // Just one of the two images is shown. Without a shine image the plain one stays on, even for a
  // reward that asks for the shine.
  const bool shine = data->HasShineAnim && myRewardImage_Shine;
  if (myRewardImage) myRewardImage->SetEnabled(!shine);
  if (myRewardImage_Shine) myRewardImage_Shine->SetEnabled(shine);
  // A tile filled again while its loop runs keeps that loop rather than getting a second one.
  if (shine && !ShineCor.isRunning()) ShineCor = StartCoroutine(ShineLoop());
  if (amountBackImage) amountBackImage->SetEnabled(data->Amount > 0);
  ActivateSlate(false);
}

// Can be called again on a filled tile to switch between the normal amount and the one for a
// watched video.
void DailyReward_Slate::ActivateSlate(bool VideoAd_watched) {
  if (myCG) myCG->SetAlpha(1);
  if (!myData) return;
  // For a booster the amount is a number of minutes, and the video flag makes no difference.
  if (myData->Currency_Key == RewardData::BOOSTER_KEY) {
    shownAmount_ = BoosterText(myData->Amount);
  } else {
    const int amount = VideoAd_watched ? myData->VideoRewarded_Amount : myData->Amount;
    shownAmount_ = (myData->HasPlus ? "+" : "") + std::to_string(amount);
  }
  if (myAmountText) myAmountText->SetText(shownAmount_);
}

void DailyReward_Slate::OnDisable() {
  // Once stopped, the loop no longer counts as running, so the next Initialize can start it
  // afresh.
  if (ShineCor.isRunning()) StopCoroutine(ShineCor);
}

// Sweeps the shine across the image, rests for ShineDelay and begins again; it has no end of its
// own and relies on OnDisable to stop it.
eng::Routine DailyReward_Slate::ShineLoop() {
  while (true) {
    float progress = 0;
    while (progress < 1) {
      if (ShineAnim.ShineImage)
        ShineAnim.ShineImage->material()->SetFloat("_ShineLocation", ShineAnim.LocationAt(progress));
      co_await eng::NextFrame{};
      // The lower bound keeps a Duration of 0 from dividing by zero. With a Duration of 0.5, a
      // frame of 0.02 s adds 0.04.
      progress += eng::Time::deltaTime() / std::max(ShineAnim.Duration, 1e-3f);
    }
    // The inner loop leaves as soon as progress reaches 1 without drawing that position, so the
    // end is set here.
    if (ShineAnim.ShineImage) ShineAnim.ShineImage->material()->SetFloat("_ShineLocation", ShineAnim.LocationAt(1));
    co_await eng::WaitForSeconds{ShineDelay};
  }
}

// ---- day slate ----

DailyGiftStateEnum DailyGiftSlate::DecideState(int index) {
  // With the next entry at 2, slates 0 and 1 are Opened, 3 and later are Locked, and 2 is ToOpen
  // or LockedIsNext depending on readiness.
  const int next = NextEntry();
  if (index < next) return DailyGiftStateEnum::Opened;
  if (index > next) return DailyGiftStateEnum::Locked;
  auto* m = Manager();
  // Reads the cached answer, so while no check has been answered the next day shows as locked.
  return m && m->Instant_Gift_Rdy() ? DailyGiftStateEnum::ToOpen : DailyGiftStateEnum::LockedIsNext;
}

// Sets a new or reused slate up for one day. The state is decided first because the visible part,
// the height, the click and the parent of the tiles all follow from it.
void DailyGiftSlate::Initialize(int index, const DailyGift& gift, ClickAction click, std::function<void()> initFinished) {
  myIndex = index;
  myGift = gift;
  // A reused slate still carries the click of its former day; left in place, one tap would run
  // both.
  OnClick.Clear();
  // The old tiles must be switched off before SpawnRewards, which takes inactive ones from the
  // pool.
  DestroyAll();
  myState = DecideState(index);
  Show(CurrentGO, myState == DailyGiftStateEnum::ToOpen);
  Show(UpcomingGO, myState == DailyGiftStateEnum::LockedIsNext || myState == DailyGiftStateEnum::Locked);
  Show(PastGO, myState == DailyGiftStateEnum::Opened);
  const float height = myState == DailyGiftStateEnum::ToOpen ? ToOpenHeight : OtherHeight;
  if (myRT) myRT->SetSizeDelta({myRT->sizeDelta().x, height});
  if (myLE) myLE->SetPreferredHeight(height);
  // Only the day that can be taken gets an action, which is how Clicked ignores taps on the
  // others.
  if (myState == DailyGiftStateEnum::ToOpen && click) OnClick.Add(std::move(click));
  SpawnRewards(myState);
  for (auto* t : DayTexts)
    if (t) t->SetText(std::to_string(index + 1));
  // Reported before this method returns, also for a gift without rewards.
  if (initFinished) initFinished();
}

void DailyGiftSlate::SpawnRewards(DailyGiftStateEnum state) {
  if (!myGift) return;
  for (const auto& reward : myGift->Rewards) {
    auto* tile = GiveMe_Reward_Slate(state);
    // No tile means there is no original to clone or the cloning failed, so the remaining rewards
    // are not tried.
    if (!tile) break;
    tile->transform()->SetLocalScale({1, 1, 1});
    tile->Initialize(&reward);
  }
}

// Hands out an inactive pooled tile, or clones a new one when all are in use. The slate itself is
// the parent when the state has none assigned.
DailyReward_Slate* DailyGiftSlate::GiveMe_Reward_Slate(DailyGiftStateEnum state) {
  eng::Transform* parent = state == DailyGiftStateEnum::ToOpen  ? Spawn_Current
                           : state == DailyGiftStateEnum::Opened ? Spawn_Past
                                                                 : Spawn_UpComing;
  if (!parent) parent = transform();
  for (auto* tile : Pool_Reward) {
    if (tile->gameObject()->activeSelf()) continue;
    // The tile may come from a day in another state, so it has to move under the parent that is
    // visible now.
    tile->transform()->SetParent(parent, false);
    tile->gameObject()->SetActive(true);
    return tile;
  }
  if (!Original_Reward) return nullptr;
  auto* tile = Original_Reward(parent);
  if (!tile) return nullptr;
  tile->gameObject()->SetActive(true);
  Pool_Reward.push_back(tile);
  return tile;
}

// Destroys nothing: the tiles are switched off and stay in the pool for GiveMe_Reward_Slate.
void DailyGiftSlate::DestroyAll() {
  for (auto* tile : Pool_Reward) tile->gameObject()->SetActive(false);
}

void DailyGiftSlate::Clicked() {
  // A slate without an action makes no click sound either.
  if (OnClick.empty() || !myGift) return;
  InterfaceSound::Play("click");
  OnClick.Invoke(myIndex, *myGift, this);
}

void DailyGiftSlate::SetAnimatorActive(bool active) {
  if (myAnimator) myAnimator->SetBool("active", active);
}

// ---- panel ----

eng::Signal<>& DailyGiftPanelUI::OnClosePopUp() { return LevelNeighbours::DailyGiftPanelUI_OnClosePopUp; }

int DailyGiftPanelUI::AutoPickTime() { return RemoteConfigManager::DAILYGIFT_AUTOPICK_TIME(); }

void DailyGiftPanelUI::OnEnable() { clickable = false; }

// Resets what the last showing left behind before anything new starts. The flags, the chest
// listener and the automatic pick are cleared first, since a leftover of any of these could close
// or pick in the new showing.
void DailyGiftPanelUI::InitializePopUp() {
  // The opener's continuation is already on OnClosePopUp (it is added before the panel is shown, so a
  // panel that closes while opening is still heard); it is not cleared here.
  ++opening_;
  clickable = false;
  picked_ = false;
  closed_ = false;
  chestClosed_.Stop();
  StopAutoPick();
  if (myCG) myCG->SetAlpha(0);
  const int resetOnFail = RemoteConfigManager::DAILYGIFT_RESET_ON_FAIL();
  // The shadow and the white text exclude each other: the shadow shows for 0 or less, the text
  // from 1 upwards.
  if (redShadow) redShadow->SetEnabled(resetOnFail <= 0);
  Show(whiteText, resetOnFail >= 1);
  SetParticleAlpha(0);
  RemoveAllSlates();
  auto* m = Manager();
  if (!m || m->DailyGiftScheduleList().empty() || !OriginalSlate) {
    // Nothing to show or tap: the panel closes at once so its opener goes on.
    Trace::LogWarning("DailyGift: the gift panel has no gifts to show; it closes");
    ClosedChest();
    return;
  }
  // Kept by value in the delayed steps: if it differs from opening_ when they run, they belong to
  // an earlier showing.
  const int opening = opening_;
  Show(closeButton, false);
  RunThroughSchedule([this, opening] {
    // With no day to take a tap anywhere closes the panel; the close button says so.
    bool anyToOpen = false;
    for (auto* s : SlatePool)
      if (s->gameObject()->activeSelf() && s->myState == DailyGiftStateEnum::ToOpen) anyToOpen = true;
    Show(closeButton, !anyToOpen);
    WaitOneFrame([this, opening] {
      // The panel can be closed or opened again during that frame; without this test an old step
      // would fade it in and start a pick.
      if (opening != opening_ || closed_) return;
      OpenAnim();
      StartAutoPick();
      if (scrollRect) CalculateCenterItem(centerOn, scrollRect->content(), CenterOffset, false);
    });
  });
}

void DailyGiftPanelUI::Initialize(std::function<void()> callback) {
  RemoveAllSlates();
  RunThroughSchedule(std::move(callback));
}

// Gives each list entry a slate and runs the callback once, after the last one. Without a manager
// or entries the callback does not run, so InitializePopUp tests for both beforehand.
void DailyGiftPanelUI::RunThroughSchedule(std::function<void()> callback) {
  centerOn = nullptr;
  auto* m = Manager();
  if (!m) return;
  const auto& list = m->DailyGiftScheduleList();
  if (list.empty()) return;
  const int next = NextEntry();
  // Shared by the copies of report: with three entries it goes 2, 1, 0, and the third report runs
  // the callback.
  auto remaining = std::make_shared<int>(static_cast<int>(list.size()));
  auto report = [remaining, callback] {
    if (--*remaining == 0 && callback) callback();
  };
  for (size_t i = 0; i < list.size(); ++i) {
    auto* slate = GiveMeFreeSlate();
    if (!slate) {
      // An entry without a slate still has to be counted, or the count would not reach zero and
      // the panel would stay transparent.
      report();
      continue;
    }
    slate->transform()->SetAsFirstSibling();  // the last day stands on top
    if (static_cast<int>(i) == next) centerOn = slate->myRT;
    slate->Initialize(
        static_cast<int>(i), list[i],
        [this](int index, const DailyGift& gift, DailyGiftSlate* s) { SlateClickedListener(index, gift, s); }, report);
  }
}

void DailyGiftPanelUI::OpenAnim() {
  if (myCG) myCG->SetAlpha(1);
  FadeParticles(0, 1, 1);
  const int opening = opening_;
  FadeLayer(0, 1, 1.0f, [this, opening] {
    // The fade takes a second, in which the panel may have been closed or opened again.
    if (opening != opening_ || closed_) return;
    std::vector<DailyGiftSlate*> active;
    for (auto* s : SlatePool)
      if (s->gameObject()->activeSelf()) active.push_back(s);
    StartCoroutine(openSlates(std::move(active), opening));
  });
}

// Starts the slates one after another and opens the panel to taps on the same clock. It ends when
// both are done, whichever takes longer.
eng::Routine DailyGiftPanelUI::openSlates(std::vector<DailyGiftSlate*> slates, int opening) {
  float t = 0;
  size_t next = 0;
  bool clickableSet = false;
  while (true) {
    // Slate 3 starts at 0.3 s; the small margin absorbs rounding in the summed frame times. After
    // a long frame the loop starts all slates that have fallen due.
    for (; next < slates.size() && t >= static_cast<float>(next) * 0.1f - 1e-4f; ++next)
      slates[next]->SetAnimatorActive(true);
    if (!clickableSet && t >= OPEN_ANIM_TIME - 1e-4f) {
      clickableSet = true;
      // A pick that already started (the automatic one at 0 s) keeps the panel closed to taps.
      if (opening == opening_ && !picked_ && !closed_) clickable = true;
    }
    if (clickableSet && next >= slates.size()) co_return;
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime();
  }
}

// Turns an item's height in the content into a scroll position from 0 to 1. With a content height
// of 2500 and an offset of 100, h is 1800; an item at 1441 gives 900, so the result is 0.5.
float DailyGiftPanelUI::CenterPosition(float itemY, float contentHeight, float offset) {
  const float h = contentHeight - 2 * offset - 500;
  float p = itemY - offset - 441;
  // A content that does not reach past the view has nothing to scroll (and no range to clamp to).
  if (!(h > 0) || !std::isfinite(p)) return 0;
  p = std::clamp(p, 0.0f, h);
  return std::clamp(p / h, 0.0f, 1.0f);
}

void DailyGiftPanelUI::CalculateCenterItem(eng::RectTransform* item, eng::RectTransform* content, float offset,
                                           bool /*reversed*/) {
  if (!item || !content || !scrollRect) return;
  // The slates have just been switched on and reordered, so the layout is computed now; otherwise
  // position and height below could still be the old ones.
  eng::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  scrollRect->SetVerticalNormalizedPosition(CenterPosition(item->localPosition().y, content->rect().height, offset));
}

// The tapped gift is not passed on: the manager decides which entry is paid.
void DailyGiftPanelUI::SlateClickedListener(int, const DailyGift&, DailyGiftSlate*) {
  if (!clickable) return;
  // The first tap ends the clickable time: later taps on the fading panel do nothing.
  clickable = false;
  StopAutoPick();
  Pick(true);
}

// A tap beside the slates closes the panel only when no day can be taken, so a ready gift is not
// lost by a stray tap.
void DailyGiftPanelUI::BackgroundTapped() {
  if (!clickable) return;
  for (auto* s : SlatePool)
    if (s->gameObject()->activeSelf() && s->myState == DailyGiftStateEnum::ToOpen) return;
  clickable = false;
  // Marks the choice as made, so a pick that arrives during the fade does nothing.
  picked_ = true;
  StopAutoPick();
  CloseFade();
  ClosedChest();
}

// The argument is read before Pick clears the flag. A pick made before the panel takes taps
// therefore skips the closing fade.
void DailyGiftPanelUI::GiveGiftToPlayer() { Pick(clickable); }

// Both the tap and the automatic pick end here, and the first one wins. Readiness is asked again
// because the slates were drawn from a cached answer.
void DailyGiftPanelUI::Pick(bool fadeOut) {
  if (picked_ || closed_) return;
  // Set before the question is sent, since the answer may take a while and a second pick could
  // start meanwhile.
  picked_ = true;
  clickable = false;
  auto* m = Manager();
  if (!m) {
    AfterReadiness(false, fadeOut);
    return;
  }
  eng::Ref<DailyGiftPanelUI> self(this);
  const int opening = opening_;
  m->IsGiftReady([self, opening, fadeOut](bool ready) {
    auto* p = self.get();
    // An answer for an earlier showing is dropped, so it cannot give a gift in the present one.
    if (p && p->opening_ == opening) p->AfterReadiness(ready, fadeOut);
  });
}

void DailyGiftPanelUI::AfterReadiness(bool ready, bool fadeOut) {
  if (fadeOut) CloseFade();
  auto* m = Manager();
  if (!ready || !m) {
    ClosedChest();
    return;
  }
  // Listening first: a chest that cannot show closes inside its opening.
  chestClosed_.Listen([this](GEvent_ChestPopUp_Closed&) { ClosedChest(); });
  const std::optional<DailyGift> gift = m->GivePlayerDailyGift(true);
  // ClosedChest stops the listener, so an inactive one shows that the close came while the gift
  // was being given.
  if (!chestClosed_.active()) return;         // that chest has closed already
  if (gift && m->lastChestOpened) return;     // its close ends the panel
  // Refused (a stamp still being taken) or no chest to wait for: the panel closes now.
  chestClosed_.Stop();
  if (!gift) Trace::LogWarning("DailyGift: the gift could not be given now; the panel closes");
  ClosedChest();
}

void DailyGiftPanelUI::ClosePopUp() {
  if (!clickable) return;
  clickable = false;
  CloseFade();
}

void DailyGiftPanelUI::CloseFade() {
  UIHint::ForceUpdateAllInstance();
  // Only slates in use are animated; the inactive ones belong to the pool.
  for (auto* s : SlatePool)
    if (s->gameObject()->activeSelf()) s->SetAnimatorActive(false);
  FadeParticles(1, 0, 1);
  const int opening = opening_;
  WaitFor(CLOSE_ANIM_TIME, [this, opening] {
    // Without the comparison, a panel opened again within CLOSE_ANIM_TIME would be made invisible
    // by the old fade.
    if (opening == opening_ && myCG) myCG->SetAlpha(0);
  });
}

// The common end of the panel, reached from the chest, from a refused or unready gift and from a
// background tap. Only the first call counts, so the continuation is not run twice for one
// showing.
void DailyGiftPanelUI::ClosedChest() {
  if (closed_) return;
  closed_ = true;
  chestClosed_.Stop();
  StopAutoPick();
  clickable = false;
  FadeLayer(0, 1, 0.5f, [this] {
    if (myCG) myCG->SetAlpha(0);
    // The panel is hidden before the continuation runs; in the other order, a panel opened again
    // by it would be switched off at once.
    gameObject()->SetActive(false);
    // Cleared before it runs, so a continuation that opens the panel again keeps its own hook.
    auto hook = OnClosePopUp();
    OnClosePopUp().Clear();
    hook.Invoke();
  });
}

void DailyGiftPanelUI::StartAutoPick() {
  const int seconds = AutoPickTime();
  // A negative time turns the automatic pick off, while 0 picks on the first frame that takes any
  // time.
  if (seconds < 0 || autoPickCor.isRunning()) return;
  autoPickCor = StartCoroutine(autoPick(static_cast<float>(seconds)));
}

void DailyGiftPanelUI::StopAutoPick() {
  if (autoPickCor.isRunning()) StopCoroutine(autoPickCor);
}

eng::Routine DailyGiftPanelUI::autoPick(float seconds) {
  float counter = 0;
  while (true) {
    co_await eng::NextFrame{};
    counter += eng::Time::deltaTime();
    if (counter > seconds) break;
  }
  GiveGiftToPlayer();
}

void DailyGiftPanelUI::SetParticleAlpha(float alpha) {
  if (myParticles) myParticles->SetAlpha(alpha);
}

void DailyGiftPanelUI::FadeParticles(float start, float end, float time) {
  // Two fades at once would overwrite each other's alpha from frame to frame.
  if (particles_.isRunning()) StopCoroutine(particles_);
  particles_ = StartCoroutine(particleFade(start, end, time));
}

eng::Routine DailyGiftPanelUI::particleFade(float start, float end, float time) {
  float c = 0;
  while (true) {
    // A time of 0 or less jumps straight to the end value. Otherwise k grows evenly: fading from 1
    // to 0, a k of 0.25 gives an alpha of 0.75.
    const float k = time > 0 ? std::clamp(c / time, 0.0f, 1.0f) : 1.0f;
    SetParticleAlpha(start + k * (end - start));
    if (c > 1.0f || k >= 1.0f) co_return;
    co_await eng::NextFrame{};
    c += eng::Time::deltaTime();
  }
}

// The fade layer over the pop-ups (1: clear, 0: covered), driven by the panel so it always ends
// while the panel is open.
void DailyGiftPanelUI::FadeLayer(float from, float to, float time, std::function<void()> after) {
  auto* foreground = PopUpForegroundCanvas::i();
  FakeFadeCanvas* layer = foreground ? foreground->PopUpFakeCanvas.get() : nullptr;
  // The lambda captures nothing and takes its values as parameters, because parameters are copied
  // into the coroutine while captures would end with the temporary lambda.
  StartCoroutine([](eng::Ref<FakeFadeCanvas> layer, float from, float to, float time,
                    std::function<void()> after) -> eng::Routine {
    float c = 0;
    while (true) {
      const float k = time > 0 ? std::clamp(c / time, 0.0f, 1.0f) : 1.0f;
      // A missing layer only skips the drawing; the time still runs and the continuation still
      // follows, so the panel can open and close without it.
      if (auto* l = layer.get()) l->SetAlpha(from + k * (to - from));
      if (k >= 1.0f) break;
      co_await eng::NextFrame{};
      c += eng::Time::deltaTime();
    }
    if (after) after();
  }(eng::Ref<FakeFadeCanvas>(layer), from, to, time, std::move(after)));
}

void DailyGiftPanelUI::WaitFor(float seconds, std::function<void()> action) {
  StartCoroutine(waitFor(seconds, std::move(action)));
}

void DailyGiftPanelUI::WaitOneFrame(std::function<void()> action) {
  // Passed as a parameter and not captured, for the same reason as in FadeLayer.
  StartCoroutine([](std::function<void()> act) -> eng::Routine {
    co_await eng::NextFrame{};
    if (act) act();
  }(std::move(action)));
}

eng::Routine DailyGiftPanelUI::waitFor(float seconds, std::function<void()> action) {
  co_await eng::WaitForSeconds{seconds};
  if (action) action();
}

// Reuses the first inactive slate and clones one only when all are in use. Null means there is no
// original or the clone failed, and callers must test for it.
DailyGiftSlate* DailyGiftPanelUI::GiveMeFreeSlate() {
  for (auto* s : SlatePool) {
    if (s->gameObject()->activeSelf()) continue;
    s->gameObject()->SetActive(true);
    return s;
  }
  if (!OriginalSlate) return nullptr;
  auto* s = OriginalSlate(CloneTo ? CloneTo : transform());
  if (!s) return nullptr;
  s->transform()->SetLocalScale({1, 1, 1});
  s->gameObject()->SetActive(true);
  SlatePool.push_back(s);
  return s;
}

void DailyGiftPanelUI::RemoveAllSlates() {
  for (auto* s : SlatePool) {
    // The animator flag is lowered while the slate is still active, before it goes back to the
    // pool.
    s->SetAnimatorActive(false);
    s->gameObject()->SetActive(false);
  }
}

// ---- ready indicator ----

void DailyGiftUI::OnEnable() {
  // The stored handle keeps a second enable from registering another timer.
  if (Auto_CheckWithTime_System && !timerListener_) {
    eng::Ref<DailyGiftUI> self(this);
    timerListener_ = TimeSystem::AddTimerUpdate([self](eng::DateTime now) {
      if (auto* ui = self.get()) ui->UpdateTimer(now);
    });
  }
  // Brings the display up to date at once instead of waiting for the first timer call.
  UpdateTimer(eng::DateTime::Now());
  if (auto* m = Manager()) {
    eng::Ref<DailyGiftUI> self(this);
    m->IsGiftReady([self](bool ready) {
      if (auto* ui = self.get()) ui->isGiftRdy = ready;
    });
  }
}

void DailyGiftUI::OnDisable() {
  if (timerListener_) TimeSystem::RemoveTimerUpdate(timerListener_);
  timerListener_ = 0;
}

void DailyGiftUI::UpdateTimer(eng::DateTime) {
  // Comes first because it can show or hide the timer text, and the text is only written while it
  // is visible.
  Check();
  auto* m = Manager();
  if (m && TimerText && TimerText->gameObject()->activeSelf())
    TimerText->SetText(Extensions::ToString_DaysToSeconds_digitalFormat(m->TimeToNextGift()));
}

// Runs on each timer update, so it relies on the manager to limit network tries while the stamp is
// on the device clock.
void DailyGiftUI::Check() {
  if (CheatButton) CheatButton->gameObject()->SetActive(false);
  auto* m = Manager();
  if (!m) {
    // Without a manager the widget shows the waiting look.
    DeactivateGift();
    return;
  }
  eng::Ref<DailyGiftUI> self(this);
  m->IsGiftReady([self](bool ready) {
    auto* ui = self.get();
    if (!ui) return;
    if (ready) ui->ActivateGift();
    else ui->DeactivateGift();
  });
}

void DailyGiftUI::ActivateGift() {
  Show(GiftReadyButton, true);
  Show(GiftReadyText, true);
  Show(GiftNotReadyText, false);
  Show(TimerText, false);
}

void DailyGiftUI::DeactivateGift() {
  Show(GiftReadyButton, false);
  Show(GiftReadyText, false);
  Show(GiftNotReadyText, true);
  Show(TimerText, true);
}

void DailyGiftUI::GetGift() {
  if (OpenPopUp) PopUp_Template::ShowAdvancedPopUp(PopUp::DAILYGIFT_ADV_POPUP);
}

// ---- gift clock ----

void Test_DailyGiftQZ::Start() {
  UpdateData();
  StartCoroutine(tick());
}

eng::Routine Test_DailyGiftQZ::tick() {
  while (true) {
    co_await eng::WaitForSeconds{1.0f};
    // The countdown runs only while the waiting look is shown. When less than a second is left,
    // readiness is asked anew, which can switch the widget to its ready look.
    if (DisabledGO && DisabledGO->activeSelf() && UpdateClock()) UpdateData();
    counter_ += eng::Time::deltaTime();
    if (counter_ > 5) UpdateData();
  }
}

void Test_DailyGiftQZ::UpdateData() {
  auto* m = Manager();
  if (!m) {
    UpdateUI(false);
    return;
  }
  eng::Ref<Test_DailyGiftQZ> self(this);
  m->IsGiftReady([self](bool ready) {
    if (auto* w = self.get()) w->UpdateUI(ready);
  });
}

void Test_DailyGiftQZ::UpdateUI(bool active) {
  Show(ActiveGO, active);
  Show(DisabledGO, !active);
  // Writes the clock as soon as it appears, so it does not show an old time until the next tick.
  if (!active) UpdateClock();
}

// Writes the time left and tells whether the wait is as good as over, which includes a negative
// rest. Without a manager it says no and leaves the text alone.
bool Test_DailyGiftQZ::UpdateClock() {
  auto* m = Manager();
  if (!m) return false;
  const eng::TimeSpan left = m->TimeToNextGift();
  if (ClockText) ClockText->SetText(Extensions::ToString_HourToSeconds_hmsFormat(left));
  return left.TotalSeconds() < 1;
}

void Test_DailyGiftQZ::GetGift() {
  // Only a gift shown as ready is given: the widget shows its ready look from a readiness answer.
  if (!ActiveGO || !ActiveGO->activeSelf()) return;
  if (auto* m = Manager()) m->GivePlayerDailyGift(false);
  // The ready look goes away whatever the call returned, which also stops a second tap. If the
  // gift was refused, a later readiness answer brings the look back.
  UpdateUI(false);
}
