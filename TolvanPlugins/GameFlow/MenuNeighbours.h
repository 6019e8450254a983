#pragma once
// What the main menu, the in-game header and the settings panel ask of subsystems that may not be
// running: quests, the levels map, sharing, notifications, the privacy consent and the timed sale.
// Each hook is set by the subsystem that answers it; while it is unset the subsystem counts as
// absent: its button is hidden and a call answers at once ("not shown", "not granted"), so no
// screen waits on it. Pop-ups, banners and interstitial checks go through LevelNeighbours. Hooks
// are cleared on engine reset.
#include <functional>
#include <string>

struct MenuNeighbours {
  // ---- pop-ups (registry) ----
  // Activates a named pop-up without initialising it; false when it cannot.
  static inline std::function<bool(const std::string& name)> ActiveAdvancedPopUp;
  // Whether the named pop-up is open.
  static inline std::function<bool(const std::string& name)> IsAdvancedPopUpActive;

  // ---- quests ----
  // Whether the quest manager exists (the quest buttons show only then).
  static inline std::function<bool()> QuestsAvailable;
  // The quest manager's quest-completed notification: subscribe (returns an id) and unsubscribe.
  static inline std::function<int(std::function<void()>)> SubscribeQuestCompleted;
  static inline std::function<void(int)> UnsubscribeQuestCompleted;

  // ---- the levels map ----
  // Whether the levels map has tiles to show (absent: the map is dormant, no route leads there).
  static inline std::function<bool()> MapAvailable;

  // ---- engagement ----
  // Shares the game's text (absent: the share button is hidden).
  static inline std::function<void()> ShareText;
  enum class Permission { Granted = 0, Denied = 1, Locked = 2 };
  // The notification switch: asks for the permission when turning on and answers once, possibly
  // later (absent: the notification toggle is hidden).
  static inline std::function<void(bool on, std::function<void(Permission)> answer)> NotificationSettingChanged;

  // ---- privacy consent ----
  // Whether the consent can be asked again on demand.
  static inline std::function<bool()> PrivacyAvailable;
  // Asks the consent again for the rule in force; `answered` runs once when it has an answer.
  static inline std::function<void(std::function<void()> answered)> PrivacyUpdate;

  static bool Ask(const std::function<bool()>& f, bool absent = false) { return f ? f() : absent; }
  static bool Quests() { return Ask(QuestsAvailable); }
  static bool Map() { return Ask(MapAvailable); }
  static bool Share() { return static_cast<bool>(ShareText); }
  static bool Notifications() { return static_cast<bool>(NotificationSettingChanged); }
  static bool Privacy() { return PrivacyUpdate && Ask(PrivacyAvailable); }

  static void Reset();
  // Points the unset pop-up and consent hooks at the running registry and consent module.
  static void ConnectInstalledServices();
};
