/*
 * Encrypts and decrypts whole buffers with AES in CBC mode through OpenSSL's EVP interface, which
 * applies PKCS#7 padding by default. Both directions check the sizes, create a fresh context, then
 * run init, update and final in that order. Failures are thrown as CipherError with a kind, and
 * nothing is kept between calls.
 */
#include "engine/crypto/aes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace eng::crypto {
namespace {

// Frees the context on each exit, including the throws between init and final.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Sizes are in bytes, so 16 selects AES-128; nullptr marks an unsupported size for Check to
// report.
const EVP_CIPHER* CipherFor(size_t keySize) {
  switch (keySize) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}

// Must run before init: EVP takes bare pointers and reads as many bytes as the cipher needs, past
// the end of a shorter span.
const EVP_CIPHER* Check(std::span<const uint8_t> key, std::span<const uint8_t> iv) {
  const EVP_CIPHER* cipher = CipherFor(key.size());
  if (!cipher) throw CipherError(CipherFailure::BadKeySize, "Specified key is not a valid size for this algorithm.");
  if (iv.size() != kAesBlockSize)
    throw CipherError(CipherFailure::BadIvSize,
                      "Specified initialization vector (IV) does not match the block size for this algorithm.");
  return cipher;
}

Ctx NewContext() {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw CipherError(CipherFailure::Internal, "cipher context could not be created");
  return ctx;
}

}  // namespace

std::vector<uint8_t> AesCbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv) {
  const EVP_CIPHER* cipher = Check(key, iv);
  Ctx ctx = NewContext();
  if (EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data()) != 1)
    throw CipherError(CipherFailure::Internal, "encryption could not start");
  // Padding adds 1 to 16 bytes: 20 bytes become 32, and 16 also become 32.
  std::vector<uint8_t> out(plain.size() + kAesBlockSize);
  int written = 0;
  if (EVP_EncryptUpdate(ctx.get(), out.data(), &written, plain.data(), static_cast<int>(plain.size())) != 1)
    throw CipherError(CipherFailure::Internal, "encryption failed");
  int last = 0;
  if (EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &last) != 1)
    throw CipherError(CipherFailure::Internal, "encryption failed");
  out.resize(static_cast<size_t>(written + last));
  return out;
}

std::vector<uint8_t> AesCbcDecrypt(std::span<const uint8_t> cipherText, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv) {
  const EVP_CIPHER* cipher = Check(key, iv);
  // Padded output is never empty and fills whole blocks, so other lengths are refused before
  // decrypting.
  if (cipherText.empty() || cipherText.size() % kAesBlockSize != 0)
    throw CipherError(CipherFailure::BadLength, "Length of the data to decrypt is invalid.");
  Ctx ctx = NewContext();
  if (EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data()) != 1)
    throw CipherError(CipherFailure::Internal, "decryption could not start");
  std::vector<uint8_t> out(cipherText.size() + kAesBlockSize);
  int written = 0;
  if (EVP_DecryptUpdate(ctx.get(), out.data(), &written, cipherText.data(), static_cast<int>(cipherText.size())) != 1)
    throw CipherError(CipherFailure::Internal, "decryption failed");
  // Update holds back the last block until its padding is checked: for 32 bytes made from 20, it
  // writes 16 and final writes 4.
  int last = 0;
  if (EVP_DecryptFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
    // Earlier blocks are already decrypted in the buffer, so they are cleared before the throw
    // releases it.
    Wipe(out.data(), out.size());
    throw CipherError(CipherFailure::BadPadding, "Padding is invalid and cannot be removed.");
  }
  out.resize(static_cast<size_t>(written + last));
  return out;
}

void Wipe(void* data, size_t size) {
  // A plain memset before a free may be optimized away; OPENSSL_cleanse is not.
  if (data && size) OPENSSL_cleanse(data, size);
}

}  // namespace eng::crypto
