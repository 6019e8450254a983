#include "TolvanPlugins/BasicTools/Tutorial/TutorialComponents.h"

#include <algorithm>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/Extensions.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

// ---- blocker ----
void TutorialComponentBlock::StartComponent(Tutorial*, TutorialCallback report) {
  if (Blocker) Blocker->SetEnabled(true);
  FireStarted(report);
}
void TutorialComponentBlock::TutorialStartedAfterAnimations() {
  if (!Block_Through_Tutorial && Blocker) Blocker->SetEnabled(false);
}
void TutorialComponentBlock::EndComponent(TutorialCallback report) {
  if (Blocker) Blocker->SetEnabled(true);
  FireEnded(report);
}
void TutorialComponentBlock::TutorialFinishedAfterAnimations() {
  if (Blocker) Blocker->SetEnabled(false);
}

// ---- focus ----
void TutorialComponent_Focus::PlaceOnTarget() {
  if (!Mask_RT || !_Target.ImSet()) return;
  const eng::Vec3 v = GiveMeCorrectPosition(_Target);
  const bool ui = _Target.Type == AnimPositionType::UI_Element;
  if (ui) Extensions::SetAnchors(Mask_RT, 0.5f, 0.5f, 0.5f, 0.5f);
  Mask_RT->SetPosition(v);
  if (ui) {
    auto* t = _Target.UIElement.get();
    float w = t->rect().width, h = t->rect().height;
    if (Squared) w = h = std::max(w, h);
    Mask_RT->SetSizeDelta({w + Offset_Vector.x, h + Offset_Vector.y});
    Mask_RT->SetLocalEulerAngles(t->localEulerAngles());
  }
  Mask_RT->SetPosition(v);
}

void TutorialComponent_Focus::StartComponent(Tutorial*, TutorialCallback report) {
  if (_Target.ImSet()) {
    eng::Ref<TutorialComponent_Focus> self(this);
    auto place = [](eng::Ref<TutorialComponent_Focus> me) -> eng::Routine {
      co_await eng::EndOfFrame{};
      if (me) me->PlaceOnTarget();
    };
    StartCoroutine(place(self));
  }
  StandardEnter(std::move(report));
}

void TutorialComponent_Focus::EndComponent(TutorialCallback report) { StandardExit(std::move(report)); }

// ---- hole with four blockers ----
bool TutorialComponent_RCMask::Arrange() {
  if (!Mask) return Blockers.size() == 4;
  if (_Target.ImSet()) {
    Mask->SetPosition(GiveMeCorrectPosition(_Target));
    if (_Target.Type == AnimPositionType::UI_Element) Mask->SetSize(_Target.UIElement->rect().size());
  }
  if (auto* parent = Mask->parentRect()) {
    const eng::Vec2 size = parent->rect().size();
    if (size.x > 0 && size.y > 0) {
      const eng::Vec2 omin = Mask->offsetMin(), omax = Mask->offsetMax();
      const eng::Vec2 amin = Mask->anchorMin() + eng::Vec2{omin.x / size.x, omin.y / size.y};
      const eng::Vec2 amax = Mask->anchorMax() + eng::Vec2{omax.x / size.x, omax.y / size.y};
      Mask->SetAnchors(amin, amax);
      Mask->SetOffsetMin({0, 0});
      Mask->SetOffsetMax({0, 0});
    }
  }
  if (Blockers.size() != 4) return false;
  const eng::Vec2 mn = Mask->anchorMin(), mx = Mask->anchorMax();
  const float cx = (mn.x + mx.x) / 2, cy = (mn.y + mx.y) / 2;
  struct Place {
    eng::Vec2 amin, amax, pivot;
  };
  const Place places[4] = {
      {{mx.x, -1}, {2, 2}, {0, (cy + 1) / 3}},   // right
      {{-1, -1}, {mn.x, 2}, {1, (cy + 1) / 3}},  // left
      {{-1, mx.y}, {2, 2}, {(cx + 1) / 3, 0}},   // top
      {{-1, -1}, {2, mn.y}, {(cx + 1) / 3, 1}},  // bottom
  };
  for (int k = 0; k < 4; ++k) {
    auto* b = Blockers[k];
    if (!b) continue;
    // The blockers' offsets stay as authored.
    const eng::Vec2 omin = b->offsetMin(), omax = b->offsetMax();
    b->SetAnchors(places[k].amin, places[k].amax);
    b->SetPivot(places[k].pivot);
    b->SetOffsetMin(omin);
    b->SetOffsetMax(omax);
  }
  return true;
}

