#pragma once
// The quest pop-up "QuestPopUp": the optional quests in three groups (ready to collect, active,
// collected), one pooled row (`QuestSlate`) each. Pressing a ready row collects the quest: its coins
// fly from the row to the counter and the list is built again.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "TolvanPlugins/Quests/Quest.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/input/event_system.h"
#include "engine/ui/text.h"

namespace eng {
class CanvasGroup;
class ScrollRect;
class LayoutElement;
class Image;
}  // namespace eng

enum class QuestSlateState : int { Completed = 0, Active = 1, ReadyToCollect = 2 };

class QuestSlate;
using QuestSlateClick = std::function<void(std::shared_ptr<Quest>, QuestSlate*)>;

// A row passes its drags on to the list's viewport, so the list scrolls whichever row the finger
// starts on; while `NoDrag` is set the rows keep their drags and the list stays put.
class QuestSlate : public eng::Behaviour,
                   public eng::IInitializePotentialDragHandler,
                   public eng::IBeginDragHandler,
                   public eng::IDragHandler,
                   public eng::IEndDragHandler {
 public:
  static inline bool NoDrag = false;

  std::shared_ptr<Quest> myQuest;
  std::string Current, Max, Reward;
  QuestSlateState myState = QuestSlateState::Active;
  float Current_float = 0, Max_float = 0;
  eng::Ref<eng::GameObject> ViewPort;

  eng::Ref<eng::LayoutElement> myLE;
  eng::Ref<TButton> myButton;
  eng::Ref<eng::GameObject> Active_Progress_GO, Active_NoProgress_GO, Collect_GO, Completed_GO;
  eng::Ref<eng::Text> Active_Progress_ProgressText, Active_Progress_MoneyRewardText, Active_Progress_TitleText;
  eng::Ref<eng::Text> Active_NoProgress_MoneyRewardText, Active_NoProgress_TitleText;
  eng::Ref<eng::Text> Collect_MoneyRewardText, Collect_TitleText;
  eng::Ref<eng::Text> Completed_TitleText;
  eng::Ref<eng::RectTransform> Active_Progress_Fill;  // the progress bar's filled part
  std::vector<std::pair<int, QuestSlateClick>> OnClick;

  void Initialize(std::shared_ptr<Quest> quest, eng::GameObject* viewport, QuestSlateState state, int max, int current);
  void Initialize(std::shared_ptr<Quest> quest, eng::GameObject* viewport, QuestSlateState state, std::string max,
                  std::string current);
  void Click();
  void NullOnClik() { OnClick.clear(); }
  void ResetSlate();

  // A press on a row also reaches the list (it stops a fling), as a press between rows does.
  void OnInitializePotentialDrag(eng::PointerEventData& e) override;
  void OnBeginDrag(eng::PointerEventData& e) override;
  void OnDrag(eng::PointerEventData& e) override;
  void OnEndDrag(eng::PointerEventData& e) override;

 private:
  void Draw();
};

class QuestUIManager : public AdvancedPopUp {
 public:
  static inline const std::string TemplateName = "PopUpPrefabs/QuestPopUp";

  eng::Ref<eng::GameObject> AnimPanel;
  std::vector<eng::Ref<QuestSlate>> Pool;
  // Makes a new row under the list content (the row template).
  std::function<QuestSlate*(eng::Transform*)> SlateFactory;
  eng::Ref<eng::Transform> ContentToSpawnIn;
  eng::Ref<eng::ScrollRect> ScrollView;
  bool UseSeparators = true;
  eng::Ref<eng::GameObject> Separador1, Separador2;
  eng::Ref<eng::GameObject> EmptyText;
  eng::Ref<eng::CanvasGroup> _fadePopUp;
  float _timeToFade = 0.5f;

  static QuestUIManager* i();
  bool Clickable() const { return _Clickable; }
  void SetClickable(bool v) { _Clickable = v; }

  void InitializePopUp() override;
  void ClosePopUp() override;
  void OnEnable() override;
  void OnDisable() override;
  // Rebuilds the list from the quest manager.
  void Initialize();
  void OnQuestSlateClickListener(std::shared_ptr<Quest> quest, QuestSlate* slate);
  // Leaves with the panel's exit animation (when clickable); the pop-up is deactivated at its end.
  void BackToMenuScene();
  static QuestSlateState CalculaQuestSlateState(const Quest& quest);
  static std::string DameMaximo(Quest& quest);
  static std::string DameCurrent(Quest& quest);

  // The rows in list order (separators included), for tests: each is its object's name.
  std::vector<std::string> ShownRows() const;

  static void RegisterTemplate();
  // Lists the pop-up in the registry when the settings asset did not.
  static void Register();
  static QuestUIManager* Build(eng::Transform* parent);

 private:
  QuestSlate* DameUnQuestSlateLibre();
  QuestSlate* CreaUnNuevoSlate();
  void QuitarQuestSlate(QuestSlate* slate);
  void QuitarTodosLosQuestSlates();
  // Scrolls to the top again once the frame's layout has placed the rebuilt rows.
  eng::Routine WaitForGoTop();
  void InstanciarSeparador(eng::GameObject* separator);
  void InstanciarDesdeLista(const std::vector<std::shared_ptr<Quest>>& list);
  eng::Routine FadeIn();
  eng::Routine FadeOut();
  bool _Clickable = false;
  bool closing_ = false;
  std::vector<eng::Ref<eng::Text>> keyedTexts_;
  std::map<const eng::Text*, std::string> keys_;
};
