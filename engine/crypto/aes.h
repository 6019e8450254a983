#pragma once
// AES in CBC mode with PKCS#7 padding (OpenSSL), for the save files.
//
// Keys of 16, 24 or 32 bytes select AES-128, -192 or -256; the IV is one 16-byte block. A plain text of
// n bytes gives 16 * (n / 16 + 1) bytes of cipher text (a whole padding block when n is a multiple of 16).
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng::crypto {

enum class CipherFailure {
  BadKeySize,   // not 16, 24 or 32 bytes
  BadIvSize,    // not 16 bytes
  BadLength,    // cipher text that is not a whole number of blocks
  BadPadding,   // the last block's padding is not valid PKCS#7 (another key, or altered bytes)
  Internal,     // the library refused for another reason
};

class CipherError : public std::runtime_error {
 public:
  CipherError(CipherFailure failure, const std::string& what) : std::runtime_error(what), failure_(failure) {}
  CipherFailure failure() const { return failure_; }

 private:
  CipherFailure failure_;
};

inline constexpr size_t kAesBlockSize = 16;

// Throws CipherError.
std::vector<uint8_t> AesCbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv);
// Throws CipherError; an empty cipher text fails with BadLength.
std::vector<uint8_t> AesCbcDecrypt(std::span<const uint8_t> cipher, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv);

// Overwrites a buffer that held a secret (not optimised away).
void Wipe(void* data, size_t size);

}  // namespace eng::crypto
