#include "TolvanPlugins/Plinkett/Hints/HintBehaviour.h"

#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/Hints/HintNeighbours.h"
#include "TolvanPlugins/Plinkett/Hints/UIHint.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/Plinkett/UI/UILetter.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/reset.h"
#include "engine/ui/text.h"

bool HintBehaviour_BullseyeHint::StatusActive = false;

namespace {
const bool kReset = eng::OnReset([] { HintBehaviour_BullseyeHint::StatusActive = false; });

// isUnlocked of the rocket and the bullseye: owning one unlocks the button for good.
bool UnlockedByStock(const std::string& type, const std::string& flag) {
  bool& f = HintNeighbours::Flag(flag);
  if (HintBehaviour::StockOf(type) > 0 && !f) f = true;
  return f;
}
}  // namespace

// ---- base ----

LevelSession* HintBehaviour::Session() {
  if (GameFlow_Template::isInstanceNull()) return nullptr;
  auto* flow = GameFlow_Template::i();
  return flow ? flow->CurrentSession.get() : nullptr;
}

Profile* HintBehaviour::ProfileNow() { return Profile::instance(); }

int HintBehaviour::StockOf(const std::string& type) {
  auto* cm = CurrencyManager_Template::i();
  return cm ? cm->GetCurrency(type) : 0;
}

bool HintBehaviour::Pay() { return myUIHint ? myUIHint->ChargePending() : true; }

void HintBehaviour::GiveWhenLeft(const std::string& Type, const HintFollowUp& callback) {
  LevelSession* s = Session();
  const bool left = s && !s->GiveHiddenLetter(1).empty();
  // Charged first: a charge that fails gives nothing.
  const bool given = left && Pay();
  if (given) s->GiveHint(Type);
  if (callback) callback(given);
}

// ---- rocket ----

bool HintBehaviour_RocketHint::isUnlocked() { return UnlockedByStock(CurrencyManager_Template::ROCKET, "Unlock_Hint_Rocket"); }

void HintBehaviour_RocketHint::OnEnable() { GEvent_Data_HintGiven::RegisterListener({this, &HintBehaviour_RocketHint::OnHintGiven}); }
void HintBehaviour_RocketHint::OnDisable() {
  GEvent_Data_HintGiven::UnregisterListener({this, &HintBehaviour_RocketHint::OnHintGiven});
}

void HintBehaviour_RocketHint::OnHintGiven(GEvent_Data_HintGiven& e) {
  if (e.HintType != "Rocket") return;
  if (e.index >= 1)
    StartCoroutine(SoundAfter(static_cast<float>(e.index) * UILetter::ROCKET_DELAY));
  else
    LevelSceneHooks::Play("Rocket");
}

eng::Routine HintBehaviour_RocketHint::SoundAfter(float seconds) {
  co_await eng::WaitForSeconds(seconds);
  LevelSceneHooks::Play("Rocket");
}

// ---- bullseye ----

void HintBehaviour_BullseyeHint::OnEnable() {
  StatusActive = false;
  GEvent_Bullseye_LetterSelected::RegisterListener({this, &HintBehaviour_BullseyeHint::OnLetterSelected});
  GEvent_Letter_OnLetterSet::RegisterListener({this, &HintBehaviour_BullseyeHint::OnWheelLetter});
  GEvent_Data_HintGiven::RegisterListener({this, &HintBehaviour_BullseyeHint::OnHintGiven});
}

void HintBehaviour_BullseyeHint::OnDisable() {
  GEvent_Bullseye_LetterSelected::UnregisterListener({this, &HintBehaviour_BullseyeHint::OnLetterSelected});
  GEvent_Letter_OnLetterSet::UnregisterListener({this, &HintBehaviour_BullseyeHint::OnWheelLetter});
  GEvent_Data_HintGiven::UnregisterListener({this, &HintBehaviour_BullseyeHint::OnHintGiven});
}

bool HintBehaviour_BullseyeHint::isUnlocked() {
  return UnlockedByStock(CurrencyManager_Template::BULLSEYE, "Unlock_Hint_Bullseye");
}

void HintBehaviour_BullseyeHint::Fire(bool active, std::optional<LetterData> clicked) {
  GEvent_Bullseye_Button_Clicked e;
  e.Active = active;
  e.AnimateClicked = std::move(clicked);
  e.Description = std::string("GE: Bullseye Clicked: ") + (active ? "True" : "False");
  e.FireEvent();
}

void HintBehaviour_BullseyeHint::DoHintAction(const std::string&, HintFollowUp callback) {
  LevelSceneHooks::Play("click");
  if (StatusActive) {
    StatusActive = false;
    _callback = nullptr;
    Fire(false, std::nullopt);
    return;
  }
  StatusActive = true;
  _callback = std::move(callback);
  Fire(true, std::nullopt);
}

void HintBehaviour_BullseyeHint::OnLetterSelected(GEvent_Bullseye_LetterSelected& e) {
  if (!StatusActive) return;  // a pick belongs to the mode this button turned on
  StatusActive = false;
  Fire(false, e.Data);
  if (!e.Data) return;
  // Paid as decided at the press (stock or coins), and charged before the letter is revealed.
  bool given = false;
  LevelSession* s = Session();
  if (s && Pay()) {
    LevelSceneHooks::Play("Hint");
    s->GiveHint(myUIHint ? myUIHint->Type : std::string("Bullseye"), e.Data);
    given = true;
  }
  auto callback = std::move(_callback);
  _callback = nullptr;
  if (callback) callback(given);
  UIHint::ForceUpdateAllInstance();
}

void HintBehaviour_BullseyeHint::OnHintGiven(GEvent_Data_HintGiven& e) {
  const std::string mine = myUIHint ? myUIHint->Type : std::string("Bullseye");
  if (e.HintType != mine) Cancel();
}

void HintBehaviour_BullseyeHint::Cancel() {
  if (!StatusActive) return;
  StatusActive = false;
  Fire(false, std::nullopt);
}

// ---- bees ----

void HintBehaviour_Bees::OnEnable() {
  if (CurrencyManager_Template::i()) CurrentHintAmount = StockOf(CurrencyManager_Template::BEES);
  GEvent_UI_BeeFired::RegisterListener({this, &HintBehaviour_Bees::OnBeeFired});
}

void HintBehaviour_Bees::OnDisable() { GEvent_UI_BeeFired::UnregisterListener({this, &HintBehaviour_Bees::OnBeeFired}); }

bool HintBehaviour_Bees::isUnlocked() {
  bool& found = HintNeighbours::Flag("Bees_Found");
  if (found) return true;
  LevelSession* s = Session();
  const int level = s ? s->Parameters().ID : 0;
  if (level < RemoteConfigManager::BEES_NO_BEES_UNTIL_LEVEL() || StockOf(CurrencyManager_Template::BEES) <= 0) return false;
  found = true;
  return true;
}

void HintBehaviour_Bees::OnBeeFired(GEvent_UI_BeeFired& e) {
  if (!e.WasFree) --CurrentHintAmount;
  if (HintAmount_text) HintAmount_text->SetText(std::to_string(CurrentHintAmount));
}
