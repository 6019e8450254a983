/*
 * Turns a script into bid answers for header-bidding requests. A request made by the service holds
 * only a weak handle on it; Load hands the request to Start, which picks the scripted outcome and
 * queues it in pending_ with a due time. Tick, run by a frame hook, takes out what is due and
 * calls the request's handler. The queue and the answer counters have no lock, so Load and the
 * frame step belong on one thread; the mutex covers only the current-service pointer.
 */
#include "platform/ads/header_bidding.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/record.h"
#include "engine/core/reset.h"
#include "platform/ads/simulated_network.h"

namespace platform::ads::bidding {

namespace {

std::mutex g_current_mutex;
std::shared_ptr<HeaderBiddingService> g_current;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  std::lock_guard lock(g_current_mutex);
  g_current.reset();
});

double Now() {
  auto* engine = eng::Engine::Current();
  return engine ? engine->unscaledTime() : 0;
}

}  // namespace

std::shared_ptr<HeaderBiddingService> Current() {
  std::lock_guard lock(g_current_mutex);
  if (!g_current) g_current = std::make_shared<SimulatedHeaderBidding>(AdScript::LoadForRun().headerBidding);
  return g_current;
}

// A null service makes the next Current() build the simulated one again from the script.
void SetCurrent(std::shared_ptr<HeaderBiddingService> service) {
  std::lock_guard lock(g_current_mutex);
  g_current = std::move(service);
}

// ---- requests ----

class SimulatedHeaderBidding::Request : public BidRequest, public std::enable_shared_from_this<Request> {
 public:
  Request(std::weak_ptr<SimulatedHeaderBidding> owner, std::string kind, std::string slot, int width, int height)
      : owner_(std::move(owner)), kind_(std::move(kind)), slot_(std::move(slot)), width_(width), height_(height) {}

  void Load() override {
    if (destroyed_) return;
    // Marks answers queued by an earlier Load as stale. Start removes one still in pending_, but
    // one that Tick has already taken out is recognised only by its older number.
    ++generation_;
    if (auto owner = owner_.lock()) owner->Start(shared_from_this());
  }
  void Destroy() override {
    destroyed_ = true;
    Clear();
  }
  // Runs the handler of the outcome once; the handlers are let go first, so an object that holds this
  // request and is held by its handlers is freed once the answer has been handled.
  void Answer(bool success, const BidScript& s, int number) {
    auto ok = std::move(success_);
    auto failed = std::move(failure_);
    // A moved-from std::function has no specified state, so both are emptied for certain. It
    // happens before the call, so handlers that the callback sets for another Load are kept.
    Clear();
    if (success) {
      if (ok) ok(BidResponse{SimulatedBid{number, width_, height_, s.price}});
    } else if (failed) {
      failed(BidError{s.errorCode, s.errorMessage, std::string(s.errorMessage)});
    }
  }
  void Clear() {
    success_ = nullptr;
    failure_ = nullptr;
  }

  std::weak_ptr<SimulatedHeaderBidding> owner_;
  std::string kind_, slot_;
  int width_, height_;
  bool destroyed_ = false;
  uint64_t generation_ = 0;
  int number_ = 0;
};

// ---- service ----

SimulatedHeaderBidding::SimulatedHeaderBidding(nlohmann::json script) {
  if (!script.is_object()) {
    eng::Log::Error("Ads: the header-bidding script is not an object; every bid gets a response");
    return;
  }
  if (script.contains("slots")) {
    if (script["slots"].is_object()) {
      slots_ = script["slots"];
    } else {
      eng::Log::Error("Ads: the header-bidding script's \"slots\" is not an object; it is left out");
    }
    // Taken out before the rest is read as a BidScript, which has no such field.
    script.erase("slots");
  }
  std::string error;
  if (!eng::FromJsonValue(script, script_, &error)) {
    eng::Log::Error("Ads: the header-bidding script is not valid (" + error + ")");
  }
}

SimulatedHeaderBidding::~SimulatedHeaderBidding() {
  // A handler may hold its own request; emptying the handlers breaks that cycle, and no handler
  // runs once the service is gone.
  for (auto& p : pending_) p.request->Clear();
  if (auto* engine = eng::Engine::Current(); engine && engine == hooked_engine_) engine->RemoveFrameHook(hook_id_);
}

void SimulatedHeaderBidding::Initialize(const std::string& /*appId*/) {
  // The application id is a key of the game's account: it is never written down.
  initialized_ = true;
  Log({{"call", "InitializeBidding"}});
}

void SimulatedHeaderBidding::SetUseGeoLocation(bool use) { geo_ = use; }

