#include "TolvanPlugins/Quests/QuestManager.h"

#include <algorithm>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/reset.h"

eng::Ref<QuestManager_Template> QuestManager_Template::_instance;
eng::Ref<eng::Transform> QuestManager_Template::LastQuestButtonClickedByPlayer;

static const bool g_questManagerReset = eng::OnReset([] {
  QuestManager_Template::_instance = nullptr;
  QuestManager_Template::LastQuestButtonClickedByPlayer = nullptr;
});

namespace {
GameFlow_Template* Flow() { return GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i(); }

void AppendOnce(ConditionList& list, const std::shared_ptr<QuestCondition>& c) {
  for (auto& x : list)
    if (x == c) return;
  list.push_back(c);
}
void RemoveFrom(ConditionList& list, const QuestCondition* c) {
  std::erase_if(list, [c](auto& x) { return x.get() == c; });
}
}  // namespace

QuestManager_Template* QuestManager_Template::i() {
  if (!_instance) _instance = eng::FindObjectOfType<QuestManager_Template>();
  return _instance.get();
}

// ---- lists ----

QuestList& QuestManager_Template::ActiveQuests() {
  static QuestList none;
  auto* part = QuestProfile::Current();
  return part ? part->ActiveQuestList() : (none.clear(), none);
}

QuestList& QuestManager_Template::CompletedQuest() {
  static QuestList none;
  auto* part = QuestProfile::Current();
  return part ? part->CompletedQuestList() : (none.clear(), none);
}

std::shared_ptr<Quest> QuestManager_Template::CurrentLevelsQuests() {
  auto* part = QuestProfile::Current();
  return part ? part->CurrentLevelsQuest() : nullptr;
}

void QuestManager_Template::SetCurrentLevelsQuests(std::shared_ptr<Quest> quest) {
  if (auto* part = QuestProfile::Current()) part->_CurrentLevelsQuest = std::move(quest);
}

bool QuestManager_Template::UseMapQuestsSystem() const { return GameFlow_Template::GB_UseMapQuests(); }

// ---- lifecycle ----

void QuestManager_Template::Awake() {
  _instance = this;
  SubscribeMainAutoCheckMethods();
}

void QuestManager_Template::OnEnable() {
  eng::Ref<QuestManager_Template> self(this);
  OnQuestCompleted.Add(&flowSubscriptions_, [self](Quest*) {
    if (!self) return;
    auto* flow = Flow();
    if (!flow || !flow->Profile()) return;
    if (!PopUp::IsAdvancedPopUpActive(PopUp::QUEST_ADV_POPUP)) flow->Profile()->QuestLightActive = true;
  });
  if (!subscribed_) SubscribeMainAutoCheckMethods();
}

void QuestManager_Template::OnDisable() { UnSubscribeMainAutoCheckMethods(); }

void QuestManager_Template::OnDestroy() {
  UnSubscribeMainAutoCheckMethods();
  if (_instance.get() == this) _instance = nullptr;
}

void QuestManager_Template::Initialize(std::shared_ptr<QuestSettings> s) {
  settings = s ? std::move(s) : std::make_shared<QuestSettings>();
  for (auto& q : ActiveQuests()) FixQuestReferences(q);
  if (auto current = CurrentLevelsQuests()) FixQuestReferences(current);
  FixQuestReference_AllCollectableQuests();
  for (auto& q : ActiveQuests()) FixInterfaceQuest(q);
  for (auto& q : CompletedQuest()) FixInterfaceQuest(q);
  if (auto current = CurrentLevelsQuests()) FixInterfaceQuest(current);
  ResolveEventsDictionary();
}

void QuestManager_Template::FixQuestReferences(const std::shared_ptr<Quest>& quest) {
  if (!quest) return;
  for (auto& c : quest->Conditions()) c->SetMyParentQuest(quest);
}

void QuestManager_Template::FixQuestReference_AllCollectableQuests() {
  for (auto& q : CompletedQuest()) {
    FixQuestReferences(q);
    if (q->isCompleted() && !q->isCollected()) _AddQuestCollectedListener(q);
  }
}

