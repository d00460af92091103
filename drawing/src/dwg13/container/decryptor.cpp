/*
 * Turns the security section and the password bytes into a CryptoAPI key and decrypts buffers with
 * it. Init parses the section first, because the provider, algorithm and key length found there
 * feed the calls that follow. It then derives the key and tries it on the verification block.
 * Decrypt refuses to work until a key exists.
 */
#include "dwg13/container/decryptor.h"

#include <wincrypt.h>

#include <cstring>

#include "baseio.h"
#include "dwg13/container/source.h"

namespace dwgacc::dwg13 {

const uint8_t CDecryptor::kCheckText[16] = {0x53, 0x61, 0x6D, 0x69, 0x72, 0x42, 0x61, 0x6A,
                                            0x61, 0x6A, 0x53, 0x61, 0x6D, 0x69, 0x72, 0x42};

// The key and the hash belong to the provider context, so they go before it is released.
CDecryptor::~CDecryptor() {
  if (key_) CryptDestroyKey(key_);
  if (hash_) CryptDestroyHash(hash_);
  if (provider_) CryptReleaseContext(provider_, 0);
}

bool CDecryptor::ParseSecurity(const uint8_t* data, size_t length) {
  if (!data || length < 20) return false;
  for (int i = 0; i < 5; ++i) values_[i] = le32(data + 4 * i);
  const size_t n = values_[4];
  // The name must fit its area (two zero bytes behind it) and the three
  // values behind it must lie within the section.
  if (n > sizeof(provider_name_) - 2 || length < 32 + n) return false;
  char16_t wide[sizeof(provider_name_) / 2] = {};
  std::memcpy(wide, data + 20, n);
  PANwcstombs(provider_name_, wide, static_cast<int>(n + 2));
  provider_name_[sizeof(provider_name_) - 1] = 0;
  algorithm_ = le32(data + 20 + n);
  key_length_ = le32(data + 24 + n);
  key_flags_ = le32(data + 28 + n);
  std::memset(verification_, 0, sizeof(verification_));
  // With fewer than 16 bytes left the block stays zero, which Init takes as nothing to compare.
  if (length - (32 + n) >= 16) std::memcpy(verification_, data + 32 + n, 16);
  return true;
}

bool CDecryptor::DeriveKey(const uint8_t* password, size_t length) {
  if (!CryptCreateHash(provider_, CALG_MD5, 0, 0, &hash_)) return false;
  if (!CryptHashData(hash_, password, static_cast<DWORD>(length), 0)) return false;
  // CryptDeriveKey takes the key length in bits in the upper 16 bits of its flags: length 128 with
  // flags 1 gives 0x00800001.
  return CryptDeriveKey(provider_, algorithm_, hash_, key_length_ * 65536 + key_flags_, &key_) != 0;
}

CDecryptor::InitResult CDecryptor::Init(const uint8_t* security, size_t security_length,
                                        const uint8_t* password, size_t password_length) {
  if (!ParseSecurity(security, security_length)) return kMalformed;
  // Clears any older code, so that the last error after kCryptoFailed stems from these calls.
  SetLastError(0);
  if (!CryptAcquireContextA(&provider_, nullptr, provider_name_, values_[3], CRYPT_VERIFYCONTEXT))
    return kCryptoFailed;
  if (!DeriveKey(password, password_length)) return kCryptoFailed;
  if (verification_[0] == 0) return kAccepted;
  uint8_t block[16];
  std::memcpy(block, verification_, sizeof(block));
  if (!Decrypt(block, sizeof(block))) return kCryptoFailed;
  return std::memcmp(block, kCheckText, sizeof(block)) == 0 ? kAccepted : kRefused;
}

bool CDecryptor::Decrypt(uint8_t* buffer, size_t length) {
  if (!key_ || length > 0xFFFFFFFFu) return false;
  DWORD n = static_cast<DWORD>(length);
  // TRUE marks the data as final, which resets the key, so the next buffer does not depend on this
  // one.
  return CryptDecrypt(key_, 0, TRUE, 0, buffer, &n) != 0;
}

}  // namespace dwgacc::dwg13
