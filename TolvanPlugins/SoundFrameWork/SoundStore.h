#pragma once
// The alias store beside the sound manager: the entries of "SoundStoreSettings" by alias.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/SoundFrameWork/SoundTypes.h"
#include "engine/core/game_object.h"

class SoundStore : public eng::Behaviour {
 public:
  static inline const std::string prefsPathFromResources = "SoundStoreSettings";
  std::shared_ptr<SoundStoreSettings> settings;

  void Initialize(std::shared_ptr<SoundStoreSettings> asset) { settings = std::move(asset); }
  const std::vector<SoundParity>* Sounds() const { return settings ? &settings->Sounds : nullptr; }
  const std::vector<MusicParity>* Musics() const { return settings ? &settings->Musics : nullptr; }

  // Every entry of the alias (exact, case-sensitive), in list order.
  std::vector<SoundParity> LookForAlias(const std::string& alias) const;
  std::vector<MusicParity> LookForAliasMusic(const std::string& alias) const;
  // The same; nullopt when there is none (or the store is empty, with a warning).
  std::optional<std::vector<SoundParity>> GetAllAlias(const std::string& alias) const;
  std::optional<std::vector<MusicParity>> GetAllMusicAlias(const std::string& alias) const;
  // One entry of the alias at random; nullopt when there is none.
  std::optional<SoundParity> GetAlias(const std::string& alias) const;
  std::optional<MusicParity> GetMusicAlias(const std::string& alias) const;
};
