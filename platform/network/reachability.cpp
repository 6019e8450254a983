#include "platform/network/reachability.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "engine/core/reset.h"

namespace platform::network {
namespace {

std::mutex g_mutex;
std::shared_ptr<Reachability> g_current;
std::optional<bool> g_force_offline;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  std::lock_guard lock(g_mutex);
  g_current.reset();
  g_force_offline.reset();
});

bool EnvOffline() {
  const char* v = std::getenv("WORDGAME_OFFLINE");
  if (!v || !*v) return false;
  std::string s(v);
  return s != "0" && s != "false" && s != "no";
}

constexpr unsigned kRouteUp = 0x0001;
constexpr unsigned kRouteReject = 0x0200;
constexpr unsigned kInterfaceUp = 0x1;

}  // namespace

bool SystemReachability::InterfaceUp(const std::string& name) const {
  if (name.empty() || name == "lo" || name.find('/') != std::string::npos) return false;
  std::ifstream flagsFile(sources_.interfaces + "/" + name + "/flags");
  std::string flagsText;
  if (!(flagsFile >> flagsText)) return false;
  unsigned long flags = std::strtoul(flagsText.c_str(), nullptr, 16);
  if (!(flags & kInterfaceUp)) return false;
  std::ifstream stateFile(sources_.interfaces + "/" + name + "/operstate");
  std::string state;
  if (stateFile >> state && state == "down") return false;
  return true;
}

NetworkReachability SystemReachability::Current() {
  // IPv4: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
  std::ifstream v4(sources_.ipv4Routes);
  std::string line;
  std::getline(v4, line);  // header
  while (std::getline(v4, line)) {
    std::istringstream in(line);
    std::string iface, destination, gateway, flagsText, refcnt, use, metric, mask;
    if (!(in >> iface >> destination >> gateway >> flagsText >> refcnt >> use >> metric >> mask)) continue;
    unsigned long flags = std::strtoul(flagsText.c_str(), nullptr, 16);
    if (destination != "00000000" || mask != "00000000") continue;
    if (!(flags & kRouteUp) || (flags & kRouteReject)) continue;
    if (InterfaceUp(iface)) return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  // IPv6: destination prefix-length source source-length next-hop metric refcnt use flags iface
  std::ifstream v6(sources_.ipv6Routes);
  while (std::getline(v6, line)) {
    std::istringstream in(line);
    std::string destination, prefix, source, sourcePrefix, nextHop, metric, refcnt, use, flagsText, iface;
    if (!(in >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refcnt >> use >> flagsText >>
          iface))
      continue;
    unsigned long flags = std::strtoul(flagsText.c_str(), nullptr, 16);
    if (destination != std::string(32, '0') || prefix != "00") continue;
    if (!(flags & kRouteUp) || (flags & kRouteReject)) continue;
    if (InterfaceUp(iface)) return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return NetworkReachability::NotReachable;
}

std::shared_ptr<Reachability> Current() {
  std::lock_guard lock(g_mutex);
  if (!g_current) g_current = std::make_shared<SystemReachability>();
  return g_current;
}

void SetReachability(std::shared_ptr<Reachability> reachability) {
  std::lock_guard lock(g_mutex);
  g_current = std::move(reachability);
}

void SetForceOffline(bool offline) {
  std::lock_guard lock(g_mutex);
  g_force_offline = offline;
}

bool ForceOffline() {
  std::lock_guard lock(g_mutex);
  if (!g_force_offline) g_force_offline = EnvOffline();
  return *g_force_offline;
}

NetworkReachability InternetReachability() {
  if (ForceOffline()) return NetworkReachability::NotReachable;
  return Current()->Current();
}

}  // namespace platform::network