eng::Routine TutorialComponent_RCMask::_WaitForEndOfFrame(TutorialCallback act) {
  co_await eng::EndOfFrame{};
  if (act) act();
}

void TutorialComponent_RCMask::StartComponent(Tutorial*, TutorialCallback report) {
  eng::Ref<TutorialComponent_RCMask> self(this);
  StartCoroutine(_WaitForEndOfFrame([self, report] {
    if (!self) return;
    if (!self->Arrange())
      Trace::LogError("TutorialComponent_Blocker: No hay 4 blockers!");
    // Reported all the same, so a wrongly authored mask does not hold its tutorial open for good.
    self->FireStarted(report);
  }));
}

void TutorialComponent_RCMask::EndComponent(TutorialCallback report) { FireEnded(report); }

// ---- finish button ----
void TutorialComponent_FinishButton::StartComponent(Tutorial* parent, TutorialCallback report) {
  myTutorial = parent;
  StandardEnter(std::move(report));
}
void TutorialComponent_FinishButton::EndComponent(TutorialCallback report) { StandardExit(std::move(report)); }
void TutorialComponent_FinishButton::FinishButton() {
  if (myTutorial && myTutorial->isActive() && !myTutorial->isAnimating()) myTutorial->FinishTutorial(nullptr);
}
void TutorialComponent_FinishButton::BackPanelClicked() {
  if (ClickOnBackFinishes) FinishButton();
}

// ---- tap anywhere ----
void TutorialComponent_NoButtonFinishButton::StartComponent(Tutorial* parent, TutorialCallback report) {
  myTutorial = parent;
  Started = false;
  FireStarted(report);
}
void TutorialComponent_NoButtonFinishButton::EndComponent(TutorialCallback report) {
  FireEnded(report);
  Started = false;
}
void TutorialComponent_NoButtonFinishButton::Update() {
  if (Started && eng::Input::GetMouseButtonDown(0)) FinishButton();
}
void TutorialComponent_NoButtonFinishButton::FinishButton() {
  if (myTutorial && myTutorial->isActive() && !myTutorial->isAnimating()) myTutorial->FinishTutorial(nullptr);
}

// ---- label ----
void TutorialComponent_Label::StartComponent(Tutorial*, TutorialCallback report) {
  if (target && backPanel_RT) backPanel_RT->SetPosition(target->position());
  StandardEnter(std::move(report));
}
void TutorialComponent_Label::EndComponent(TutorialCallback report) { StandardExit(std::move(report)); }

// ---- arrow ----
void TutorialComponent_Arrow::CenterPivot() {
  if (!Arrow_RT) return;
  oldPivot = Arrow_RT->pivot();
  Extensions::SetPivot(Arrow_RT, 0.5f, 0.5f);
}
void TutorialComponent_Arrow::RestorePivot() {
  if (Arrow_RT) Extensions::SetPivot(Arrow_RT, oldPivot);
}

eng::Routine TutorialComponent_Arrow::WaitForEndFrame(TutorialCallback act) {
  co_await eng::NextFrame{};
  if (act) act();
}

void TutorialComponent_Arrow::StartComponent(Tutorial*, TutorialCallback report) {
  const float a0 = Arrow_CG ? Arrow_CG->alpha() : 1;
  const eng::Vec3 s0 = Arrow_RT ? Arrow_RT->localScale() : eng::Vec3{1, 1, 1};
  if (AnimateAlpha_Start() && Arrow_CG) Arrow_CG->SetAlpha(0);
  if (AnimateScale_Start() && Arrow_RT) Arrow_RT->SetLocalScale({0, 0, 0});
  eng::Ref<TutorialComponent_Arrow> self(this);
  StartCoroutine(WaitForEndFrame([self, a0, s0, report] {
    if (!self) return;
    auto* me = self.get();
    if (me->UsePointing() && me->InitialPos.ImSet() && me->Arrow_RT) {
      const eng::Vec3 p = me->GiveMeCorrectPosition(me->InitialPos);
      me->Arrow_RT->SetPosition({p.x, p.y, me->Arrow_RT->position().z});
    }
    me->_animDelay = me->Animation_Delay;
    if (me->CenterPivotWhileEnterAnimation) me->CenterPivot();
    me->Initial_Alpha = a0;
    me->Initial_Scale = s0;
    auto halves = std::make_shared<int>(2);
    auto half = [self, halves, report] {
      if (--*halves != 0 || !self) return;
      if (self->CenterPivotWhileEnterAnimation) self->RestorePivot();
      self->FireStarted(report);
      if (self->UsePointing() && self->AnimateAfterEnterAnimation) self->StartPointing();
    };
    if (me->AnimateAlpha_Start() && me->Arrow_CG) me->StartCoroutine(me->LerpAlphaColor(me->Arrow_CG, 0, a0, half));
    else half();
    if (self && self->AnimateScale_Start() && self->Arrow_RT)
      self->StartCoroutine(self->LerpScale(self->Arrow_RT, {0, 0}, {s0.x, s0.y}, half));
    else half();
    if (self && self->UsePointing() && !self->AnimateAfterEnterAnimation) self->StartPointing();
  }));
}

