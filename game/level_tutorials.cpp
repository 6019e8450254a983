#include "game/level_tutorials.h"

#include <algorithm>
#include <memory>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Tutorial/TutorialManager.h"
#include "TolvanPlugins/BasicTools/Tutorial/TutorialSwipe.h"
#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/BasicTools/UI/UIGradient.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/line_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace game {
namespace {

constexpr int kTutorialSortingOrder = 200;  // over the level, under the win pop-up and the pause panel
const eng::Color kDim{0.05f, 0.04f, 0.12f, 0.66f};
constexpr float kFar = 4000;  // the dim panels reach past any window

eng::Image* DimImage(eng::GameObject* g) {
  auto* image = g->AddComponent<eng::Image>();
  image->SetColor(kDim);
  image->SetRaycastTarget(true);  // what the dim covers cannot be pressed
  return image;
}

// A white card with a bold localized text: the tutorial's explanation.
eng::GameObject* LabelCard(eng::Transform* parent, const std::string& name, const std::string& key, eng::Vec2 position,
                           eng::Vec2 size) {
  auto* holder = eng::ui::PlacedRect(name, parent, position, size);
  auto* card = GameLook::MakePanel(holder->transform(), "Card", {0, 0}, size);
  auto* g = eng::ui::PlacedRect("Text", card->transform(), {0, 0}, {size.x - 60, size.y - 30});
  auto* t = g->AddComponent<LocalizationText>();
  t->SetFontSize(54);
  t->SetColor(GameLook::Palette::Ink);
  t->SetFontStyle(eng::FontStyle::Bold);
  t->SetAlignment(eng::TextAnchor::MiddleCenter);
  t->SetRaycastTarget(false);
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(24);
  t->SetResizeTextMaxSize(54);
  t->Key = key;
  return holder;
}

eng::RectTransform* FindByName(const std::string& name) {
  if (name.empty()) return nullptr;
  for (auto* rt : eng::FindObjectsOfType<eng::RectTransform>())
    if (rt->gameObject()->name() == name) return rt;
  return nullptr;
}

// Whether the player sees and can press the help at `holder`: the holder is shown, and so is one
// of the buttons under it, which takes presses (a holder that always stands, such as the bees',
// hides its button while the help is locked). A target without a button of its own counts as shown.
bool ButtonInPlay(const eng::RectTransform& holder) {
  const eng::GameObject* g = holder.gameObject();
  if (!g->activeInHierarchy()) return false;
  const auto buttons = g->GetComponentsInChildren<TButton>(true);
  if (buttons.empty()) return true;
  return std::any_of(buttons.begin(), buttons.end(), [](const TButton* b) {
    return b->isActiveAndEnabled() && b->Interactable() && eng::CanvasGroup::GroupsAllowInteraction(b->gameObject());
  });
}

// Points a help tutorial at its button when the level's check is about to show it; while the
// button is not in play the check passes the tutorial over, and it waits for the first level where
// the button is.
class TutorialButtonTarget : public eng::Behaviour {
 public:
  Tutorial* tutorial = nullptr;
  std::string ButtonName;
  eng::Ref<eng::RectTransform> button;
  eng::RectTransform* labelHolder = nullptr;
  eng::RectTransform* tapContinue = nullptr;  // the "Tap to continue" line under the card
  TutorialComponent_Focus* focus = nullptr;

  bool Resolve() {
    if (!tutorial) return false;
    if (!button) button.Reset(FindByName(ButtonName));
    if (!button || !ButtonInPlay(*button)) {
      Trace::Log("Tutorial '" + tutorial->Alias + "': no button '" + ButtonName + "' in play");
      return false;
    }
    tutorial->SetTarget_UIElement(button.get());
    PlaceLabel();
    return true;
  }

