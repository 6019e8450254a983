/*
 * Settles the player's consent at game start: it picks the rule that fits the region, asks the
 * question if no stored answer covers it, and turns the answer into actions and consent flags.
 * InitializeCMP tries the platform form first when a rule is marked for it; if the form does not
 * apply, ClassicCMPInit matches the configured rules against the answers kept in the profile. That
 * path ends in ApplyRule, which runs the actions and then Ready, or in Ready alone after an
 * exception. State is static and shared by both paths, and questions run as coroutines, so calls
 * return before the player has answered. An old dialog's answer has to reach AdaptFromOld before
 * InitializeCMP to count in that start.
 */
#include "TolvanPlugins/TolvanCMP/TolvanCMPManager.h"

#include <algorithm>

#include "TolvanPlugins/Ads/Core/AdManager_Template.h"
#include "TolvanPlugins/BasicTools/AndroidUtils/TolvanAndroidUtils.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "TolvanPlugins/TolvanCMP/Actions/ConsentFlags.h"
#include "TolvanPlugins/TolvanCMP/CMPUtils.h"
#include "TolvanPlugins/TolvanCMP/UI/TolvanCMP_PopUp.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/engine.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/object.h"
#include "engine/core/reset.h"
#include "platform/ads/mediation.h"
#include "platform/consent/consent_form.h"

using TolvanCMP::CMPUtils;
using TolvanCMP::RegionComparison;
using TolvanCMP::RegionFormatError;
using TolvanCMP::Data::CMP_ProfileData;
using TolvanCMP::Data::CMP_RCData;
using Result = TolvanCMPManager::RuleCheck::RuleCheckResult;

TolvanCMPManager::Hooks TolvanCMPManager::hooks;
// Aliases of the pop-ups really shown during the start; questions opened from the settings are not
// added.
std::vector<std::string> TolvanCMPManager::CMP_Popups_Opened;
bool TolvanCMPManager::HandledByGoogleCMP = false;
std::function<void()> TolvanCMPManager::InitCallback;
// Once set, new answers go to nonResidentResponse and into the stored list without becoming the
// profile's current answer.
bool TolvanCMPManager::isNonResident = false;
TolvanCMPManager::CMP_Response TolvanCMPManager::nonResidentResponse;
std::vector<TolvanCMP::Actions::ActionPtr> TolvanCMPManager::actions;
// OnDemandRuleUpdate takes the first entry as the alias of the rule to ask about again.
std::vector<std::string> TolvanCMPManager::rulesApplied;
std::string TolvanCMPManager::unansweredRule;
// Null until the platform form delivers its data or HasConsentFor builds a substitute.
std::shared_ptr<TolvanCMPManager::TolvanUMPData> TolvanCMPManager::_consentData;
// One-shot flag: set when an old answer arrives, cleared when AdaptResponseNow takes it up.
bool TolvanCMPManager::adapted = false;
int TolvanCMPManager::adaptedGDPRResponse = 0;

namespace {

// Where the module's routines run: a persistent object of its own.
class CMPRoutineHost : public eng::Behaviour {};
eng::Ref<CMPRoutineHost> g_host;
CMP_ProfileData g_localStore;
int g_asking = 0;  // pop-up sequences under way
std::shared_ptr<CMP_RCData> g_emptyRecord;

// The bool exists only so that the registration runs during static initialisation. The form's time
// limit is put back as well, so a value changed in one run does not carry over to the next.
[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  TolvanCMPManager::hooks = {};
  TolvanCMPManager::CMP_Popups_Opened.clear();
  TolvanCMPManager::HandledByGoogleCMP = false;
  TolvanCMPManager::PlatformFormTimeoutSeconds = 120.0f;
  g_host = {};
  g_localStore = {};
  g_emptyRecord.reset();
  g_asking = 0;
  TolvanCMPManager::ResetStatics();
});

// Enough repetitions for every rule to hand over once; more means stored answers point at each other.
size_t RepetitionLimit() { return TolvanCMPManager::RCData().Rules().size() + 2; }

}  // namespace

// A start callback still waiting here is dropped, not called.
void TolvanCMPManager::ResetStatics() {
  InitCallback = nullptr;
  isNonResident = false;
  nonResidentResponse = {};
  actions.clear();
  rulesApplied.clear();
  unansweredRule.clear();
  _consentData.reset();
  adapted = false;
  adaptedGDPRResponse = 0;
}

// ---- small queries ----

std::string TolvanCMPManager::StatusText() {
  // Asked first, because an earlier answer may still be current while a new question is open.
  if (g_asking > 0) return "asking";
  if (!IsCurrentResponseSet()) return "none";
  const CMP_Response r = CurrentResponse();
  return r.alias + ":" + std::to_string(r.response);
}

// Without remote settings this returns a default-built record, kept in g_emptyRecord, so callers
// can use a reference without testing for null.
CMP_RCData& TolvanCMPManager::RCData() {
  if (auto r = RemoteConfigManager::CMPRCSettings<CMP_RCData>()) return *r;
  if (!g_emptyRecord) g_emptyRecord = std::make_shared<CMP_RCData>();
  return *g_emptyRecord;
}

// A failed check has wider effects: OfflineGDPRException then does not ask, and FilterOneRule does
// not fall back to "EU".
bool TolvanCMPManager::IsEUUserAndroid() {
  try {
    return TolvanAndroidUtils::isEuUser();
  } catch (const std::exception& e) {
    Trace::LogWarning(std::string("CMP: the EU check failed, the player is taken as not in the EU: ") + e.what());
    return false;
  }
}

std::string TolvanCMPManager::RegionIsoCode() { return TimeSystem::regionData.ISOCode(); }
RegionData::RegionDataType TolvanCMPManager::RegionDataType() { return TimeSystem::regionData.DataType(); }

