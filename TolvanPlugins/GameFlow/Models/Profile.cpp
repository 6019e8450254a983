/*
 * Carries a player's progress from one level to the next: it answers from the level history which
 * level comes next, and it pays what a finished level earned. The queries read one shared list of
 * history entries, which Save and Load keep paired with a marker of the entries whose dates are
 * already packed. At a level's end PayLevelEnd adds experience and notes it on the session;
 * MergeSessionResults later adds the coins and power, and the experience too if this run has not
 * paid it. When no level is left, GetNextLevel_ID runs the end of the game, which can empty the
 * history, while PeekNextLevel_ID gives its answer without that effect.
 */
#include "TolvanPlugins/GameFlow/Models/Profile.h"

#include <algorithm>
#include <limits>
#include <set>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/log.h"

namespace {
// The threshold itself counts as beaten, and an aborted entry does not count whatever its value.
bool BeatenAt(const LevelProfile& e, float t) { return e.Beated >= t && !e.LevelAborted; }

// Adds to a balance through the currency manager, or straight into the profile's balances when
// there is no manager, so that a level's gains are never dropped.
void AddMoney(Profile& p, const std::string& type, int amount, bool particles, std::optional<eng::Vec3> from,
              bool animateCounter) {
  // A zero amount stops here, so it starts no counter animation and creates no balance dictionary.
  if (amount == 0) return;
  if (auto* cm = CurrencyManager_Template::i()) {
    cm->AddCurrency_UpdateUIAnimate(type, amount, particles, from, std::nullopt, "singlecoin", animateCounter, 0.5f);
    return;
  }
  if (!p.Currency) p.Currency = std::make_shared<SerializedCurrencyDictionary>();
  int32_t& balance = (*p.Currency)[type];
  // The sum is made in 64 bits and then limited, so 2,147,483,600 plus 100 stays at 2,147,483,647
  // instead of wrapping to a negative balance.
  balance = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(balance) + amount,
                                                     std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
}
}  // namespace

// ---- Profile_Template ----

bool Profile_Template::Save() {
  auto& history = LevelHistory();
  // The marker holds only for the list it was taken from. With 40 entries packed and 42 in the
  // list, only indexes 40 and 41 are packed now; a replaced or shortened list starts again from 0.
  // Refilling the same vector in place to its old size would go unnoticed, so code that rebuilds
  // the history must put in a new list.
  if (packedHistory_.lock() != _LevelHistory || packedCount_ > history.size()) {
    packedHistory_ = _LevelHistory;
    packedCount_ = 0;
  }
  for (size_t i = packedCount_; i < history.size(); ++i) history[i].OnBeforeSerialize();
  packedCount_ = history.size();
  return Data::Save();
}

Profile Profile_Template::Load() {
  Profile loaded = Data::Load();
  // A balance is never negative: one read from a damaged save (or the settings asset) counts as 0.
  if (loaded.Currency) {
    for (auto& [key, amount] : *loaded.Currency) {
      if (amount >= 0) continue;
      Trace::LogWarning("DATA: the saved balance of " + key + " is negative (" + std::to_string(amount) +
                        "); it reads as 0");
      amount = 0;
    }
  }
  // Nor is the rank below the first or the experience negative: such values come only from a
  // damaged save, and would show as they stand (rank "-7").
  auto floor = [](int32_t& value, int32_t least, const char* what) {
    if (value >= least) return;
    Trace::LogWarning(std::string("DATA: the saved ") + what + " is " + std::to_string(value) + "; it reads as " +
                      std::to_string(least));
    value = least;
  };
  floor(loaded._currentLevel, 1, "rank");
  floor(loaded._currentExp, 0, "experience");
  auto& history = loaded.LevelHistory();
  for (auto& e : history) e.OnAfterDeserialize();
  // The entries just read already hold their packed dates, so the next save handles only those
  // added after this load.
  loaded.packedHistory_ = loaded._LevelHistory;
  loaded.packedCount_ = history.size();
  return loaded;
}

// Hands out a reference into the list now in use. It must not be kept across SetLevelHistory or
// EndGame, which may put another list in its place.
std::vector<LevelProfile>& Profile_Template::LevelHistory() {
  if (!_LevelHistory) _LevelHistory = std::make_shared<std::vector<LevelProfile>>();
  return *_LevelHistory;
}

