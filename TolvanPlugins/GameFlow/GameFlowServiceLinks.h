#pragma once
// The game flow's connections to the services that start before it or know nothing of it: the
// analytics (counters, language, level in play, help prices, review tries), the time service (level
// scene, loading-screen check), the session clock, the version label, the debug console's report and
// the loading screen's skip of the level's entry animation.
//
// Every connection reads the live game flow when it is used, so a service asking before the profile
// exists, or after the game flow has gone, gets its "none" answer.
class GameFlow_Template;

namespace GameFlowServiceLinks {

// At module registration, before any module starts: the time service registers its loading-screen
// check when it initializes, which can be before the game flow exists.
void ConnectLoadingScreen();

// When the profile has been loaded, and when the game flow goes away.
void Link();
void Unlink();

}  // namespace GameFlowServiceLinks
