#pragma once
// The video coins button in the game's look: a blue pill with the video icon, the coins picture and
// the amount ("+38"), a star badge for the hi-tier look, and a loading cover with a turning arc that
// also keeps the button from being pressed again while a video loads.
namespace eng {
class Transform;
}  // namespace eng
class AdButton;

namespace game {

AdButton* BuildAdButton(eng::Transform* parent, float x, float y, bool forceActive = false);

}  // namespace game
