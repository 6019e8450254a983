#pragma once
// Facts about the device: network reachability, the Android API level, the play services.
#include <optional>

class DeviceContext {
 public:
  // True unless the network is not reachable (carrier data and local networks both count).
  static bool HasInternet();
  // The Android API level: asked from the helper library, falling back to the operating-system
  // description; cached once known (0 is not kept: the next call asks again).
  static int ApiLevel();
  // The level read from the operating-system description ("... API-33 ..."); 0 when it cannot be read.
  static int GetAPILevelFromEngine();
  // Whether the platform's play services are present (asked once).
  static bool IsPlayServicesAvailable();
};