CMP_ProfileData& TolvanCMPManager::p() {
  // Looked up on every use: the profile object may be replaced during the run.
  if (!GameFlow_Template::isInstanceNull())
    if (auto* flow = GameFlow_Template::i(); flow && flow->Profile()) return flow->Profile()->CMPProfileData();
  return g_localStore;
}

TolvanCMPManager::CMP_Response TolvanCMPManager::CurrentResponse() { return p().GetCurrentResponse(); }
bool TolvanCMPManager::IsCurrentResponseSet() { return p().IsCurrentResponseSet(); }

// An empty alias or the empty rule stands for no question at all, so its 0 is not an unanswered
// one. A GDPR answer of 0 is.
bool TolvanCMPManager::IsUnanswered(const CMP_Response& answer) {
  return !answer.alias.empty() && answer.alias != CMP_EMPTY_RULE && answer.response <= 0;
}

// A current answer outranks the device check: if the empty rule is current, this is false even on
// a device that reports the EU.
bool TolvanCMPManager::IsEUUser() {
  if (IsCurrentResponseSet()) return CurrentResponse().alias == CMP_GDPR_ALIAS();
  return IsEUUserAndroid();
}

// Works like IsEUUser, but the fallback needs the region code to equal the California code
// exactly; a code naming only the country does not pass.
bool TolvanCMPManager::IsCCPAUser() {
  if (IsCurrentResponseSet()) return CurrentResponse().alias == CMP_CCPA_ALIAS();
  return RegionIsoCode() == CMP_CALIFORNIA_REGIONCODE();
}

// Without data from the platform form, the current answer stands in for it: response 1, or no
// current answer, gives a record built with 1, and any other response one built with 0.
bool TolvanCMPManager::HasConsentFor(IABTCConcept kind, int number) {
  if (!_consentData) {
    const bool yes = !IsCurrentResponseSet() || CurrentResponse().response == 1;
    _consentData = std::make_shared<TolvanUMPData>(yes ? 1 : 0);
  }
  switch (kind) {
    case IABTCConcept::Purpose: return _consentData->GetPurposeConsent(number);
    case IABTCConcept::Vendor: return _consentData->GetVendorConsent(number);
    case IABTCConcept::PurposeLI: return _consentData->GetPurposeLI(number);
    case IABTCConcept::VendorLI: return _consentData->GetVendorLI(number);
  }
  return false;
}

// The host survives scene changes, so a question or a form timeout is not cut off by a load. It is
// created on first use and again after a reset has emptied the reference.
eng::Behaviour* TolvanCMPManager::Host() {
  if (!g_host) {
    auto* g = eng::GameObject::Create("CMP");
    eng::DontDestroyOnLoad(g);
    g_host = eng::Ref<CMPRoutineHost>(g->AddComponent<CMPRoutineHost>());
  }
  return g_host.get();
}

// ---- start ----

void TolvanCMPManager::Ready() {
  // Moved out before the call, so that a callback that starts a new initialisation can set
  // InitCallback afresh, and a second Ready does nothing. A moved-from std::function has no
  // specified content, hence the explicit null.
  auto ready = std::move(InitCallback);
  InitCallback = nullptr;
  if (ready) ready();
}

void TolvanCMPManager::InitializeCMP(std::function<void()> ready) {
  InitCallback = std::move(ready);
  try {
    // Comes first so that an answer from the old dialog is already in the profile when the rules
    // are checked.
    AdaptResponseNow();
    if (IsGoogleCMPActiveInRules()) {
      Trace::Log("CMP: at least 1 rule is handled by Google CMP");
      // The answer arrives after this function has returned, so the try block here does not cover
      // the callback; ClassicCMPInit has its own.
      PassCMPControlToGoogle(
          [](bool applied, std::shared_ptr<TolvanUMPData> data) {
            if (applied) {
              _consentData = std::move(data);
              // ApplyRule is not run on this path, so rulesApplied stays empty. OnDemandRuleUpdate
              // uses that together with this flag to reopen the platform form instead of the
              // game's own pop-up.
              HandledByGoogleCMP = true;
              Ready();
              return;
            }
            // ClassicCMPInit stores the callback again; it is handed on, not called, because the
            // start has to wait for the classic path.
            ClassicCMPInit(std::move(InitCallback));
          },
          false);
      return;
    }
    Trace::Log("CMP: No rules handled by Google CMP");
    ClassicCMPInit(std::move(InitCallback));
  } catch (const std::exception& e) {
    Trace::LogError(std::string("CMP Failed when starting\n") + e.what());
    Ready();
  }
}

bool TolvanCMPManager::IsGoogleCMPActiveInRules() {
  const auto& rules = RCData().Rules();
  return std::any_of(rules.begin(), rules.end(), [](const RulePtr& r) { return r && r->handledByGoogleCMP; });
}

