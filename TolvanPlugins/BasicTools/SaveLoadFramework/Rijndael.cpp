/*
 * Encrypts save text to bytes with AES in CBC mode and turns such bytes back into text. Encrypt()
 * and Decrypt() convert the key and the stored IV text to bytes, then call static helpers that
 * reject empty arguments and translate cipher errors into RijndaelError. Both log a failure, but
 * Encrypt() returns nothing while Decrypt() throws, so that its caller can look up the cause by
 * message. Decrypted bytes pass through DecodeText() before they are returned.
 */
#include "TolvanPlugins/BasicTools/SaveLoadFramework/Rijndael.h"

#include "TolvanPlugins/BasicTools/SaveLoadFramework/SaveSettings.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/crypto/aes.h"

namespace {

// Wipes a key buffer when it goes out of scope.
struct WipeOnExit {
  // A reference, so the buffer must be declared before this object: locals are destroyed in
  // reverse order, and the wipe then runs while the buffer still exists.
  std::vector<uint8_t>& bytes;
  ~WipeOnExit() { eng::crypto::Wipe(bytes.data(), bytes.size()); }
};

std::string FromUtf16(const std::vector<uint8_t>& b, size_t start, bool big) {
  std::u32string cps;
  // A single byte left over at the end is ignored.
  for (size_t i = start; i + 1 < b.size(); i += 2) {
    char32_t u = big ? char32_t(b[i] << 8 | b[i + 1]) : char32_t(b[i + 1] << 8 | b[i]);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
      char32_t lo = big ? char32_t(b[i + 2] << 8 | b[i + 3]) : char32_t(b[i + 3] << 8 | b[i + 2]);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired
        // surrogate is passed on as it is.
        cps.push_back(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        i += 2;
        continue;
      }
    }
    cps.push_back(u);
  }
  return eng::utf8::ToUtf8(cps);
}

std::string FromUtf32(const std::vector<uint8_t>& b, size_t start, bool big) {
  std::u32string cps;
  for (size_t i = start; i + 3 < b.size(); i += 4) {
    // Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    cps.push_back(big ? char32_t(b[i]) << 24 | char32_t(b[i + 1]) << 16 | char32_t(b[i + 2]) << 8 | b[i + 3]
                      : char32_t(b[i + 3]) << 24 | char32_t(b[i + 2]) << 16 | char32_t(b[i + 1]) << 8 | b[i]);
  }
  return eng::utf8::ToUtf8(cps);
}

}  // namespace

Rijndael::Rijndael() {
  // Without usable settings the IV text stays empty, and a later call with a text and a key fails
  // with "IV".
  if (const auto& settings = SaveSettings::Current()) iv_text_ = settings->IV;
}

std::vector<uint8_t> Rijndael::AsciiBytes(const std::string& text) {
  std::vector<uint8_t> out;
  out.reserve(text.size());
  std::u32string cps = eng::utf8::CodePoints(text);
  // Works per code point, not per UTF-8 byte, so a two-byte "é" becomes one '?'.
  for (char32_t c : cps) out.push_back(c < 0x80 ? static_cast<uint8_t>(c) : static_cast<uint8_t>('?'));
  // The code points are a second copy of what may be a key.
  eng::crypto::Wipe(cps.data(), cps.size() * sizeof(char32_t));
  return out;
}

std::string Rijndael::DecodeText(const std::vector<uint8_t>& b) {
  // Must come before the UTF-16 test, since FF FE 00 00 also starts with the UTF-16 mark FF FE.
  if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) return FromUtf32(b, 4, false);
  if (b.size() >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) return FromUtf32(b, 4, true);
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return std::string(b.begin() + 3, b.end());
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return FromUtf16(b, 2, false);
  if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) return FromUtf16(b, 2, true);
  return std::string(b.begin(), b.end());
}

std::vector<uint8_t> Rijndael::EncryptStringToBytes(const std::string& plainText, const std::vector<uint8_t>& Key,
                                                    const std::vector<uint8_t>& IV) {
  // The order of these checks decides which message is reported when several arguments are empty.
  if (plainText.empty()) throw RijndaelError("plainText");
  if (Key.empty()) throw RijndaelError("Key");
  if (IV.empty()) throw RijndaelError("IV");
  auto bytes = reinterpret_cast<const uint8_t*>(plainText.data());
  try {
    return eng::crypto::AesCbcEncrypt({bytes, plainText.size()}, Key, IV);
  } catch (const eng::crypto::CipherError& e) {
    throw RijndaelError(e.what());
  }
}

std::string Rijndael::DecryptStringFromBytes(const std::vector<uint8_t>& cipherText, const std::vector<uint8_t>& Key,
                                             const std::vector<uint8_t>& IV) {
  if (cipherText.empty()) throw RijndaelError("cipherText");
  if (Key.empty()) throw RijndaelError("Key");
  if (IV.empty()) throw RijndaelError("IV");
  std::vector<uint8_t> plain;
  try {
    plain = eng::crypto::AesCbcDecrypt(cipherText, Key, IV);
  } catch (const eng::crypto::CipherError& e) {
    throw RijndaelError(e.what());
  }
  std::string text = DecodeText(plain);
  eng::crypto::Wipe(plain.data(), plain.size());
  return text;
}

std::optional<std::vector<uint8_t>> Rijndael::Encrypt(const std::string& original, const std::string& key) const {
  std::vector<uint8_t> keyBytes = AsciiBytes(key);
  WipeOnExit wipe{keyBytes};
  try {
    return EncryptStringToBytes(original, keyBytes, AsciiBytes(iv_text_));
  } catch (const std::exception& e) {
    Trace::LogFormat("Error: {0}", e.what());
    return std::nullopt;
  }
}

std::string Rijndael::Decrypt(const std::vector<uint8_t>& soup, const std::string& key) const {
  std::vector<uint8_t> keyBytes = AsciiBytes(key);
  WipeOnExit wipe{keyBytes};
  try {
    return DecryptStringFromBytes(soup, keyBytes, AsciiBytes(iv_text_));
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("Error: ") + e.what());
    // Whatever standard exception arrived, the caller has one type to catch.
    throw RijndaelError(e.what());
  }
}
