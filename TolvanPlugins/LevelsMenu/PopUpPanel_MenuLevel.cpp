#include "TolvanPlugins/LevelsMenu/PopUpPanel_MenuLevel.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/reset.h"
#include "engine/ui/rect_transform.h"

eng::Ref<PopUpPanel_MenuLevel_Template> PopUpPanel_MenuLevel_Template::_instance;

namespace {
[[maybe_unused]] const bool kReset = eng::OnReset([] { PopUpPanel_MenuLevel_Template::_instance.Reset(); });

// The longest the pop-up waits for its exit animation before it closes anyway.
constexpr float kExitLimitSeconds = 1.5f;
}  // namespace

// ---- level button ----

void LevelPopUpSlate_Template::Clicked() {
  if (_onClick) _onClick(IndexNumber);
}

int LevelPopUpSlate_Template::Select() {
  if (auto* effect = SelectedEffect.get()) effect->SetActive(true);
  return IndexNumber;
}

void LevelPopUpSlate_Template::Deselect() {
  if (auto* effect = SelectedEffect.get()) effect->SetActive(false);
}

void LevelPopUpSlate_Template::Initialize(int indexNumber, ClickedLevelPopUpSlateHandler listener, const LevelState&) {
  IndexNumber = indexNumber;
  _onClick = std::move(listener);
}

void LevelPopUpSlate::Initialize(int indexNumber, ClickedLevelPopUpSlateHandler listener, const LevelState& state) {
  LevelPopUpSlate_Template::Initialize(indexNumber, std::move(listener), state);
  if (auto* number = Number.get()) number->SetText(std::to_string(indexNumber + 1));
  auto* image = ButtonImage.get();
  auto* button = Button.get();
  switch (state.State) {
    case LevelStateEnum::Beated:
      if (image) image->SetSprite(StarBeatedImg);
      if (button) button->SetInteractable(true);
      break;
    case LevelStateEnum::Unlocked:
      if (image) image->SetSprite(StarUnlockedImg);
      if (button) button->SetInteractable(true);
      break;
    case LevelStateEnum::Locked:
      if (image) image->SetSprite(StarLockedImg);
      if (button) button->SetInteractable(false);
      break;
  }
}

// ---- tile pop-up ----

PopUpPanel_MenuLevel_Template* PopUpPanel_MenuLevel_Template::i() {
  if (!_instance) _instance = eng::FindObjectOfType<PopUpPanel_MenuLevel_Template>(true);
  return _instance.get();
}

void PopUpPanel_MenuLevel_Template::Awake() {
  if (!_instance) _instance = this;
}

void PopUpPanel_MenuLevel_Template::OnDestroy() {
  if (_instance.get() == this) _instance.Reset();
}

bool PopUpPanel_MenuLevel_Template::isActive() const {
  auto* panel = MainPopUpPanel.get();
  return panel && panel->activeSelf();
}

void PopUpPanel_MenuLevel_Template::ActivatePopUp(int TileNumber, const std::vector<int>& levels,
                                                  const LevelStateMap& states, UnlockLevelModeEnum mode) {
  Levels_Current = levels;
  TileNumber_Current = TileNumber;
  Selected_Index = -1;
  Mode = mode;
  played_ = false;
  if (auto* text = LevelNumberText.get()) text->SetText(std::to_string(TileNumber));
  if (auto* panel = MainPopUpPanel.get()) panel->SetActive(true);
  SpawnLevels(states);
}

void PopUpPanel_MenuLevel_Template::SpawnLevels(const LevelStateMap& states) {
  while (Levels_Buttons.size() < Levels_Current.size()) {
    auto* made = eng::Engine::Get().Instantiate(ButtonSlatePrefab, LevelsParent.get(), true);
    LevelPopUpSlate_Template* slate = made ? made->GetComponent<LevelPopUpSlate_Template>() : nullptr;
    if (!slate) {
      Trace::LogError("PopUpPanel: level button template '" + ButtonSlatePrefab + "' has no level button");
      if (made) eng::Destroy(made);
      break;
    }
    made->transform()->SetLocalScale({1, 1, 1});
    Levels_Buttons.emplace_back(slate);
  }
  for (auto& b : Levels_Buttons)
    if (auto* slate = b.get()) slate->gameObject()->SetActive(false);
  Selectable.clear();
  bool autoSelected = false;
  for (size_t i = 0; i < Levels_Current.size(); ++i) {
    const int index = static_cast<int>(i);
    const int id = Levels_Current[i];
    auto found = states.find(id);
    // A level the tile's states do not list shows as locked.
    const LevelState state = found != states.end() && found->second ? *found->second : LevelState(id);
    auto* slate = i < Levels_Buttons.size() ? Levels_Buttons[i].get() : nullptr;
    if (slate) {
      slate->gameObject()->SetActive(true);
      eng::Ref<PopUpPanel_MenuLevel_Template> self(this);
      slate->Initialize(index, [self](int at) {
        if (auto* p = self.get()) p->SelectButtonListener(at);
      }, state);
      slate->Deselect();
    }
    Selectable.push_back(true);
    if (state.State == LevelStateEnum::Locked) {
      Selectable[i] = false;
    } else if (state.State == LevelStateEnum::Unlocked && !autoSelected) {
      Select(index);
      Selected_Index = index;
      autoSelected = true;
    }
    if (Mode == UnlockLevelModeEnum::NextLevelForced) Selectable[i] = false;
  }
  if (autoSelected) return;
  int index = 0;
  if (!GameFlow_Template::isInstanceNull()) {
    auto* flow = GameFlow_Template::i();
    const auto* recent = flow && flow->Profile()
                             ? flow->Profile()->GetHistory_MostRecentBeated_OnTile(TileNumber_Current,
                                                                                  GameFlow_Template::GB_LevelWonThreshold())
                             : nullptr;
    if (recent) {
      for (size_t j = 0; j < Levels_Current.size(); ++j)
        if (Levels_Current[j] == recent->Parameters.ID) {
          index = j + 1 < Levels_Current.size() ? static_cast<int>(j + 1) : 0;
          break;
        }
    }
  }
  Select(index);
  Selected_Index = index;
}