// Runs the form once per marked rule until one try succeeds. With two marked rules, a failed first
// try starts the second, and done hears false only after that one fails too. The done function is
// called once; if no rule is marked, that happens before this function returns.
void TolvanCMPManager::PassCMPControlToGoogle(std::function<void(bool, std::shared_ptr<TolvanUMPData>)> done,
                                              bool settings) {
  // Held by shared pointer, because the library's callbacks and the timeout outlive the call that
  // created it.
  struct Attempt {
    std::vector<RulePtr> remaining;
    std::function<void(bool, std::shared_ptr<TolvanUMPData>)> done;
    bool settings = false;
    bool answered = false;  // of the current try: a late or second answer is ignored
    // Starts at 1 for the first try; each callback keeps the number of its own try and is ignored
    // once the two differ.
    int tryNumber = 0;
  };
  auto state = std::make_shared<Attempt>();
  for (const auto& r : RCData().Rules())
    if (r && r->handledByGoogleCMP) state->remaining.push_back(r);
  state->done = std::move(done);
  state->settings = settings;
  if (state->remaining.empty()) {
    state->done(false, nullptr);
    return;
  }

  // The try and its end need each other: finish starts the next try, and each try ends in finish.
  // The shared slot lets finish be built first and the try be filled in afterwards.
  auto next = std::make_shared<std::function<void()>>();
  // The end of one try, on the main thread.
  auto finish = [state, next](bool result, std::shared_ptr<TolvanUMPData> data) {
    Trace::Log("CMP: Rule " + state->remaining.front()->alias +
               (result ? " is handled by Google CMP" : " is not handled by Google CMP"));
    state->remaining.erase(state->remaining.begin());
    // Success ends the sequence even if marked rules remain; failure ends it only when none is
    // left.
    if (!result && !state->remaining.empty()) {
      (*next)();
      return;
    }
    // Clearing the slot below destroys the stored try and the finish inside it. This works because
    // the queue entries and the timeout run finish from copies of their own.
    auto done = std::move(state->done);
    *next = nullptr;  // breaks the cycle between the try and its continuation
    done(result, std::move(data));
  };

  *next = [state, finish] {
    const int tryNumber = ++state->tryNumber;
    state->answered = false;
    // Answers come on the library's thread; game code sees them on the main thread only, once.
    auto onMain = [state, finish, tryNumber](std::function<std::pair<bool, std::shared_ptr<TolvanUMPData>>()> read) {
      // The test and the flag change both happen inside the queued task, so the try's state is
      // touched on the main thread only and needs no lock.
      eng::MainQueue().Post([state, finish, tryNumber, read] {
        // Example: try 1 times out and try 2 opens; an answer to try 1 arriving now carries number
        // 1 against 2 and is dropped.
        if (state->answered || tryNumber != state->tryNumber) return;
        state->answered = true;
        // Read only after the test, so a dropped answer writes no log and does not query the
        // library.
        auto [result, data] = read();
        finish(result, std::move(data));
      });
    };
    auto onSuccess = [onMain](const std::string&, std::shared_ptr<TolvanUMPData> data) {
      onMain([data] {
        Trace::Log("CMP: Rule went and back from Google CMP Successfully");
        if (data) Trace::Log(data->ToString());  // plain log: never sent to crash reports
        // A successful callback is not enough: the form counts as applied only if the library also
        // reports GDPR. A false or failing check moves on to the next marked rule or to the
        // classic path.
        bool gdpr = false;
        try {
          gdpr = GoogleCMPAndroid::IsGDPR();
        } catch (const std::exception& e) {
          Trace::LogError(std::string("CMP: the consent form library failed: ") + e.what());
        }
        return std::make_pair(gdpr, data);
      });
    };
    auto onError = [onMain](int code, const std::string& text) {
      onMain([code, text] {
        Trace::LogError("CMP: Rule went and back from Google CMP in an error state:\n" + std::to_string(code) + ": " + text);
        return std::make_pair(false, std::shared_ptr<TolvanUMPData>());
      });
    };
    try {
      if (state->settings)
        GoogleCMPAndroid::SettingsPrivacyButtonClicked(onSuccess, onError);
      else
        GoogleCMPAndroid::RunCMPConsent(onSuccess, onError, -1);
    } catch (const std::exception& e) {
      // A library that cannot run counts as a form that did not apply: the classic path follows.
      Trace::LogError(std::string("CMP: the consent form library failed: ") + e.what());
      // Set before posting, so an answer the library may have queued before it threw is ignored
      // and finish runs once for this try.
      state->answered = true;
      // Queued instead of called directly: finish may clear the slot holding the function that is
      // running right now.
      eng::MainQueue().Post([finish] { finish(false, nullptr); });
      return;
    }
    // A form that never answers must not hold the start: after the limit the try counts as failed.
    eng::Behaviour* host = Host();
    // State is passed as parameters, not captures. The lambda object is gone after this statement,
    // while parameters are copied into the coroutine's frame and stay valid across the wait.
    host->StartCoroutine([](std::shared_ptr<Attempt> state, int tryNumber,
                            std::function<void(bool, std::shared_ptr<TolvanUMPData>)> finish) -> eng::Routine {
      co_await eng::WaitForSecondsRealtime{TolvanCMPManager::PlatformFormTimeoutSeconds};
      // The same test as for answers from the library, so whichever comes first, answer or
      // timeout, ends the try and the other does nothing.
      if (state->answered || tryNumber != state->tryNumber) co_return;
      state->answered = true;
      Trace::LogWarning("CMP: the platform consent form did not answer within " +
                        std::to_string(static_cast<int>(TolvanCMPManager::PlatformFormTimeoutSeconds)) + " s");
      finish(false, nullptr);
    }(state, tryNumber, finish));
  };
  (*next)();
}

// Puts the callback back where Ready finds it, then takes one of two ways: with an unknown region
// only the GDPR question is considered, with a known one the full rule check runs.
void TolvanCMPManager::ClassicCMPInit(std::function<void()> ready) {
  InitCallback = std::move(ready);
  try {
    if (RegionDataType() == RegionData::RegionDataType::Unknown) {
      // True means a question has been started and will call ApplyRule itself. On false the
      // current answer is read afterwards, because the check may just have made a stored answer
      // current.
      if (!OfflineGDPRException()) ApplyRule(CurrentResponse());
      return;
    }
    // Has to come before ManageRules, which compares regions: answers given while the region was
    // unknown carry "EU" in place of a real code.
    FixGDPR_EUResponse();
    ManageRules();
  } catch (const std::exception& e) {
    Trace::LogError(std::string("CMP Failed when Managing Rules\n") + e.what() + " ");
    // Lets the game start even though no rule was applied. If the exception came after ApplyRule
    // had already called Ready, the callback is used up and does not run twice.
    Ready();
  }
}

