#pragma once
// The save files' cipher: AES with a 256-bit key, CBC mode, PKCS#7 padding. The key is the key text's
// ASCII bytes (a character outside ASCII becomes '?'); the IV is the ASCII bytes of the 16 digits of
// the save settings. A text of n UTF-8 bytes gives 16 * (n / 16 + 1) bytes.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A decryption failure; what() is the message the save container's cause table knows.
class RijndaelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Rijndael {
 public:
  // The IV text of the save settings (empty when they are not usable).
  Rijndael();
  explicit Rijndael(std::string ivText) : iv_text_(std::move(ivText)) {}

  // The cipher text, or nothing on any failure (an empty text, a key or IV of the wrong size).
  std::optional<std::vector<uint8_t>> Encrypt(const std::string& original, const std::string& key) const;
  // The plain text; throws RijndaelError with the failure's message ("cipherText", "Key", "IV",
  // "Length of the data to decrypt is invalid.", "Padding is invalid and cannot be removed.", ...).
  std::string Decrypt(const std::vector<uint8_t>& soup, const std::string& key) const;

  // The bytes of a text as the cipher takes them (ASCII, '?' for anything else).
  static std::vector<uint8_t> AsciiBytes(const std::string& text);
  // A byte-order mark at the start selects the encoding and is dropped; otherwise UTF-8.
  static std::string DecodeText(const std::vector<uint8_t>& bytes);

 private:
  static std::vector<uint8_t> EncryptStringToBytes(const std::string& plainText, const std::vector<uint8_t>& Key,
                                                   const std::vector<uint8_t>& IV);
  static std::string DecryptStringFromBytes(const std::vector<uint8_t>& cipherText, const std::vector<uint8_t>& Key,
                                            const std::vector<uint8_t>& IV);
  std::string iv_text_;
};
