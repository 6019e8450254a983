#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"

#include <algorithm>
#include <cmath>

#include "TolvanPlugins/Plinkett/UI/DisplayText.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "engine/anim/animator.h"
#include "engine/core/reset.h"
#include "engine/input/input.h"
#include "engine/screen/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"

bool SingleLetter::draggin = false;
bool SingleLetter::CanDrag = true;
SingleLetter* SingleLetter::HoverOver = nullptr;

namespace {
constexpr float kRad2Deg = 180.0f / 3.14159265358979f;

const bool kReset = eng::OnReset([] {
  SingleLetter::clickedLetters().clear();
  SingleLetter::draggin = false;
  SingleLetter::CanDrag = true;
  SingleLetter::HoverOver = nullptr;
});

eng::Vec3 PointerPosition() {
  eng::Vec3 p = eng::Input::mousePosition();
  return {p.x, p.y, 0};
}
}  // namespace

std::vector<SingleLetter*>& SingleLetter::clickedLetters() {
  static std::vector<SingleLetter*> list;
  return list;
}

eng::RectTransform* SingleLetter::rectTransform() const {
  if (!_rectTransform) const_cast<SingleLetter*>(this)->_rectTransform = dynamic_cast<eng::RectTransform*>(transform());
  return _rectTransform;
}

void SingleLetter::Awake() {
  if (!myCG) myCG = GetComponent<eng::CanvasGroup>();
  rectTransform();
}

void SingleLetter::OnEnable() {
  GEvent_Letter_OnLetterSet::RegisterListener({this, &SingleLetter::OnLetterSet});
  GEvent_Letter_OnLettersClear::RegisterListener({this, &SingleLetter::OnLettersClear});
  GEvent_Letter_OrderSingleLetterChangeAlpha::RegisterListener({this, &SingleLetter::OnAlpha});
  GEvent_Letter_OnUp::RegisterListener({this, &SingleLetter::OnUpListener});
  GEvent_Letter_OnDragCancelled::RegisterListener({this, &SingleLetter::OnCancelled});
}

void SingleLetter::OnDisable() {
  GEvent_Letter_OnLetterSet::UnregisterListener({this, &SingleLetter::OnLetterSet});
  GEvent_Letter_OnLettersClear::UnregisterListener({this, &SingleLetter::OnLettersClear});
  GEvent_Letter_OrderSingleLetterChangeAlpha::UnregisterListener({this, &SingleLetter::OnAlpha});
  GEvent_Letter_OnUp::UnregisterListener({this, &SingleLetter::OnUpListener});
  GEvent_Letter_OnDragCancelled::UnregisterListener({this, &SingleLetter::OnCancelled});
}

// The shared selection must never point at a tile that is gone.
void SingleLetter::OnDestroy() {
  auto& list = clickedLetters();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (HoverOver == this) HoverOver = nullptr;
  if (list.empty()) draggin = false;
}

void SingleLetter::Initialize(const std::string& letter, eng::Camera* camera) {
  if (myImage) myImage->SetColor(LevelSceneHooks::Tile());
  if (myText) myText->SetColor(LevelSceneHooks::UnMarkedText());
  _myCam = camera;
  myChar = letter;
  if (myText) myText->SetText(DisplayLetters(letter));
  SetStripCatches(false);
  if (Rotator) Rotator->SetLocalEulerAngles({0, 0, 0});
  if (gameObject()->activeInHierarchy()) StartCoroutine(FaceCentreAtEndOfFrame());
}

eng::Routine SingleLetter::FaceCentreAtEndOfFrame() {
  co_await eng::EndOfFrame{};
  if (auto* parent = transform()->parent()) FaceRotatorTo(parent->position());
}

eng::Camera* SingleLetter::Cam() const {
  if (_myCam) return _myCam;
  auto* canvas = eng::ui::NearestCanvas(gameObject());
  return canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
}

void SingleLetter::SetStripCatches(bool on) {
  if (!RotatorCG) return;
  RotatorCG->SetBlocksRaycasts(on);
  RotatorCG->SetInteractable(on);
}

// ---- the shared selection ----

void SingleLetter::SetLetter(SingleLetter* letter) {
  auto& list = clickedLetters();
  list.push_back(letter);
  GEvent_Letter_OnLetterSet e;
  e.clickedLetters = list;
  e.LetterSet = letter;
  e.Description = "Letters: a Letter has been set";
  e.FireEvent();
  LevelSceneHooks::Play("SelectLetter_" + std::to_string(list.size()));
}

bool SingleLetter::LetterIsClicked(const SingleLetter* letter) {
  auto& list = clickedLetters();
  return std::find(list.begin(), list.end(), letter) != list.end();
}

void SingleLetter::ClearLetters() {
  clickedLetters().clear();
  draggin = false;
  GEvent_Letter_OnLettersClear e;
  e.Description = "Letters: Letters has been clear";
  e.FireEvent();
}

void SingleLetter::CancelDrag() {
  HoverOver = nullptr;
  ClearLetters();
  GEvent_Letter_OnDragCancelled e;
  e.Description = "Letters: Letter Drag has been cancelled";
  e.FireEvent();
}

void SingleLetter::OnUp() {
  if (!CanDrag) {
    // The wheel was locked during the drag (the level ended): nothing to submit, but the drag ends.
    CancelDrag();
    return;
  }
  HoverOver = nullptr;
  GEvent_Letter_OnUp e;
  e.clickedLetters = clickedLetters();
  e.Description = "Letters: Letter Drag has ended";
  e.FireEvent();
  ClearLetters();
}

