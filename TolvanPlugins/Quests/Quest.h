#pragma once
// A quest: a goal made of conditions that pays coins when the player collects it after completing
// it. Optional quests ("OPTIONAL") are listed in the quest pop-up; levels-path quests
// ("LEVELSQUEST") gate the tiles of the levels map, one at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/Quests/QuestCondition.h"

class Quest_Template {
 public:
  virtual ~Quest_Template() = default;
  virtual void ResetQuest() = 0;
  virtual void Collect() = 0;
};

class Quest : public Quest_Template, public std::enable_shared_from_this<Quest> {
 public:
  static inline const std::string OptionalType = "OPTIONAL";

  // ---- saved ----
  bool isConditionNotRequiredCondition = false;
  int32_t _ID = 0;
  std::string _uniqueID;
  std::string _Type = OptionalType;
  int32_t _TileToPlaceAfter = 10;
  std::string _Title_Key, _Desc_Key;
  int32_t _Reward = 0;
  int32_t _QuestParent = 0;
  bool _isCompleted = false;
  bool _isCollected = false;

  // ---- not saved ----
  QuestEvent<Quest*> OnQuestComplete;
  QuestEvent<Quest*> OnQuestCollected;

  Quest() = default;
  Quest(int id, std::string type, int tiletoplace, std::string titlekey, std::string desckey, int reward,
        int questParent);
  // Copies the table values and both flags; not the unique id nor the conditions.
  Quest(const Quest& o);
  Quest& operator=(const Quest&) = delete;

  int ID() const { return _ID; }
  const std::string& UniqueID() const { return _uniqueID; }
  void SetUniqueID(std::string id) { _uniqueID = std::move(id); }
  const std::string& Type() const { return _Type; }
  int TileToPlaceAfter() const { return _TileToPlaceAfter; }
  const std::string& Title_Key() const { return _Title_Key; }
  const std::string& Desc_Key() const { return _Desc_Key; }
  int Reward() const { return _Reward; }
  int QuestParent() const { return _QuestParent; }
  bool isCompleted() const { return _isCompleted; }
  bool isCollected() const { return _isCollected; }

  // The conditions; when the quest holds none yet, gathered from the profile's quest part by
  // unique id (after loading).
  std::vector<std::shared_ptr<QuestCondition>>& Conditions();
  void _DefineQuestConditions(std::vector<std::shared_ptr<QuestCondition>> list);
  void _Re_SetReward(int newReward) { _Reward = newReward; }

  void ResetQuest() override;
  bool ArePriorityConditionsCompleted();
  bool ValidateMe();
  void ValidateQuest(QuestCondition* condition);
  void Collect() override;
  void ForceCollect() { _isCollected = true; }

  template <class V>
  void Fields(V& v) {
    v("isConditionNotRequiredCondition", isConditionNotRequiredCondition);
    v("_ID", _ID);
    v("_uniqueID", _uniqueID);
    v("_Type", _Type);
    v("_TileToPlaceAfter", _TileToPlaceAfter);
    v("_Title_Key", _Title_Key);
    v("_Desc_Key", _Desc_Key);
    v("_Reward", _Reward);
    v("_QuestParent", _QuestParent);
    v("_isCompleted", _isCompleted);
    v("_isCollected", _isCollected);
  }

 private:
  std::vector<std::shared_ptr<QuestCondition>> _Conditions;
  bool conditionsKnown_ = false;
};