void QuestManager_Template::FixInterfaceQuest(const std::shared_ptr<Quest>& quest) {
  auto* part = QuestProfile::Current();
  if (!quest || !part) return;
  ConditionList kept, copies;
  for (auto& c : quest->Conditions()) {
    if (c->isConditionHasInterface) {
      if (auto copy = part->FixInterfaces(c)) copies.push_back(copy);
    } else {
      kept.push_back(c);
    }
  }
  if (copies.empty()) return;
  kept.insert(kept.end(), copies.begin(), copies.end());
  quest->_DefineQuestConditions(std::move(kept));
}

void QuestManager_Template::ResolveEventsDictionary() {
  ValidateEventDicctionary_Conditions.clear();
  ResetEventDicctionary_Conditions.clear();
  for (auto& q : QuestList(ActiveQuests())) _AddFullQuestToEventsAndListeners(q);
  if (auto* part = QuestProfile::Current(); part && part->isCurrentLevelsQuestEmpty()) {
    if (auto first = FirstLevelsMenuQuest()) SetCurrentLevelsQuests(first);
  }
  if (auto* part = QuestProfile::Current(); part && part->_CurrentLevelsQuest)
    _AddFullQuestToEventsAndListeners(part->_CurrentLevelsQuest);
}

// ---- wiring ----

void QuestManager_Template::_AddFullQuestToEventsAndListeners(const std::shared_ptr<Quest>& quest) {
  if (!quest) return;
  auto* part = QuestProfile::Current();
  for (auto& c : quest->Conditions()) {
    if (part) part->KeepCondition(c);
    if (c->_isCompleted) continue;
    _AddConditionToEvents(c);
    _AddListenersToCondition(c);
  }
  _AddListenersToQuest(quest);
}

void QuestManager_Template::_AddListenersToQuest(const std::shared_ptr<Quest>& quest) {
  eng::Ref<QuestManager_Template> self(this);
  quest->OnQuestComplete.Add(this, [self](Quest* q) {
    if (self) self->QuestCompleted_Listener(q);
  });
}

void QuestManager_Template::_AddConditionToEvents(const std::shared_ptr<QuestCondition>& condition) {
  AppendOnce(ValidateEventDicctionary_Conditions[condition->_Type], condition);
  AppendOnce(ResetEventDicctionary_Conditions[condition->_Type], condition);
}

void QuestManager_Template::_AddListenersToCondition(const std::shared_ptr<QuestCondition>& condition) {
  eng::Ref<QuestManager_Template> self(this);
  AddAutoCheck_Condition(condition);
  condition->OnConditionCompleted.Add(this, [self](QuestCondition* c) {
    if (self) self->ConditionCompleted_Listener(c);
  });
  auto quest = condition->MyQuest();
  if (condition->isConditionRevalidable) {
    condition->OnConditionDeCompleted.Add(this, [self](QuestCondition* c) {
      if (self) self->ConditionDeCompleted_Listener(c);
    });
    if (quest) {
      std::weak_ptr<Quest> weak = quest;
      condition->OnConditionDeCompleted.Add(quest.get(), [weak](QuestCondition* c) {
        if (auto q = weak.lock()) q->ValidateQuest(c);
      });
    }
  }
  if (!quest) {
    Trace::LogError("ERROR");
    return;
  }
  std::weak_ptr<Quest> weak = quest;
  condition->OnConditionCompleted.Add(quest.get(), [weak](QuestCondition* c) {
    if (auto q = weak.lock()) q->ValidateQuest(c);
  });
}

void QuestManager_Template::_RemoveConditionFromEvents(const QuestCondition* condition) {
  if (auto it = ValidateEventDicctionary_Conditions.find(condition->_Type); it != ValidateEventDicctionary_Conditions.end())
    RemoveFrom(it->second, condition);
  if (auto it = ResetEventDicctionary_Conditions.find(condition->_Type); it != ResetEventDicctionary_Conditions.end())
    RemoveFrom(it->second, condition);
}

void QuestManager_Template::_RemoveListenersFromCondition(QuestCondition* condition) {
  RemoveAutoCheck_Condition(condition);
  condition->OnConditionCompleted.Remove(this);
  condition->OnConditionDeCompleted.Remove(this);
  if (auto quest = condition->MyQuest()) {
    condition->OnConditionCompleted.Remove(quest.get());
    condition->OnConditionDeCompleted.Remove(quest.get());
  }
}

void QuestManager_Template::_RemoveListenersFromQuest(Quest* quest) { quest->OnQuestComplete.Remove(this); }

// ---- validation ----

