/*
 * Settles which source names the player's region and renders it as a code or a log line. Validate
 * moves a region only downwards, from geolocation to telephony to unknown, and both constructors
 * and readers run it, so the type is settled before it is used. The rest names the time types and
 * stamps a two-argument TimeState with the device clock.
 */
#include "TolvanPlugins/TimeRegionSystem/TimeState.h"

#include <exception>

const char* TimeTypeName(TimeType type) {
  switch (type) {
    case TimeType::Offline: return "Offline";
    case TimeType::Local: return "Local";
    case TimeType::GMT: return "GMT";
  }
  // Reached by a value outside the enum, such as one cast from an integer.
  return "Offline";
}

TimeState::TimeState(eng::DateTime gmttime, eng::DateTime localtime)
    : LocalTime(localtime), OfflineTime(eng::DateTime::Now()), GMTTime(gmttime) {}

// ---- region ----

RegionData::RegionData() { Validate(); }

RegionData::RegionData(std::shared_ptr<IpApiResponse> response)
    : dataType(RegionDataType::IPAPI), ipapiresponse(std::move(response)) {
  Validate();
}

RegionData::RegionData(TolvanAndroidUtils::AndroidCountryCode code)
    : dataType(RegionDataType::AndroidCode), androidCountryCode(std::move(code)) {
  Validate();
}

// The order of the tests matters: a failed IPAPI answer becomes AndroidCode, which the next tests
// examine in the same call. An answer with no country and a telephony code of "XX" thus ends as
// Unknown. Unknown matches no test, so it stays and the device is not asked again.
void RegionData::Validate() {
  // An answer that names no country gives no region ("-MD" is not a region code).
  if (dataType == RegionDataType::IPAPI &&
      (!ipapiresponse || ipapiresponse->countryCode.empty() || ipapiresponse->ISORegionCode().empty()))
    dataType = RegionDataType::AndroidCode;
  if (dataType == RegionDataType::AndroidCode && !androidCountryCode) {
    try {
      androidCountryCode = TolvanAndroidUtils::CountryCode();
    } catch (const std::exception&) {
      androidCountryCode.reset();
    }
  }
  if (dataType == RegionDataType::AndroidCode &&
      (!androidCountryCode || androidCountryCode->CountryCode.empty() || androidCountryCode->CountryCode == "XX" ||
       androidCountryCode->ExtractionMethod == TolvanAndroidUtils::CountryExtractionType::unknown))
    dataType = RegionDataType::Unknown;
}

RegionData::RegionDataType RegionData::DataType() {
  Validate();
  return dataType;
}

// The response is still returned after its country was found missing and the type moved on, so
// check DataType() before relying on it.
std::shared_ptr<IpApiResponse> RegionData::GetIpApiResponse() {
  Validate();
  return ipapiresponse;
}

std::optional<TolvanAndroidUtils::AndroidCountryCode> RegionData::AndroidCountryCode() {
  Validate();
  return androidCountryCode;
}

std::string RegionData::ISOCode() {
  Validate();
  switch (dataType) {
    case RegionDataType::AndroidCode: return androidCountryCode ? androidCountryCode->CountryCode : std::string();
    case RegionDataType::IPAPI: return ipapiresponse ? ipapiresponse->ISORegionCode() : std::string();
    default: return {};
  }
}

std::string RegionData::ToString() {
  Validate();
  switch (dataType) {
    case RegionDataType::AndroidCode: {
      const char* method =
          androidCountryCode && androidCountryCode->ExtractionMethod == TolvanAndroidUtils::CountryExtractionType::sim
              ? "sim"
              : "network";
      return std::string("[Telephony|") + method + "] Region: " + ISOCode();
    }
    case RegionDataType::IPAPI:
      return "[IPAPI] Region:" + ISOCode() + " status:" + (ipapiresponse ? ipapiresponse->status : std::string());
    default: return "[Unknown] Region Unknown";
  }
}