const std::vector<LevelProfile>& Profile_Template::LevelHistory() const {
  // A const profile cannot create its missing list, so every such call shares this one empty list.
  static const std::vector<LevelProfile> empty;
  return _LevelHistory ? *_LevelHistory : empty;
}

void Profile_Template::SetLevelHistory(std::vector<LevelProfile> history) {
  // A new list is made instead of assigning into the old one, so that Save sees a different list
  // and packs the dates of all its entries.
  _LevelHistory = std::make_shared<std::vector<LevelProfile>>(std::move(history));
}

bool Profile_Template::GameBeated() const {
  // Only the highest beaten id is compared with the highest level. With 300 levels, one beaten
  // entry for level 300 is enough, whether or not the lower ones were beaten. With no beaten entry
  // the value is 0.
  const int greatest = GetHistory_GreaterLevelEverBeated(GameFlow_Template::GB().LevelWonThreshold).value_or(0);
  return greatest >= NO_DBREADER::GetMaxLevel();
}

// Returns copies in history order; a level beaten twice appears twice.
std::vector<LevelProfile> Profile_Template::GetHistory_LevelsAboveBeated(float threshold) const {
  std::vector<LevelProfile> out;
  for (const auto& e : LevelHistory())
    if (BeatenAt(e, threshold)) out.push_back(e);
  return out;
}

std::vector<LevelProfile> Profile_Template::GetHistory_LevelsAboveBeated_NotEndgame(float threshold) const {
  std::vector<LevelProfile> out;
  // Id 0 is left out because it is the level handed out after the end of the game under
  // LoadLevel0, not one of the numbered levels.
  for (const auto& e : LevelHistory())
    if (BeatenAt(e, threshold) && e.Parameters.ID != 0) out.push_back(e);
  return out;
}

// Empty when nothing is beaten, which differs from 0: an entry with id 0 counts here.
std::optional<int> Profile_Template::GetHistory_GreaterLevelEverBeated(float threshold) const {
  std::optional<int> best;
  for (const auto& e : LevelHistory())
    if (BeatenAt(e, threshold) && (!best || e.Parameters.ID > *best)) best = e.Parameters.ID;
  return best;
}

// The most recent of the entries that `counts`: the history is appended as levels end and never
// reordered, so a later entry is the more recent one even when its finish time is earlier (the clock
// went back: daylight saving ended, or the player changed it). Entries finished at the same moment
// keep the earlier one.
template <class Pred>
static const LevelProfile* MostRecent(const std::vector<LevelProfile>& history, Pred counts) {
  // The result points into the history, so it is valid only until an entry is added or the list is
  // replaced. For matching entries finished at 10:00, 09:30 and 09:30, the second is returned: it
  // differs from the first, and the third equals it.
  const LevelProfile* best = nullptr;
  for (const auto& e : history)
    if (counts(e) && (!best || e.LevelFinished != best->LevelFinished)) best = &e;
  return best;
}

// Id 0 is skipped because NextLevelWithinDatabase adds 1 to this id: a replayed level 0 would
// otherwise send the player back to level 1.
const LevelProfile* Profile_Template::GetHistory_MostRecentBeated(float threshold) const {
  return MostRecent(LevelHistory(),
                    [threshold](const LevelProfile& e) { return BeatenAt(e, threshold) && e.Parameters.ID != 0; });
}

const LevelProfile* Profile_Template::GetHistory_MostRecentBeated_OnTile(int tile, float threshold) const {
  return MostRecent(LevelHistory(), [tile, threshold](const LevelProfile& e) {
    return BeatenAt(e, threshold) && e.Parameters.ParentLevel == tile;
  });
}

int Profile_Template::GetHistory_DistinctLevelsCompleted(float threshold) const {
  // Counts history entries, so two beaten entries of the same level add two.
  return static_cast<int>(GetHistory_LevelsAboveBeated(threshold).size());
}

bool Profile_Template::GetHistory_IsLevelBeated(int levelID, const GameBehaviour& gb) const {
  for (const auto& e : LevelHistory())
    if (e.Parameters.ID == levelID && e.Beated > gb.LevelWonThreshold) return true;
  return false;
}