  // The label sits above the button, or below it when the button is in the upper half.
  void PlaceLabel() {
    if (!labelHolder || !button || !focus || !focus->Mask_RT) return;
    focus->PlaceOnTarget();
    auto* parent = labelHolder->parentRect();
    if (!parent) return;
    const eng::Vec3 local = parent->InverseTransformPoint(button->position());
    // Above the hole, "Tap to continue" under the card sits between the two: the gap makes room for it.
    const float tapLine = tapContinue ? tapContinue->sizeDelta().y + 20 : 0;
    const float half = focus->Mask_RT->sizeDelta().y / 2 + labelHolder->sizeDelta().y / 2 + 60;
    const float y = local.y < 0 ? local.y + half + tapLine : local.y - half;
    const float xLimit = parent->rect().width / 2 - labelHolder->sizeDelta().x / 2 - 30;
    labelHolder->SetAnchoredPosition({std::clamp(local.x, -xLimit, xLimit), y});
  }
};

Tutorial* MakeTutorial(eng::Transform* canvas, const std::string& alias, eng::GameObject** panel) {
  auto* holder = eng::ui::StretchedRect(alias, canvas);
  auto* tut = holder->AddComponent<Tutorial>();
  tut->Alias = alias;
  *panel = eng::ui::StretchedRect("Panel", holder->transform());
  tut->MainPanel = *panel;
  return tut;
}

TutorialComponent_Label* AddLabel(eng::GameObject* holder) {
  auto* label = holder->AddComponent<TutorialComponent_Label>();
  label->Label_CG = holder->AddComponent<eng::CanvasGroup>();
  label->Label_RT = eng::ui::RectOf(holder);
  label->AnimationTime = 0.35f;
  return label;
}

Tutorial* BuildSwipeTutorial(eng::Transform* canvas, eng::RectTransform* wheelArea) {
  eng::GameObject* panel = nullptr;
  auto* tut = MakeTutorial(canvas, TutorialComponent_Swipe::Alias, &panel);

  // Everything but the wheel is dimmed and cannot be pressed.
  auto* mask = tut->gameObject()->AddComponent<TutorialComponent_RCMask>();
  mask->Mask = eng::ui::RectOf(eng::ui::PlacedRect("Hole", panel->transform(), {0, -520}, {900, 900}));
  if (wheelArea) {
    mask->_Target.Type = AnimPositionType::UI_Element;
    mask->_Target.UIElement.Reset(wheelArea);
  }
  // The side blockers overlap the top and bottom ones, so only those two draw the dim.
  for (const char* side : {"Right", "Left", "Top", "Bottom"}) {
    auto* b = eng::ui::StretchedRect(std::string("Blocker") + side, panel->transform());
    auto* image = DimImage(b);
    if (side[0] == 'R' || side[0] == 'L') image->SetColor(eng::Color{0, 0, 0, 0});
    mask->Blockers.push_back(eng::ui::RectOf(b));
  }

  // The explanation: one text for the first word, another for the words after it.
  auto* labels = eng::ui::PlacedRect("Labels", panel->transform(), {0, 40}, {900, 190});
  auto* label = AddLabel(labels);
  auto* label1 = LabelCard(labels->transform(), "Label1", "<TUT_SWIPE_1>", {0, 0}, {900, 190});
  auto* label2 = LabelCard(labels->transform(), "Label2", "<TUT_SWIPE_2>", {0, 0}, {900, 190});
  label2->SetActive(false);

  // The traced path and the hand.
  auto* trace = eng::ui::StretchedRect("Trace", panel->transform());
  auto* line = trace->AddComponent<eng::UILineRenderer>();
  line->SetLineThickness(22);
  line->SetColor(eng::Color{1, 1, 1, 0.55f});
  line->SetRaycastTarget(false);

  auto* hand = eng::ui::PlacedRect("Hand", panel->transform(), {0, -520}, {110, 110});
  auto* swipe = hand->AddComponent<TutorialComponent_Swipe>();
  swipe->Arrow_CG = hand->AddComponent<eng::CanvasGroup>();
  swipe->Arrow_RT = eng::ui::RectOf(hand);
  swipe->lines = line;
  swipe->_label1 = label1;
  swipe->_label2 = label2;
  swipe->PointingTime = 0.8f;
  auto* ring = eng::ui::PlacedRect("Ring", hand->transform(), {0, 0}, {110, 110})->AddComponent<eng::Image>();
  ring->SetSprite("ring");
  ring->SetColor(GameLook::Palette::Orange);
  ring->SetRaycastTarget(false);
  auto* tip = eng::ui::PlacedRect("Tip", hand->transform(), {0, 0}, {74, 74})->AddComponent<eng::Image>();
  tip->SetSprite("circle");
  tip->SetColor(eng::Color{1, 1, 1, 0.92f});
  tip->SetRaycastTarget(false);

  tut->Components = {mask, label, swipe};
  return tut;
}

}  // namespace

const TutorialSettings& TutorialSettings::Get() {
  static std::shared_ptr<TutorialSettings> fallback;
  if (auto loaded = eng::Resources::Load<TutorialSettings>("TutorialSettings")) return *loaded;
  if (!fallback) {
    fallback = std::make_shared<TutorialSettings>();
    fallback->Tutorials.push_back({TutorialComponent_Swipe::Alias, 1, "", "<TUT_SWIPE_1>"});
  }
  return *fallback;
}

