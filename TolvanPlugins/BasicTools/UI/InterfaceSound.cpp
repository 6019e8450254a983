#include "TolvanPlugins/BasicTools/UI/InterfaceSound.h"

#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"
#include "engine/core/guard.h"
#include "engine/core/reset.h"

namespace InterfaceSound {

std::function<void(const std::string&)> PlayClipAlias;

namespace {
[[maybe_unused]] const bool g_reset = eng::OnReset([] { PlayClipAlias = nullptr; });
}

bool Available() { return PlayClipAlias || SoundSystem::i() != nullptr; }

void Play(const std::string& alias) {
  if (alias.empty()) return;
  eng::Guarded("InterfaceSound", [&] {
    if (PlayClipAlias) {
      PlayClipAlias(alias);
    } else if (SoundSystem* s = SoundSystem::i()) {
      s->PlayClipAlias(alias, false, 0, 0, nullptr);
    }
  });
}

}  // namespace InterfaceSound
