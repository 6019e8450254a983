#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasManager.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/core/resources.h"

eng::Ref<BackgroundCanvasManager> BackgroundCanvasManager::_instance;
bool BackgroundCanvasManager::ApplicationIsQuitting = false;

namespace {
[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  BackgroundCanvasManager::_instance.Reset();
  BackgroundCanvasManager::ApplicationIsQuitting = false;
});
}  // namespace

Background_Item BackgroundCanvasManager::BuiltInTheme() {
  Background_Item item;
  item.Background = "bg_meadow";
  return item;
}

BackgroundCanvasManager* BackgroundCanvasManager::i() {
  if (ApplicationIsQuitting || !eng::Engine::Current()) return nullptr;
  if (auto* m = _instance.get()) return m;
  if (auto* found = eng::FindObjectOfType<BackgroundCanvasManager>()) {
    _instance.Reset(found);
    return found;
  }
  auto* holder = eng::GameObject::Create("_BACMANAGER");
  auto* manager = holder->AddComponent<BackgroundCanvasManager>();
  manager->standBy_ = true;
  manager->Initialize(eng::Resources::Load<BackgroundCanvasSettings>(prefsPathFromResources));
  return manager;
}

bool BackgroundCanvasManager::isInstanceNull() { return !_instance; }

void BackgroundCanvasManager::Initialize(std::shared_ptr<BackgroundCanvasSettings> settings) {
  BackgroundCanvasManager* current = _instance.get();
  if (current && current != this && current->standBy_ && !standBy_) {
    // The module's manager takes over from a stand-by one made before the module started.
    eng::Destroy(current->gameObject());
    current = nullptr;
  }
  if (!current) {
    _instance.Reset(this);
  } else if (current != this) {
    // Only the duplicate goes: its object may be the shared one that holds every module.
    eng::Destroy(this);
    return;
  }
  eng::DontDestroyOnLoad(gameObject());
  if (!settings || settings->backgrounds.empty()) {
    Trace::LogError("Background Canvas: the settings list no background theme; using the built-in theme");
    auto fallback = settings ? std::make_shared<BackgroundCanvasSettings>(*settings)
                             : std::make_shared<BackgroundCanvasSettings>();
    fallback->backgrounds = {BuiltInTheme()};
    settings = fallback;
  }
  _settings = std::move(settings);
}

Profile* BackgroundCanvasManager::profile() {
  if (!GameFlow_Template::isInstanceNull()) {
    if (auto* flow = GameFlow_Template::i(); flow && flow->_Profile) _p = flow->_Profile;
  }
  return _p.get();
}

int BackgroundCanvasManager::currentBack() {
  const int n = _settings ? static_cast<int>(_settings->backgrounds.size()) : 0;
  if (n == 0) return 0;
  Profile* p = profile();
  const int rank = p ? p->CurrentRank() : 1;
  const int r = rank + cheat - 1;
  const int index = r % n;  // truncating remainder: keeps the sign of r
  return index < 0 ? 0 : index;
}

const Background_Item& BackgroundCanvasManager::CurrentTheme() {
  static const Background_Item builtIn = BuiltInTheme();
  if (!_settings || _settings->backgrounds.empty()) return builtIn;
  return _settings->backgrounds[static_cast<size_t>(currentBack())];
}

void BackgroundCanvasManager::OnDestroy() {
  if (_instance.get() == this && !standBy_) ApplicationIsQuitting = true;
  if (_instance.get() == this) _instance.Reset();
}