bool Profile_Template::GetHistory_IsTileUnlocked(int tile, const GameBehaviour& gb) const {
  // The first tile needs no progress; a later one depends on the levels of the tile just before
  // it.
  if (tile <= 1) return true;
  if (LevelHistory().empty()) return false;
  // A tile without a level list is locked, and so is the one after it.
  if (!NO_DBREADER::GetLevelsAtTile(tile)) return false;
  auto levels = NO_DBREADER::GetLevelsAtTile(tile - 1);
  if (!levels) return false;
  int beaten = 0;
  for (int id : *levels) {
    // Asks once per level id, so beating one level several times still adds one to the count.
    bool b = std::any_of(LevelHistory().begin(), LevelHistory().end(),
                         [&](const LevelProfile& e) { return e.Parameters.ID == id && e.Beated >= gb.LevelWonThreshold; });
    if (b) ++beaten;
  }
  // With 10 levels on the previous tile and xStars at 7, seven beaten levels open this tile in
  // XStars mode, while any other mode needs all 10.
  if (gb.UnlockTileMode == UnlockTileModeEnum::XStars) return beaten >= gb.xStars;
  return beaten == static_cast<int>(levels->size());
}

int Profile_Template::TotalLevelID() {
  auto* p = Profile::instance();
  if (!p) return 0;
  // Any value above 0 counts here; the game's winning threshold plays no part.
  return static_cast<int>(std::count_if(p->LevelHistory().begin(), p->LevelHistory().end(),
                                        [](const LevelProfile& e) { return e.Beated > 0; }));
}

std::optional<int> Profile_Template::NextLevelWithinDatabase(bool StraightNext) const {
  const GameBehaviour& gb = GameFlow_Template::GB();
  const float t = gb.LevelWonThreshold;
  // StraightNext overrides the configured rule and continues from the last level beaten.
  const NextLevelBehaviourEnum rule = StraightNext ? NextLevelBehaviourEnum::MostRecentSession : gb.NextLevelBehaviour;
  const int count = NO_DBREADER::GetMaxLevel();
  int next;
  if (rule == NextLevelBehaviourEnum::MostRecentSession) {
    const LevelProfile* recent = GetHistory_MostRecentBeated(t);
    if (!recent) return 1;
    next = recent->Parameters.ID + 1;
  } else {
    // Without any beaten level the player starts at level 1, as under the other rule.
    auto greatest = GetHistory_GreaterLevelEverBeated(t);
    next = greatest ? *greatest + 1 : 1;
  }
  if (next <= count) return next;
  // The greatest level can be the last one while the player is replaying earlier ones. With 100
  // levels, 100 beaten and 40 the most recent win, the first answer is 101, so this falls back to
  // 41. Only when that is also past the end is nothing returned.
  if (gb.NextLevelBehaviour == NextLevelBehaviourEnum::GreaterLevelEverBeated) {
    if (const LevelProfile* recent = GetHistory_MostRecentBeated(t)) {
      next = recent->Parameters.ID + 1;
      if (next <= count) return next;
    }
  }
  return std::nullopt;
}

int Profile_Template::GetNextLevel_ID(bool StraightNext) {
  // Comes first because under LoadLevel0 a beaten game leads to level 0 even if the most recent
  // win has a numbered level after it.
  if (GameFlow_Template::GB().EndGame_Behaviour == EndGameBehaviourEnum::LoadLevel0 && GameBeated()) return 0;
  if (auto next = NextLevelWithinDatabase(StraightNext)) return *next;
  Trace::Log("ENDGAME: No hay mas niveles");
  return GetNextLevel_AfterLastLevel(StraightNext);
}

int Profile_Template::PeekNextLevel_ID(bool StraightNext) const {
  const bool loadLevel0 = GameFlow_Template::GB().EndGame_Behaviour == EndGameBehaviourEnum::LoadLevel0;
  if (loadLevel0 && GameBeated()) return 0;
  if (auto next = NextLevelWithinDatabase(StraightNext)) return *next;
  // The 0 or 1 matches what GetNextLevel_Endgame returns, chosen here without its trace line.
  return EndGameAnswer(StraightNext, loadLevel0 ? 0 : 1);
}

// The result is either a level id or a negative scene code: -2 for the home and -3 for the map.
// The codes are given only for StraightNext; otherwise the caller gets afterLast, even when the
// configured scene is the home or the map.
int Profile_Template::EndGameAnswer(bool StraightNext, int afterLast) {
  switch (GameFlow_Template::GB().EndGame_SceneToLoad) {
    case EndGameBehaviourSceneLoadEnum::GoToHome:
      return StraightNext ? -2 : afterLast;
    case EndGameBehaviourSceneLoadEnum::GoToMap:
      return StraightNext ? -3 : afterLast;
    case EndGameBehaviourSceneLoadEnum::NextLevel:
    default:
      return afterLast;
  }
}

