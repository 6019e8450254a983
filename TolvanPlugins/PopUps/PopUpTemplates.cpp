// The templates the pop-up module ships: the pool object and the default preset dialog.
#include "TolvanPlugins/Plinkett/Utils/FakeFade/FakeFadeCanvas.h"
#include "TolvanPlugins/PopUps/PopUpForegroundCanvas.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "engine/core/engine.h"
#include "engine/screen/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace {

using eng::Color;
using eng::Vec2;

constexpr int kDialogSortingOrder = 500;
constexpr int kForegroundSortingOrder = 600;
const Color kShade{0.05f, 0.04f, 0.12f, 0.62f};
const Color kWindow = Color::FromBytes(255, 250, 242);
const Color kTitle = Color::FromBytes(92, 52, 140);
const Color kBody = Color::FromBytes(70, 62, 84);
const Color kYes = Color::FromBytes(76, 175, 80);
const Color kNo = Color::FromBytes(229, 92, 92);
const Color kOk = Color::FromBytes(255, 167, 38);

eng::RectTransform* Rect(eng::GameObject* go, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
  auto* r = go->AddComponent<eng::RectTransform>();
  r->SetAnchors(anchorMin, anchorMax);
  r->SetAnchoredPosition(pos);
  r->SetSizeDelta(size);
  return r;
}

eng::RectTransform* Stretch(eng::GameObject* go) { return Rect(go, {0, 0}, {1, 1}, {0, 0}, {0, 0}); }

eng::Text* Label(eng::GameObject* parent, const std::string& name, int size, Color color, bool bold) {
  auto* go = eng::GameObject::Create(name, parent->transform());
  Stretch(go);
  auto* text = go->AddComponent<eng::Text>();
  text->SetFontSize(size);
  text->SetColor(color);
  text->SetFontStyle(bold ? eng::FontStyle::Bold : eng::FontStyle::Normal);
  text->SetAlignment(eng::TextAnchor::MiddleCenter);
  text->SetRaycastTarget(false);
  return text;
}