void QuestManager_Template::ValidateAllConditions(const std::string& type) {
  auto builder = GetParametersOfType(type);
  if (!builder) return;
  const ValidateParameters parameters = builder();
  auto it = ValidateEventDicctionary_Conditions.find(type);
  if (it == ValidateEventDicctionary_Conditions.end()) return;
  const ConditionList snapshot = it->second;
  for (auto& c : snapshot) c->Validate(parameters);
}

void QuestManager_Template::ValidateFullQuest(const std::shared_ptr<Quest>& quest) {
  if (!quest) return;
  for (auto& c : quest->Conditions()) {
    // Validating a whole quest reads the player's state; it is not an event, so conditions that
    // count events (hints, hidden words, wins, shares) are left to their events.
    if (c->_isCompleted || c->CountsEvents()) continue;
    if (auto builder = GetParametersOfType(c->_Type)) c->ValidateNoEvent(builder());
  }
  quest->ValidateQuest(nullptr);
}

void QuestManager_Template::_InternalValidateFullQuestOnAddQuest(const std::shared_ptr<Quest>& quest) {
  for (auto& c : quest->Conditions()) {
    if (c->_isCompleted || c->isConditionDontValidateOnAddQuest || c->CountsEvents()) continue;
    if (auto builder = GetParametersOfType(c->_Type)) c->ValidateNoEvent(builder());
  }
  quest->ValidateQuest(nullptr);
}

void QuestManager_Template::ValidateSingleCondition(QuestCondition& condition) {
  if (auto builder = GetParametersOfType(condition._Type)) condition.Validate(builder());
}

void QuestManager_Template::ResetAllConditions(const std::string& type) {
  auto it = ResetEventDicctionary_Conditions.find(type);
  if (it == ResetEventDicctionary_Conditions.end()) return;
  const ConditionList snapshot = it->second;
  for (auto& c : snapshot) c->ResetCondition();
}

void QuestManager_Template::ResetAllQuestConditions(const std::shared_ptr<Quest>& quest) {
  if (!quest) return;
  for (auto& c : quest->Conditions()) c->ResetCondition();
}

// ---- database ----

std::shared_ptr<Quest> QuestManager_Template::GetQuestFromBBDD(int ID) { return DBReader_Template::GetQuestByID(ID); }
std::shared_ptr<Quest> QuestManager_Template::FindNextLevelsQuest(int previousTile) {
  return DBReader_Template::GetNextLevelsQuest(previousTile);
}
std::optional<QuestList> QuestManager_Template::NextQuestsOf(const std::shared_ptr<Quest>& quest) {
  return DBReader_Template::GetNextNonLevelsMenuQuestList(quest, LevelsQuest());
}

// ---- adding ----

bool QuestManager_Template::AddQuest(const std::shared_ptr<Quest>& quest, bool DontValidate) {
  if (!quest) return false;
  if (isLevelsQuest(*quest)) {
    Trace::LogError(
        "QM: Una mision del tipo del Camino de niveles ha intentado se añadida\n No pasada, pero no tienes mision!, "
        "Recuerda que las misiones del camino de niveles no se añaden con 'AddQuest()'");
    return false;
  }
  auto& active = ActiveQuests();
  active.push_back(quest);
  FixQuestReferences(quest);
  _AddFullQuestToEventsAndListeners(quest);
  if (!DontValidate) _InternalValidateFullQuestOnAddQuest(quest);
  return std::find(active.begin(), active.end(), quest) == active.end();
}

bool QuestManager_Template::AddQuest(int ID, bool DontValidate) { return AddQuest(GetQuestFromBBDD(ID), DontValidate); }

// ---- completion ----

std::shared_ptr<Quest> QuestManager_Template::FindShared(Quest* quest) {
  for (auto& q : ActiveQuests())
    if (q.get() == quest) return q;
  for (auto& q : CompletedQuest())
    if (q.get() == quest) return q;
  if (auto* part = QuestProfile::Current(); part && part->_CurrentLevelsQuest.get() == quest)
    return part->_CurrentLevelsQuest;
  return quest ? quest->shared_from_this() : nullptr;
}

void QuestManager_Template::ConditionCompleted_Listener(QuestCondition* condition) {
  if (!condition->isConditionRevalidable) {
    _RemoveConditionFromEvents(condition);
    _RemoveListenersFromCondition(condition);
    condition->OnConditionCompleted.Clear();
  }
  OnConditionCompleted.Invoke(condition);
}