void PopUpPanel_MenuLevel_Template::SelectButtonListener(int index) {
  if (index >= 0 && static_cast<size_t>(index) < Selectable.size() && Selectable[static_cast<size_t>(index)]) {
    Selected_Index = index;
    Select(index);
  } else {
    ClickedALockedButton(index);
  }
}

void PopUpPanel_MenuLevel_Template::Select(int index) {
  Deselect_All();
  if (index >= 0 && static_cast<size_t>(index) < Levels_Buttons.size())
    if (auto* slate = Levels_Buttons[static_cast<size_t>(index)].get()) slate->Select();
}

void PopUpPanel_MenuLevel_Template::Deselect_All() {
  for (auto& b : Levels_Buttons)
    if (auto* slate = b.get()) slate->Deselect();
}

void PopUpPanel_MenuLevel_Template::Deactivate_All() {
  for (auto& b : Levels_Buttons)
    if (auto* slate = b.get()) slate->gameObject()->SetActive(false);
}

void PopUpPanel_MenuLevel_Template::Play() {
  if (Selected_Index < 0 || static_cast<size_t>(Selected_Index) >= Levels_Current.size()) {
    Trace::LogWarning("PopUpPanel: Error al darle al Play!");
    return;
  }
  // One start per opening: the map stays on screen during the scene change.
  if (played_) return;
  played_ = true;
  const int level_id = Levels_Current[static_cast<size_t>(Selected_Index)];
  if (GameFlow_Template::isInstanceNull() || !GameFlow_Template::i()) {
    Trace::Log("PopUpPanel: Estamos en Editor. Vamos al Nivel " + std::to_string(level_id));
    DeactivatePopUp();
    return;
  }
  const bool last = static_cast<size_t>(Selected_Index) + 1 == Levels_Current.size();
  GameFlow_Template::i()->GoToGame_Internal(level_id, false, Selected_Index + 1, TileNumber_Current, last);
}

void PopUpPanel_MenuLevel_Template::DeactivatePopUp() { FinishClosing(); }

void PopUpPanel_MenuLevel_Template::FinishClosing() {
  Deselect_All();
  Deactivate_All();
  if (auto* panel = MainPopUpPanel.get()) panel->SetActive(false);
}

// ---- the game's pop-up ----

void PopUpPanel_MenuLevel::ActivatePopUp(int TileNumber, const std::vector<int>& levels, const LevelStateMap& states,
                                         UnlockLevelModeEnum mode) {
  PopUpPanel_MenuLevel_Template::ActivatePopUp(TileNumber, levels, states, mode);
  if (auto* panel = myAnimator.get()) panel->StartEnterAnimation();
  if (shaker.isRunning()) StopCoroutine(shaker);
  shaker = StartCoroutine(Shake());
}

eng::Routine PopUpPanel_MenuLevel::Shake() {
  if (auto* a = PlayButtonAnimator.get()) a->SetSpeed(2);
  co_await eng::WaitForSeconds{2};
  while (true) {
    if (auto* a = PlayButtonAnimator.get()) a->Play("shake");
    co_await eng::WaitForSeconds{eng::Random::Global().Range(3.0f, 5.0f)};
  }
}

void PopUpPanel_MenuLevel::DeactivatePopUp() {
  StopAllCoroutines();
  auto* panel = myAnimator.get();
  if (!panel || !panel->myAnimator() || !isActive()) {
    FinishClosing();
    return;
  }
  // Closed when the exit animation ends, or after a bounded wait for it.
  auto done = std::make_shared<bool>(false);
  panel->StartExitAnimation([done] { *done = true; });
  StartCoroutine([](PopUpPanel_MenuLevel* self, std::shared_ptr<bool> ended) -> eng::Routine {
    float waited = 0;
    while (!*ended && waited < kExitLimitSeconds) {
      co_await eng::NextFrame{};
      waited += eng::Time::unscaledDeltaTime();
    }
    if (!*ended) Trace::LogWarning("PopUpPanel: the exit animation did not end; closing anyway");
    self->FinishClosing();
  }(this, done));
}
