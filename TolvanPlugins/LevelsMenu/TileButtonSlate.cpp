#include "TolvanPlugins/LevelsMenu/TileButtonSlate.h"

#include "TolvanPlugins/LevelsMenu/LevelsMenuManager.h"

TileButtonsPanel* TileButtonsPanel_EditorHelper::myPanel() {
  if (!panel_) panel_ = gameObject()->GetComponent<TileButtonsPanel>();
  return panel_.get();
}

std::vector<eng::Ref<TileButtonSlate_Template>>* TileButtonsPanel_EditorHelper::TileList() {
  auto* panel = myPanel();
  return panel ? &panel->TileList : nullptr;
}

void TileButtonSlate_Template::Awake() {
  auto* manager = LevelsMenuManager_Template::i();
  if (!manager) return;
  manager_ = manager;
  step2_ = manager->OnStartLevelsMenu_2_TilesStart.Add([this](const TileStateMap& tiles) { InitializeTile(tiles); });
}

void TileButtonSlate_Template::OnDisable() {
  if (step2_ == 0) return;
  if (auto* manager = manager_.get()) manager->OnStartLevelsMenu_2_TilesStart.Remove(step2_);
  step2_ = 0;
}

void TileButtonSlate_Template::InitializeTile(const TileStateMap& tiles) {
  auto* manager = LevelsMenuManager_Template::i();
  if (manager) {
    manager->RegisterThisTile(TileNumber, this);
    eng::Ref<LevelsMenuManager_Template> ref(manager);
    OnTileClicked.Add([ref](int tile, const std::vector<int>& levels) {
      if (auto* m = ref.get()) m->TileClickedListener(tile, levels);
    });
  }
  auto it = tiles.find(TileNumber);
  if (it == tiles.end() || !it->second) return;
  myState = it->second;
  InitializeTileState(myState);
}

void TileButtonSlate_Template::Clicked() { OnTileClicked.Invoke(TileNumber, ListOfLevels); }

std::string TileButtonSlate::UnlockedSprite(size_t completed) const {
  if (TileUnlockedImgs.empty()) return {};
  return TileUnlockedImgs[std::min(completed, TileUnlockedImgs.size() - 1)];
}

void TileButtonSlate::InitializeTileState(std::shared_ptr<TileState> state) {
  PulseOff();
  if (!state) return;
  auto* image = TileImage.get();
  auto* button = myButton.get();
  switch (state->State) {
    case TileStateEnum::Locked:
      if (image) image->SetSprite(TileLockedImg);
      if (button) button->SetInteractable(false);
      break;
    case TileStateEnum::Unlocked:
      if (image) {
        const std::string sprite = UnlockedSprite(state->CompletedLevels().size());
        if (!sprite.empty()) image->SetSprite(sprite);
      }
      if (button) button->SetInteractable(true);
      PulseOn();
      break;
    case TileStateEnum::Beated:
      if (image) image->SetSprite(TileBeatedImg);
      if (button)
        button->SetInteractable(LevelsMenuManager_Template::UnlockLevelMode() != UnlockLevelModeEnum::NextLevelForced);
      break;
  }
}

void TileButtonSlate::OnEnable() {
  if (!myState) return;
  if (myState->State == TileStateEnum::Unlocked) {
    PulseOn();
  } else {
    PulseOff();
  }
}

void TileButtonSlate::PulseOn() {
  auto* animator = TmpltAnimator.get();
  if (!animator) return;
  animator->SetSpeed(0.5f);
  animator->Play("lowPulse_loop");
}

void TileButtonSlate::PulseOff() {
  auto* animator = TmpltAnimator.get();
  if (!animator) return;
  animator->Play("none");
  animator->transform()->SetLocalScale({1, 1, 1});
  animator->Play("none");
}