void QuestManager_Template::ConditionDeCompleted_Listener(QuestCondition* condition) {
  if (condition->isConditionRevalidable) OnConditionDeCompleted.Invoke(condition);
}

void QuestManager_Template::QuestCompleted_Listener(Quest* raw) {
  auto quest = FindShared(raw);
  auto& active = ActiveQuests();
  std::erase(active, quest);
  auto& completed = CompletedQuest();
  if (std::find(completed.begin(), completed.end(), quest) == completed.end()) completed.push_back(quest);
  _RemoveListenersFromQuest(raw);
  for (auto& c : quest->Conditions()) {
    _RemoveConditionFromEvents(c.get());
    _RemoveListenersFromCondition(c.get());
  }
  if (isLevelsQuest(*quest)) {
    NextLevelsQuest();
    quest->ForceCollect();
  } else {
    _AddQuestCollectedListener(quest);
  }
  OnQuestCompleted.Invoke(raw);
}

void QuestManager_Template::NextLevelsQuest() {
  auto current = CurrentLevelsQuests();
  if (!current) return;
  Trace::Log("QM: Misión del camino de niveles completada => " + current->Type() + " Tile: " +
             std::to_string(current->TileToPlaceAfter()));
  if (auto next = FindNextLevelsQuest(current->TileToPlaceAfter())) {
    SetCurrentLevelsQuests(next);
    FixQuestReferences(next);
    _AddFullQuestToEventsAndListeners(next);
    ValidateFullQuest(next);
  }
}

void QuestManager_Template::ForceNextLevelsQuest(bool DiscardCurrentQuest) {
  auto current = CurrentLevelsQuests();
  if (current) {
    if (!DiscardCurrentQuest) CompletedQuest().push_back(current);
    _RemoveListenersFromQuest(current.get());
    for (auto& c : current->Conditions()) {
      _RemoveConditionFromEvents(c.get());
      c->OnConditionCompleted.Clear();
    }
  }
  NextLevelsQuest();
}

// ---- auto-checks ----

void QuestManager_Template::AddAutoCheck_Condition(const std::shared_ptr<QuestCondition>& c) {
  if (c->isConditionValidateOnSessionStart) AppendOnce(ConditionValidateOnSessionStart, c);
  if (c->isConditionValidateOnBeforeSessionFinish) AppendOnce(ConditionValidateOnBeforeSessionFinish, c);
  if (c->isConditionValidateOnAfterSessionFinish) AppendOnce(ConditionValidateOnAfterSessionFinish, c);
  if (c->isConditionValidateOnMenuLevelsLoad) AppendOnce(ConditionValidateOnMenuLevels, c);
  if (c->isConditionValidateOnMenuLoad) AppendOnce(ConditionValidateOnMenu, c);
}

void QuestManager_Template::RemoveAutoCheck_Condition(const QuestCondition* c) {
  RemoveFrom(ConditionValidateOnSessionStart, c);
  RemoveFrom(ConditionValidateOnBeforeSessionFinish, c);
  RemoveFrom(ConditionValidateOnAfterSessionFinish, c);
  RemoveFrom(ConditionValidateOnMenuLevels, c);
  RemoveFrom(ConditionValidateOnMenu, c);
}

void QuestManager_Template::AddAutoCheckFullQuest(const std::shared_ptr<Quest>& quest) {
  for (auto& c : quest->Conditions())
    if (!c->_isCompleted) AddAutoCheck_Condition(c);
}

void QuestManager_Template::RebuildAutoChecks() {
  for (auto& q : ActiveQuests()) AddAutoCheckFullQuest(q);
}

void QuestManager_Template::FireAutoCheck(const ConditionList& list) {
  std::vector<std::string> types;
  for (auto& c : list)
    if (std::find(types.begin(), types.end(), c->_Type) == types.end()) types.push_back(c->_Type);
  for (auto& t : types) ValidateAllConditions(t);
}

void QuestManager_Template::ResetFlagged(bool onStart) {
  for (auto& q : QuestList(ActiveQuests()))
    for (auto& c : q->Conditions())
      if (!c->_isCompleted && (onStart ? c->isConditionResetOnSessionStart : c->isConditionResetOnSessionFinish))
        c->ResetCondition();
}

