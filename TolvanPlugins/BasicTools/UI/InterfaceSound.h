#pragma once
// How interface widgets play their sounds: through the sound system's PlayClipAlias (the alias, the
// default-values flag off, no fades, no completion callback). Widgets ask Available() first, so with
// no sound system they stay silent and carry on.
#include <functional>
#include <string>

namespace InterfaceSound {

// Replaces the sound system for every widget while set (tests record what would play).
extern std::function<void(const std::string& alias)> PlayClipAlias;

// A sound system exists (or a replacement is set).
bool Available();
// Plays the alias when a sound system exists and the alias is not empty.
void Play(const std::string& alias);

}  // namespace InterfaceSound
