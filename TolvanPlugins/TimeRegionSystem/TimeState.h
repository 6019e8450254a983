#pragma once
// One moment told three ways: GMT time, local time and the device's own (offline) time; the kind of
// time an answer of the time service can be trusted as; the player's region.
//
// Stored form of a TimeState (inside the profile): {"_sessionFinished_binary":..., "_LocalLong":...,
// "_GMTLong":...}, each the packed 64-bit date form of OfflineTime, LocalTime and GMTTime. The integers
// are filled from the times just before writing and the times rebuilt from them just after reading.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "TolvanPlugins/BasicTools/AndroidUtils/TolvanAndroidUtils.h"
#include "engine/core/datetime.h"
#include "engine/core/record.h"

enum class TimeType { Offline = 0, Local = 1, GMT = 2 };
const char* TimeTypeName(TimeType type);

class TimeState {
 public:
  eng::DateTime LocalTime;
  eng::DateTime OfflineTime;
  eng::DateTime GMTTime;
  int64_t _sessionFinished_binary = 0;
  int64_t _LocalLong = 0;
  int64_t _GMTLong = 0;

  // All three the zero date.
  TimeState() = default;
  TimeState(eng::DateTime gmttime, eng::DateTime localtime, eng::DateTime offlinetime)
      : LocalTime(localtime), OfflineTime(offlinetime), GMTTime(gmttime) {}
  // The offline time is the device clock now.
  TimeState(eng::DateTime gmttime, eng::DateTime localtime);

  // Plain copies copy the three times as they are.
  TimeState(const TimeState&) = default;
  TimeState& operator=(const TimeState&) = default;

  // The exchanging copy the daily gift and the streak make of the service's answers (and that stored
  // profiles hold): local and GMT time swapped, the offline time kept.
  static TimeState ExchangedCopy(const TimeState& source) {
    return TimeState(source.LocalTime, source.GMTTime, source.OfflineTime);
  }

  // OfflineTime when AvoidOnline, else LocalTime when Local, else GMTTime.
  eng::DateTime GetTime(bool Local, bool AvoidOnline) const {
    if (AvoidOnline) return OfflineTime;
    return Local ? LocalTime : GMTTime;
  }

  TimeState operator+(eng::TimeSpan span) const { return {GMTTime + span, LocalTime + span, OfflineTime + span}; }
  TimeState operator-(eng::TimeSpan span) const { return {GMTTime - span, LocalTime - span, OfflineTime - span}; }
  friend TimeState operator+(eng::TimeSpan span, const TimeState& t) { return t + span; }

  void OnBeforeSerialize() {
    _sessionFinished_binary = OfflineTime.ToBinary();
    _LocalLong = LocalTime.ToBinary();
    _GMTLong = GMTTime.ToBinary();
  }
  void OnAfterDeserialize() {
    OfflineTime = eng::DateTime::FromBinary(_sessionFinished_binary);
    LocalTime = eng::DateTime::FromBinary(_LocalLong);
    GMTTime = eng::DateTime::FromBinary(_GMTLong);
  }

  template <class V>
  void Fields(V& v) {
    constexpr bool writing = eng::record_detail::kIsWriter<V>;
    constexpr bool probing = std::is_same_v<V, eng::record_detail::ProbeVisitor>;
    if constexpr (writing) OnBeforeSerialize();
    v("_sessionFinished_binary", _sessionFinished_binary);
    v("_LocalLong", _LocalLong);
    v("_GMTLong", _GMTLong);
    if constexpr (!writing && !probing) OnAfterDeserialize();
  }
};

// The geolocation service's answer (JSON keys are the field names).
class IpApiResponse {
 public:
  std::string query;
  std::string status;
  std::string country;
  std::string countryCode;
  std::string region;
  std::string regionName;
  int32_t offset = 0;
  bool mobile = false;
  bool proxy = false;
  bool hosting = false;

  const std::string& IP() const { return query; }
  const std::string& Status() const { return status; }
  const std::string& CountryName() const { return country; }
  const std::string& CountryCode() const { return countryCode; }
  const std::string& RegionCode() const { return region; }
  const std::string& RegionName() const { return regionName; }
  int32_t UTCOffset() const { return offset; }
  bool IsMobileConnection() const { return mobile; }
  bool IsProxyConnection() const { return proxy; }
  bool IsHostingConnection() const { return hosting; }
  // Country, hyphen, region ("ES-MD"), or the country alone when there is no region.
  std::string ISORegionCode() const { return region.empty() ? countryCode : countryCode + "-" + region; }

  template <class V>
  void Fields(V& v) {
    v("query", query);
    v("status", status);
    v("country", country);
    v("countryCode", countryCode);
    v("region", region);
    v("regionName", regionName);
    v("offset", offset);
    v("mobile", mobile);
    v("proxy", proxy);
    v("hosting", hosting);
  }
};

// Where the player's region comes from: the geolocation answer when it names a country, else the
// telephony country code when it is real and its method known, else unknown. Every reading validates
// first.
class RegionData {
 public:
  enum class RegionDataType { Unknown = 0, IPAPI = 1, AndroidCode = 2 };

  RegionData();
  explicit RegionData(std::shared_ptr<IpApiResponse> response);
  explicit RegionData(TolvanAndroidUtils::AndroidCountryCode code);

  RegionDataType DataType();
  std::shared_ptr<IpApiResponse> GetIpApiResponse();
  std::optional<TolvanAndroidUtils::AndroidCountryCode> AndroidCountryCode();
  // The telephony code, the geolocation's ISORegionCode, or "" for an unknown region.
  std::string ISOCode();
  // For the logs. The geolocation form leaves out the address the service saw.
  std::string ToString();

 private:
  void Validate();

  RegionDataType dataType = RegionDataType::Unknown;
  std::shared_ptr<IpApiResponse> ipapiresponse;
  std::optional<TolvanAndroidUtils::AndroidCountryCode> androidCountryCode;
};