void QuestManager_Template::SubscribeMainAutoCheckMethods() {
  auto* flow = Flow();
  if (!flow || subscribed_) return;
  subscribed_ = true;
  eng::Ref<QuestManager_Template> self(this);
  flowSubscriptions_ = {
      flow->OnStartSession.Add([self] {
        if (!self) return;
        self->ResetFlagged(true);
        self->FireAutoCheck(self->ConditionValidateOnSessionStart);
      }),
      flow->OnBeforeSessionFinish.Add([self] {
        if (!self) return;
        self->ResetFlagged(false);
        self->FireAutoCheck(self->ConditionValidateOnBeforeSessionFinish);
      }),
      flow->OnMenuSceneLoaded.Add([self] { if (self) self->FireAutoCheck(self->ConditionValidateOnMenu); }),
      flow->OnMenuLevelsSceneLoaded.Add([self] { if (self) self->FireAutoCheck(self->ConditionValidateOnMenuLevels); }),
      flow->OnAfterSessionFinish.Add([self] { if (self) self->FireAutoCheck(self->ConditionValidateOnAfterSessionFinish); }),
  };
}

void QuestManager_Template::UnSubscribeMainAutoCheckMethods() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (auto* flow = Flow()) {
    flow->OnStartSession.Remove(flowSubscriptions_[0]);
    flow->OnBeforeSessionFinish.Remove(flowSubscriptions_[1]);
    flow->OnMenuSceneLoaded.Remove(flowSubscriptions_[2]);
    flow->OnMenuLevelsSceneLoaded.Remove(flowSubscriptions_[3]);
    flow->OnAfterSessionFinish.Remove(flowSubscriptions_[4]);
  }
  flowSubscriptions_.clear();
}

// ---- collecting ----

void QuestManager_Template::_AddQuestCollectedListener(const std::shared_ptr<Quest>& quest) {
  eng::Ref<QuestManager_Template> self(this);
  quest->OnQuestCollected.Add(this, [self](Quest* q) {
    if (self) self->QuestCollectedListener(q);
  });
}

void QuestManager_Template::CollectThisQuest(const std::shared_ptr<Quest>& quest) {
  if (quest) quest->Collect();
}

void QuestManager_Template::QuestCollectedListener(Quest* raw) {
  auto quest = FindShared(raw);
  QuestCollected(*quest);
  AddNextQuestType(quest);
  OnQuestCollected.Invoke(raw);
}

void QuestManager_Template::AddNextQuestType(const std::shared_ptr<Quest>& quest) {
  auto next = NextQuestsOf(quest);
  if (!next) return;
  for (auto& q : *next) AddQuest(q, false);
}

void QuestManager_Template::Reimport_ActiveQuests() {
  for (auto& q : ActiveQuests()) {
    auto fresh = GetQuestFromBBDD(q->ID());
    if (!fresh) continue;
    auto& mine = q->Conditions();
    auto& theirs = fresh->Conditions();
    for (size_t n = 0; n < mine.size() && n < theirs.size(); ++n)
      mine[n]->_Re_Set_Parameters(theirs[n]->_Parameter1, theirs[n]->_Parameter2);
    q->_Re_SetReward(fresh->Reward());
  }
}

// ---- unique ids ----

std::string QuestManager_Template::GenerateUniqueID(const Quest& quest) {
  const std::string base = quest.Type() + std::to_string(quest.ID());
  std::string candidate = base;
  for (int tries = 0; CheckUniqueID(candidate); ++tries) {
    candidate = base + std::to_string(tries < 10000 ? eng::Random::Global().Range(1, 1000) : 1000 + tries);
  }
  return candidate;
}

bool QuestManager_Template::CheckUniqueID(const std::string& s) {
  auto* part = QuestProfile::Current();
  if (!part) return false;
  auto holds = [&s](const QuestProfile::List<Quest>& list) {
    if (!list) return false;
    for (auto& q : *list)
      if (q && q->UniqueID() == s) return true;
    return false;
  };
  if (holds(part->_ActiveQuestList) || holds(part->_CompletedQuestList)) return true;
  return part->_CurrentLevelsQuest && part->_CurrentLevelsQuest->UniqueID() == s;
}

// ---- the game's manager ----

