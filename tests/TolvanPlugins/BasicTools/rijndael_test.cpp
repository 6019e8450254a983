// The save cipher against the OpenSSL command line, and the container's cause table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "TolvanPlugins/BasicTools/SaveLoadFramework/DataFiles.h"
#include "TolvanPlugins/BasicTools/SaveLoadFramework/Rijndael.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

constexpr const char* kKey = "aVClucOrUG5myIomWBYfFhJ0mZcgMMlY";
constexpr const char* kIV = "0484730708766163";
const std::string kText = R"({"Save_Time_Binary":0,"Saveable":true,"FirstSave":true,"name":"Añ€"})";

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string HexOf(const std::string& text) { return Hex(std::vector<uint8_t>(text.begin(), text.end())); }

TEST(RijndaelTest, MatchesOpensslEncOnTheSameBytes) {
  // Known answers of: openssl enc -aes-256-cbc -K <hex of the key text> -iv <hex of the IV digits>
  Rijndael cipher(kIV);
  auto bytes = cipher.Encrypt(kText, kKey);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(Hex(*bytes),
            "55d28e6d5bd1bc293fdd447be19a4cce056117412c5d1ecf807ece07de9da7504aabeae08f2f54ee209e72631ad07fd0"
            "81507538f2036eef3832d0c9a94b71247b7d01ff112d9d7bea8916a7a8641f55");
  auto empty = cipher.Encrypt("{}", kKey);
  ASSERT_TRUE(empty);
  EXPECT_EQ(Hex(*empty), "ee50970596378838d52095649694b003") << "{} is one block";
  EXPECT_EQ(cipher.Decrypt(*bytes, kKey), kText);

  // The same against the tool itself when it is installed.
  if (std::system("openssl version > /dev/null 2>&1") != 0) GTEST_SKIP() << "openssl not installed";
  char in[] = "/tmp/wordgame-kat-XXXXXX";
  int fd = mkstemp(in);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, kText.data(), kText.size()), static_cast<ssize_t>(kText.size()));
  close(fd);
  std::string command = "openssl enc -aes-256-cbc -K " + HexOf(kKey) + " -iv " + HexOf(kIV) + " -in " + in;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<uint8_t> tool;
  int c;
  while ((c = fgetc(pipe)) != EOF) tool.push_back(static_cast<uint8_t>(c));
  pclose(pipe);
  std::remove(in);
  EXPECT_EQ(tool, *bytes);
}

TEST(RijndaelTest, FailuresCarryTheMessagesTheCauseTableKnows) {
  eng::Engine engine;
  eng::LogCapture log;
  Rijndael cipher(kIV);
  auto bytes = *cipher.Encrypt(kText, kKey);
  struct Case {
    std::vector<uint8_t> soup;
    std::string key, message, cause;
  };
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() - 1));
  std::vector<uint8_t> altered(bytes);
  altered[altered.size() - 1] = static_cast<uint8_t>(altered[altered.size() - 1] ^ 1);
  const Case cases[] = {
      {{}, kKey, "cipherText", "Archivo vacío, no se pudo leer ó no hay permisos para leerlo"},
      {cut, kKey, "Length of the data to decrypt is invalid.", "Archivo no cuadra al cifrado ¿Ha sido modificado?"},
      {altered, kKey, "Padding is invalid and cannot be removed.", "Clave de cifrade ha cambiado"},
      {bytes, "", "Key", "Error interno"},
      {bytes, "short", "Specified key is not a valid size for this algorithm.", "none"},
  };
  for (auto& c : cases) {
    try {
      cipher.Decrypt(c.soup, c.key);
      ADD_FAILURE() << "no failure for " << c.message;
    } catch (const RijndaelError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(data_detail::ErrorCause(e.what()), c.cause);
      EXPECT_TRUE(log.Contains("Error: " + c.message)) << "every failure is written to the engine log";
    }
  }
  EXPECT_EQ(data_detail::ErrorCause("padding is invalid and cannot be removed."), "none");
  EXPECT_EQ(data_detail::ErrorCause("Padding is invalid and cannot be removed. "), "none");
  EXPECT_FALSE(Rijndael("123").Encrypt(kText, kKey)) << "an IV that is not one block";
  EXPECT_FALSE(cipher.Encrypt("", kKey)) << "an empty text";
}

TEST(RijndaelTest, KeyTextOutsideAsciiBecomesQuestionMarksAndABomSelectsTheEncoding) {
  EXPECT_EQ(Rijndael::AsciiBytes("añ€b"), (std::vector<uint8_t>{'a', '?', '?', 'b'}));
  EXPECT_EQ(Rijndael::DecodeText({0xEF, 0xBB, 0xBF, '{', '}'}), "{}");
  EXPECT_EQ(Rijndael::DecodeText({0xFF, 0xFE, '{', 0, 0xF1, 0, '}', 0}), "{ñ}");
  EXPECT_EQ(Rijndael::DecodeText({0xFE, 0xFF, 0, '{', 0, '}'}), "{}");
  EXPECT_EQ(Rijndael::DecodeText({'{', '}'}), "{}");
}

}  // namespace
