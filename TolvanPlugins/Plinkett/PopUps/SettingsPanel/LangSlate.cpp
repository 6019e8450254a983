#include "TolvanPlugins/Plinkett/PopUps/SettingsPanel/LangSlate.h"

#include <cmath>

#include "engine/core/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

void LangSlate::SetTo(bool isActive) {
  active = isActive;
  if (ActiveGO) ActiveGO->SetActive(isActive && !ForceDeactive);
  if (InactiveGO) InactiveGO->SetActive(!isActive && !ForceDeactive);
  const float width = isActive ? ActiveWidth : InactiveWidth;
  if (myLE) {
    myLE->SetPreferredWidth(width);
    myLE->SetMinWidth(width);
  }
  if (MainRT) MainRT->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal, width);
}

void LangSlate::SetXPivot(float pivot) {
  if (MainRT) MainRT->SetPivot({pivot, 0.5f});
}

void LangSlate::SetScale(float scale) {
  if (MainRT) MainRT->SetLocalScale({scale, 1, 1});
}

void LangSlate::ForceDeactivateAll(bool deactivate) {
  ForceDeactive = deactivate;
  if (deactivate) {
    if (ActiveGO) ActiveGO->SetActive(false);
    if (InactiveGO) InactiveGO->SetActive(false);
  } else {
    SetTo(active);
  }
}

void LangSlate::FixMain() {
  if (MainRT) MainRT->SetAnchoredPosition({(MainRT->pivot().x - 0.5f) * MainRT->rect().width, 0});
}

// ---- ScrollRectEnsureVisible ----

void ScrollRectEnsureVisible::Awake() {
  mScrollRect = GetComponent<eng::ScrollRect>();
  if (mScrollRect && !mContent) mContent = mScrollRect->content();
}

void ScrollRectEnsureVisible::CenterOnItem(eng::RectTransform* target) {
  if (!target || !mContent || !_MaskTransform) return;
  eng::Transform* space = mContent->parent();
  if (!space) return;
  // Lay the carousel out first, so the entry's place is current.
  eng::Canvas::ForceUpdateCanvases();
  // The entry's centre and the window's centre, both in the content's parent space.
  const eng::Vec2 tc = target->rect().center();
  const eng::Vec2 wc = _MaskTransform->rect().center();
  const eng::Vec3 t = space->InverseTransformPoint(target->TransformPoint({tc.x, tc.y, 0}));
  const eng::Vec3 w = space->InverseTransformPoint(_MaskTransform->TransformPoint({wc.x, wc.y, 0}));
  eng::Vec3 next = mContent->localPosition();
  if (!_LockX) next.x += w.x - t.x;
  if (!_LockY) next.y += w.y - t.y;
  mContent->SetLocalPosition(next);
  if (mScrollRect) StartCoroutine(StopMovementTwice());
}

eng::Routine ScrollRectEnsureVisible::StopMovementTwice() {
  co_await eng::EndOfFrame{};
  if (mScrollRect) mScrollRect->StopMovement();
  co_await eng::NextFrame{};
  if (mScrollRect) mScrollRect->StopMovement();
}

void ScrollRectEnsureVisible::CheckAlpha(const std::function<void(int, eng::Transform*, float)>& callback) {
  if (!mContent || !_MaskTransform || !callback) return;
  const float centre = _MaskTransform->position().x;
  const int count = mContent->childCount();
  for (int index = 1; index <= count - 2; ++index) {
    eng::Transform* child = mContent->GetChild(index);
    const float d = std::fabs(centre - child->position().x);
    const float t = (alphaMaskSize > 0 && d < alphaMaskSize) ? 1 - d / alphaMaskSize : 0;
    callback(index, child, Curve.Evaluate(t));
  }
}
