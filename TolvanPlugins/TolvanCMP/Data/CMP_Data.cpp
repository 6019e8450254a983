#include "TolvanPlugins/TolvanCMP/Data/CMP_Data.h"

#include <algorithm>
#include <functional>

#include "TolvanPlugins/TolvanCMP/CMPUtils.h"

namespace TolvanCMP::Data {

bool CMP_ActionData::operator==(const CMP_ActionData& o) const {
  return actionType == o.actionType && parameter1 == o.parameter1 && parameter2 == o.parameter2 &&
         parameter3 == o.parameter3 && parameter4 == o.parameter4 && parameter5 == o.parameter5 &&
         parameter6 == o.parameter6 && parameter7 == o.parameter7;
}

size_t CMP_ActionData::Hash() const {
  size_t h = 0;
  for (const std::string* s : {&actionType, &parameter1, &parameter2, &parameter3, &parameter4, &parameter5,
                               &parameter6, &parameter7})
    h = h * 1000003u ^ std::hash<std::string>{}(*s);
  return h;
}

std::string CMP_ActionData::ToString() const {
  return "ActionData: " + actionType + "=> " + parameter1 + ", " + parameter2 + ", " + parameter3;
}

bool SameActionData(const std::shared_ptr<CMP_ActionData>& a, const std::shared_ptr<CMP_ActionData>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

CMP_Response CMP_Response::CreateResponse(const CMP_Rule& rule, int response, const std::string& regionApplied,
                                          const std::string& userRegion, bool forcePermanent) {
  return CreateResponse(rule.alias, response, rule.regionCodes, regionApplied, userRegion, forcePermanent);
}

CMP_Response CMP_Response::CreateResponse(const std::string& alias, int response,
                                          const std::vector<std::string>& ruleRegions,
                                          const std::string& regionApplied, const std::string& userRegion,
                                          bool forcePermanent) {
  bool permanent = forcePermanent || CMPUtils::HasRegionNoThrow(userRegion) || ruleRegions.empty() ||
                   std::find(ruleRegions.begin(), ruleRegions.end(), userRegion) != ruleRegions.end();
  if (!permanent) {
    // Known by country alone while the rule names a sub-region of it: ask again once the sub-region is known.
    const bool namesSubRegion = std::any_of(ruleRegions.begin(), ruleRegions.end(), [&](const std::string& code) {
      return !userRegion.empty() && code.starts_with(userRegion + "-");
    });
    permanent = !namesSubRegion;
  }
  return CMP_Response(alias, response, regionApplied, userRegion, permanent, true);
}

std::shared_ptr<CMP_PopUpParameters> CMP_Rule::PopUpData() {
  if (popUpData) popUpData->alias = alias;
  return popUpData;
}

bool CMP_Rule::IsRegionCodePresent(const std::string& code) const {
  return std::find(regionCodes.begin(), regionCodes.end(), code) != regionCodes.end();
}

bool CMP_Rule::RuleNeedsRegionComplete() const {
  return std::any_of(regionCodes.begin(), regionCodes.end(), [](const std::string& c) { return CMPUtils::HasRegionNoThrow(c); });
}

const ActionList* CMP_Rule::GetActionData() const {
  if (response_.alias.empty() || response_.alias != alias) return nullptr;
  switch (response_.response) {
    case 1: return button1_actionList.get();
    case 2: return button2_actionList.get();
    case 3: return button3_actionList.get();
    default: return nullptr;
  }
}

std::string CMP_RCData::CaliforniaRegionCode() const {
  std::string code = californiaRegionCode;
  std::replace(code.begin(), code.end(), '_', '-');
  return code;
}

bool CMP_RCData::ContainsRule(const std::string& alias) const { return !alias.empty() && GetRule(alias) != nullptr; }

std::shared_ptr<CMP_Rule> CMP_RCData::GetRule(const std::string& alias) const {
  for (const auto& r : rules)
    if (r && r->alias == alias) return r;
  return nullptr;
}

// ---- the answer store ----

CMP_Response CMP_ProfileData::GetCurrentResponse() const {
  if (currentResponseIndex < 0 || currentResponseIndex >= static_cast<int>(responses.size())) return {};
  return responses[currentResponseIndex];
}

bool CMP_ProfileData::IsReponseInList(const std::string& alias) const {
  return std::any_of(responses.begin(), responses.end(), [&](const CMP_Response& r) { return r.alias == alias; });
}

CMP_Response CMP_ProfileData::GetResponseFromList(const std::string& alias) const {
  for (const auto& r : responses)
    if (r.alias == alias) return r;
  return {};
}

void CMP_ProfileData::AddResponseToList(const CMP_Response& response, bool isCurrent) {
  auto it = std::find_if(responses.begin(), responses.end(), [&](const CMP_Response& r) { return r.alias == response.alias; });
  size_t index;
  if (it != responses.end()) {
    *it = response;
    index = static_cast<size_t>(it - responses.begin());
  } else {
    responses.push_back(response);
    index = responses.size() - 1;
  }
  if (isCurrent) currentResponseIndex = static_cast<int32_t>(index);
}

bool CMP_ProfileData::SetResponseAsCurrent(const CMP_Response& response) {
  const bool appended = !IsReponseInList(response.alias);
  AddResponseToList(response, true);
  return appended;
}

void CMP_ProfileData::RemoveAt(size_t index) {
  responses.erase(responses.begin() + static_cast<std::ptrdiff_t>(index));
  const int i = static_cast<int>(index);
  if (i == currentResponseIndex)
    currentResponseIndex = -1;
  else if (i < currentResponseIndex)
    --currentResponseIndex;
}

void CMP_ProfileData::DeleteResponseFromList(const std::string& alias) {
  for (size_t i = responses.size(); i-- > 0;)
    if (responses[i].alias == alias) RemoveAt(i);
}

void CMP_ProfileData::PurgeTemporalResponses() {
  for (size_t i = responses.size(); i-- > 0;)
    if (!responses[i].isPermanent) RemoveAt(i);
}

std::vector<std::shared_ptr<CMP_Rule>> CMP_ProfileData::CheckIfRulesNotPresent(
    const std::vector<std::shared_ptr<CMP_Rule>>& rules) const {
  std::vector<std::shared_ptr<CMP_Rule>> out;
  for (const auto& r : rules)
    if (r && r->IsOk() && !IsReponseInList(r->alias)) out.push_back(r);
  return out;
}

std::vector<std::shared_ptr<CMP_Rule>> CMP_ProfileData::FillAndFilterRulesWithResponses(
    const std::vector<std::shared_ptr<CMP_Rule>>& rules) const {
  std::vector<std::shared_ptr<CMP_Rule>> out;
  for (const auto& r : rules)
    if (r && r->IsOk() && IsReponseInList(r->alias)) {
      r->SetResponse(GetResponseFromList(r->alias));
      out.push_back(r);
    }
  return out;
}

bool CMP_ProfileData::LookForResponseWithRegionApplied(const std::string& regionCode,
                                                       const std::vector<std::shared_ptr<CMP_Rule>>& allRules,
                                                       bool isResident, CMP_Response& response) const {
  response = {};
  for (const auto& answer : responses) {
    std::shared_ptr<CMP_Rule> rule;
    for (const auto& r : allRules)
      if (r && r->isForResidents == isResident && !r->handledByGoogleCMP && r->alias == answer.alias) rule = r;
    if (!rule) continue;
    for (const auto& code : rule->regionCodes) {
      bool contained = false;
      try {
        contained = CMPUtils::IsRegionContainedInAnotherRegion(regionCode, code);
      } catch (const RegionFormatError&) {
        contained = false;  // a malformed code of the rule names no region
      }
      if (contained) {
        response = answer;
        return true;
      }
    }
  }
  return false;
}

}  // namespace TolvanCMP::Data
