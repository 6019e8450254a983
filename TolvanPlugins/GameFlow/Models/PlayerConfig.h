#pragma once
// The player's own settings, kept inside the profile: language, sound and music volumes, the ads
// switch and whether local notifications are wanted.
#include <algorithm>

#include "TolvanPlugins/ValkoLocalization/SystemLanguage.h"

class PlayerConfig_Template {
 public:
  SystemLanguage ChosenLanguage = SystemLanguage::English;
  float _masterSoundVolume = 1.0f;
  float _masterMusicVolume = 1.0f;
  bool _AdsActive = true;

  PlayerConfig_Template() = default;
  PlayerConfig_Template(SystemLanguage language, float sound, float music)
      : ChosenLanguage(language), _masterSoundVolume(Clamp(sound)), _masterMusicVolume(Clamp(music)) {}
  virtual ~PlayerConfig_Template() = default;

  float MasterSoundVolume() const { return _masterSoundVolume; }
  void SetMasterSoundVolume(float v) { _masterSoundVolume = Clamp(v); }
  float MasterMusicVolume() const { return _masterMusicVolume; }
  void SetMasterMusicVolume(float v) { _masterMusicVolume = Clamp(v); }
  bool AdsActive() const { return _AdsActive; }
  void SetAdsActive(bool v) { _AdsActive = v; }

  template <class V>
  void Fields(V& v) {
    v("ChosenLanguage", ChosenLanguage);
    v("_masterSoundVolume", _masterSoundVolume);
    v("_masterMusicVolume", _masterMusicVolume);
    v("_AdsActive", _AdsActive);
  }

 protected:
  static float Clamp(float v) { return std::clamp(v, 0.0f, 1.0f); }
};

class PlayerConfig : public PlayerConfig_Template {
 public:
  bool UseNotifications = true;

  PlayerConfig() = default;
  PlayerConfig(SystemLanguage language, float sound, float music) : PlayerConfig_Template(language, sound, music) {}
  // The settings' copying constructor: the ads are turned back on whatever the source held. (A C++
  // copy, as made when the profile is loaded or copied, keeps every value.)
  static PlayerConfig CopyOf(const PlayerConfig& o) {
    PlayerConfig c(o.ChosenLanguage, o._masterSoundVolume, o._masterMusicVolume);
    c.UseNotifications = o.UseNotifications;
    return c;
  }

  template <class V>
  void Fields(V& v) {
    PlayerConfig_Template::Fields(v);
    v("UseNotifications", UseNotifications);
  }
};
