#pragma once
// Whether the device can reach the internet, as the engine reports it.
//
// The system implementation looks for a configured interface with a route out: an interface other
// than loopback that is up, carrying a default route (IPv4 or IPv6). WORDGAME_OFFLINE=1 in the
// environment, or SetForceOffline(true), makes every answer NotReachable. A fake serves tests.
#include <memory>
#include <string>

namespace platform::network {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual NetworkReachability Current() = 0;
};

class SystemReachability : public Reachability {
 public:
  // The files read, replaceable for tests.
  struct Sources {
    std::string ipv4Routes = "/proc/net/route";
    std::string ipv6Routes = "/proc/net/ipv6_route";
    std::string interfaces = "/sys/class/net";
  };
  SystemReachability() = default;
  explicit SystemReachability(Sources sources) : sources_(std::move(sources)) {}
  NetworkReachability Current() override;

 private:
  bool InterfaceUp(const std::string& name) const;
  Sources sources_;
};

class FakeReachability : public Reachability {
 public:
  explicit FakeReachability(NetworkReachability value = NetworkReachability::ReachableViaLocalAreaNetwork)
      : value(value) {}
  NetworkReachability Current() override {
    ++calls;
    return value;
  }
  NetworkReachability value;
  int calls = 0;
};

// The implementation in use (the system one unless a test set another); reset by the reset registry.
std::shared_ptr<Reachability> Current();
void SetReachability(std::shared_ptr<Reachability> reachability);

// The forced-offline setting (initially from WORDGAME_OFFLINE); reset by the reset registry.
void SetForceOffline(bool offline);
bool ForceOffline();

// The answer of the implementation in use, NotReachable while forced offline.
NetworkReachability InternetReachability();

}  // namespace platform::network
