#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"

#include <gtest/gtest.h>

#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace {

class ImageDictionaryTest : public testing_suite::SuiteFixture {};

TEST_F(ImageDictionaryTest, HitsAndMissesOfBothMaps) {
  auto d = std::make_shared<ImageDictionary>();
  d->ImagesDictionary->Set("Money", "coin");
  d->ColorsDictionary->Set("Gold", eng::Color{1, 0.8f, 0, 1});
  ImageDictionary::SetSingletonInstanceTo(d);

  EXPECT_EQ(ImageDictionary::GetImage("Money"), "coin");
  EXPECT_EQ(ImageDictionary::GetColor("Gold"), (eng::Color{1, 0.8f, 0, 1}));
  EXPECT_TRUE(Errors().empty());

  EXPECT_EQ(ImageDictionary::GetImage("money"), "");  // keys are case-sensitive
  EXPECT_EQ(ImageDictionary::GetColor("Money"), (eng::Color{0, 0, 0, 1}));
  EXPECT_EQ(ImageDictionary::GetColor("Money"), (eng::Color{0, 0, 0, 1}));
  ASSERT_EQ(Errors().size(), 3u);
  EXPECT_NE(Errors()[0].find("ImageDictionary: Sprite money not present on dictionary"), std::string::npos);
  EXPECT_NE(Errors()[2].find("ImageDictionary: Color Money not present on dictionary"), std::string::npos);
}

TEST_F(ImageDictionaryTest, WithoutMapsAnswersSilently) {
  auto d = std::make_shared<ImageDictionary>();
  d->ImagesDictionary.reset();
  d->ColorsDictionary.reset();
  ImageDictionary::SetSingletonInstanceTo(d);
  EXPECT_EQ(ImageDictionary::GetImage("Money"), "");
  EXPECT_EQ(ImageDictionary::GetColor("Money"), (eng::Color{0, 0, 0, 1}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ImageDictionaryTest, FirstLookupLoadsTheShippedAsset) {
  EXPECT_EQ(ImageDictionary::GetImage("Money"), "coin");
  EXPECT_NE(ImageDictionary::_instance, nullptr);
}

}  // namespace
