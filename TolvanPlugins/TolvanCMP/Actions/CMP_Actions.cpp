#include "TolvanPlugins/TolvanCMP/Actions/CMP_Actions.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "TolvanPlugins/Analytics/Analytics_Template.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/TolvanCMP/Actions/ConsentFlags.h"
#include "TolvanPlugins/TolvanCMP/TolvanCMPManager.h"
#include "engine/core/reset.h"

namespace TolvanCMP {

namespace {
ConsentFlags g_flags;
eng::Signal<> g_changed;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  g_flags = ConsentFlags{};
  g_changed.Clear();
  using namespace Actions;
  CMP_Action_NoAds::NoAds = false;
  CMP_Action_SetTagForChildDirectedTreatment_COPPA::isChildTreatmentActive = false;
  CMP_Action_SetTagForChildDirectedTreatment_COPPA::value = false;
  CMP_Action_SetTagForUnderAgeOfConsent_GDPR::isUnderAgeOfConsentActive = false;
  CMP_Action_SetTagForUnderAgeOfConsent_GDPR::value = false;
  CMP_Action_MaxCCPAConsent::IsCCPAActive = false;
  CMP_Action_MaxCCPAConsent::IsCCPAConsent = false;
  CMP_Action_MaxCCPAConsent::LDUOptions.clear();
});

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::optional<int> ParseInt(const std::string& text) {
  const std::string t = Trim(text);
  int v = 0;
  const char* first = t.data();
  if (!t.empty() && t[0] == '+') ++first;
  auto [p, ec] = std::from_chars(first, t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return std::nullopt;
  return v;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}
}  // namespace

ConsentFlags& ConsentFlags::Current() { return g_flags; }
eng::Signal<>& ConsentFlags::OnChanged() { return g_changed; }

namespace Actions {

// ---- the base ----

bool CMP_Action::DoAction() {
  const bool allowed = ActionData.repeatable > 0 || (ActionData.repeatable < 0 && Repeatable()) || Response.isNew;
  if (allowed) doAction();
  return allowed;
}

bool CMP_Action::Equals(const CMP_Action& other) const {
  return hasData && other.hasData && ActionData == other.ActionData;
}

size_t CMP_Action::GetHashCode() const {
  return hasData ? ActionData.Hash() : std::hash<const void*>{}(this);
}

std::string CMP_Action::ToString() const {
  return hasData ? "Action with " + ActionData.ToString() : std::string("Action data is null");
}

void CMP_Action::Log(const std::string& text) { Trace::Log("CMP Actions: " + text); }
void CMP_Action::LogError(const std::string& text) { Trace::LogError("CMP Actions: " + text); }

std::optional<bool> CMP_Action::ReadFlag() const {
  std::string t = Trim(ActionData.parameter1);
  std::string lower = t;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "true") return true;
  if (lower == "false") return false;
  if (auto v = ParseInt(t)) return *v > 0;
  return std::nullopt;
}

bool CMP_Action_Exclusive::Equals(const CMP_Action& other) const {
  return ActionData.actionType == other.ActionData.actionType;
}
size_t CMP_Action_Exclusive::GetHashCode() const { return std::hash<std::string>{}(ActionData.actionType); }

// ---- the kinds ----

void CMP_Action_NoAds::doAction() {
  NoAds = true;
  Profile_Template::ConsentNoAds = true;
  ConsentFlags::Current().noAds = true;
}

void CMP_Action_SetTagForChildDirectedTreatment_COPPA::doAction() {
  isChildTreatmentActive = true;
  value = false;
  auto flag = ReadFlag();
  if (!flag) return;
  value = *flag;
  ConsentFlags::Current().ageRestrictedUser = value;
}

void CMP_Action_SetTagForUnderAgeOfConsent_GDPR::doAction() {
  isUnderAgeOfConsentActive = true;
  value = false;
  auto flag = ReadFlag();
  if (!flag) return;
  value = *flag;
  ConsentFlags::Current().ageRestrictedUser = value;
}

void CMP_Action_MaxGDPRConsent::doAction() {
  if (auto flag = ReadFlag()) ConsentFlags::Current().hasUserConsent = *flag;
}

void CMP_Action_MaxCCPAConsent::doAction() {
  IsCCPAActive = true;
  if (auto flag = ReadFlag()) SetConsent(*flag);
}

void CMP_Action_MaxCCPAConsent::SetConsent(bool consent) {
  LDUOptions = MetaLDUOptions::FromString(ActionData.parameter2);
  ConsentFlags::Current().doNotSell = !consent;
  IsCCPAConsent = consent;
}

std::vector<CMP_Action_MaxCCPAConsent::MetaLDUOptions> CMP_Action_MaxCCPAConsent::MetaLDUOptions::FromString(
    const std::string& text) {
  std::vector<MetaLDUOptions> out;
  if (text.empty()) return out;
  std::string rest = text;
  if (rest.starts_with(METALDU_HEADER)) {
    for (size_t at; (at = rest.find(METALDU_HEADER)) != std::string::npos;) rest.erase(at, METALDU_HEADER.size());
  }
  for (std::string item : Split(rest, '|')) {
    if (item.find('{') == std::string::npos) continue;
    item.erase(std::remove(item.begin(), item.end(), '}'), item.end());
    auto parts = Split(item, '{');
    if (parts.size() < 2 || parts[0].empty()) continue;
    auto values = Split(parts[1], ',');
    if (values.size() < 3 || values[0].empty()) continue;
    auto country = ParseInt(values[1]);
    auto state = ParseInt(values[2]);
    if (!country || !state) continue;
    out.push_back(MetaLDUOptions{parts[0], values[0], *country, *state});
  }
  return out;
}

