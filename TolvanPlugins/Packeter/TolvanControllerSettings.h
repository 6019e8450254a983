#pragma once
// The settings asset "TolvanControllerSettings": the authored list of module links, in start order.
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/Packeter/TolvanLinker.h"

class TolvanControllerSettings {
 public:
  // Authoring-time location of the asset; nothing reads it at run time.
  static inline const std::string folder = "Assets/TolvanPlugins/Packeter/Resources";
  static inline const std::string fileName = "TolvanControllerSettings.asset";
  static std::string AssetLocation() { return folder + "/" + fileName; }

  std::vector<std::shared_ptr<TolvanLinker>> Links;

  template <class V>
  void Fields(V& v) {
    v("Links", Links);
  }
};
