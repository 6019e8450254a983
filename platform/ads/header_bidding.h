#pragma once
// The header-bidding service as the ad module sees it: initialised with the game's application id
// and the consent state, it takes named slot groups for banners and answers bid requests (a smart
// banner of a slot group, a display interstitial of a slot id, a video of a size and a slot id) once
// each, with a response or an error. The game passes the answer's value to the mediation service
// unchanged, as a local extra parameter of the ad unit.
//
// The desktop implementation is SimulatedHeaderBidding: a scripted stand-in that answers after a
// latency with a response or an error, or never, on the main thread within a frame step.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::ads::bidding {

struct Slot {
  int width = 0;
  int height = 0;
  std::string slotId;
};

struct SlotGroup {
  std::string name;
  std::vector<Slot> slots;
  void AddSlot(int width, int height, const std::string& slotId) { slots.push_back({width, height, slotId}); }
};

// A bid. `Response()` is what the mediation service takes into its auction, handed on unchanged.
struct BidResponse {
  std::any value;
  const std::any& Response() const { return value; }
};

// A failed bid. `PlatformError()` is handed on unchanged as well.
struct BidError {
  int code = 0;
  std::string message;
  std::any error;
  const std::any& PlatformError() const { return error; }
};

enum class ConsentPlatform { NotDefined, Iab };
enum class ConsentStatus { Unknown, ExplicitYes, ExplicitNo };

// One bid request. Exactly one of the two handlers runs for each Load, unless the request is destroyed
// first (then none does).
class BidRequest {
 public:
  using SuccessHandler = std::function<void(const BidResponse&)>;
  using FailureHandler = std::function<void(const BidError&)>;

  virtual ~BidRequest() = default;
  void OnSuccess(SuccessHandler handler) { success_ = std::move(handler); }
  void OnFailure(FailureHandler handler) { failure_ = std::move(handler); }
  virtual void Load() = 0;
  // Stops the request's fetching: no handler runs after it.
  virtual void Destroy() = 0;

 protected:
  SuccessHandler success_;
  FailureHandler failure_;
};

class HeaderBiddingService {
 public:
  virtual ~HeaderBiddingService() = default;

  virtual void Initialize(const std::string& appId) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void SetUseGeoLocation(bool use) = 0;
  virtual void SetConsent(ConsentPlatform platform, ConsentStatus status) = 0;
  // The mediation service that receives the bids.
  virtual void SetMediationNetwork(const std::string& name) = 0;

  virtual void AddSlotGroup(const SlotGroup& group) = 0;
  virtual std::shared_ptr<BidRequest> SmartBannerRequest(const std::string& slotGroupName) = 0;
  virtual std::shared_ptr<BidRequest> DisplayInterstitialRequest(const std::string& slotId) = 0;
  virtual std::shared_ptr<BidRequest> VideoRequest(int width, int height, const std::string& slotId) = 0;
};

// The service in use: the simulated stand-in unless a test set another. The reset registry drops it.
std::shared_ptr<HeaderBiddingService> Current();
void SetCurrent(std::shared_ptr<HeaderBiddingService> service);

// What the stand-in answers. `answers` are the outcomes of the requests in order, the last one
// repeating: "response", "error" or "never" (empty: every request gets a response).
struct BidScript {
  std::vector<std::string> answers;
  float latency = 0.3f;  // seconds of unscaled engine time until the answer
  int errorCode = 204;
  std::string errorMessage = "No bid";
  double price = 0.05;

  template <class V>
  void Fields(V& v) {
    v("answers", answers);
    v("latency", latency);
    v("errorCode", errorCode);
    v("errorMessage", errorMessage);
    v("price", price);
  }
};

// The value of a simulated bid (what Response() holds).
struct SimulatedBid {
  int number = 0;  // the request's number in the run
  int width = 0;
  int height = 0;
  double price = 0;
};

class SimulatedHeaderBidding : public HeaderBiddingService, public std::enable_shared_from_this<SimulatedHeaderBidding> {
 public:
  // `script` is the "headerBidding" member of the ad script (docs/ads.md): BidScript fields, and
  // "slots", an object from slot id (or slot-group name) to BidScript fields read over the others.
  // Make it with std::make_shared: its requests keep a weak handle on it.
  explicit SimulatedHeaderBidding(nlohmann::json script = nlohmann::json::object());
  ~SimulatedHeaderBidding() override;

  void Initialize(const std::string& appId) override;
  bool IsInitialized() const override { return initialized_; }
  void SetUseGeoLocation(bool use) override;
  void SetConsent(ConsentPlatform platform, ConsentStatus status) override;
  void SetMediationNetwork(const std::string& name) override;
  void AddSlotGroup(const SlotGroup& group) override;
  std::shared_ptr<BidRequest> SmartBannerRequest(const std::string& slotGroupName) override;
  std::shared_ptr<BidRequest> DisplayInterstitialRequest(const std::string& slotId) override;
  std::shared_ptr<BidRequest> VideoRequest(int width, int height, const std::string& slotId) override;

  // ---- control (tests) ----
  BidScript& script() { return script_; }
  // Slot scripts by slot id or group name, read over `script()`.
  nlohmann::json& slots() { return slots_; }
  const std::vector<SlotGroup>& SlotGroups() const { return groups_; }
  int Requests() const { return requests_; }
  size_t PendingAnswers() const { return pending_.size(); }
  std::string MediationNetwork() const { return mediation_; }
  ConsentStatus Consent() const { return consent_; }
  bool UsesGeoLocation() const { return geo_; }

 private:
  class Request;
  struct Pending {
    double due;  // below 0: never
    std::shared_ptr<Request> request;
    uint64_t generation;
    bool success;
    BidScript script;
  };
  BidScript ScriptFor(const std::string& slot) const;
  void Start(const std::shared_ptr<Request>& request);
  void Tick();
  void EnsureHook();
  void Log(nlohmann::ordered_json line) const;

  BidScript script_;
  nlohmann::json slots_ = nlohmann::json::object();
  std::vector<SlotGroup> groups_;
  std::vector<Pending> pending_;
  bool initialized_ = false, geo_ = true;
  ConsentStatus consent_ = ConsentStatus::Unknown;
  std::string mediation_;
  int requests_ = 0;
  std::map<std::string, size_t> answered_;  // answers given per slot script
  void* hooked_engine_ = nullptr;
  int hook_id_ = 0;
};

}  // namespace platform::ads::bidding