void CMP_Action_MaxCCPAConsent::CheckMetaLDU() {
  auto& meta = ConsentFlags::Current().meta;
  if (IsCCPAActive && !IsCCPAConsent) {
    const std::string applied = TolvanCMPManager::CurrentResponse().regionApplied;
    for (const auto& o : LDUOptions)
      if (o.Region == applied) {
        meta = MetaDataProcessingOptions{{o.ParameterString}, o.Country, o.State};
        return;
      }
    ManualMetaLDU();
    return;
  }
  meta = MetaDataProcessingOptions{};
}

void CMP_Action_MaxCCPAConsent::ManualMetaLDU() {
  const std::string applied = TolvanCMPManager::CurrentResponse().regionApplied;
  int state = 1000;
  if (applied == "US-CO") state = 1001;
  if (applied == "US-CT") state = 1002;
  ConsentFlags::Current().meta = MetaDataProcessingOptions{{"LDU"}, 1, state};
}

void CMP_Action_TrowAnalytic::doAction() {
  if (!ActionData.parameter1.empty()) Analytics_Template::LaunchCustomEvent(ActionData.parameter1);
}

const std::vector<int>& CMP_Action_AddExtras::GetAdValidAdTypes() {
  if (validAdTypes) return *validAdTypes;
  const std::string text = ActionData.parameter3.empty() ? defaultValidAdTypes : ActionData.parameter3;
  std::vector<int> types;
  bool failed = false;
  for (const auto& part : Split(text, ',')) {
    auto v = ParseInt(part);
    if (!v) {
      failed = true;
      break;
    }
    types.push_back(*v);
  }
  if (failed) {
    Log("Add_Extra cannot split \"" + text + "\", defaulting...");
    types = {1, 2, 3, 4, 5};
  }
  validAdTypes = std::move(types);
  return *validAdTypes;
}

// ---- building lists ----

ActionPtr CMP_ActionManager::GetActionObject(const CMP_ActionData& record, const CMP_Response& answer) {
  ActionPtr a;
  const std::string& t = record.actionType;
  if (t == CMP_Action_NoAds::TYPE) a = std::make_shared<CMP_Action_NoAds>();
  else if (t == CMP_Action_SetTagForChildDirectedTreatment_COPPA::TYPE)
    a = std::make_shared<CMP_Action_SetTagForChildDirectedTreatment_COPPA>();
  else if (t == CMP_Action_SetTagForUnderAgeOfConsent_GDPR::TYPE)
    a = std::make_shared<CMP_Action_SetTagForUnderAgeOfConsent_GDPR>();
  else if (t == CMP_Action_MaxGDPRConsent::TYPE) a = std::make_shared<CMP_Action_MaxGDPRConsent>();
  else if (t == CMP_Action_MaxCCPAConsent::TYPE) a = std::make_shared<CMP_Action_MaxCCPAConsent>();
  else if (t == CMP_Action_MediationConsent::TYPE) a = std::make_shared<CMP_Action_MediationConsent>();
  else if (t == CMP_Action_TrowAnalytic::TYPE) a = std::make_shared<CMP_Action_TrowAnalytic>();
  else if (t == CMP_Action_AddExtras::TYPE) a = std::make_shared<CMP_Action_AddExtras>();
  if (!a) {
    Trace::LogError_NoReport("CMP Actions: Type " + t + " is not valid on the rule " + answer.alias);
    return nullptr;
  }
  a->ActionData = record;
  a->Response = answer;
  if (auto* extras = dynamic_cast<CMP_Action_AddExtras*>(a.get())) extras->GetAdValidAdTypes();
  return a;
}

namespace {
void AppendUnique(std::vector<ActionPtr>& list, ActionPtr a) {
  for (const auto& existing : list)
    if (existing->Equals(*a)) {
      Trace::Log("Action already contained");
      return;
    }
  list.push_back(std::move(a));
}
}  // namespace

std::vector<ActionPtr> CMP_ActionManager::GetActionObjects(const Data::ActionList& records, const CMP_Response& answer) {
  std::vector<ActionPtr> out;
  for (const auto& r : records)
    if (auto a = GetActionObject(r, answer)) AppendUnique(out, std::move(a));
  return out;
}

std::vector<std::string> CMP_ActionManager::GetActionObjects(const std::vector<std::shared_ptr<Data::CMP_Rule>>& rules,
                                                             std::vector<ActionPtr>& all) {
  all.clear();
  std::vector<std::string> aliases;
  for (const auto& rule : rules) {
    if (!rule) continue;
    const Data::ActionList* list = rule->GetActionData();
    if (!list) continue;
    aliases.push_back(rule->alias);
    for (const auto& r : *list)
      if (auto a = GetActionObject(r, rule->Response())) AppendUnique(all, std::move(a));
  }
  return aliases;
}

}  // namespace Actions
}  // namespace TolvanCMP
