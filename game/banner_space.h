#pragma once
// A screen's content stacked over the room kept for the banner ad: the content takes the height
// the banner leaves, the space at the bottom shows a dark backdrop while a banner is on screen, and
// the space goes for a player without ads (BannerSpace_Changer).
namespace eng {
class GameObject;
class Transform;
}  // namespace eng
class BannerSpace_Changer;

namespace game {

struct BannerLayout {
  eng::GameObject* content = nullptr;  // stretched over the screen above the banner's space
  eng::GameObject* space = nullptr;    // the banner's space (with its backdrop)
  BannerSpace_Changer* changer = nullptr;
};
// Under `canvas` (a screen canvas's root); the content is named `contentName`.
BannerLayout BuildBannerLayout(eng::Transform* canvas, const char* contentName);

}  // namespace game
