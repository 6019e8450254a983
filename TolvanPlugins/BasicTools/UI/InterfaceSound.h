#pragma once
// How interface widgets play their sounds: through the sound system's PlayClipAlias (the alias, the
// default-values flag off, no fades, no completion callback). Widgets ask Available() first, so with
// no sound system they stay silent and carry on.
#include <functional>
#include <string>

namespace InterfaceSound {

// Set by the sound system while it exists (tests set their own); null means there is none.
extern std::function<void(const std::string& alias)> PlayClipAlias;

inline bool Available() { return static_cast<bool>(PlayClipAlias); }
// Plays the alias when there is a sound system and the alias is not empty.
void Play(const std::string& alias);

}  // namespace InterfaceSound
