#pragma once
// The quest manager, on the shared scene object: owns the player's active, completed and current
// levels-path quests (kept in the profile's quest part), wires every open condition to the game-flow
// moments at which it is validated, validates conditions by type when asked (hints, hidden words,
// shares), moves completed quests to the completed list and pays a collected quest's coins.
//
//   if (auto* qm = QuestManager_Template::i()) qm->ValidateAllConditions("HINT");
//   bool light = QuestManager::isANYQuestReadyToCollect();
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/Quests/Quest.h"
#include "TolvanPlugins/Quests/QuestCondition.h"
#include "TolvanPlugins/Quests/QuestProfile.h"
#include "TolvanPlugins/Quests/QuestSettings.h"
#include "engine/core/game_object.h"

struct GEvent_Data_HintGiven;
struct GEvent_Data_WordIsHidden;

using ConditionList = std::vector<std::shared_ptr<QuestCondition>>;
using QuestList = std::vector<std::shared_ptr<Quest>>;

class QuestManager_Template : public eng::Behaviour {
 public:
  static inline const std::string prefsPathFromResources = "QuestSettings";
  static eng::Ref<QuestManager_Template> _instance;
  static QuestManager_Template* i();
  // The quest-list slate last pressed: the coin flight starts there. Cleared when the pop-up opens.
  static eng::Ref<eng::Transform> LastQuestButtonClickedByPlayer;

  std::shared_ptr<QuestSettings> settings;
  // Per condition type, the open conditions validated (and reset) for it, in wiring order.
  std::map<std::string, ConditionList> ValidateEventDicctionary_Conditions;
  std::map<std::string, ConditionList> ResetEventDicctionary_Conditions;
  std::map<std::string, ConditionList>& dic() { return ValidateEventDicctionary_Conditions; }
  std::map<std::string, ConditionList>& resetDic() { return ResetEventDicctionary_Conditions; }
  ConditionList ConditionValidateOnSessionStart, ConditionValidateOnBeforeSessionFinish,
      ConditionValidateOnAfterSessionFinish, ConditionValidateOnMenuLevels, ConditionValidateOnMenu;

  QuestEvent<Quest*> OnQuestCompleted, OnQuestCollected;
  QuestEvent<QuestCondition*> OnConditionCompleted, OnConditionDeCompleted;

