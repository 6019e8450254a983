#include "TolvanPlugins/Quests/Quest.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/Quests/QuestProfile.h"

Quest::Quest(int id, std::string type, int tiletoplace, std::string titlekey, std::string desckey, int reward,
             int questParent)
    : _ID(id),
      _Type(std::move(type)),
      _TileToPlaceAfter(tiletoplace),
      _Title_Key(std::move(titlekey)),
      _Desc_Key(std::move(desckey)),
      _Reward(reward),
      _QuestParent(questParent) {}

Quest::Quest(const Quest& o)
    : Quest_Template(),
      std::enable_shared_from_this<Quest>(),
      isConditionNotRequiredCondition(o.isConditionNotRequiredCondition),
      _ID(o._ID),
      _Type(o._Type),
      _TileToPlaceAfter(o._TileToPlaceAfter),
      _Title_Key(o._Title_Key),
      _Desc_Key(o._Desc_Key),
      _Reward(o._Reward),
      _QuestParent(o._QuestParent),
      _isCompleted(o._isCompleted),
      _isCollected(o._isCollected) {}

std::vector<std::shared_ptr<QuestCondition>>& Quest::Conditions() {
  if (!conditionsKnown_) {
    if (auto* part = QuestProfile::Current()) {
      _Conditions = part->GetMyListOfConditions(*this);
      conditionsKnown_ = true;
    }
  }
  return _Conditions;
}

void Quest::_DefineQuestConditions(std::vector<std::shared_ptr<QuestCondition>> list) {
  _Conditions = std::move(list);
  conditionsKnown_ = true;
}

void Quest::ResetQuest() {
  _isCompleted = false;
  for (auto& c : Conditions()) c->ResetCondition();
}

bool Quest::ArePriorityConditionsCompleted() {
  for (auto& c : Conditions())
    if (c->isConditionHasPriority && !c->_isCompleted) return false;
  return true;
}

bool Quest::ValidateMe() {
  for (auto& c : Conditions())
    if (!c->_isCompleted && !c->isConditionNotRequiredCondition) return false;
  return true;
}

void Quest::ValidateQuest(QuestCondition*) {
  if (_isCompleted || !ValidateMe()) return;
  _isCompleted = true;
  Trace::Log("QM: Quest " + _Type + " Completed!");
  OnQuestComplete.Invoke(this);
}

void Quest::Collect() {
  // Collected once: a second press (or a press during the coin flight) finds it collected.
  if (!_isCompleted || _isCollected || OnQuestCollected.empty()) return;
  _isCollected = true;
  auto listeners = OnQuestCollected;
  OnQuestCollected.Clear();
  listeners.Invoke(this);
}
