#pragma once
// Fills the ad hooks of the level scene and the pause and settings panels (the interstitial checks,
// the banner, app-open, the full-screen flag and its close, the timers' reset) and the game flow's
// and loading screen's start-ad hooks with the ad manager's operations. Those hooks are cleared on
// engine reset; the ad manager fills them when it wakes.
namespace TolvanAds {
void ConnectLevelHooks();
}  // namespace TolvanAds