// Covers a start with no known region, where the device's own EU check is the only hint. Returns
// true only if it has started a question.
bool TolvanCMPManager::OfflineGDPRException() {
  const std::string gdpr = CMP_GDPR_ALIAS();
  // A current answer of 0 (the question closed without a choice) is no answer: the player is asked again.
  const bool answered = IsCurrentResponseSet() && !IsUnanswered(CurrentResponse());
  if (!IsEUUserAndroid() || answered || !RCData().ContainsRule(gdpr)) return false;
  RulePtr rule = RCData().GetRule(gdpr);
  // A GDPR rule without pop-up data cannot ask anything: it counts as not applicable.
  if (!rule || !rule->IsOk()) return false;
  // A stored choice is reused without asking, for example 1 or 2. A stored 0 is removed and the
  // question is put again.
  if (p().IsReponseInList(gdpr)) {
    CMP_Response stored = p().GetResponseFromList(gdpr);
    if (stored.response != 0) {
      p().SetResponseAsCurrent(stored);
      return false;
    }
    p().DeleteResponseFromList(gdpr);
  }
  ShowPopUpSequence({FilteredRule{rule, "EU"}}, [gdpr](std::vector<CMP_Response> answers) {
    // With no answer the current one stays as it was, but ApplyRule still runs, since the start
    // callback is waiting behind it.
    if (!answers.empty())
      p().SetResponseAsCurrent(CMP_Response(gdpr, answers.front().response, "EU", "EU", true, true));
    ApplyRule(CurrentResponse());
  });
  return true;
}

// Replaces the "EU" placeholder once a real region is known. For a player in "DE" and a rule
// listing "DE", an answer stored as "EU" for both fields becomes "DE" for both. If the match
// itself rests on the EU check, regionApplied stays "EU".
void TolvanCMPManager::FixGDPR_EUResponse() {
  const std::string gdpr = CMP_GDPR_ALIAS();
  RulePtr rule = RCData().GetRule(gdpr);
  if (!rule || rule->handledByGoogleCMP) return;
  const std::string code = RegionIsoCode();
  for (auto& answer : p().Responses()) {
    if (answer.alias != gdpr) continue;
    auto filtered = FilterOneRule(rule, code, false, false);
    if (!filtered || filtered->RegionApplied.empty()) continue;
    if (answer.userRegion == "EU") answer.userRegion = code;
    if (answer.regionApplied == "EU") answer.regionApplied = filtered->RegionApplied;
  }
}

void TolvanCMPManager::ManageRules() {
  // Runs before the purge, so the purge sees completed region codes.
  FixIncompleteResponses();
  if (CMPUtils::HasRegionNoThrow(RegionIsoCode())) p().PurgeTemporalResponses();
  Residents_CheckCurrentRule();
}

// Gives a country-only answer the player's fuller code when that lies inside the stored one: "US"
// becomes "US-CA" for a player there, while a stored "FR" stays. Without a sub-region in the
// player's code there is nothing to add.
void TolvanCMPManager::FixIncompleteResponses() {
  const std::string code = RegionIsoCode();
  if (!CMPUtils::HasRegionNoThrow(code)) return;
  for (auto& answer : p().Responses()) {
    if (CMPUtils::HasRegionNoThrow(answer.userRegion)) continue;
    bool contained = false;
    // A stored code that cannot be parsed leaves that answer as it is and does not stop the
    // others.
    try {
      contained = CMPUtils::IsRegionContainedInAnotherRegion(code, answer.userRegion);
    } catch (const RegionFormatError&) {
    }
    if (contained) answer.userRegion = code;
  }
}

// ---- matching ----

std::optional<TolvanCMPManager::FilteredRule> TolvanCMPManager::FilterOneRule(const RulePtr& rule, const std::string& code,
                                                                              bool admitMissingRegion,
                                                                              bool equalityConstraint) {
  if (!rule) return std::nullopt;
  if (!rule->IsOk()) {
    Trace::LogError("CMP: Rule " + rule->alias + " is not OK");
    return std::nullopt;
  }
  // The first matching code in the list wins and is kept as RegionApplied. An empty or malformed
  // code is logged and skipped, so one bad entry does not disable the rule.
  for (const auto& ruleCode : rule->regionCodes) {
    if (ruleCode.empty()) {
      Trace::LogError("CMP: Rule " + rule->alias + " contains an invalid Region " + ruleCode);
      continue;
    }
    RegionComparison c;
    try {
      c = CMPUtils::CompareRegion(code, ruleCode);
    } catch (const RegionFormatError& e) {
      Trace::LogError("CMP: failed comparing regions. User Region=" + code + ". Rule.Alias=" + rule->alias +
                      " Rule.RegionCode=" + ruleCode + "\nMore Info: " + e.what());
      continue;
    }
    // An equal code matches under either flag. A match on country alone counts unless
    // equalityConstraint is set, and one where a sub-region is missing counts only with
    // admitMissingRegion.
    const bool match = c == RegionComparison::Equal || (c == RegionComparison::CountryIsEqual && !equalityConstraint) ||
                       (c == RegionComparison::CountryIsEqual_MissingRegion && admitMissingRegion);
    if (match) return FilteredRule{rule, ruleCode};
  }
  // Reached when no listed code fits. The device's EU check may still bring in the GDPR rule,
  // except when the region data came from IPAPI, where the failed code match stands.
  if (rule->alias == CMP_GDPR_ALIAS() && IsEUUserAndroid() && RegionDataType() != RegionData::RegionDataType::IPAPI)
    return FilteredRule{rule, "EU"};
  return std::nullopt;
}

std::vector<TolvanCMPManager::FilteredRule> TolvanCMPManager::FilterRulesByUserRegion(const std::vector<RulePtr>& rules,
                                                                                      const std::string& code,
                                                                                      bool admitMissingRegion) {
  // Works in two passes. Given rules for "US" and then "US-CA" and a player in "US-CA", the first
  // pass keeps both, but meeting the second sets the constraint, and the second pass keeps only
  // "US-CA".
  std::vector<FilteredRule> first;
  bool constraint = false;
  for (const auto& r : rules) {
    if (!r || r->handledByGoogleCMP) continue;
    if (auto f = FilterOneRule(r, code, admitMissingRegion, constraint)) {
      if (CMPUtils::HasRegionNoThrow(f->RegionApplied)) constraint = true;
      first.push_back(*f);
    }
  }
  // No sub-region was named, so the first pass is the result, in configured order. Callers take
  // the front entry, which means that order decides between equal matches.
  if (!constraint) return first;
  // A rule naming the player's sub-region outranks rules naming only the country, whatever the order.
  std::vector<FilteredRule> second;
  for (const auto& r : rules) {
    if (!r || r->handledByGoogleCMP) continue;
    if (auto f = FilterOneRule(r, code, admitMissingRegion, true)) second.push_back(*f);
  }
  return second;
}

