#pragma once
// The selection line: while the player drags over the wheel, a smoothed line (a uniform Catmull-Rom
// spline) runs from the first selected letter through every further one, in the order taken, and on
// to the finger. It follows the wheel's letter events only.
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/anim/curve.h"
#include "engine/core/game_object.h"

namespace eng {
class RectTransform;
class UILineRenderer;
}  // namespace eng
struct GEvent_Letter_OnDragCancelled;

class GameLineController : public eng::Behaviour {
 public:
  eng::RectTransform* _rectTransform = nullptr;
  eng::UILineRenderer* _myRenderer = nullptr;  // draws in its own rectangle's space
  int32_t resolution = 6;                      // half the samples per segment
  // The line's colours along its length; the colour keys take the theme's tile colour.
  eng::Gradient colorGradient = eng::Gradient::Solid(eng::Color::white());

  eng::RectTransform* rectTransform();
  eng::UILineRenderer* myRenderer();

  void UpdateColor();
  // Control points: each selected tile's world position, then the pointer's.
  void UpdateLine(const std::vector<SingleLetter*>& selection, eng::Vec3 pointerScreen);
  // The smoothed line through world control points.
  std::vector<eng::Vec3> DoLine(const std::vector<eng::Vec3>& points) const;
  std::vector<eng::Vec3> DisplayCatmullRomSpline(int segment, const std::vector<eng::Vec3>& points) const;
  static int GetPos(int index, int offset, const std::vector<eng::Vec3>& points);
  static eng::Vec3 GetCatmullRomPosition(float t, eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3);
  void ClearLine();
  // The line last given to the renderer, in world space.
  const std::vector<eng::Vec3>& positions() const { return positions_; }
  bool shown() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnDown(GEvent_Letter_OnDown& e);
  void OnEnter(GEvent_Letter_OnEnter& e);
  void OnUpdate(GEvent_Letter_OnUpdate& e);
  void OnUp(GEvent_Letter_OnUp& e);
  void OnCancelled(GEvent_Letter_OnDragCancelled& e);
  void Show(bool on);
  std::vector<eng::Vec3> positions_;
};
