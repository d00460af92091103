// The key of a protected drawing and the decryption of its pages.
//
// The security section names a cryptographic provider, an algorithm, a key
// length and key flags, and may hold a 16-byte verification block. The key
// is derived from the MD5 hash of the password bytes; the verification
// block, decrypted with it, must read the fixed check text of the format.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dwgacc::dwg13 {

class CDecryptor {
 public:
  enum InitResult {
    kAccepted,
    kMalformed,  // the security section is too short or its name too long
    kCryptoFailed,  // a provider, hash or key call failed: its code is the last error
    kRefused,       // the verification block does not decrypt to the check text
  };

  CDecryptor() = default;
  virtual ~CDecryptor();
  CDecryptor(const CDecryptor&) = delete;
  CDecryptor& operator=(const CDecryptor&) = delete;

  InitResult Init(const uint8_t* security, size_t security_length, const uint8_t* password,
                  size_t password_length);
  // Fills the fields from the security section; false when it is too short.
  bool ParseSecurity(const uint8_t* data, size_t length);
  bool DeriveKey(const uint8_t* password, size_t length);
  // Decrypts length bytes in place as one final block.
  bool Decrypt(uint8_t* buffer, size_t length);

  uint32_t provider_type() const { return values_[3]; }
  const char* provider_name() const { return provider_name_; }
  uint32_t algorithm() const { return algorithm_; }
  uint32_t key_length() const { return key_length_; }
  uint32_t key_flags() const { return key_flags_; }

  // The text the verification block holds once decrypted.
  static const uint8_t kCheckText[16];

 private:
  uint32_t values_[5] = {};
  char provider_name_[512] = {};
  uint32_t algorithm_ = 0;
  uint32_t key_length_ = 0;
  uint32_t key_flags_ = 0;
  uint8_t verification_[18] = {};
  uintptr_t provider_ = 0;
  uintptr_t hash_ = 0;
  uintptr_t key_ = 0;
};

}  // namespace dwgacc::dwg13