std::vector<TolvanCMPManager::RulePtr> TolvanCMPManager::FilterRulesByUserRegion_NoRegion(
    const std::vector<FilteredRule>& filtered) {
  std::vector<RulePtr> out;
  for (const auto& f : filtered) out.push_back(f.Rule);
  return out;
}

// Keeps the configured order, which matters because the first matching rule wins later. Rules
// handled by the platform form are left out of the classic path here.
std::vector<TolvanCMPManager::RulePtr> TolvanCMPManager::Candidates(bool residents) {
  std::vector<RulePtr> out;
  for (const auto& r : RCData().Rules())
    if (r && r->isForResidents == residents && !r->handledByGoogleCMP) out.push_back(r);
  return out;
}

// Judges an answer without changing anything; the callers act on the verdict. The order of the
// tests is part of the result, and BetterRuleFound always carries the rule that callers then
// dereference.
TolvanCMPManager::RuleCheck TolvanCMPManager::CheckRule(const CMP_Response& answer, bool residents) {
  if (answer.alias.empty()) return {Result::RuleNotset, std::nullopt};
  const bool empty = answer.alias == CMP_EMPTY_RULE;
  const auto candidates = Candidates(residents);
  // Tested before the rule is looked up, so an answer of 0 for a removed rule is reported as not
  // applying, not as a missing rule.
  if (!empty && answer.response <= 0) return {Result::ResponseDoesNotApply, std::nullopt};
  RulePtr own;
  for (const auto& r : candidates)
    if (r->alias == answer.alias) {
      own = r;
      break;
    }
  if (!empty && !own) return {Result::RuleNoLongerPresent, std::nullopt};

  // Uses the region stored with the answer, not the player's present one, so travelling does not
  // by itself replace an answer. For the empty rule any match is a better rule, since the aliases
  // differ.
  auto filtered = FilterRulesByUserRegion(candidates, answer.userRegion, false);
  if (!filtered.empty() && filtered.front().Rule->alias != answer.alias) return {Result::BetterRuleFound, filtered.front()};

  const std::string code = RegionIsoCode();
  const bool answerHasRegion = CMPUtils::HasRegionNoThrow(answer.userRegion);
  // True when the answer names only a country and the player's code now names a place inside it,
  // as with "US" against "US-CA".
  bool incomplete = false;
  if (!answerHasRegion && CMPUtils::HasRegionNoThrow(code)) {
    try {
      incomplete = CMPUtils::IsRegionContainedInAnotherRegion(code, answer.userRegion);
    } catch (const RegionFormatError&) {
    }
  }
  // The fuller code may point at a more specific rule than the one answered, so the match is
  // repeated before the answer is accepted.
  if (incomplete) {
    auto byPlayer = FilterRulesByUserRegion(candidates, code, false);
    if (!byPlayer.empty() && byPlayer.front().Rule->alias != answer.alias) return {Result::BetterRuleFound, byPlayer.front()};
  }

  // The empty rule has no rule of its own and fits, as does a rule without region codes. "EU" is
  // accepted for GDPR because it comes from the device check and need not be in the rule's list.
  const bool fits = !own || own->regionCodes.empty() || own->IsRegionCodePresent(answer.regionApplied) ||
                    (own->alias == CMP_GDPR_ALIAS() && answer.regionApplied == "EU");
  if (fits) return {incomplete ? Result::ResponseRegionIsIncomplete : Result::OK, std::nullopt};
  return {Result::RegionNoLongerPresentInRule, FilteredRule{own, answer.regionApplied}};
}

// Prefers the most precise code: with userRegion "US" and regionApplied "US-CA" the result is
// "US-CA". The bare userRegion is the last resort.
std::string TolvanCMPManager::LookupCode(const CMP_Response& answer) {
  if (CMPUtils::HasRegionNoThrow(answer.userRegion)) return answer.userRegion;
  if (!answer.regionApplied.empty()) return answer.regionApplied;
  return answer.userRegion;
}

// ---- residents ----

std::optional<TolvanCMPManager::FilteredRule> TolvanCMPManager::Residents_LookForNewRule() {
  // Unlike the non-resident lookup, this passes the candidates through the profile first, so the
  // stored answers have a say in which rules are matched.
  auto filtered = FilterRulesByUserRegion(p().CheckIfRulesNotPresent(Candidates(true)), RegionIsoCode(), false);
  if (filtered.empty()) return std::nullopt;
  return filtered.front();
}