ValidateParameterHandler QuestManager::GetParametersOfType(const std::string& type) {
  auto session = [] { auto* f = Flow(); return f ? f->CurrentSession : nullptr; };
  if (type == "LEVELS") {
    return [] {
      ValidateParameters p = StarsParameters();
      p.ParameterBool1 = true;
      return p;
    };
  }
  if (type == "TILE") {
    return [session] {
      ValidateParameters p;
      if (auto s = session()) {
        p.ParameterInt1 = s->Parameters().ID;
        p.ParameterBool1 = s->PlayerWon();
      }
      return p;
    };
  }
  if (type == "RUSH") {
    return [session] {
      ValidateParameters p;
      if (auto s = session()) p.ParameterBool1 = s->PlayerWon();
      return p;
    };
  }
  if (type == "PLAY") return [] { return ValidateParameters{}; };
  if (type == "HINT" || type == "SHARE" || type == "SHOP" || type == "FLASH" || type == "SUPERFLASH" ||
      type == "HIDDEN") {
    return [] {
      ValidateParameters p;
      p.ParameterBool1 = true;
      return p;
    };
  }
  Trace::LogError("QM: No encuentro el tipo de PARAMETRO!");
  return nullptr;
}

ValidateParameters QuestManager::StarsParameters() {
  ValidateParameters p;
  auto* f = Flow();
  if (f && f->Profile())
    p.ParameterInt1 = f->Profile()->GetHistory_DistinctLevelsCompleted(GameFlow_Template::GB_LevelWonThreshold());
  return p;
}

ValidateParameters QuestManager::MoneyParameters() {
  ValidateParameters p;
  if (auto* currency = CurrencyManager_Template::i()) p.ParameterInt1 = currency->GetCurrency("Money");
  return p;
}

QuestList QuestManager::GenerateDefaultListOfQuest() {
  auto list = DBReader_Template::GetAllStartingNonLevelsMenuQuestList(LevelsQuest());
  return list ? *list : QuestList{};
}

std::shared_ptr<Quest> QuestManager::FirstLevelsMenuQuest() {
  if (!Flow() || GameFlow_Template::GB_UseMapQuests()) return GetQuestFromBBDD(FirstLevelsMenuQuestID());
  return nullptr;
}

void QuestManager::QuestCollected(Quest& quest) {
  Trace::Log("QM: Quest Collected! " + quest.Type() + "(" + std::to_string(quest.ID()) + ") => +" +
             std::to_string(quest.Reward()));
  auto* currency = CurrencyManager_Template::i();
  if (!currency) {
    Trace::LogError("QM: no currency manager; the quest's coins could not be paid");
    return;
  }
  std::optional<eng::Vec3> start;
  if (auto* t = LastQuestButtonClickedByPlayer.get()) start = t->position();
  currency->AddCurrency_UpdateUIAnimate("Money", quest.Reward(), start.has_value(), start, std::nullopt, "singlecoin",
                                        true, 0.5f);
}

bool QuestManager::isANYQuestReadyToCollect() {
  auto* part = QuestProfile::Current();
  if (!part || !part->_CompletedQuestList) return false;
  for (auto& q : *part->_CompletedQuestList)
    if (q && q->isCompleted() && !q->isCollected()) return true;
  return false;
}

void QuestManager::OnEnable() {
  QuestManager_Template::OnEnable();
  if (gameListeners_) return;
  gameListeners_ = true;
  GEvent_Data_HintGiven::RegisterListener({this, &QuestManager::HintGiven_Listener});
  GEvent_Data_WordIsHidden::RegisterListener({this, &QuestManager::WordIsHidden_Listener});
}

void QuestManager::OnDisable() {
  QuestManager_Template::OnDisable();
  if (!gameListeners_) return;
  gameListeners_ = false;
  GEvent_Data_HintGiven::UnregisterListener({this, &QuestManager::HintGiven_Listener});
  GEvent_Data_WordIsHidden::UnregisterListener({this, &QuestManager::WordIsHidden_Listener});
}

// A help that reveals several letters reports each of them; the last one (the one that carries the
// analytics) stands for the use of the help.
void QuestManager::HintGiven_Listener(GEvent_Data_HintGiven& e) {
  if (e.LaunchAnalytics) ValidateAllConditions("HINT");
}

void QuestManager::WordIsHidden_Listener(GEvent_Data_WordIsHidden& e) {
  if (!e.isRepeated) ValidateAllConditions("HIDDEN");
}