// A pill button with a label; `onClick` answers the dialog.
eng::Text* PillButton(eng::GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color color,
                      PopUpObject* dialog, void (PopUpObject::*answer)()) {
  auto* go = eng::GameObject::Create(name, parent->transform());
  Rect(go, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  auto* shadow = eng::GameObject::Create("Shadow", go->transform());
  Rect(shadow, {0, 0}, {1, 1}, {0, -10}, {0, 0});
  auto* shadowImage = shadow->AddComponent<eng::Image>();
  shadowImage->SetSprite("pill");
  shadowImage->SetType(eng::Image::Type::Sliced);
  shadowImage->SetColor(Color::Lerp(color, Color{0, 0, 0, 1}, 0.35f));
  shadowImage->SetRaycastTarget(false);
  auto* face = eng::GameObject::Create("Face", go->transform());
  Stretch(face);
  auto* image = face->AddComponent<eng::Image>();
  image->SetSprite("pill");
  image->SetType(eng::Image::Type::Sliced);
  image->SetColor(color);
  auto* button = go->AddComponent<eng::Button>();
  button->SetTargetGraphic(image);
  eng::Ref<PopUpObject> target(dialog);
  button->onClick.Add([target, answer] {
    if (target) (target.get()->*answer)();
  });
  auto* label = Label(face, "Label", 54, Color::white(), true);
  label->SetHorizontalOverflow(eng::HorizontalWrapMode::Overflow);
  return label;
}

eng::GameObject* BuildPool(eng::Transform* parent) {
  auto* pool = eng::GameObject::Create("PopUpPool", parent);
  // The pool's camera: the panels' canvases may render through it; it draws nothing of its own
  // and stays off, so it never becomes the scene's main camera.
  auto* camera = pool->AddComponent<eng::Camera>();
  camera->SetClearFlags(eng::CameraClearFlags::Nothing);
  camera->SetCullingMask(0);
  camera->SetDepth(50);
  camera->SetEnabled(false);
  pool->AddComponent<PopUp>();

  // The canvas in front of the pop-ups, whose cover darkens or lightens the screen above them.
  auto* foreground = eng::GameObject::Create("PopUpForegroundCanvas", pool->transform());
  Stretch(foreground);
  auto* canvas = foreground->AddComponent<eng::Canvas>();
  canvas->SetRenderMode(eng::RenderMode::ScreenSpaceOverlay);
  canvas->SetSortingOrder(kForegroundSortingOrder);
  foreground->AddComponent<eng::GraphicRaycaster>();
  auto* cover = eng::GameObject::Create("Cover", foreground->transform(), false);
  Stretch(cover);
  auto* coverImage = cover->AddComponent<eng::RawImage>();
  coverImage->SetColor({0.04f, 0.03f, 0.08f, 0});
  auto* fake = foreground->AddComponent<FakeFadeCanvas>();
  fake->FakeBackground.Reset(coverImage);
  foreground->AddComponent<PopUpForegroundCanvas>()->PopUpFakeCanvas.Reset(fake);
  return pool;
}

eng::GameObject* BuildDialog(eng::Transform* parent) {
  auto* root = eng::GameObject::Create("PopUpObject", parent);
  Stretch(root);
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->SetRenderMode(eng::RenderMode::ScreenSpaceOverlay);
  canvas->SetSortingOrder(kDialogSortingOrder);
  eng::ui::AddReferenceScaler(root);
  root->AddComponent<eng::GraphicRaycaster>();
  auto* dialog = root->AddComponent<PopUpObject>();

  auto* main = eng::GameObject::Create("MainPanel", root->transform());
  Stretch(main);
  dialog->MainPanel.Reset(main);

  auto* background = eng::GameObject::Create("BackgroundPanel", main->transform());
  Stretch(background);
  auto* shade = background->AddComponent<eng::Image>();
  shade->SetColor(kShade);
  auto* outside = background->AddComponent<eng::Button>();
  outside->SetTransition(eng::Selectable::Transition::None);
  eng::Ref<PopUpObject> target(dialog);
  outside->onClick.Add([target] {
    if (target) target->ButtonOutside();
  });
  dialog->BackgroundPanel.Reset(background);

  auto* window = eng::GameObject::Create("Window", main->transform());
  Rect(window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {900, 780});
  auto* windowShadow = eng::GameObject::Create("Shadow", window->transform());
  Rect(windowShadow, {0, 0}, {1, 1}, {0, -16}, {8, 8});
  auto* shadowImage = windowShadow->AddComponent<eng::Image>();
  shadowImage->SetSprite("rounded");
  shadowImage->SetType(eng::Image::Type::Sliced);
  shadowImage->SetColor({0, 0, 0, 0.25f});
  shadowImage->SetRaycastTarget(false);
  auto* face = eng::GameObject::Create("Face", window->transform());
  Stretch(face);
  auto* faceImage = face->AddComponent<eng::Image>();
  faceImage->SetSprite("rounded");
  faceImage->SetType(eng::Image::Type::Sliced);
  faceImage->SetColor(kWindow);  // catches taps on the window, so they do not count as outside

  auto* title = eng::GameObject::Create("TitlePanel", face->transform());
  Rect(title, {0, 1}, {1, 1}, {0, -105}, {-80, 150});
  dialog->_TitlePanel.Reset(title);
  dialog->_TitleText.Reset(Label(title, "TitleText", 68, kTitle, true));
  auto* rule = eng::GameObject::Create("Rule", title->transform());
  Rect(rule, {0.5f, 0}, {0.5f, 0}, {0, 0}, {220, 8});
  auto* ruleImage = rule->AddComponent<eng::Image>();
  ruleImage->SetSprite("pill");
  ruleImage->SetType(eng::Image::Type::Sliced);
  ruleImage->SetColor(kOk);
  ruleImage->SetRaycastTarget(false);

  auto* content = eng::GameObject::Create("ContentPanel", face->transform());
  Rect(content, {0, 0}, {1, 1}, {0, 35}, {-110, -410});
  dialog->_ContentPanel.Reset(content);
  auto* body = Label(content, "ContentText", 50, kBody, false);
  body->SetLineSpacing(1.1f);
  dialog->_ContentText.Reset(body);
  auto* picture = eng::GameObject::Create("ContentImage", content->transform());
  Stretch(picture);
  auto* pictureImage = picture->AddComponent<eng::Image>();
  pictureImage->SetPreserveAspect(true);
  pictureImage->SetRaycastTarget(false);
  dialog->_ContentImage.Reset(pictureImage);

  auto* ok = eng::GameObject::Create("OkPanel", face->transform());
  Rect(ok, {0, 0}, {1, 0}, {0, 125}, {0, 170});
  dialog->_OkText.Reset(PillButton(ok, "OkButton", {0, 0}, {440, 150}, kOk, dialog, &PopUpObject::ButtonOK));
  dialog->OkPanel.Reset(ok);

  auto* yesNo = eng::GameObject::Create("YesNoPanel", face->transform());
  Rect(yesNo, {0, 0}, {1, 0}, {0, 125}, {0, 170});
  dialog->_NoText.Reset(PillButton(yesNo, "NoButton", {-200, 0}, {340, 150}, kNo, dialog, &PopUpObject::ButtonNo));
  dialog->_YesText.Reset(PillButton(yesNo, "YesButton", {200, 0}, {340, 150}, kYes, dialog, &PopUpObject::ButtonYes));
  dialog->YesNoPanel.Reset(yesNo);

  main->SetActive(false);
  return root;
}

}  // namespace

void PopUp_Template::RegisterDefaultTemplates() {
  auto& engine = eng::Engine::Get();
  if (!engine.IsTemplateRegistered(PoolTemplate)) engine.RegisterTemplate(PoolTemplate, BuildPool);
  if (!engine.IsTemplateRegistered(PopUpPrefab::DefaultTemplate))
    engine.RegisterTemplate(PopUpPrefab::DefaultTemplate, BuildDialog);
}
