// Screens of the levels map's navigation: a map page with its path line and moving marks.
#include <cmath>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/LevelsMenu/FreeScroll/LevelsMenuFreeScroll.h"
#include "TolvanPlugins/LevelsMenu/FreeScroll/MapViewport.h"
#include "TolvanPlugins/LevelsMenu/MapLine/MapLine.h"
#include "app/gallery/gallery.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/line_renderer.h"
#include "engine/ui/mask.h"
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

// A winding path up the page, in the page's 1080 x 1920 design space (origin at the page's centre); it
// leaves the page where the next page's path comes in, so stacked pages join into one road.
std::vector<eng::Vec2> PagePath() {
  std::vector<eng::Vec2> points;
  constexpr int kSteps = 48;
  for (int i = 0; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps;
    points.push_back({300 * std::sin(t * 3.14159265f * 2), -960 + 1920 * t});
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


// One map page of 1080 x 1920: background, road, moving marks and six level stops numbered from
// `firstLevel`; `beaten` of them done and the next one to play.
eng::GameObject* MapPage(eng::Transform* parent, const std::string& background, int firstLevel, int beaten) {
  auto* page = eng::ui::CreateUIObject("Page" + std::to_string(firstLevel), parent);
  Rt(page)->SetSizeDelta({1080, 1920});
  auto* image = Stretched("Image", page->transform())->AddComponent<eng::Image>();
  image->SetSprite(background);
  image->SetRaycastTarget(false);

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

  const int stops[] = {4, 12, 20, 28, 36, 44};
  for (int n = 0; n < 6; ++n) {
    const eng::Vec2 at = path[static_cast<size_t>(stops[n])];
    const bool next = n == beaten;
    const eng::Color face = n < beaten ? GameLook::Palette::Green : next ? GameLook::Palette::Orange : GameLook::Palette::Grey;
    const float size = next ? 150.0f : 124.0f;
    GameLook::MakeShadow(page->transform(), at + eng::Vec2{0, -6}, {size, size}, 14);
    auto* stop = eng::ui::CreateUIObject("Stop" + std::to_string(firstLevel + n), page->transform());
    Rt(stop)->SetSizeDelta({size, size});
    Rt(stop)->SetAnchoredPosition(at);
    auto* tile = stop->AddComponent<eng::Image>();
    tile->SetSprite("letter_tile");
    tile->SetType(eng::Image::Type::Sliced);
    tile->SetColor(face);
    tile->SetRaycastTarget(false);
    GameLook::MakeLabel(stop->transform(), "Number", std::to_string(firstLevel + n), {0, 4}, {size, size},
                        static_cast<int>(size * 0.42f), GameLook::Palette::Paper);
  }
  return page;
}

bool ShowMapPath(GalleryContext& g) {
  auto* root = GalleryScreenCanvas("MapPathSheet");
  auto* page = MapPage(root->transform(), "bg_meadow", 1, 3);
  Rt(page)->SetAnchors({0, 0}, {1, 1});
  Rt(page)->SetSizeDelta({0, 0});
  g.Step(30);  // half a second: the marks have moved along the path
  return true;
}

// Three pages stacked in free scrolling, the camera zoomed in where the first two pages meet.
bool ShowMapScroll(GalleryContext& g) {
  auto* root = GalleryScreenCanvas("MapScrollSheet");
  auto* viewport = Stretched("Viewport", root->transform());
  viewport->AddComponent<eng::RectMask2D>();
  auto* content = eng::ui::CreateUIObject("Content", viewport->transform());
  const char* backgrounds[] = {"bg_meadow", "bg_sunset", "bg_lavender"};
  for (int i = 0; i < 3; ++i) {
    auto* page = MapPage(content->transform(), backgrounds[i], 1 + 6 * i, i == 0 ? 6 : i == 1 ? 2 : 0);
    Rt(page)->SetAnchoredPosition({0, 1920.0f * i});
  }
  auto* view = viewport->AddComponent<MapViewport>();
  view->content.Reset(Rt(content));
  auto* scroll = viewport->AddComponent<LevelsMenuFreeScroll>();
  for (int i = 0; i < content->transform()->childCount(); ++i)
    scroll->Pages_Portrait.emplace_back(static_cast<eng::RectTransform*>(content->transform()->GetChild(i)));
  scroll->Min_Portrait_Zoom = 3;
  scroll->ReBound();
  scroll->GoTo_Instant(eng::Vec3{0, 5, 0}, 3.6f);
  scroll->SetDefaultPosition();
  g.Step(30);
  return true;
}

}  // namespace

void AddMapNavGalleryScreens() {
  AddGalleryScreen("map-path", ShowMapPath);
  AddGalleryScreen("map-scroll", ShowMapScroll);
}

}  // namespace app
