#include "TolvanPlugins/Plinkett/UI/GameLineController.h"

#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "engine/ui/canvas.h"
#include "engine/ui/line_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_components.h"

eng::RectTransform* GameLineController::rectTransform() {
  if (!_rectTransform) _rectTransform = dynamic_cast<eng::RectTransform*>(transform());
  return _rectTransform;
}

eng::UILineRenderer* GameLineController::myRenderer() {
  if (!_myRenderer) _myRenderer = GetComponent<eng::UILineRenderer>();
  return _myRenderer;
}

bool GameLineController::shown() const {
  if (!_myRenderer) return false;
  return _myRenderer->gameObject() == gameObject() ? _myRenderer->enabled() : _myRenderer->gameObject()->activeSelf();
}

void GameLineController::OnEnable() {
  UpdateColor();
  GEvent_Letter_OnDown::RegisterListener({this, &GameLineController::OnDown});
  GEvent_Letter_OnEnter::RegisterListener({this, &GameLineController::OnEnter});
  GEvent_Letter_OnUpdate::RegisterListener({this, &GameLineController::OnUpdate});
  GEvent_Letter_OnUp::RegisterListener({this, &GameLineController::OnUp});
  GEvent_Letter_OnDragCancelled::RegisterListener({this, &GameLineController::OnCancelled});
}

void GameLineController::OnDisable() {
  GEvent_Letter_OnDown::UnregisterListener({this, &GameLineController::OnDown});
  GEvent_Letter_OnEnter::UnregisterListener({this, &GameLineController::OnEnter});
  GEvent_Letter_OnUpdate::UnregisterListener({this, &GameLineController::OnUpdate});
  GEvent_Letter_OnUp::UnregisterListener({this, &GameLineController::OnUp});
  GEvent_Letter_OnDragCancelled::UnregisterListener({this, &GameLineController::OnCancelled});
}

// The renderer normally sits on a child; on the controller's own object only the graphic is
// switched, so the controller keeps listening.
void GameLineController::Show(bool on) {
  auto* r = myRenderer();
  if (!r) return;
  if (r->gameObject() == gameObject()) {
    r->SetEnabled(on);
  } else {
    r->gameObject()->SetActive(on);
  }
}

void GameLineController::UpdateColor() {
  eng::Color tile = LevelSceneHooks::Tile();
  std::vector<eng::GradientColorKey> keys = colorGradient.colorKeys();
  if (keys.empty()) keys.push_back({tile, 0});
  for (auto& k : keys) k.color = eng::Color{tile.r, tile.g, tile.b, k.color.a};
  colorGradient.SetKeys(keys, colorGradient.alphaKeys());
  if (auto* r = myRenderer()) r->SetColor(colorGradient.Evaluate(0.5f));
  Show(false);
}

void GameLineController::OnDown(GEvent_Letter_OnDown& e) {
  Show(true);
  UpdateLine(e.clickedLetters, e.mousePos);
}
void GameLineController::OnEnter(GEvent_Letter_OnEnter& e) { UpdateLine(e.clickedLetters, e.mousePos); }
void GameLineController::OnUpdate(GEvent_Letter_OnUpdate& e) { UpdateLine(e.clickedLetters, e.mousePos); }
void GameLineController::OnUp(GEvent_Letter_OnUp&) { ClearLine(); }
void GameLineController::OnCancelled(GEvent_Letter_OnDragCancelled&) { ClearLine(); }

void GameLineController::UpdateLine(const std::vector<SingleLetter*>& selection, eng::Vec3 pointerScreen) {
  std::vector<eng::Vec3> points;
  points.reserve(selection.size() + 1);
  for (auto* letter : selection) {
    if (!letter) continue;
    eng::Vec3 p = letter->transform()->position();
    points.push_back({p.x, p.y, 0});
  }
  auto* rt = rectTransform();
  eng::Vec3 finger{pointerScreen.x, pointerScreen.y, 0};
  if (rt) {
    auto* canvas = eng::ui::NearestCanvas(gameObject());
    eng::Camera* cam = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
    eng::Vec3 world;
    if (eng::RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, {pointerScreen.x, pointerScreen.y}, cam, world))
      finger = {world.x, world.y, 0};
  }
  points.push_back(finger);
  positions_ = DoLine(points);
  if (auto* r = myRenderer()) {
    std::vector<eng::Vec2> local;
    local.reserve(positions_.size());
    eng::Transform* space = r->transform();
    for (auto& p : positions_) {
      eng::Vec3 l = space->InverseTransformPoint(p);
      local.push_back({l.x, l.y});
    }
    r->SetPoints(std::move(local));
  }
}

std::vector<eng::Vec3> GameLineController::DoLine(const std::vector<eng::Vec3>& points) const {
  std::vector<eng::Vec3> out;
  if (points.empty()) return out;
  out.push_back({points[0].x, points[0].y, 0});
  for (int s = 0; s + 1 < static_cast<int>(points.size()); ++s) {
    auto samples = DisplayCatmullRomSpline(s, points);
    out.insert(out.end(), samples.begin(), samples.end());
  }
  return out;
}

int GameLineController::GetPos(int index, int offset, const std::vector<eng::Vec3>& points) {
  int i = index + offset;
  return i >= 0 && i < static_cast<int>(points.size()) ? i : index;
}

std::vector<eng::Vec3> GameLineController::DisplayCatmullRomSpline(int s, const std::vector<eng::Vec3>& points) const {
  std::vector<eng::Vec3> out;
  const int a = 2 * resolution;
  if (a <= 0) return out;
  eng::Vec3 p0 = points[GetPos(s, -1, points)], p1 = points[s], p2 = points[GetPos(s, 1, points)],
            p3 = points[GetPos(s, 2, points)];
  out.reserve(a);
  for (int i = 1; i <= a; ++i) {
    eng::Vec3 p = i == a ? p2 : GetCatmullRomPosition(static_cast<float>(i) / a, p0, p1, p2, p3);
    out.push_back({p.x, p.y, 0});
  }
  return out;
}

eng::Vec3 GameLineController::GetCatmullRomPosition(float t, eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3) {
  auto axis = [t](float a0, float a1, float a2, float a3) {
    return 0.5f * (2 * a1 + (a2 - a0) * t + (2 * a0 - 5 * a1 + 4 * a2 - a3) * t * t +
                   (-a0 + 3 * a1 - 3 * a2 + a3) * t * t * t);
  };
  return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), 0};
}

void GameLineController::ClearLine() {
  positions_.clear();
  if (auto* r = myRenderer()) r->SetPoints({});
  Show(false);
}
