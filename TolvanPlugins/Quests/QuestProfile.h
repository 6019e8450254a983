#pragma once
// The quest part of the saved profile: the current levels-path quest, the active and completed
// quests, and every condition of every quest kept by kind. Quests are saved without their
// conditions and conditions without their quest; the links are rebuilt after loading by unique id.
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/Quests/Quest.h"
#include "TolvanPlugins/Quests/QuestCondition.h"

class QuestProfile_Template {
 public:
  virtual ~QuestProfile_Template() = default;
  virtual std::vector<std::shared_ptr<QuestCondition>> GetMyListOfConditions(Quest& quest) = 0;
  virtual std::shared_ptr<QuestCondition> FixInterfaces(std::shared_ptr<QuestCondition> condition) = 0;
};

class QuestProfile : public QuestProfile_Template {
 public:
  template <class T>
  using List = std::shared_ptr<std::vector<std::shared_ptr<T>>>;

  // ---- saved ----
  std::shared_ptr<Quest> _CurrentLevelsQuest;
  List<Quest> _ActiveQuestList;
  List<Quest> _CompletedQuestList;
  List<QuestCondition_Flash> list_flash = Make<QuestCondition_Flash>();
  List<QuestCondition_Share> list_share = Make<QuestCondition_Share>();
  List<QuestCondition_Hidden> list_hidden = Make<QuestCondition_Hidden>();
  List<QuestCondition_Hint> list_hint = Make<QuestCondition_Hint>();
  List<QuestCondition_Levels> list_levels = Make<QuestCondition_Levels>();
  List<QuestCondition_Play> list_play = Make<QuestCondition_Play>();
  List<QuestCondition_SuperFlash> list_superflash = Make<QuestCondition_SuperFlash>();
  List<QuestCondition_Rush> list_rush = Make<QuestCondition_Rush>();
  List<QuestCondition_Shop> list_shop = Make<QuestCondition_Shop>();
  List<QuestCondition_Tile> list_tile = Make<QuestCondition_Tile>();

  // The quest part in use: the game flow's profile's (or the one a test installed).
  static QuestProfile* Current();
  static void UseForTests(QuestProfile* part);

  // ---- the quest lists (see the manager for the defaults they take) ----
  std::shared_ptr<Quest> CurrentLevelsQuest();
  bool isCurrentLevelsQuestEmpty() const { return !_CurrentLevelsQuest; }
  std::vector<std::shared_ptr<Quest>>& ActiveQuestList();
  bool isActiveQuestEmpty() const { return !_ActiveQuestList || _ActiveQuestList->empty(); }
  std::vector<std::shared_ptr<Quest>>& CompletedQuestList();
  bool isCompletedQuestListEmpty() const { return !_CompletedQuestList || _CompletedQuestList->empty(); }

  // Creates a condition of the kind of `type` and appends it to the current part's list of that
  // kind; null for an unknown type.
  static std::shared_ptr<QuestCondition> AddCondition(const std::string& type);
  // Keeps `condition` in the list of its kind (once).
  void KeepCondition(const std::shared_ptr<QuestCondition>& condition);
  // Puts `replacement` where `old` is kept.
  void ReplaceCondition(const QuestCondition* old, const std::shared_ptr<QuestCondition>& replacement);

  std::vector<std::shared_ptr<QuestCondition>> GetMyListOfConditions(Quest& quest) override;
  static void AddIfValid(const Quest& quest, const std::shared_ptr<QuestCondition>& condition,
                         std::vector<std::shared_ptr<QuestCondition>>& list);
  std::shared_ptr<QuestCondition> FixInterfaces(std::shared_ptr<QuestCondition> condition) override;

  template <class V>
  void Fields(V& v) {
    v("_CurrentLevelsQuest", _CurrentLevelsQuest);
    v("_ActiveQuestList", _ActiveQuestList);
    v("_CompletedQuestList", _CompletedQuestList);
    v("list_flash", list_flash);
    v("list_share", list_share);
    v("list_hidden", list_hidden);
    v("list_hint", list_hint);
    v("list_levels", list_levels);
    v("list_play", list_play);
    v("list_superflash", list_superflash);
    v("list_rush", list_rush);
    v("list_shop", list_shop);
    v("list_tile", list_tile);
  }

 private:
  template <class T>
  static List<T> Make() {
    return std::make_shared<std::vector<std::shared_ptr<T>>>();
  }
  // Calls f(list) for each kind's list, in the order quests gather their conditions.
  template <class F>
  void ForEachList(F&& f) {
    f(list_levels); f(list_tile); f(list_hint); f(list_share); f(list_shop);
    f(list_play); f(list_rush); f(list_flash); f(list_superflash); f(list_hidden);
  }
};