int Profile_Template::GetNextLevel_AfterLastLevel(bool StraightNext) {
  // Under ResetProfileLevels this empties the history, so pointers and references taken from it
  // earlier are no longer valid.
  EndGame();
  const int b = GetNextLevel_Endgame();
  const int answer = EndGameAnswer(StraightNext, b);
  if (answer == -2) Trace::Log("ENDGAME: AfterLastLevel: -2, al Home");
  else if (answer == -3) Trace::Log("ENDGAME: AfterLastLevel: -3, al Mapa");
  else Trace::Log("ENDGAME: AfterLastLevel: " + std::to_string(b));
  return answer;
}

int Profile_Template::GetNextLevel_Endgame() const {
  if (GameFlow_Template::GB().EndGame_Behaviour == EndGameBehaviourEnum::LoadLevel0) {
    Trace::Log("ENDGAME: endgame ya fue alcanzado, cargando nivel 0!");
    return 0;
  }
  return 1;
}

void Profile_Template::EndGame() {
  Trace::Log("ENDGAME: Marco Perfil como pasado");
  if (GameFlow_Template::GB().EndGame_Behaviour == EndGameBehaviourEnum::ResetProfileLevels) {
    Trace::Log("ENDGAME: Limpiando Historico de niveles: El jugador vuelve a empezar!");
    _LevelHistory = std::make_shared<std::vector<LevelProfile>>();
  }
  EndGameHappened();
}

bool Profile_Template::IsTutorialCompleted(const std::string& alias) const {
  return _TutorialsCompleted &&
         std::find(_TutorialsCompleted->begin(), _TutorialsCompleted->end(), alias) != _TutorialsCompleted->end();
}

bool Profile_Template::CompleteTutorial(const std::string& alias) {
  if (!_TutorialsCompleted) _TutorialsCompleted = std::make_shared<std::vector<std::string>>();
  // Keeps each alias in the list once; the result is true only for the call that added it.
  if (IsTutorialCompleted(alias)) {
    Trace::Log("This tutorial was already completed");
    return false;
  }
  _TutorialsCompleted->push_back(alias);
  return true;
}

void Profile_Template::Shared(bool animate, std::optional<eng::Vec3> clickPosition) {
  if (_firstTimeShare) return;
  // Set before the reward hook runs, so a call made from inside the hook returns at once and the
  // reward is given once.
  _firstTimeShare = true;
  FirstTimeShareReward(animate, clickPosition);
}

// This query can also write: without the no-ads flag it turns the ads switch back on, so a switch
// left off does not hide ads by itself. With the flag set, the switch decides. The consent action
// comes before both and changes neither.
bool Profile_Template::NoAds() {
  if (ConsentNoAds) return true;
  if (_NoAds) return !Settings.AdsActive();
  Settings.SetAdsActive(true);
  return false;
}

void Profile_Template::SetNoAds(bool v) {
  // Must be read before the flag changes. When no-ads is newly granted, this call leaves the
  // switch on, and the line below then turns it off; granting it again leaves the player's switch
  // as it is.
  const bool was = NoAds();
  _NoAds = v;
  if (v && !was) Settings.SetAdsActive(false);
}

int Profile_Template::GetIndexLastLevel() const {
  // The last entry counts whether it was beaten or aborted; -1 means there is no history.
  return LevelHistory().empty() ? -1 : LevelHistory().back().Parameters.ID;
}

std::vector<int> Profile_Template::GetLevelsAvalaible() const {
  std::set<int> ids;
  for (const auto& e : LevelHistory())
    if (BeatenAt(e, GameFlow_Template::GB().LevelWonThreshold)) ids.insert(e.Parameters.ID);
  // The set is sorted and free of repeats, so its last id is the highest. Wins on 3, 1 and 3 give
  // 1, 3 and 4; without wins the list is just 1.
  ids.insert(ids.empty() ? 1 : *ids.rbegin() + 1);
  return {ids.begin(), ids.end()};
}

std::vector<int> Profile_Template::GetAllLevelsInLevelParameters() const {
  std::vector<int> out;
  for (int i = 1; i <= NO_DBREADER::GetMaxLevel(); ++i) out.push_back(i);
  return out;
}

SerializedAmountOfAnalyticDictionary& Profile_Template::AnalyticsCount() {
  if (!_AnalyticsCount) _AnalyticsCount = std::make_shared<SerializedAmountOfAnalyticDictionary>();
  return *_AnalyticsCount;
}

