#pragma once
// Settings asset "QuestSettings" of the module "Quests".
#include <cstdint>

class QuestSettings {
 public:
  static constexpr const char* AssetLocation = "Assets/TolvanPlugins/Quests/Resources/QuestSettings.asset";
  int32_t FirstLevelsMenuQuestID = 1;  // id of the first levels-path quest
  template <class V>
  void Fields(V& v) {
    v("FirstLevelsMenuQuestID", FirstLevelsMenuQuestID);
  }
};
