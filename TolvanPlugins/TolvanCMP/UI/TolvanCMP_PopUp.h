#pragma once
// The game's own consent question, the named panel "CMPPopUp": a title, a text and up to three answer
// buttons, all from the rule's pop-up data. It answers with the number of the button pressed, or the
// values set for the close button, the back key and a click on the background.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "TolvanPlugins/TolvanCMP/Data/CMP_Data.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

namespace eng {
class Text;
class LayoutElement;
class VerticalLayoutGroup;
class RectTransform;
class CanvasGroup;
}  // namespace eng

namespace TolvanCMP::UI {

using Data::CMP_PopUpParameters;

namespace PopUpInternals {

class CMP_PopUp_Button : public eng::Behaviour {
 public:
  eng::Ref<eng::LayoutElement> myLE;
  std::vector<eng::Ref<eng::GameObject>> button1StyleGo;  // one per style variant, style 1 first
  std::vector<eng::Ref<eng::Text>> button1Text;           // every widget that shows the button's text
  int index = 0;
  std::function<void(int)> OnClick;

  // Shows or hides the button for the data; returns its height (0 when hidden).
  float Initialize(const CMP_PopUpParameters& data, int number, std::function<void(int)> callback);
  static int GetStyleByIndex(int number, const CMP_PopUpParameters& data);
  static std::string GetButtonText(int number, const CMP_PopUpParameters& data);
  void ButtonClick();
};

}  // namespace PopUpInternals

class TolvanCMP_PopUp : public AdvancedPopUp {
 public:
  static inline const std::string TemplateName = "PopUpPrefabs/CMPPopUp";

  // ---- authored references ----
  eng::Ref<eng::GameObject> AnimPanel;
  eng::Ref<eng::Text> titleText, descriptionText;
  eng::Ref<eng::RectTransform> fullPanel;
  std::vector<eng::Ref<PopUpInternals::CMP_PopUp_Button>> Buttons;
  eng::Ref<eng::GameObject> closeButton;
  eng::Ref<eng::VerticalLayoutGroup> ButtonPanelVLG;
  eng::Ref<eng::LayoutElement> ButtonPanelLE;
  float enterSeconds = 0.25f, exitSeconds = 0.2f;

  // ---- shared state ----
  static void SetParameters(std::shared_ptr<CMP_PopUpParameters> data);
  static std::shared_ptr<CMP_PopUpParameters> Parameters();
  static int Response();
  // Raised once per show when the pop-up has closed: (the data's alias, the answer).
  static eng::Signal<const std::string&, int>& OnClosed();

  void InitializePopUp() override;
  void ClosePopUp() override;
  void OnButtonClick(int number);
  void BackgroundClick();
  void CloseButtonClick();
  bool IsActive() const { return active; }

  // Builds the panel (inactive, with its own canvas) under `parent`.
  static TolvanCMP_PopUp* Build(eng::Transform* parent = nullptr);
  // The template's builder, for the pop-up registry.
  static void RegisterTemplate();

 private:
  void SetResponse(int value);
  void UpdateUI();
  void SetTextSize();
  eng::Routine Enter();
  eng::Routine Exit();

  bool active = false;
  bool closing = false;
};

}  // namespace TolvanCMP::UI