  // ---- quest lists (over the profile's quest part) ----
  virtual QuestList& ActiveQuests();
  virtual QuestList& CompletedQuest();
  virtual std::shared_ptr<Quest> CurrentLevelsQuests();
  virtual void SetCurrentLevelsQuests(std::shared_ptr<Quest> quest);
  virtual bool UseMapQuestsSystem() const;
  virtual std::string LevelsQuest() const = 0;
  int FirstLevelsMenuQuestID() const { return settings ? settings->FirstLevelsMenuQuestID : 1; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  virtual void Initialize(std::shared_ptr<QuestSettings> s);
  void FixQuestReferences(const std::shared_ptr<Quest>& quest);
  void FixQuestReference_AllCollectableQuests();
  void FixInterfaceQuest(const std::shared_ptr<Quest>& quest);
  void ResolveEventsDictionary();

  virtual ValidateParameterHandler GetParametersOfType(const std::string& type) = 0;
  virtual QuestList GenerateDefaultListOfQuest() = 0;
  virtual std::shared_ptr<Quest> FirstLevelsMenuQuest() = 0;

  void ValidateAllConditions(const std::string& type);
  void ValidateFullQuest(const std::shared_ptr<Quest>& quest);
  void ValidateSingleCondition(QuestCondition& condition);
  void ResetAllConditions(const std::string& type);
  void ResetAllQuestConditions(const std::shared_ptr<Quest>& quest);

  // ---- the level database's quest queries (overridable for tests) ----
  virtual std::shared_ptr<Quest> GetQuestFromBBDD(int ID);
  virtual std::shared_ptr<Quest> FindNextLevelsQuest(int previousTile);
  virtual std::optional<QuestList> NextQuestsOf(const std::shared_ptr<Quest>& quest);

  // Adds an optional quest; true when it was completed at once. Levels-path quests are refused.
  bool AddQuest(const std::shared_ptr<Quest>& quest, bool DontValidate);
  bool AddQuest(int ID, bool DontValidate);

  void ForceNextLevelsQuest(bool DiscardCurrentQuest);
  void NextLevelsQuest();

  void RebuildAutoChecks();
  void FireAutoCheck(const ConditionList& list);

  virtual void QuestCollected(Quest& quest) = 0;
  // Collects a completed quest: pays once, adds its follow-ups.
  void CollectThisQuest(const std::shared_ptr<Quest>& quest);
  void AddNextQuestType(const std::shared_ptr<Quest>& quest);
  bool isLevelsQuest(const Quest& quest) const { return isLevelsQuest(quest.Type()); }
  bool isLevelsQuest(const std::string& type) const { return type == LevelsQuest(); }
  // Refreshes every active quest's goals and reward from the level database.
  void Reimport_ActiveQuests();

  static std::string GenerateUniqueID(const Quest& quest);
  static bool CheckUniqueID(const std::string& s);

 protected:
  void _AddFullQuestToEventsAndListeners(const std::shared_ptr<Quest>& quest);
  void _AddConditionToEvents(const std::shared_ptr<QuestCondition>& condition);
  void _AddListenersToQuest(const std::shared_ptr<Quest>& quest);
  void _AddListenersToCondition(const std::shared_ptr<QuestCondition>& condition);
  void _RemoveConditionFromEvents(const QuestCondition* condition);
  void _RemoveListenersFromCondition(QuestCondition* condition);
  void _RemoveListenersFromQuest(Quest* quest);
  void ConditionCompleted_Listener(QuestCondition* condition);
  void ConditionDeCompleted_Listener(QuestCondition* condition);
  void QuestCompleted_Listener(Quest* quest);
  void QuestCollectedListener(Quest* quest);
  void _AddQuestCollectedListener(const std::shared_ptr<Quest>& quest);
  void AddAutoCheckFullQuest(const std::shared_ptr<Quest>& quest);
  void AddAutoCheck_Condition(const std::shared_ptr<QuestCondition>& condition);
  void RemoveAutoCheck_Condition(const QuestCondition* condition);
  void SubscribeMainAutoCheckMethods();
  void UnSubscribeMainAutoCheckMethods();
  void _InternalValidateFullQuestOnAddQuest(const std::shared_ptr<Quest>& quest);
  std::shared_ptr<Quest> FindShared(Quest* quest);

 private:
  void ResetFlagged(bool onStart);
  std::vector<int> flowSubscriptions_;
  bool subscribed_ = false;
};

class QuestManager : public QuestManager_Template {
 public:
  static inline const std::string LevelsQuestType = "LEVELSQUEST";
  std::string LevelsQuest() const override { return LevelsQuestType; }
  ValidateParameterHandler GetParametersOfType(const std::string& type) override;
  // Parameters for the conditions no type string names: ParameterInt1 is the number of distinct
  // levels completed (Stars) or the "Money" balance (Money); no type selects them.
  static ValidateParameters StarsParameters();
  static ValidateParameters MoneyParameters();
  QuestList GenerateDefaultListOfQuest() override;
  std::shared_ptr<Quest> FirstLevelsMenuQuest() override;
  void QuestCollected(Quest& quest) override;
  // A completed quest not yet collected exists (the quest light).
  static bool isANYQuestReadyToCollect();

  // The level's helps and hidden words count for the "HINT" and "HIDDEN" conditions.
  void OnEnable() override;
  void OnDisable() override;
  void HintGiven_Listener(GEvent_Data_HintGiven& e);
  void WordIsHidden_Listener(GEvent_Data_WordIsHidden& e);

 private:
  bool gameListeners_ = false;
};
