#include "TolvanPlugins/SoundFrameWork/SoundStore.h"

#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace {

template <class Entry>
std::vector<Entry> Matching(const std::vector<Entry>* list, const std::string& alias) {
  std::vector<Entry> out;
  if (list)
    for (const auto& e : *list)
      if (e.Alias == alias) out.push_back(e);
  return out;
}

template <class Entry>
std::optional<std::vector<Entry>> NonEmpty(const std::vector<Entry>* list, const std::string& alias, const char* emptyWarning) {
  if (!list || list->empty()) {
    if (SoundSystem::debug) eng::Log::Warning(emptyWarning);
    return std::nullopt;
  }
  auto found = Matching(list, alias);
  if (found.empty()) return std::nullopt;
  return found;
}

template <class Entry>
std::optional<Entry> Pick(std::optional<std::vector<Entry>> all) {
  if (!all || all->empty()) return std::nullopt;
  return (*all)[eng::Random::Global().Range(0, static_cast<int>(all->size()))];
}

}  // namespace

std::vector<SoundParity> SoundStore::LookForAlias(const std::string& alias) const { return Matching(Sounds(), alias); }
std::vector<MusicParity> SoundStore::LookForAliasMusic(const std::string& alias) const { return Matching(Musics(), alias); }

std::optional<std::vector<SoundParity>> SoundStore::GetAllAlias(const std::string& alias) const {
  return NonEmpty(Sounds(), alias, "El Store de Sonidos esta vacío!");
}
std::optional<std::vector<MusicParity>> SoundStore::GetAllMusicAlias(const std::string& alias) const {
  return NonEmpty(Musics(), alias, "El Store de Música esta vacío!");
}
std::optional<SoundParity> SoundStore::GetAlias(const std::string& alias) const { return Pick(GetAllAlias(alias)); }
std::optional<MusicParity> SoundStore::GetMusicAlias(const std::string& alias) const { return Pick(GetAllMusicAlias(alias)); }