void TutorialComponent_Arrow::EndComponent(TutorialCallback report) {
  if (CenterPivotWhileEnterAnimation) CenterPivot();
  _animDelay = 0;
  auto halves = std::make_shared<int>(2);
  eng::Ref<TutorialComponent_Arrow> self(this);
  auto half = [self, halves, report] {
    if (--*halves != 0 || !self) return;
    self->FireEnded(report);
    if (self->CenterPivotWhileEnterAnimation) self->RestorePivot();
  };
  const bool active = gameObject()->activeInHierarchy();
  if (AnimateAlpha_End() && Arrow_CG && active) StartCoroutine(LerpAlphaColor(Arrow_CG, Arrow_CG->alpha(), 0, half));
  else half();
  if (AnimateScale_End() && Arrow_RT && active) {
    const eng::Vec3 s = Arrow_RT->localScale();
    StartCoroutine(LerpScale(Arrow_RT, {s.x, s.y}, {0, 0}, half));
  } else {
    half();
  }
  if (UsePointing()) TutorialComponent_Arrow::StopPointing();
}

void TutorialComponent_Arrow::TutorialFinishedAfterAnimations() {
  if (Arrow_CG) Arrow_CG->SetAlpha(Initial_Alpha);
  if (Arrow_RT) Arrow_RT->SetLocalScale(Initial_Scale);
}

void TutorialComponent_Arrow::StartPointing() {
  if (PointingCoroutine.isRunning() || !gameObject()->activeInHierarchy()) return;
  oldAlpha = Arrow_CG ? Arrow_CG->alpha() : 1;
  PointingCoroutine = StartCoroutine(Point());
}

void TutorialComponent_Arrow::StopPointing() {
  if (!PointingCoroutine.isRunning()) {
    PointingCoroutine = {};
    return;
  }
  StopCoroutine(PointingCoroutine);
  if (Arrow_CG) Arrow_CG->SetAlpha(oldAlpha);
  PointingCoroutine = {};
}

eng::Routine TutorialComponent_Arrow::Point() {
  if (!Arrow_RT || !InitialPos.ImSet() || !FinalPos.ImSet()) co_return;
  const float z = Arrow_RT->position().z;
  const eng::Vec3 a = GiveMeCorrectPosition(InitialPos), b = GiveMeCorrectPosition(FinalPos);
  const eng::Vec2 P0{a.x, a.y}, P1{b.x, b.y};
  bool forward = true;
  float c = 0;
  Arrow_RT->SetPosition({P0.x, P0.y, z});
  while (Arrow_RT) {
    const eng::Vec2 p = LegStep(P0, P1, forward, c);
    Arrow_RT->SetPosition({p.x, p.y, z});
    if (c >= 1) {
      c = 0;
      if (PingPong) {
        if (Arrow_CG) Arrow_CG->SetAlpha(forward ? PingPong_BackAlpha : oldAlpha);
        forward = !forward;
      } else {
        Arrow_RT->SetPosition({P0.x, P0.y, z});
      }
    }
    co_await eng::NextFrame{};
  }
}

eng::Vec2 TutorialComponent_Arrow::LegStep(eng::Vec2 from, eng::Vec2 to, bool forward, float& c) const {
  if (forward) {
    c += eng::Time::deltaTime() / std::max(PointingTime, 1e-6f);
    return from + (to - from) * std::clamp(InitialPos.Curve.Evaluate(c), 0.0f, 1.0f);
  }
  c += eng::Time::deltaTime() / std::max(PingPong_BackTime, 1e-6f);
  return to + (from - to) * std::clamp(FinalPos.Curve.Evaluate(c), 0.0f, 1.0f);
}
