#include "TolvanPlugins/Notifications/NotificationController.h"

#include <charconv>
#include <stdexcept>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/MenuNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/record.h"
#include "engine/core/reset.h"
#include "platform/firebase/crash_reporting.h"

namespace {

[[maybe_unused]] const bool kReset = eng::OnReset([] { NotificationController::ResetStatics(); });

const char* kNotInitialized = "Must call Initialize() first.";

Profile* CurrentProfile() { return Profile::instance(); }

bool UseNotifications() {
  auto* p = CurrentProfile();
  return p ? p->Settings.UseNotifications : true;
}

void SetUseNotifications(bool on) {
  if (auto* p = CurrentProfile()) p->Settings.UseNotifications = on;
}

void SaveProfile() {
  if (auto* p = CurrentProfile()) p->Save();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// NotificationController_Template

void NotificationController_Template::OnDestroy() { Platform.reset(); }

bool NotificationController_Template::HasAndroidPermision() const {
  auto service = Platform ? Platform : platform::notifications::Current();
  return service->HasPermission();
}

void NotificationController_Template::Initialize(std::shared_ptr<NotificationSettings> settings,
                                                 std::function<void()> ready) {
  if (!HasAndroidPermision() && UseNotifications()) SetUseNotifications(false);
  ConnectedTime = eng::DateTime::Now();
  mySettings = settings;
  if (!settings) {
    Trace::LogError("Notification Controller has NO SETTINGS");
    if (ready) ready();
    return;
  }
  auto* profile = CurrentProfile();
  auto rc = RemoteConfigManager::Notifications();
  const int sessionsToAsk = rc ? rc->android33SessionsToPermission : 4;
  if (!HasAndroidPermision() && profile && profile->SessionsAmount() >= sessionsToAsk &&
      !profile->NotificationsAskedForPermisionAtStartUp) {
    AskForNotificationsPermission([this, ready](bool granted) {
      if (auto* p = CurrentProfile()) {
        p->NotificationsAskedForPermisionAtStartUp = true;
        p->Settings.UseNotifications = granted;
      }
      InitializePlatform();
      if (ready) ready();
    });
    return;
  }
  InitializePlatform();
  if (ready) ready();
}

void NotificationController_Template::InitializePlatform() {
  if (Initialized) throw std::logic_error("NotificationsManager already initialized.");
  Initialized = true;
  Platform = platform::notifications::Current();
  platform::notifications::Channel channel;
  channel.id = "defaultChannel";
  channel.name = "wordgame";
  channel.description = "Plinkett";
  channel.importance = static_cast<int>(mySettings->AndroidNotificationStyle);
  Platform->RegisterChannel(channel);

  std::string payload;
  if (auto intent = Platform->TakeLastIntent()) {
    autoID = intent->id;
    payload = intent->data;
    LocalNotificationDelivered.Invoke();
    // The click is handled once: the level scene's start-up check replays it (below), so nothing
    // is fired here.
    Platform->Dismiss(intent->id);
  }
  Initialize_Notifications(payload);

  if (auto* profile = CurrentProfile()) {
    for (int id : profile->ScheduledNotificationIDs) {
      Platform->Cancel(id);
      if (mySettings->DismissDisplayedNotsOnFocus) Platform->Dismiss(id);
    }
  }
  Platform->OnForeground();
  inForeground = true;
  StartCoroutine(CancelAfterStart());
}

eng::Routine NotificationController_Template::CancelAfterStart() {
  co_await eng::WaitForSeconds{4.0f};
  if (!Platform) co_return;
  Platform->CancelAll();
  if (mySettings && mySettings->DismissDisplayedNotsOnFocus) Platform->DismissAll();
}

void NotificationController_Template::OnApplicationFocus(bool focus) {
  if (!Initialized || !Platform) return;
  if (!focus) {
    if (!inForeground) return;
    inForeground = false;
    ConnectedTime = eng::DateTime::Now();
    ScheduleNotifications();
    Platform->OnBackground();
  } else {
    if (inForeground) return;
    inForeground = true;
    Foregrounding(true);
  }
}

void NotificationController_Template::Update() {
  if (!Platform) return;
  Platform->Poll(eng::DateTime::Now());
  // A click that arrived while the game already had focus (the window was raised without a focus
  // change) is handled here; otherwise the focus gain handles it.
  if (inForeground) {
    if (auto intent = Platform->TakeLastIntent()) HandleIntent(*intent);
  }
}

void NotificationController_Template::HandleIntent(const platform::notifications::NotificationIntent& intent) {
  LocalNotificationDelivered.Invoke();
  NotificationClicked(intent.data);
  Platform->Dismiss(intent.id);
}

void NotificationController_Template::Foregrounding(bool clickTest) {
  Platform->OnForeground();
  if (clickTest) {
    // Whatever the click's handling does, the scheduled reminders are still cancelled below.
    try {
      if (auto intent = Platform->TakeLastIntent()) HandleIntent(*intent);
    } catch (const std::exception& e) {
      Trace::LogWarning(std::string("Notifications: the click could not be handled: ") + e.what());
    }
  }
  UnScheduleNotifications();
  Platform->CancelAll();
  if (auto* profile = CurrentProfile()) profile->ScheduledNotificationIDs.clear();
  if (mySettings && mySettings->DismissDisplayedNotsOnFocus) Platform->DismissAll();
}

void NotificationController_Template::NotificationSettingChanged(bool value,
                                                                 std::function<void(OSPermissionStatus)> callback) {
  askTime = eng::Engine::Get().realtimeSinceStartup();
  if (HasAndroidPermision() || !value) {
    if (callback) callback(OSPermissionStatus::Granted);
    return;
  }
  AskForNotificationsPermission([callback](bool granted) {
    if (granted) {
      if (auto* p = CurrentProfile()) p->NotificationsAskedForPermisionAtStartUp = true;
      if (callback) callback(OSPermissionStatus::Granted);
      return;
    }
    const double elapsed = eng::Engine::Get().realtimeSinceStartup() - askTime;
    if (callback) callback(elapsed <= 0.4 ? OSPermissionStatus::Locked : OSPermissionStatus::Denied);
  });
}

void NotificationController_Template::AskForNotificationsPermission(std::function<void(bool)> callback) {
  auto service = Platform ? Platform : platform::notifications::Current();
  if (service->HasPermission()) {
    if (callback) callback(true);
    return;
  }
  service->RequestPermission();
  StartCoroutine(PermissionWait(std::move(callback)));
}

eng::Routine NotificationController_Template::PermissionWait(std::function<void(bool)> callback) {
  using Status = platform::notifications::NotificationService::PermissionStatus;
  auto service = Platform ? Platform : platform::notifications::Current();
  const double started = eng::Engine::Get().realtimeSinceStartup();
  // Checked once a frame, so the game goes on drawing while the question is shown.
  while (service->RequestStatus() == Status::Pending) {
    if (eng::Engine::Get().realtimeSinceStartup() - started > PermissionWaitLimit) {
      Trace::LogWarning("Notifications: the permission request got no answer; taken as refused");
      if (callback) callback(false);
      co_return;
    }
    co_await eng::NextFrame{};
  }
  if (callback) callback(service->RequestStatus() == Status::Allowed);
}

int32_t NotificationController_Template::NotificationId(int32_t definitionId, int counter) {
  const std::string digits = std::to_string(definitionId) + std::to_string(counter);
  int32_t id = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
  return id;
}

void NotificationController_Template::ScheduleNotification(const NotificationParameters& definition,
                                                           const std::string& data) {
  if (!UseNotifications()) return;
  if (!Initialized) throw std::logic_error(kNotInitialized);
  if (!Platform) return;
  int& counter = AutoIDDic[definition.key];
  platform::notifications::LocalNotification n;
  n.id = NotificationId(definition.id, counter);
  ++counter;
  n.badge = definition.BadgeNumber;
  n.title = definition.title.GetString();
  n.body = definition.body.GetString();
  n.subtitle = definition.subtitle.GetString();
  n.data = data;
  n.deliveryTime = ConnectedTime.AddHours(definition.HoursToWait);
  n.smallIcon = definition.smallIcon;
  n.largeIcon = definition.largeIcon;
  Platform->Schedule(n);
  if (n.id != 0) {
    if (auto* profile = CurrentProfile()) {
      profile->ScheduledNotificationIDs.push_back(n.id);
      SaveProfile();
    }
  }
}

void NotificationController_Template::CancelNotification(int id) {
  if (!Initialized) throw std::logic_error(kNotInitialized);
  if (Platform) Platform->Cancel(id);
}
void NotificationController_Template::CancelAllNotifications() {
  if (!Initialized) throw std::logic_error(kNotInitialized);
  if (Platform) Platform->CancelAll();
}
void NotificationController_Template::DismissNotification(int id) {
  if (!Initialized) throw std::logic_error(kNotInitialized);
  if (Platform) Platform->Dismiss(id);
}
void NotificationController_Template::DismissAllNotifications() {
  if (!Initialized) throw std::logic_error(kNotInitialized);
  if (Platform) Platform->DismissAll();
}

std::string NotificationController_Template::RandomHash(int length) {
  static const std::string kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string hash;
  do {
    hash.clear();
    for (int k = 0; k < length; ++k) hash += kChars[eng::Random::Global().Below(kChars.size())];
  } while (length > 0 && hash == lastHash);
  lastHash = hash;
  return hash;
}

// ---------------------------------------------------------------------------------------------
// NotificationController

NotificationController* NotificationController::i() {
  if (!eng::Engine::Current()) return nullptr;
  return eng::FindObjectOfType<NotificationController>();
}

void NotificationController::Awake() {
  // The level scene's start-up check "Notifications" replays the click that opened the game.
  LevelNeighbours::NotificationController_Initialized = [] { return NotificationController::Initialized; };
  LevelNeighbours::IsStartNotificationClickedDisposed = [] {
    return NotificationController::IsStartNotificationClickedDisposed();
  };
  LevelNeighbours::FireNotificationStart = [] { NotificationController::FireNotificationStart(); };
  // The settings panel's switch.
  MenuNeighbours::NotificationSettingChanged = [](bool on, std::function<void(MenuNeighbours::Permission)> answer) {
    SettingChanged(on, [answer](OSPermissionStatus s) {
      if (!answer) return;
      answer(s == OSPermissionStatus::Granted  ? MenuNeighbours::Permission::Granted
             : s == OSPermissionStatus::Locked ? MenuNeighbours::Permission::Locked
                                               : MenuNeighbours::Permission::Denied);
    });
  };
}

void NotificationController::ResetStatics() {
  Initialized = false;
  ConnectedTime = eng::DateTime();
  mySettings.reset();
  askTime = 0;
  autoID = 0;
  OnNotificationStart = nullptr;
  PermissionWaitLimit = 120.0f;
}

std::optional<NotificationPayload_Plinkett> NotificationController::Parse(const std::string& payload) {
  if (payload.empty()) return std::nullopt;
  NotificationPayload_Plinkett p;
  if (!eng::FromJson(payload, p)) {
    Trace::LogError("NotificationHash: Transform from Json was ERROR");
    return std::nullopt;
  }
  return p;
}

void NotificationController::ClickCheck(const NotificationPayload_Plinkett& payload, const std::string& raw) {
  // A payload without a usable delivery time (absent, zero, or before 1970, which no device clock that
  // scheduled it showed) is not one this game scheduled: it opens the game as a plain start.
  static const int64_t kEarliest = eng::DateTime(1970, 1, 1).Ticks();
  const auto delivery = eng::DateTime::TryFromBinary(payload.deliveryTime);
  if (payload.deliveryTime == 0 || !delivery || delivery->Ticks() < kEarliest) {
    const std::string text = "Notifications: a notification without a valid delivery time (" +
                             std::to_string(payload.deliveryTime) + ") is ignored";
    Trace::LogWarning(text);
    eng::Log::Warning(text);
    return;
  }
  const eng::DateTime due = delivery->AddHours(-1);
  if (!(eng::DateTime::Now() > due)) return;
  GEVent_Not_NotificationClicked e;
  e.payload = raw;
  e.type = payload.type;
  e.hour = payload.hours;
  e.specialBehaviour = static_cast<NotificationClickBehaviour>(payload.behaviour);
  e.DeliveryTime = due;
  e.NotificationActionFinished = [] {
    auto finished = std::move(LevelNeighbours::NotificatinActionFinished);
    LevelNeighbours::NotificatinActionFinished = nullptr;
    if (finished) finished();
  };
  e.FireEvent();
}

void NotificationController::NotificationClicked(const std::string& payload) {
  if (auto parsed = Parse(payload)) ClickCheck(*parsed, payload);
}

void NotificationController::Initialize_Notifications(const std::string& payload) {
  OnNotificationStart = nullptr;
  if (auto parsed = Parse(payload)) {
    OnNotificationStart = [p = *parsed, payload] { ClickCheck(p, payload); };
  }
}

void NotificationController::FireNotificationStart() {
  auto start = std::move(OnNotificationStart);
  OnNotificationStart = nullptr;
  if (start) start();
}

void NotificationController::ScheduleNotifications() {
  if (!HasAndroidPermision()) return;
  NotificationController_Template::ScheduleNotifications();
  auto rc = RemoteConfigManager::Notifications();
  if (!rc || !mySettings) return;
  for (const auto& def : rc->ResolveNotifications(mySettings->NotificationDic)) {
    if (def.HoursToWait == 0) {
      platform::firebase::Crashlytics()->RecordException(
          "Exception",
          "[Controlado] Notificación " + def.original_not_schedule + " fue interpretado por 0 horas, no lanzo esta notificación",
          "");
      continue;
    }
    NotificationPayload_Plinkett payload;
    payload.type = def.key;
    payload.hours = def.HoursToWait;
    payload.deliveryTime =
        eng::DateTime::SpecifyKind(ConnectedTime.AddHours(def.HoursToWait), eng::DateTimeKind::Local).ToBinary();
    payload.behaviour = static_cast<int32_t>(def.SpecialBehaviour);
    ScheduleNotification(def, eng::ToJson(payload));
  }
}

void NotificationController::SettingChanged(bool value, std::function<void(OSPermissionStatus)> callback) {
  if (auto* c = i()) {
    c->NotificationSettingChanged(value, std::move(callback));
  } else if (callback) {
    callback(OSPermissionStatus::Granted);
  }
}

// ---------------------------------------------------------------------------------------------
// NotificationInitializer

void NotificationInitializer::Initialize(TolvanInitParameters parameters) {
  auto* controller = parameters.gameObject->AddComponent<NotificationController>();
  auto callback = parameters.Callback;
  eng::Ref<NotificationController> ref(controller);
  parameters.ScriptableObjectLoaderHelper<NotificationSettings>(
      NotificationSettings::prefsPathFromResources, [ref, callback](std::shared_ptr<NotificationSettings> s) {
        if (ref) ref->Initialize(std::move(s));
        if (callback) callback();
      });
}
