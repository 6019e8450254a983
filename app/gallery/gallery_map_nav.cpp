// Screens of the levels map's navigation: a map page with its path line and moving marks.
#include <cmath>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/LevelsMenu/MapLine/MapLine.h"
#include "app/gallery/gallery.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/line_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace app {
namespace {

eng::RectTransform* Rt(eng::GameObject* g) { return static_cast<eng::RectTransform*>(g->transform()); }

eng::GameObject* Stretched(const std::string& name, eng::Transform* parent) {
  auto* g = eng::ui::CreateUIObject(name, parent);
  Rt(g)->SetAnchors({0, 0}, {1, 1});
  Rt(g)->SetSizeDelta({0, 0});
  return g;
}

// A winding path up the page, in the page's 1080 x 1920 design space (origin at the page's centre).
std::vector<eng::Vec2> PagePath() {
  std::vector<eng::Vec2> points;
  constexpr int kSteps = 48;
  for (int i = 0; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps;
    points.push_back({300 * std::sin(t * 3.14159265f * 2.5f), -900 + 1800 * t});
  }
  return points;
}

// One path object: the spline's points drawn through a line renderer by a MapLine.
eng::UILineRenderer* PathLine(eng::Transform* page, const std::string& name, const std::vector<eng::Vec2>& points,
                              eng::Color color, float thickness) {
  auto* g = Stretched(name, page);
  g->SetActive(false);
  g->AddComponent<CatmullRomSpline>()->points = points;
  auto* renderer = g->AddComponent<eng::UILineRenderer>();
  renderer->SetColor(color);
  renderer->SetLineThickness(thickness);
  renderer->SetRaycastTarget(false);
  g->AddComponent<MapLine>();
  return renderer;
}

bool ShowMapPath(GalleryContext& g) {
  auto* root = eng::ui::CreateUIObject("MapPathSheet");
  root->AddComponent<eng::Canvas>()->SetSortingOrder(2000);
  auto* scaler = root->AddComponent<eng::CanvasScaler>();
  scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0.5f);

  auto* page = Stretched("Page", root->transform());
  auto* background = Stretched("Image", page->transform())->AddComponent<eng::Image>();
  background->SetSprite("bg_meadow");
  background->SetRaycastTarget(false);

  const std::vector<eng::Vec2> path = PagePath();
  auto* road = PathLine(page->transform(), "Road", path, {1, 1, 1, 0.55f}, 64);
  auto* marks = PathLine(page->transform(), "Marks", path, GameLook::Palette::Gold, 14);
  marks->SetLineList(true);
  marks->SetClampOverDistance(true);
  marks->SetDistanceCounter(34);
  auto* moving = marks->gameObject()->AddComponent<MapLineAnimated>();
  moving->speed = 40;
  moving->Animate = true;
  road->gameObject()->SetActive(true);
  marks->gameObject()->SetActive(true);

  // Level stops along the path: three beaten, the one to play next, and two still locked.
  const int stops[] = {4, 12, 20, 28, 36, 44};
  for (int n = 0; n < 6; ++n) {
    const eng::Vec2 at = path[static_cast<size_t>(stops[n])];
    const eng::Color face = n < 3 ? GameLook::Palette::Green : n == 3 ? GameLook::Palette::Orange : GameLook::Palette::Grey;
    const float size = n == 3 ? 150.0f : 124.0f;
    GameLook::MakeShadow(page->transform(), at + eng::Vec2{0, -6}, {size, size}, 14);
    auto* stop = eng::ui::CreateUIObject("Stop" + std::to_string(n + 1), page->transform());
    Rt(stop)->SetSizeDelta({size, size});
    Rt(stop)->SetAnchoredPosition(at);
    auto* image = stop->AddComponent<eng::Image>();
    image->SetSprite("letter_tile");
    image->SetType(eng::Image::Type::Sliced);
    image->SetColor(face);
    image->SetRaycastTarget(false);
    GameLook::MakeLabel(stop->transform(), "Number", std::to_string(n + 1), {0, 4}, {size, size},
                        static_cast<int>(size * 0.46f), GameLook::Palette::Paper);
  }
  g.Step(30);  // half a second: the marks have moved along the path
  return true;
}

}  // namespace

void AddMapNavGalleryScreens() { AddGalleryScreen("map-path", ShowMapPath); }

}  // namespace app
