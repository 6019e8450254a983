/*
 * Answers both version queries from the asset GameFlow_Template holds at the time of the call;
 * nothing is cached here.
 */
#include "TolvanPlugins/GameFlow/GameBehaviour.h"

#include "TolvanPlugins/GameFlow/GameFlow_Template.h"

int32_t GameBehaviour::GetVersionCode() {
  const auto& asset = GameFlow_Template::gameBehaviour;
  return asset ? asset->VersionCode : 0;
}

std::string GameBehaviour::GetVersionString() {
  const auto& asset = GameFlow_Template::gameBehaviour;
  return asset ? asset->Version : std::string();
}
