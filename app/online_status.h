#pragma once
// Status-line fields of the online services: rc=ready|pending and time=GMT|Local|Offline (the kind of
// the time service's last answer; Local until it has answered).
namespace app {
void AddOnlineServicesStatus();
}  // namespace app
