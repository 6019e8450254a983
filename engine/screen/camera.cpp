#include "engine/screen/camera.h"

#include <algorithm>

#include "engine/core/reset.h"
#include "engine/screen/screen.h"

namespace eng {
namespace {

std::vector<Ref<Camera>>& Registry() {
  static std::vector<Ref<Camera>> cameras;
  static bool registered = OnReset([] { cameras.clear(); });
  (void)registered;
  return cameras;
}

Vec3 CameraLocal(const Camera& c, Vec3 world) {
  Vec3 p = c.transform()->position();
  float r = -c.transform()->eulerAngles().z * mathf::Deg2Rad;
  float cs = std::cos(r), sn = std::sin(r);
  Vec3 d = world - p;
  return {cs * d.x - sn * d.y, sn * d.x + cs * d.y, d.z};
}

Vec3 FromCameraLocal(const Camera& c, Vec3 local) {
  Vec3 p = c.transform()->position();
  float r = c.transform()->eulerAngles().z * mathf::Deg2Rad;
  float cs = std::cos(r), sn = std::sin(r);
  return {p.x + cs * local.x - sn * local.y, p.y + sn * local.x + cs * local.y, p.z + local.z};
}

}  // namespace

void Camera::OnEnable() {
  auto& reg = Registry();
  std::erase_if(reg, [this](const Ref<Camera>& r) { return !r.get() || r.get() == this; });
  reg.emplace_back(this);
}

void Camera::OnDisable() {
  std::erase_if(Registry(), [this](const Ref<Camera>& r) { return !r.get() || r.get() == this; });
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float x0 = mathf::Clamp01(rect_.x), y0 = mathf::Clamp01(rect_.y);
  float x1 = mathf::Clamp01(rect_.x + rect_.width), y1 = mathf::Clamp01(rect_.y + rect_.height);
  return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 l = CameraLocal(*this, world);
  float halfH = ortho_size_, halfW = ortho_size_ * aspect();
  return {(l.x / halfW + 1) * 0.5f, (l.y / halfH + 1) * 0.5f, l.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  float halfH = ortho_size_, halfW = ortho_size_ * aspect();
  return FromCameraLocal(*this, {(v.x * 2 - 1) * halfW, (v.y * 2 - 1) * halfH, v.z});
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  Rect r = pixelRect();
  return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Affine2D Camera::WorldToScreenMatrix() const {
  // screen = center + k * R(-rot) * (world - position), k = pixel height / view height.
  Rect r = pixelRect();
  float k = r.height / (2 * ortho_size_);
  Vec3 p = transform()->position();
  float rot = transform()->eulerAngles().z;
  Affine2D toCam = Affine2D::TRS({0, 0, 0}, -rot, {k, k, 1}) * Affine2D::TRS({-p.x, -p.y, 0}, 0, {1, 1, 1});
  Affine2D toScreen = Affine2D::TRS({r.x + r.width / 2, r.y + r.height / 2, 0}, 0, {1, 1, 1});
  Affine2D m = toScreen * toCam;
  m.tz = -p.z;
  return m;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (auto& r : Registry())
    if (Camera* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  return out;
}

Camera* Camera::main() {
  Camera* first = nullptr;
  for (auto& r : Registry()) {
    Camera* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (c->gameObject()->tag() == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

}  // namespace eng