void SimulatedHeaderBidding::SetConsent(ConsentPlatform, ConsentStatus status) {
  consent_ = status;
  Log({{"call", "SetBiddingConsent"},
       {"value", status == ConsentStatus::ExplicitYes ? "yes" : status == ConsentStatus::ExplicitNo ? "no" : "unknown"}});
}

void SimulatedHeaderBidding::SetMediationNetwork(const std::string& name) { mediation_ = name; }

// A group with a known name replaces the old one in its place, so names stay unique in groups_.
void SimulatedHeaderBidding::AddSlotGroup(const SlotGroup& group) {
  auto it = std::find_if(groups_.begin(), groups_.end(), [&](const SlotGroup& g) { return g.name == group.name; });
  if (it != groups_.end()) {
    *it = group;
  } else {
    groups_.push_back(group);
  }
}

std::shared_ptr<BidRequest> SimulatedHeaderBidding::SmartBannerRequest(const std::string& slotGroupName) {
  return std::make_shared<Request>(weak_from_this(), "banner", slotGroupName, 0, 0);
}

std::shared_ptr<BidRequest> SimulatedHeaderBidding::DisplayInterstitialRequest(const std::string& slotId) {
  return std::make_shared<Request>(weak_from_this(), "interstitial", slotId, 0, 0);
}

std::shared_ptr<BidRequest> SimulatedHeaderBidding::VideoRequest(int width, int height, const std::string& slotId) {
  return std::make_shared<Request>(weak_from_this(), "video", slotId, width, height);
}

// Starts from the general script and reads the slot's entry over it: an entry with only a price of
// 0.2 keeps the general latency of 0.3.
BidScript SimulatedHeaderBidding::ScriptFor(const std::string& slot) const {
  BidScript s = script_;
  if (slots_.contains(slot)) {
    std::string error;
    if (!eng::FromJsonValue(slots_[slot], s, &error)) eng::Log::Error("Ads: a header-bidding slot script is not valid (" + error + ")");
  }
  return s;
}

void SimulatedHeaderBidding::Start(const std::shared_ptr<Request>& request) {
  EnsureHook();
  request->number_ = ++requests_;
  const BidScript s = ScriptFor(request->slot_);
  // Slots without an entry share the counter under the empty key. With answers "error",
  // "response", a first request for one such slot fails and the next, for another, succeeds. A
  // slot with an entry counts on its own.
  const std::string key = slots_.contains(request->slot_) ? request->slot_ : std::string();
  size_t& given = answered_[key];
  // Stops at the last answer: with two answers, requests 0, 1, 2 use entries 0, 1, 1. The empty
  // case goes first because size() - 1 would wrap around.
  std::string answer = s.answers.empty() ? "response" : s.answers[std::min(given, s.answers.size() - 1)];
  ++given;
  Log({{"call", "BidRequest"}, {"kind", request->kind_}, {"bid", request->number_}});
  // A request loaded again drops the answer it was waiting for.
  std::erase_if(pending_, [&](const Pending& p) { return p.request == request; });
  // A negative latency counts as 0, which leaves values below 0 free to mean "never".
  const double due = answer == "never" ? -1 : Now() + std::max(0.0f, s.latency);
  pending_.push_back(Pending{due, request, request->generation_, answer != "error", s});
}

void SimulatedHeaderBidding::EnsureHook() {
  auto* engine = eng::Engine::Current();
  if (!engine || engine == hooked_engine_) return;
  hooked_engine_ = engine;
  hook_id_ = engine->AddFrameHook(eng::FramePhase::Input, [this] { Tick(); });
}

void SimulatedHeaderBidding::Tick() {
  const double now = Now();
  // Due answers are moved out before any handler runs, since a handler may call Load and so change
  // pending_ during the walk.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due >= 0 && it->due <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : due) {
    auto& r = *p.request;
    // A handler earlier in this same pass may have destroyed or reloaded this request.
    if (r.destroyed_ || r.generation_ != p.generation) continue;
    Log({{"callback", p.success ? "BidResponse" : "BidError"}, {"bid", r.number_}});
    r.Answer(p.success, p.script, r.number_);
  }
}

void SimulatedHeaderBidding::Log(nlohmann::ordered_json line) const {
  const std::string folder = eng::Paths::persistentDataPath();
  if (folder.empty()) return;
  nlohmann::ordered_json out;
  // Rounded to milliseconds: 1.23456 is written as 1.235.
  out["t"] = std::round(Now() * 1000) / 1000;
  for (auto& [k, v] : line.items()) out[k] = v;
  AppendLogLine(eng::Paths::Join(folder, SimulatedAdNetwork::kLogFileName), out.dump());
}

}  // namespace platform::ads::bidding
