#pragma once
// Fills the level scene's ad hooks (banner, app-open, the full-screen flag and its close, the timers'
// reset) with the ad manager's operations. The level scene clears its hooks on engine reset; the ad
// manager fills them when it wakes.
namespace TolvanAds {
void ConnectLevelHooks();
}  // namespace TolvanAds