// Each round judges the current answer and either ends in CheckForPopUpOrFinish or makes another
// stored answer current and judges that one.
void TolvanCMPManager::Residents_CheckCurrentRule() {
  const std::string code = RegionIsoCode();
  auto newRuleOrEmpty = [&](const std::string& emptyCode) {
    if (auto r = Residents_LookForNewRule()) return CheckForPopUpOrFinish(r);
    // The empty answer records where nothing applied, so the next start can compare that region
    // with the rules again and notice a new one.
    p().SetResponseAsCurrent(CMP_Response(CMP_EMPTY_RULE, 0, emptyCode, emptyCode, true, true));
    CheckForPopUpOrFinish(std::nullopt);
  };
  for (size_t round = 0;; ++round) {
    // With 3 rules the limit is 5: rounds 0 to 5 are judged, and round 6 gives up.
    if (round > RepetitionLimit()) {
      Trace::LogWarning("CMP: stored answers keep pointing at each other; the current one is kept");
      return CheckForPopUpOrFinish(std::nullopt);
    }
    // A copy, because the cases below clear the current answer and still need its alias, regions
    // and ID.
    const CMP_Response current = CurrentResponse();
    const RuleCheck check = CheckRule(current, true);
    switch (check.Result) {
      case Result::RuleNotset: return newRuleOrEmpty(code);
      case Result::OK: return CheckForPopUpOrFinish(std::nullopt);
      case Result::RuleNoLongerPresent:
      case Result::RegionNoLongerPresentInRule: {
        const std::string lookup = LookupCode(current);
        p().ClearCurrentResponse();
        CMP_Response fitting;
        if (p().LookForResponseWithRegionApplied(lookup, RCData().Rules(), true, fitting)) {
          // Only a real choice is taken, and not the answer just rejected, which would bring the
          // loop straight back here. Anything else found is deleted.
          if (fitting.response >= 1 && !fitting.alias.empty() && fitting.ID() != current.ID()) {
            p().SetResponseAsCurrent(fitting);
            continue;
          }
          p().DeleteResponseFromList(fitting.alias);
        }
        return newRuleOrEmpty(lookup);
      }
      case Result::BetterRuleFound: {
        p().ClearCurrentResponse();
        // The stored entry may be a 0 written by Residents_MarkAsNA. The next round then finds
        // that it does not apply, deletes it and looks for a rule again, so a mere placeholder
        // does not pass as a choice.
        if (p().IsReponseInList(check.Rule->Rule->alias)) {
          p().SetResponseAsCurrent(p().GetResponseFromList(check.Rule->Rule->alias));
          continue;
        }
        return CheckForPopUpOrFinish(check.Rule);
      }
      case Result::ResponseRegionIsIncomplete: {
        CMP_Response copy = current;
        copy.userRegion = code;
        p().SetResponseAsCurrent(copy);
        return CheckForPopUpOrFinish(std::nullopt);
      }
      case Result::ResponseDoesNotApply:
        // Removed before the lookup, so that the old 0 does not count as an answer to its rule.
        p().DeleteResponseFromList(current.alias);
        return newRuleOrEmpty(code);
    }
  }
}

// Stores a 0 for every valid resident rule that has no answer yet, apart from the one about to be
// asked. The entries go into the list only and do not become current.
void TolvanCMPManager::Residents_MarkAsNA(const RulePtr& except) {
  const std::string code = RegionIsoCode();
  for (const auto& r : RCData().Rules()) {
    if (!r || !r->isForResidents || r == except || !r->IsOk() || p().IsReponseInList(r->alias)) continue;
    p().AddResponseToList(CMP_Response::CreateResponse(*r, 0, "", code, false), false);
  }
}

std::optional<TolvanCMPManager::FilteredRule> TolvanCMPManager::NonResidents_LookForNewRule() {
  auto filtered = FilterRulesByUserRegion(Candidates(false), RegionIsoCode(), false);
  if (filtered.empty()) return std::nullopt;
  return filtered.front();
}

// Follows the same steps as the resident check, but on nonResidentResponse, leaving the profile's
// current answer alone. Returns the rule to ask about, or nothing if the answer can be applied as
// it is.
std::optional<TolvanCMPManager::FilteredRule> TolvanCMPManager::NonResidents_CheckNonResidentResponse() {
  for (size_t round = 0; round <= RepetitionLimit(); ++round) {
    const RuleCheck check = CheckRule(nonResidentResponse, false);
    switch (check.Result) {
      case Result::RuleNotset: return NonResidents_LookForNewRule();
      case Result::OK: return std::nullopt;
      case Result::RuleNoLongerPresent:
      case Result::RegionNoLongerPresentInRule: {
        CMP_Response fitting;
        if (p().LookForResponseWithRegionApplied(LookupCode(nonResidentResponse), RCData().Rules(), false, fitting)) {
          if (fitting.response >= 1 && !fitting.alias.empty() && fitting.ID() != nonResidentResponse.ID()) {
            nonResidentResponse = fitting;
            continue;
          }
          p().DeleteResponseFromList(fitting.alias);
        }
        return NonResidents_LookForNewRule();
      }
      case Result::BetterRuleFound:
        if (p().IsReponseInList(check.Rule->Rule->alias)) {
          nonResidentResponse = p().GetResponseFromList(check.Rule->Rule->alias);
          continue;
        }
        return check.Rule;
      case Result::ResponseRegionIsIncomplete:
        nonResidentResponse.userRegion = RegionIsoCode();
        p().AddResponseToList(nonResidentResponse, false);
        return std::nullopt;
      case Result::ResponseDoesNotApply:
        p().DeleteResponseFromList(nonResidentResponse.alias);
        return NonResidents_LookForNewRule();
    }
  }
  Trace::LogWarning("CMP: stored non-resident answers keep pointing at each other; the last one is kept");
  return std::nullopt;
}

// The common end of the resident check: it either starts a question or applies an answer.
// Non-resident rules get a turn only when there is no resident rule to ask and no real resident
// answer is current.
void TolvanCMPManager::CheckForPopUpOrFinish(std::optional<FilteredRule> r) {
  Residents_MarkAsNA(r ? r->Rule : nullptr);
  if (!r && (!IsCurrentResponseSet() || CurrentResponse().alias == CMP_EMPTY_RULE)) {
    if (auto nr = NonResidents_LookForNewRule()) {
      isNonResident = true;
      // An existing answer still has to pass the check, which may replace it or return a rule to
      // ask about; without one the rule is asked directly.
      if (p().IsReponseInList(nr->Rule->alias)) {
        nonResidentResponse = p().GetResponseFromList(nr->Rule->alias);
        r = NonResidents_CheckNonResidentResponse();
      } else {
        r = nr;
      }
    }
  }
  if (!r) {
    ApplyRule(isNonResident ? nonResidentResponse : CurrentResponse());
    return;
  }
  ShowPopUpSequence({*r}, [](std::vector<CMP_Response> answers) { AfterPopUpRoutine(answers); });
}

