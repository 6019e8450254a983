#include <gtest/gtest.h>

#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace {

class AccentFolding : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::ResetAll();
    eng::Log::SetConsole(false);
  }
  void TearDown() override { eng::ResetAll(); }
};

TEST_F(AccentFolding, ShippedMapFoldsAsDocumented) {
  // The first fold loads the shipped asset by itself.
  struct Case {
    const char* written;
    const char* plain;
  };
  for (Case c : {Case{"árbol", "arbol"}, Case{"crème", "creme"}, Case{"garçon", "garcon"}, Case{"cœur", "coeur"},
                 Case{"año", "año"}, Case{"tür", "tür"}, Case{"straße", "straße"}, Case{"", ""}, Case{"plain", "plain"},
                 Case{"ÉTÉ", "ETE"}}) {
    EXPECT_EQ(AccentsDictionary::GetWordWithoutAccents(c.written), c.plain) << c.written;
    std::string once = AccentsDictionary::GetWordWithoutAccents(c.written);
    EXPECT_EQ(AccentsDictionary::GetWordWithoutAccents(once), once);
  }
  EXPECT_TRUE(AccentsDictionary::IsLoaded());
  EXPECT_EQ(AccentsDictionary::CheckAccent("é"), "e");
  EXPECT_EQ(AccentsDictionary::CheckAccent("x"), "x");
}

TEST_F(AccentFolding, AuthoredMapRules) {
  std::string error;
  auto settings = AccentsSettings::FromJson(
      R"({"accents":{"_keys":["é","-","ab","É"],"_values":["e","","x","E"]}})", &error);
  ASSERT_TRUE(settings) << error;
  AccentsDictionary::InitAccents(settings);
  EXPECT_EQ(AccentsDictionary::GetWordWithoutAccents("é-É"), "eE");  // an empty value drops the character
  EXPECT_EQ(AccentsDictionary::GetWordWithoutAccents("ab"), "ab");   // a key of two characters never matches
  EXPECT_EQ(AccentsSettings::FromJson(R"({"accents":{"_keys":["é"],"_values":[]}})", &error), nullptr);
  EXPECT_EQ(AccentsSettings::FromJson("[", &error), nullptr);
  auto empty = AccentsSettings::FromJson(R"({"accents":null})", &error);
  ASSERT_TRUE(empty);
  AccentsDictionary::InitAccents(empty);
  EXPECT_EQ(AccentsDictionary::GetWordWithoutAccents("é"), "é");
}

TEST_F(AccentFolding, MissingAssetFoldsNothingAndSaysSo) {
  AccentsDictionary::SetAssetReader([](const std::string&) { return std::nullopt; });
  eng::LogCapture log;
  EXPECT_EQ(AccentsDictionary::GetWordWithoutAccents("é"), "é");
  EXPECT_TRUE(log.Contains("AccentsDictionary: no se encuentra el asset AccentsDictionary", eng::LogLevel::Error));
}

}  // namespace