Tutorial* BuildHelpTutorial(eng::Transform* canvas, const TutorialEntry& entry, eng::RectTransform* button) {
  eng::ConstructionScope construction;  // values are set before the pieces wake
  eng::GameObject* panel = nullptr;
  auto* tut = MakeTutorial(canvas, entry.Alias, &panel);

  // Catches presses while the overlay comes and goes.
  auto* block = tut->gameObject()->AddComponent<TutorialComponentBlock>();
  auto* catcher = eng::ui::StretchedRect("Blocker", panel->transform())->AddComponent<UIRayCastReciever>();
  catcher->SetEnabled(false);
  block->Blocker = catcher;

  // The dim layer with a real hole: four panels around the hole follow it as it moves and pulses.
  auto* dim = eng::ui::StretchedRect("Dim", panel->transform());
  auto* focus = tut->gameObject()->AddComponent<TutorialComponent_Focus>();
  focus->Masked = dim->AddComponent<eng::CanvasGroup>();
  focus->Masked_RT = eng::ui::RectOf(dim);
  auto* hole = eng::ui::PlacedRect("Hole", dim->transform(), {0, 0}, {220, 220});
  focus->Mask_RT = eng::ui::RectOf(hole);
  focus->Offset_Vector = {40, 40};
  focus->Squared = true;
  focus->GiggleDelta = 0.05f;
  struct Side {
    const char* name;
    eng::Vec2 amin, amax, offMin, offMax;
  };
  const Side sides[4] = {
      {"Right", {1, 0}, {1, 1}, {0, -kFar}, {kFar, kFar}},
      {"Left", {0, 0}, {0, 1}, {-kFar, -kFar}, {0, kFar}},
      {"Top", {0, 1}, {1, 1}, {0, 0}, {0, kFar}},
      {"Bottom", {0, 0}, {1, 0}, {0, -kFar}, {0, 0}},
  };
  for (const auto& s : sides) {
    auto* g = eng::ui::CreateUIObject(std::string("Dim") + s.name, hole->transform());
    eng::ui::RectOf(g)->SetAnchors(s.amin, s.amax);
    eng::ui::RectOf(g)->SetOffsetMin(s.offMin);
    eng::ui::RectOf(g)->SetOffsetMax(s.offMax);
    DimImage(g);
  }
  // The round buttons' opening is round: the square's corners are dimmed like the rest.
  auto* corners = eng::ui::StretchedRect("Corners", hole->transform())->AddComponent<eng::Image>();
  corners->SetSprite("hole_round");
  corners->SetColor(kDim);
  corners->SetRaycastTarget(false);
  auto* ringImage = eng::ui::StretchedRect("Ring", hole->transform())->AddComponent<eng::Image>();
  ringImage->SetSprite("ring");
  ringImage->SetColor(GameLook::Palette::Gold);
  ringImage->SetRaycastTarget(false);

  auto* labelHolder = LabelCard(panel->transform(), "Label", entry.Label, {0, 0}, {820, 200});
  auto* label = AddLabel(labelHolder);
  auto* hintLine = eng::ui::PlacedRect("TapToContinue", labelHolder->transform(), {0, -150}, {820, 60});
  auto* tap = hintLine->AddComponent<LocalizationText>();
  tap->SetFontSize(40);
  tap->SetColor(eng::Color::white());
  tap->SetAlignment(eng::TextAnchor::MiddleCenter);
  tap->SetRaycastTarget(false);
  tap->Key = "<TUT_TAP_CONTINUE>";

  auto* finish = tut->gameObject()->AddComponent<TutorialComponent_NoButtonFinishButton>();
  tut->Components = {block, focus, label, finish};

  auto* target = tut->gameObject()->AddComponent<TutorialButtonTarget>();
  target->tutorial = tut;
  target->ButtonName = entry.Button;
  target->button.Reset(button);
  target->labelHolder = eng::ui::RectOf(labelHolder);
  target->tapContinue = eng::ui::RectOf(hintLine);
  target->focus = focus;
  eng::Ref<TutorialButtonTarget> resolver(target);
  tut->CanShow = [resolver] { return resolver && resolver->Resolve(); };
  return tut;
}

TutorialManager* BuildLevelTutorials(eng::Transform* parent, eng::RectTransform* wheelArea) {
  eng::ConstructionScope construction;
  auto* root = eng::ui::CreateUIObject("TutorialCanvas", parent);
  root->AddComponent<eng::Canvas>()->SetSortingOrder(kTutorialSortingOrder);
  eng::ui::AddReferenceScaler(root);
  auto* manager = root->AddComponent<TutorialManager>();
  for (const auto& entry : TutorialSettings::Get().Tutorials) {
    if (entry.Alias.empty()) continue;
    manager->tutorials.Add(entry.Alias, entry.LevelID);
    if (entry.Alias == TutorialComponent_Swipe::Alias) BuildSwipeTutorial(root->transform(), wheelArea);
    else BuildHelpTutorial(root->transform(), entry);
  }
  return manager;
}

}  // namespace game
