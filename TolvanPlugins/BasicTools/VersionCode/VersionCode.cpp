/*
 * Fills the object's text with prefix, version and suffix when enabled in play, or whenever
 * UpdateText is called.
 */
#include "TolvanPlugins/BasicTools/VersionCode/VersionCode.h"

#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/text.h"

namespace {
[[maybe_unused]] const bool g_reset = eng::OnReset([] { VersionCode::VersionSource = nullptr; });
}  // namespace

std::string VersionCode::versionCode() const {
  // Calling an empty std::function throws bad_function_call, so the source is tested first.
  return VersionSource ? VersionSource() : std::string();
}

void VersionCode::UpdateText() {
  if (!_myText) _myText = GetComponent<eng::Text>();
  if (_myText) _myText->SetText(Version_Prefix + versionCode() + Version_Sufix);
}

void VersionCode::OnEnable() {
  if (!_myText) _myText = GetComponent<eng::Text>();
  if (eng::Application::isPlaying()) UpdateText();
}