// ---- pointer input ----

void SingleLetter::OnPointerDown(eng::PointerEventData& e) {
  if (!CanDrag) return;
  draggin = true;
  if (LetterIsClicked(this)) return;
  SetLetter(this);
  if (myText) myText->SetColor(LevelSceneHooks::MarkedText());
  GEvent_Letter_OnDown down;
  down.clickedLetters = clickedLetters();
  down.mousePos = {e.position.x, e.position.y, 0};
  down.Description = "Letters: A Letter has been clicked";
  down.FireEvent();
}

void SingleLetter::OnPointerEnter(eng::PointerEventData& e) {
  if (!CanDrag || !draggin || LetterIsClicked(this)) return;
  HoverOver = this;
  if (CheckRadius(e.position)) pointerEnterWhileDraggin(e.position);
}

void SingleLetter::OnPointerExit(eng::PointerEventData&) {
  if (HoverOver == this) HoverOver = nullptr;
}

void SingleLetter::OnPointerEnter_ForRotator(eng::PointerEventData&) {
  if (!CanDrag || !draggin || LetterIsClicked(this)) return;
  eng::Vec3 p = PointerPosition();
  pointerEnterWhileDraggin({p.x, p.y});
}

void SingleLetter::pointerEnterWhileDraggin(eng::Vec2 position) {
  SetLetter(this);
  if (myText) myText->SetColor(LevelSceneHooks::MarkedText());
  HoverOver = nullptr;
  GEvent_Letter_OnEnter e;
  e.clickedLetters = clickedLetters();
  e.mousePos = {position.x, position.y, 0};
  e.Description = "Letters: A Letter has been entered";
  e.FireEvent();
}

// The radius is measured on the screen, in the pointer's own units: the tile's width as drawn
// (its rect through every scale down to the canvas's pixels) times half the offset.
float SingleLetter::HitRadiusPixels() const {
  auto* rt = rectTransform();
  if (!rt) return 0;
  eng::Vec3 corners[4];
  rt->GetWorldCorners(corners);
  eng::Camera* cam = Cam();
  eng::Vec2 a = eng::RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
  eng::Vec2 b = eng::RectTransformUtility::WorldToScreenPoint(cam, corners[3]);
  float width = std::hypot(b.x - a.x, b.y - a.y);
  return width * 0.5f * RadialPointerEnterOffset;
}

bool SingleLetter::CheckRadius(eng::Vec2 screenPoint) const {
  eng::Vec2 centre = eng::RectTransformUtility::WorldToScreenPoint(Cam(), transform()->position());
  return std::hypot(screenPoint.x - centre.x, screenPoint.y - centre.y) <= HitRadiusPixels();
}

void SingleLetter::FaceRotatorTo(eng::Vec3 worldPosition) {
  if (!Rotator) return;
  eng::Vec3 from = Rotator->position();
  float a = std::atan2(worldPosition.y - from.y, worldPosition.x - from.x) * kRad2Deg;
  Rotator->SetEulerAngles({0, 0, a});
}

void SingleLetter::Update() {
  if (!draggin) return;
  if (LevelSceneHooks::PopUpActive()) {
    CancelDrag();
    return;
  }
  auto& list = clickedLetters();
  if (!list.empty() && list.front() == this) {
    if (eng::Input::GetMouseButtonUp(0)) {
      OnUp();
      return;
    }
    GEvent_Letter_OnUpdate e;
    e.clickedLetters = list;
    e.mousePos = eng::Input::mousePosition();
    e.Description = "Letters: Update (For Drawing Line purposes";
    e.FireEvent();
  }
  if (HoverOver == this && draggin) {
    eng::Vec3 p = PointerPosition();
    if (CheckRadius({p.x, p.y})) pointerEnterWhileDraggin({p.x, p.y});
  }
}

// ---- listeners ----

void SingleLetter::OnLetterSet(GEvent_Letter_OnLetterSet& e) {
  if (e.LetterSet == this) {
    if (CoverAnimator) CoverAnimator->SetBool("select", true);
    return;
  }
  SetStripCatches(true);
  if (e.LetterSet) FaceRotatorTo(e.LetterSet->transform()->position());
}

void SingleLetter::OnLettersClear(GEvent_Letter_OnLettersClear&) {
  if (myText) myText->SetColor(LevelSceneHooks::UnMarkedText());
}

void SingleLetter::OnAlpha(GEvent_Letter_OrderSingleLetterChangeAlpha& e) {
  if (!myCG) myCG = GetComponent<eng::CanvasGroup>();
  if (myCG) myCG->SetAlpha(e.alpha);
}

void SingleLetter::Release() {
  SetStripCatches(false);
  if (CoverAnimator) CoverAnimator->SetBool("select", false);
}

void SingleLetter::OnUpListener(GEvent_Letter_OnUp&) { Release(); }
void SingleLetter::OnCancelled(GEvent_Letter_OnDragCancelled&) { Release(); }

// ---- strip ----

void RotatorForwarder::OnPointerClick(eng::PointerEventData& e) {
  if (Click && myLetter) myLetter->OnPointerClick(e);
}
void RotatorForwarder::OnPointerDown(eng::PointerEventData& e) {
  if (Down && myLetter) myLetter->OnPointerDown(e);
}
void RotatorForwarder::OnPointerUp(eng::PointerEventData& e) {
  if (Up && myLetter) myLetter->OnPointerUp(e);
}
void RotatorForwarder::OnPointerEnter(eng::PointerEventData& e) {
  if (Enter && myLetter) myLetter->OnPointerEnter_ForRotator(e);
}