// ---- Profile ----

Profile Profile::CopyOf(const Profile& p) {
  // The plain copy still shares every pointer member with the source, and the lines below replace
  // them one by one. A new shared_ptr field needs its own line here, or a change in one profile
  // would show in the other.
  Profile c = p;
  // The new list no longer matches the copied packing marker, so the copy's first save packs every
  // entry.
  c._LevelHistory = std::make_shared<std::vector<LevelProfile>>(p.LevelHistory());
  if (p.Currency) c.Currency = std::make_shared<SerializedCurrencyDictionary>(*p.Currency);
  if (p._TutorialsCompleted) c._TutorialsCompleted = std::make_shared<std::vector<std::string>>(*p._TutorialsCompleted);
  if (p._AnalyticsCount) c._AnalyticsCount = std::make_shared<SerializedAmountOfAnalyticDictionary>(*p._AnalyticsCount);
  if (p.HiddenSet) c.HiddenSet = std::make_shared<std::vector<std::string>>(*p.HiddenSet);
  if (p.endgameList) c.endgameList = std::make_shared<EndGameLevelList>(*p.endgameList);
  if (p.cMPProfileData) c.cMPProfileData = std::make_shared<TolvanCMP::Data::CMP_ProfileData>(*p.cMPProfileData);
  if (p._prog) c._prog = std::make_shared<ProgresionProfile>(*p._prog);
  if (p.calendarGiftProfile) c.calendarGiftProfile = std::make_shared<CalendarGiftProfileData>(*p.calendarGiftProfile);
  for (auto* stamp : {&c._LastGivenGiftTime, &c._Streak_AppLostFocus, &c._Streak_Boost_ExpireTime})
    if (*stamp) *stamp = std::make_shared<TimeState>(**stamp);
  if (p.RotatoryResetTime) c.RotatoryResetTime = std::make_shared<TimeState>(*p.RotatoryResetTime);
  c._sale = nullptr;
  c.Quests = std::make_shared<QuestProfile>();  // a copy never takes the other profile's quests
  return c;
}

Profile* Profile::instance() {
  // Callers must be ready for null, as TotalLevelID is: there may be no game flow or no current
  // profile.
  if (GameFlow_Template::isInstanceNull()) return nullptr;
  auto* gf = GameFlow_Template::i();
  return gf ? gf->Profile() : nullptr;
}

ProgresionProfile& Profile::Progression() {
  if (!_prog) _prog = std::make_shared<ProgresionProfile>();
  return *_prog;
}

IAP_Sale& Profile::Sale() {
  // Made on first use; CopyOf relies on this when it leaves the sale null.
  if (!_sale) _sale = std::make_shared<IAP_Sale>();
  return *_sale;
}

void Profile::SetCurrentExp(int v) {
  _currentExp = v;
  const int step = RemoteConfigManager::EXP_TO_NEXT_LEVEL();
  // One call raises the rank by one at most. With a step of 100, a value of 250 gives one rank and
  // leaves 50.
  if (v >= step) {
    if (_currentLevel < std::numeric_limits<int32_t>::max()) _currentLevel += 1;
    // The remainder of truncating division, for any step but 0 (a step of -1 leaves 0). v >= step
    // rules out the one overflowing case, the least integer by -1.
    if (step != 0) _currentExp = v % step;
  }
}

