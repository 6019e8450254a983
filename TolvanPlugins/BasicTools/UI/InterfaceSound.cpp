#include "TolvanPlugins/BasicTools/UI/InterfaceSound.h"

#include "engine/core/guard.h"
#include "engine/core/reset.h"

namespace InterfaceSound {

std::function<void(const std::string&)> PlayClipAlias;

namespace {
[[maybe_unused]] const bool g_reset = eng::OnReset([] { PlayClipAlias = nullptr; });
}

void Play(const std::string& alias) {
  if (alias.empty() || !PlayClipAlias) return;
  eng::Guarded("InterfaceSound", [&] { PlayClipAlias(alias); });
}

}  // namespace InterfaceSound
