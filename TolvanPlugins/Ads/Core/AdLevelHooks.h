#pragma once
// Fills the level scene's ad hooks (banner, app-open, the full-screen flag and its close, the timers'
// reset) with the ad manager's operations, when the level scene's hook table is part of the build.
namespace TolvanAds {
void ConnectLevelHooks();
}  // namespace TolvanAds