void TolvanCMPManager::AfterPopUpRoutine(const std::vector<CMP_Response>& answers) {
  for (const auto& a : answers) {
    // The flag makes a resident's answer current, which the ApplyRule call below relies on when it
    // reads CurrentResponse.
    p().AddResponseToList(a, !isNonResident);
    if (isNonResident) nonResidentResponse = a;
  }
  ApplyRule(isNonResident ? nonResidentResponse : CurrentResponse());
}

// ---- the pop-up sequence ----

void TolvanCMPManager::ShowPopUpSequence(std::vector<FilteredRule> rules,
                                         std::function<void(std::vector<CMP_Response>)> done, bool atStart) {
  Host()->StartCoroutine(ShowPopUpRoutine(std::move(rules), std::move(done), atStart));
}

eng::Routine TolvanCMPManager::ShowPopUpRoutine(std::vector<FilteredRule> rules,
                                                std::function<void(std::vector<CMP_Response>)> done, bool atStart) {
  using TolvanCMP::UI::TolvanCMP_PopUp;
  co_await eng::NextFrame{};
  co_await eng::NextFrame{};
  std::vector<CMP_Response> answers;
  const std::string code = RegionIsoCode();
  ++g_asking;
  // Questions are put one at a time: the next pop-up opens only after the previous one has closed.
  for (const auto& f : rules) {
    // Shared with the listener, so a listener left behind by a stopped routine writes nowhere harmful.
    struct Close {
      bool closed = false;
      std::string alias;
      int response = 0;
    };
    auto close = std::make_shared<Close>();
    // Added before the pop-up opens, so an answer given during the opening call is not missed.
    const int listener = TolvanCMP_PopUp::OnClosed().Add([close](const std::string& alias, int response) {
      // The first report wins; later ones, or one after the question was written off, change
      // nothing.
      if (close->closed) return;
      close->closed = true;
      close->alias = alias;
      close->response = response;
    });
    auto unanswered = [&](const std::string& why) {
      Trace::LogWarning("CMP: the consent pop-up " + CMP_POPUP_NAME + " " + why + "; rule " + f.Rule->alias +
                        " is left unanswered");
      close->closed = true;
      close->alias = f.Rule->alias;
      close->response = 0;
    };
    auto data = f.Rule->PopUpData();
    TolvanCMP_PopUp::SetParameters(data);
    const bool opened = hooks.openPopUp ? hooks.openPopUp(CMP_POPUP_NAME) : PopUp_Template::ShowAdvancedPopUp(CMP_POPUP_NAME);
    // No pop-up to ask with: the question answers at once as not answered (asked again next start).
    // Nothing was shown, so it does not count as an opened pop-up (the start ad stays possible).
    if (!opened && !close->closed) unanswered("cannot be shown");
    // If only the opening is replaced by a hook, nothing can tell whether the pop-up is still
    // there, so it counts as showing until the listener hears from it.
    auto showing = [&] {
      if (hooks.isPopUpActive) return hooks.isPopUpActive(CMP_POPUP_NAME);
      return hooks.openPopUp ? true : PopUp_Template::IsAdvancedPopUpActive(CMP_POPUP_NAME);
    };
    while (!close->closed) {
      co_await eng::NextFrame{};
      // Tested again after the frame, because the answer may have come in during it; a pop-up that
      // has vanished by then was closed properly.
      if (!close->closed && !showing()) unanswered("closed without an answer");
    }
    const std::string closedAlias = close->alias;
    const int closedResponse = close->response;
    // Removed for each rule, so listeners do not pile up over a sequence.
    TolvanCMP_PopUp::OnClosed().Remove(listener);
    if (atStart && opened) CMP_Popups_Opened.push_back(closedAlias);
    // Looks up the alias the pop-up reported, not the rule that was asked. An alias outside this
    // sequence yields no answer, which is why the callers handle an empty list.
    for (const auto& candidate : rules)
      if (candidate.Rule->alias == closedAlias) {
        answers.push_back(CMP_Response::CreateResponse(*candidate.Rule, closedResponse, candidate.RegionApplied, code, true));
        break;
      }
  }
  // Lowered before done runs, so that StatusText no longer says "asking" there and a new question
  // can be opened from the callback.
  --g_asking;
  done(std::move(answers));
}

// ---- applying ----

void TolvanCMPManager::ApplyRule(const CMP_Response& answer) {
  auto& rc = RCData();
  if (rc.ContainsRule(answer.alias)) {
    RulePtr rule = rc.GetRule(answer.alias);
    // The rule has to hold the answer before the action objects are built, since they are made
    // from the rule and the answer is not passed separately.
    rule->SetResponse(answer);
    rulesApplied = TolvanCMP::Actions::CMP_ActionManager::GetActionObjects({rule}, actions);
  } else {
    static const TolvanCMP::Data::ActionList kNone;
    const auto* list = rc.Default_ActionList();
    actions = TolvanCMP::Actions::CMP_ActionManager::GetActionObjects(list ? *list : kNone,
                                                                      CMP_Response("default", 1, "", "", false, false));
  }
  // A question left without a choice stays reachable from the settings, as its pop-up promises.
  unansweredRule.clear();
  if (IsUnanswered(answer))
    if (RulePtr rule = rc.GetRule(answer.alias); rule && rule->IsOk() && !rule->handledByGoogleCMP) unansweredRule = rule->alias;
  // Runs before the GDPR override below, so that an action cannot overwrite the "no" set there.
  for (const auto& a : actions) a->DoAction();
  // A GDPR question left without a choice is no consent: the mediation hears "no", as the header
  // bidding does, rather than deciding for the player by its own default.
  if (IsUnanswered(answer) && answer.alias == CMP_GDPR_ALIAS()) TolvanCMP::ConsentFlags::Current().hasUserConsent = false;
  // Sent once all flags are final, and before Ready, so listeners have heard the result when the
  // game goes on.
  TolvanCMP::ConsentFlags::OnChanged().Invoke();
  // After a change from the settings the start callback is normally used up already, and this does
  // nothing.
  Ready();
}