namespace {
int32_t SaturatingAdd(int32_t a, int64_t b) {
  // Both parts are widened before adding, so the sum cannot overflow for the int-sized amounts
  // passed here.
  return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
}  // namespace

bool Profile::PayLevelEnd(LevelSession* session, int exp) {
  // Read before paying, to tell afterwards whether the rank moved. At rank 4 with 90 experience
  // and a step of 100, paying 30 gives rank 5 with 20 left, and the result is true.
  const int rank = CurrentRank();
  SetCurrentExp(SaturatingAdd(CurrentExp(), exp));
  levelCounter = SaturatingAdd(levelCounter, 1);
  if (session) {
    // Added rather than set, so the session holds the total if it is paid more than once.
    session->ExpGained = SaturatingAdd(session->ExpGained, exp);
    session->LevelCounted = true;
    session->EndPaidThisRun = true;
  }
  return CurrentRank() != rank;
}

void Profile::FireUpdateExp(bool newRank) {
  // Reports the values as they stand, so it belongs after the experience has been changed;
  // PayLevelEnd fires nothing itself, and its result suits newRank.
  GEvent_Data_Exp e;
  e.exp = _currentExp;
  e.level = _currentLevel;
  e.newLevel = newRank;
  e.FireEvent();
}

int Profile::SessionsAmount() {
  int32_t count = 0;
  return AnalyticsCount().TryGetValue("SessionAmount", count) ? count : 0;
}

std::vector<std::string>& Profile::Hidden() {
  if (!HiddenSet) HiddenSet = std::make_shared<std::vector<std::string>>();
  return *HiddenSet;
}

AddHiddenResult Profile::AddHiddenSet(const std::string& word) {
  auto& set = Hidden();
  // A repeated word leaves both the set and the light as they were.
  if (std::find(set.begin(), set.end(), word) != set.end()) return AddHiddenResult::NotAdded_Repeated;
  set.push_back(word);
  // The size already includes the new word: with a limit of 4, the first three words give Added
  // and the fourth Added_SetCompleted.
  const AddHiddenResult result =
      static_cast<int>(set.size()) < HiddenMaxSet ? AddHiddenResult::Added : AddHiddenResult::Added_SetCompleted;
  HiddenLightActive = IsHiddenCompleted();
  return result;
}

// More than 3 is the same limit as HiddenMaxSet, written separately; the two must change together.
bool Profile::IsHiddenCompleted() const { return HiddenSet && HiddenSet->size() > 3; }

void Profile::ClearHidden() { HiddenSet = std::make_shared<std::vector<std::string>>(); }

void Profile::FinishHidden() {
  if (!IsHiddenCompleted()) return;
  // Cleared before paying, so a second call stops at the check above and the set is rewarded once.
  ClearHidden();
  AddMoney(*this, CurrencyManager_Template::MONEY, HiddenReward, false, std::nullopt, true);
  GEvent_Data_OnHiddenFinished e;
  e.RewardAmount = HiddenReward;
  e.Description = "Data: Hidden Cleared and Finished";
  e.FireEvent();
}

int Profile::Endgame_GetListedRandomLevelID() {
  if (!endgameList) endgameList = std::make_shared<EndGameLevelList>();
  return endgameList->GetRandomID(NO_DBREADER::GetMaxLevel(), NO_DBREADER::Language());
}

int Profile::Endgame_GetListedRandomLevelID_Nearby(int levelID, int range, int minDistance) {
  if (!endgameList) endgameList = std::make_shared<EndGameLevelList>();
  return endgameList->GetRandomID_Nearby(NO_DBREADER::GetMaxLevel(), NO_DBREADER::Language(), levelID, range,
                                         minDistance);
}

void Profile::MergeSessionResults(LevelSession& session, std::optional<eng::Vec3> winButtonPosition) {
  const int64_t perWord = RemoteConfigManager::HIDDEN_REWARD_COINS_PER_WORD();
  // Each hidden word still in the set adds coins: 30 coins and 3 words at 5 per word make 45. The
  // total is written back to the session, so its listeners and later readers see the full gain.
  const int64_t gained = static_cast<int64_t>(session.CoinsGained()) + static_cast<int64_t>(Hidden().size()) * perWord;
  session.SetCoinsGained(static_cast<int32_t>(
      std::clamp<int64_t>(gained, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
  // Emptied once counted, so these words do not pay again at the next merge.
  HiddenSet = std::make_shared<std::vector<std::string>>();
  // A session must be merged only once: the flag below guards the experience and the level count,
  // but coins and power are added on every call.
  AddMoney(*this, CurrencyManager_Template::MONEY, session.CoinsGained(), winButtonPosition.has_value(),
           winButtonPosition, false);
  AddMoney(*this, CurrencyManager_Template::POWER, session.PowerGained(), false, std::nullopt, true);
  if (!session.EndPaidThisRun) {
    // Ended in an earlier run whose profile never held it: what the end paid comes with it.
    if (session.ExpGained != 0) SetCurrentExp(SaturatingAdd(CurrentExp(), session.ExpGained));
    if (session.LevelCounted) levelCounter = SaturatingAdd(levelCounter, 1);
    session.EndPaidThisRun = true;
  }
  // Runs after the payments, so the check sees the updated balances and rank; without a
  // progression module it is skipped.
  if (ProgressionCheck) ProgressionCheck(session.Parameters().ID);
  Trace::Log("GF: Sesión Mergeada con Exito...");
}
