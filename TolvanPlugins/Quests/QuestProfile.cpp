#include "TolvanPlugins/Quests/QuestProfile.h"

#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/Quests/QuestManager.h"
#include "engine/core/reset.h"

namespace {
QuestProfile* g_testPart = nullptr;
}

QuestProfile* QuestProfile::Current() {
  if (g_testPart) return g_testPart;
  if (GameFlow_Template::isInstanceNull()) return nullptr;
  auto* flow = GameFlow_Template::i();
  auto* profile = flow ? flow->Profile() : nullptr;
  if (!profile) return nullptr;
  if (!profile->Quests) profile->Quests = std::make_shared<QuestProfile>();
  return profile->Quests.get();
}

void QuestProfile::UseForTests(QuestProfile* part) { g_testPart = part; }

std::shared_ptr<Quest> QuestProfile::CurrentLevelsQuest() {
  if (!_CurrentLevelsQuest || _CurrentLevelsQuest->ID() == 0) {
    if (auto* manager = QuestManager_Template::i()) {
      if (auto first = manager->FirstLevelsMenuQuest()) _CurrentLevelsQuest = first;
    }
  }
  return _CurrentLevelsQuest;
}

std::vector<std::shared_ptr<Quest>>& QuestProfile::ActiveQuestList() {
  if (!_ActiveQuestList) {
    _ActiveQuestList = Make<Quest>();
    if (auto* manager = QuestManager_Template::i()) *_ActiveQuestList = manager->GenerateDefaultListOfQuest();
  }
  return *_ActiveQuestList;
}

std::vector<std::shared_ptr<Quest>>& QuestProfile::CompletedQuestList() {
  if (!_CompletedQuestList) _CompletedQuestList = Make<Quest>();
  return *_CompletedQuestList;
}

std::shared_ptr<QuestCondition> QuestProfile::AddCondition(const std::string& type) {
  auto condition = CreateQuestCondition(type);
  if (condition)
    if (auto* part = Current()) part->KeepCondition(condition);
  return condition;
}

void QuestProfile::KeepCondition(const std::shared_ptr<QuestCondition>& condition) {
  if (!condition) return;
  ForEachList([&](auto& list) {
    using Kind = typename std::remove_reference_t<decltype(*list)>::value_type::element_type;
    auto typed = std::dynamic_pointer_cast<Kind>(condition);
    if (!typed) return;
    if (!list) list = Make<Kind>();
    for (auto& c : *list)
      if (c == typed) return;
    list->push_back(typed);
  });
}

void QuestProfile::ReplaceCondition(const QuestCondition* old, const std::shared_ptr<QuestCondition>& replacement) {
  ForEachList([&](auto& list) {
    using Kind = typename std::remove_reference_t<decltype(*list)>::value_type::element_type;
    auto typed = std::dynamic_pointer_cast<Kind>(replacement);
    if (!typed || !list) return;
    for (auto& c : *list)
      if (c.get() == old) c = typed;
  });
}

void QuestProfile::AddIfValid(const Quest& quest, const std::shared_ptr<QuestCondition>& condition,
                              std::vector<std::shared_ptr<QuestCondition>>& list) {
  if (condition && condition->_uniqueID == quest.UniqueID()) list.push_back(condition);
}

std::vector<std::shared_ptr<QuestCondition>> QuestProfile::GetMyListOfConditions(Quest& quest) {
  std::vector<std::shared_ptr<QuestCondition>> result;
  ForEachList([&](auto& list) {
    if (!list) return;
    for (auto& c : *list) AddIfValid(quest, c, result);
  });
  return result;
}

std::shared_ptr<QuestCondition> QuestProfile::FixInterfaces(std::shared_ptr<QuestCondition> condition) {
  if (auto rush = std::dynamic_pointer_cast<QuestCondition_Rush>(condition)) {
    auto copy = std::make_shared<QuestCondition_Rush>(*rush);
    copy->_uniqueID = rush->_uniqueID;
    // The copy is what the quest holds from now on, so it is what the profile keeps (and saves).
    ReplaceCondition(rush.get(), copy);
    return copy;
  }
  return condition;
}

static const bool g_reset = eng::OnReset([] { g_testPart = nullptr; });