// ---- the settings panel ----

bool TolvanCMPManager::IsOnDemandPopUpAvalaible() {
  if (!rulesApplied.empty() || !unansweredRule.empty()) return true;
  if (!HandledByGoogleCMP) return false;
  try {
    return GoogleCMPAndroid::IsPrivacySettingsButtonRequired();
  } catch (const std::exception& e) {
    Trace::LogError(std::string("CMP: the consent form library failed: ") + e.what());
    return false;
  }
}

// The callback receives a new choice, the earlier answer after a dismissal, or an empty response
// if nothing could be asked or the platform form was used.
void TolvanCMPManager::OnDemandRuleUpdate(std::function<void(CMP_Response)> callback) {
  auto answer = [callback](CMP_Response r) {
    if (callback) callback(std::move(r));
  };
  if (!IsOnDemandPopUpAvalaible()) return answer({});
  // One question at a time: a second press while one is open changes nothing.
  if (g_asking > 0) return answer({});
  if (HandledByGoogleCMP && rulesApplied.empty() && unansweredRule.empty()) {
    PassCMPControlToGoogle(
        [answer](bool applied, std::shared_ptr<TolvanUMPData> data) {
          if (applied) {
            _consentData = std::move(data);
            HandledByGoogleCMP = true;
            TolvanCMP::ConsentFlags::OnChanged().Invoke();
          }
          answer({});
        },
        true);
    return;
  }
  const std::string alias = rulesApplied.empty() ? unansweredRule : rulesApplied.front();
  RulePtr rule = RCData().GetRule(alias);
  CMP_Response stored;
  bool found = false;
  // Searches the whole list instead of the current answer, because a non-resident's answer is
  // stored there without being current.
  for (const auto& r : p().Responses())
    if (r.alias == alias) {
      stored = r;
      found = true;
    }
  if (!rule || !found) return answer({});
  const std::string region = stored.regionApplied;
  const bool nonResident = !rule->isForResidents;
  ShowPopUpSequence({FilteredRule{rule, region}}, [answer, alias, region, nonResident, stored](std::vector<CMP_Response> answers) {
    if (answers.empty()) return answer({});
    // A dismissal (the back key, a click beside the card) is no new choice: the earlier answer
    // stands and nothing is sent anywhere.
    if (answers.front().response <= 0) return answer(stored);
    CMP_Response fresh(alias, answers.front().response, region, RegionIsoCode(), true, true);
    // A non-resident's choice is kept out of the current answer, which the resident check reads at
    // the next start.
    if (nonResident) {
      p().AddResponseToList(fresh, false);
      nonResidentResponse = fresh;
    } else {
      p().SetResponseAsCurrent(fresh);
    }
    // Applied at once: the actions run and the ad side hears the change now, not at the next start.
    ApplyRule(fresh);
    answer(fresh);
  }, /*atStart=*/false);
}

// ---- answers of the old dialog ----

void TolvanCMPManager::AdaptFromOld() {
  if (GameFlow_Template::isInstanceNull()) return;
  if (auto* flow = GameFlow_Template::i(); flow && flow->Profile())
    AdaptFromOld(static_cast<int>(flow->Profile()->GDPRAnswer));
}

// Only 1 and 2 count as answers; another value, such as 0, leaves everything as it was. The value
// is merely remembered here, since the rules are first needed in AdaptResponseNow.
void TolvanCMPManager::AdaptFromOld(int oldAnswer) {
  if (oldAnswer != 1 && oldAnswer != 2) return;
  adapted = true;
  adaptedGDPRResponse = oldAnswer;
}

void TolvanCMPManager::AdaptResponseNow() {
  if (!adapted) return;
  adapted = false;
  const std::string gdpr = CMP_GDPR_ALIAS();
  RulePtr rule;
  for (const auto& r : RCData().Rules())
    if (r && r->alias == gdpr) rule = r;
  if (!rule) return;
  const std::string code = RegionIsoCode();
  std::string region;
  // There is no early exit, so the last listed code containing the player's region is used; the
  // region stays empty if none does. Malformed codes are skipped.
  for (const auto& c : rule->regionCodes) {
    try {
      if (CMPUtils::IsRegionContainedInAnotherRegion(code, c)) region = c;
    } catch (const RegionFormatError&) {
    }
  }
  p().SetResponseAsCurrent(CMP_Response(gdpr, adaptedGDPRResponse, region, code, true, false));
}

// ---- the module ----

void CMPInitializer::InstallHooks() {
  GameFlow::AdaptConsentFromOld = [](::Profile& profile) {
    TolvanCMPManager::AdaptFromOld(static_cast<int>(profile.GDPRAnswer));
  };
  GameFlow_Template::ConsentPopupsOpened = [] { return static_cast<int>(TolvanCMPManager::CMP_Popups_Opened.size()); };
  // The platform's consent form speaks the player's language, from the game's string tables.
  platform::consent::SetFormTextSource([](const std::string& key) {
    // A key missing from the tables gives an empty string, without calling Translate.
    return Localization::KeyExists(key) ? Localization::Translate(key) : std::string();
  });
}

void CMPInitializer::AttachToInitialization() {
  // Installed before the initializer is attached, so that an old answer can be delivered before
  // Initialize runs.
  InstallHooks();
  TolvanCMP::UI::TolvanCMP_PopUp::RegisterTemplate();
  AttachIfPlaying<CMPInitializer>();
}

void CMPInitializer::Initialize(TolvanInitParameters parameters) {
  // This callback is the one Ready calls later, so the rest of the initialisation waits until the
  // consent step has ended.
  TolvanCMPManager::InitializeCMP(parameters.Callback);
}
