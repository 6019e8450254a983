// Reachability from the system's routes and interfaces, the forced-offline setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "platform/network/reachability.h"

namespace fs = std::filesystem;
namespace pn = platform::network;

namespace {

class SystemFiles {
 public:
  SystemFiles() {
    char pattern[] = "/tmp/wordgame-net-XXXXXX";
    root = mkdtemp(pattern);
    fs::create_directories(root + "/net");
  }
  ~SystemFiles() { fs::remove_all(root); }
  void Routes4(const std::string& rows) {
    std::ofstream(root + "/route") << "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                                   << rows;
  }
  void Routes6(const std::string& rows) { std::ofstream(root + "/ipv6_route") << rows; }
  void Interface(const std::string& name, const std::string& flags, const std::string& state) {
    fs::create_directories(root + "/net/" + name);
    std::ofstream(root + "/net/" + name + "/flags") << flags << "\n";
    std::ofstream(root + "/net/" + name + "/operstate") << state << "\n";
  }
  pn::NetworkReachability Check() {
    return pn::SystemReachability({root + "/route", root + "/ipv6_route", root + "/net"}).Current();
  }
  std::string root;
};

const std::string kDefault4 = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
const std::string kLocal4 = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
const std::string kDefault6 =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 00000400 "
    "00000002 00000000 00000003     eth0\n";
const std::string kReject6Lo =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 ffffffff "
    "00000001 00000000 00200200       lo\n";

TEST(ReachabilityTest, ConfiguredInterfaceWithADefaultRouteIsReachable) {
  using R = pn::NetworkReachability;
  struct Case {
    std::string routes4, routes6, flags, state;
    R expected;
  };
  const Case cases[] = {
      {kDefault4, "", "0x1003", "up", R::ReachableViaLocalAreaNetwork},
      {kDefault4, "", "0x1002", "up", R::NotReachable},    // interface down
      {kDefault4, "", "0x1003", "down", R::NotReachable},  // no carrier
      {kLocal4, "", "0x1003", "up", R::NotReachable},      // only the local network's route
      {"", kDefault6, "0x1003", "unknown", R::ReachableViaLocalAreaNetwork},
      {"", kReject6Lo, "0x1003", "up", R::NotReachable},   // loopback's reject route
      {"", "", "0x1003", "up", R::NotReachable},
  };
  for (auto& c : cases) {
    SystemFiles files;
    files.Routes4(c.routes4);
    files.Routes6(c.routes6);
    files.Interface("eth0", c.flags, c.state);
    EXPECT_EQ(files.Check(), c.expected) << c.routes4 << c.routes6 << c.flags << " " << c.state;
  }
  SystemFiles missing;
  fs::remove_all(missing.root);
  EXPECT_EQ(missing.Check(), R::NotReachable) << "unreadable system files";
}

TEST(ReachabilityTest, ForcedOfflineWinsAndTheResetRegistryRestoresTheSystemOne) {
  eng::Engine engine;
  auto fake = std::make_shared<pn::FakeReachability>(pn::NetworkReachability::ReachableViaCarrierDataNetwork);
  pn::SetReachability(fake);
  EXPECT_EQ(pn::InternetReachability(), pn::NetworkReachability::ReachableViaCarrierDataNetwork);
  pn::SetForceOffline(true);
  EXPECT_EQ(pn::InternetReachability(), pn::NetworkReachability::NotReachable);
  eng::Engine next;
  EXPECT_NE(pn::Current(), fake);
  setenv("WORDGAME_OFFLINE", "1", 1);
  eng::Engine withEnv;
  EXPECT_TRUE(pn::ForceOffline());
  unsetenv("WORDGAME_OFFLINE");
}

}  // namespace
