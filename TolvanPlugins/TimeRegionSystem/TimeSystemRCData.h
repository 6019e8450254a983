#pragma once
// The remote record "TIME_REGION_CONFIG": where the first time request of a run goes.
#include <string>

class TimeSystemRCData {
 public:
  static inline const std::string RC_KEY = "TIME_REGION_CONFIG";
  // An IP-geolocation service that answers in JSON with the fields of IpApiResponse. HTTPS: the
  // answer carries the player's address and region.
  static inline const std::string DefaultEndpoint =
      "https://ip-api.com/json/"
      "?fields=status,message,country,countryCode,region,regionName,timezone,offset,mobile,proxy,hosting,query";

  std::string endpointURL = DefaultEndpoint;
  bool isURLIpApi = true;

  const std::string& EndpointURL() const { return endpointURL; }
  bool IsURLIpApi() const { return isURLIpApi; }

  template <class V>
  void Fields(V& v) {
    v("endpointURL", endpointURL);
    v("isURLIpApi", isURLIpApi);
  }
};
