/*
 * Runs lookups of sprite names and colours against ImageDictionary, which serves both from one
 * shared instance. A test either installs its own instance with SetSingletonInstanceTo before the
 * first lookup or leaves it unset, so that the lookup loads the shipped asset. The fixture
 * collects logged errors, and the tests use them to tell a reported miss from a silent one.
 */
#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/render/sprites.h"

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
  // "Money" exists as an image but not as a colour, so the two maps do not answer for each other.
  // A missing colour comes back as opaque black, and asking twice logs twice: one image miss plus
  // two colour misses make the three errors below.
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
  // No instance is installed here, so the lookup itself has to create one.
  EXPECT_EQ(ImageDictionary::GetImage("Money"), "coin");
  EXPECT_NE(ImageDictionary::_instance, nullptr);
}

// The calendar's coin days grow from one coin to a pile: three pictures, each one drawn.
TEST_F(ImageDictionaryTest, BigCoinSizesAreDistinctShippedPictures) {
  std::set<std::string> pictures;
  for (const char* key : {"Cal_BigCoins1", "Cal_BigCoins2", "Cal_BigCoins3"}) {
    const std::string sprite = ImageDictionary::GetImage(key);
    EXPECT_TRUE(eng::SpriteTable::Has(sprite)) << key << " shows " << sprite;
    // The set drops duplicates, so a size of 3 proves that no two keys share a sprite.
    pictures.insert(sprite);
  }
  EXPECT_EQ(pictures.size(), 3u);
}

}  // namespace
