#include "TolvanPlugins/Quests/UI/MenuLevelQuestSlate.h"

#include "TolvanPlugins/LevelsMenu/LevelsMenuManager.h"
#include "TolvanPlugins/Quests/Quest.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"

void MenuLevelQuestSlate_Template::Awake() {
  auto* manager = LevelsMenuManager_Template::i();
  if (!manager) return;
  manager_ = manager;
  step3_ = manager->OnStartLevelsMenu_3_Quests.Add(
      [this](std::shared_ptr<Quest> quest, int stars) { InitializeTile(std::move(quest), stars); });
}

void MenuLevelQuestSlate_Template::OnDisable() {
  if (step3_ == 0) return;
  if (auto* manager = manager_.get()) manager->OnStartLevelsMenu_3_Quests.Remove(step3_);
  step3_ = 0;
}

void MenuLevelQuestSlate_Template::InitializeTile(std::shared_ptr<Quest> quest, int numberOfCompletedLevels) {
  if (auto* manager = LevelsMenuManager_Template::i()) {
    eng::Ref<LevelsMenuManager_Template> ref(manager);
    OnTileClicked.Add([ref](int tile) {
      if (auto* m = ref.get()) m->QuestClickerListener(tile);
    });
  }
  MenuLevelQuestState state(TileNumber, QuestStateEnum::Hidden);
  if (quest)
    state.State = TileNumber < quest->TileToPlaceAfter() || quest->isCompleted() ? QuestStateEnum::Completed
                                                                                : QuestStateEnum::Uncompleted;
  InitializeTileState(state, numberOfCompletedLevels, quest);
}

void MenuLevelQuestSlate::InitializeTileState(const MenuLevelQuestState& state, int numberOfCompletedLevels,
                                              const std::shared_ptr<Quest>& quest) {
  std::string text;
  if (quest) {
    const int questTile = quest->TileToPlaceAfter();
    if (questTile < TileNumber) {
      text = Localization::KeyExists(LockedKey) ? Localization::Translate(LockedKey) : LockedText;
    } else if (questTile == TileNumber && !quest->isCompleted()) {
      text = (Localization::KeyExists(StarsKey) ? Localization::Translate(StarsKey) + " \n" : StarsText) +
             std::to_string(numberOfCompletedLevels);
      if (!quest->Conditions().empty()) text += "/" + std::to_string(quest->Conditions()[0]->_Parameter1);
    }
  }
  if (auto* label = LevelText.get()) label->SetText(text);
  if (auto* backing = TextBacking.get()) backing->SetActive(!text.empty());
  if (auto* image = TileImage.get()) {
    switch (state.State) {
      case QuestStateEnum::Completed:
        image->SetSprite(TileCompletedImg);
        break;
      case QuestStateEnum::Uncompleted:
        image->SetSprite(TileUncompletedImg);
        break;
      case QuestStateEnum::Hidden:
        image->SetSprite(TileHiddenImg);
        break;
    }
  }
}
