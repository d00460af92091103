// Keys derived from MD5 hashes and RC4 decryption, checked against key
// streams computed independently, and the error codes of refused calls.
#include <gtest/gtest.h>

#include <wincrypt.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string hex(const std::vector<BYTE>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (BYTE b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The first eight key-stream bytes of a key derived from MD5("abc").
std::string key_stream(DWORD flags, BOOL final_first = TRUE) {
  HCRYPTPROV prov = 0;
  HCRYPTHASH hash = 0;
  HCRYPTKEY key = 0;
  EXPECT_TRUE(CryptAcquireContextA(&prov, nullptr, "any provider", PROV_DSS_DH, CRYPT_VERIFYCONTEXT));
  EXPECT_TRUE(CryptCreateHash(prov, CALG_MD5, 0, 0, &hash));
  EXPECT_TRUE(CryptHashData(hash, reinterpret_cast<const BYTE*>("ab"), 2, 0));
  EXPECT_TRUE(CryptHashData(hash, reinterpret_cast<const BYTE*>("c"), 1, 0));
  EXPECT_TRUE(CryptDeriveKey(prov, CALG_RC4, hash, flags, &key));
  std::vector<BYTE> data(8, 0);
  DWORD n = 4;
  EXPECT_TRUE(CryptDecrypt(key, 0, final_first, 0, data.data(), &n));
  n = 4;
  EXPECT_TRUE(CryptDecrypt(key, 0, TRUE, 0, data.data() + 4, &n));
  EXPECT_TRUE(CryptDestroyKey(key));
  EXPECT_TRUE(CryptDestroyHash(hash));
  EXPECT_TRUE(CryptReleaseContext(prov, 0));
  return hex(data);
}

}  // namespace

TEST(WinCrypt, DerivedKeysFollowLengthAndSalt) {
  struct Case {
    DWORD flags;
    const char* stream;
  } cases[] = {
      {(128u << 16) | CRYPT_NO_SALT, "2be4e9c0308482ea"},  // the whole hash
      {40u << 16, "7cd2e8eb6b58c5d6"},                     // 5 bytes and 11 zero salt bytes
      {0, "7cd2e8eb6b58c5d6"},                             // 40 bits by default
      {(40u << 16) | CRYPT_NO_SALT, "fc14c3e67aaf4260"},   // 5 bytes alone
  };
  for (const Case& c : cases) EXPECT_EQ(key_stream(c.flags, FALSE), c.stream) << std::hex << c.flags;
}

TEST(WinCrypt, FinalDecryptionStartsTheKeyStreamAgain) {
  const std::string restarted = key_stream(40u << 16, TRUE);
  EXPECT_EQ(restarted.substr(0, 8), restarted.substr(8, 8));
  EXPECT_EQ(restarted.substr(0, 8), std::string("7cd2e8eb"));
}

TEST(WinCrypt, RefusedCallsLeaveTheirCodes) {
  HCRYPTPROV prov = 0;
  EXPECT_FALSE(CryptAcquireContextA(&prov, nullptr, nullptr, 99, CRYPT_VERIFYCONTEXT));
  EXPECT_EQ(GetLastError(), NTE_BAD_PROV_TYPE);
  EXPECT_FALSE(CryptAcquireContextA(&prov, "container", nullptr, PROV_RSA_FULL, 0));
  EXPECT_EQ(GetLastError(), NTE_BAD_FLAGS);
  ASSERT_TRUE(CryptAcquireContextA(&prov, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT));

  HCRYPTHASH hash = 0;
  EXPECT_FALSE(CryptCreateHash(prov, 0x8004, 0, 0, &hash));
  EXPECT_EQ(GetLastError(), NTE_BAD_ALGID);
  ASSERT_TRUE(CryptCreateHash(prov, CALG_MD5, 0, 0, &hash));
  HCRYPTKEY key = 0;
  EXPECT_FALSE(CryptDeriveKey(prov, 0x6602, hash, 0, &key));
  EXPECT_EQ(GetLastError(), NTE_BAD_ALGID);
  EXPECT_FALSE(CryptDeriveKey(prov, CALG_RC4, hash, 44u << 16, &key));
  EXPECT_EQ(GetLastError(), NTE_BAD_FLAGS);
  EXPECT_FALSE(CryptDeriveKey(prov, CALG_RC4, hash + 1, 0, &key));
  EXPECT_EQ(GetLastError(), NTE_BAD_HASH);

  ASSERT_TRUE(CryptDeriveKey(prov, CALG_RC4, hash, 0, &key));
  ASSERT_TRUE(CryptDestroyKey(key));
  BYTE data[4] = {};
  DWORD n = sizeof(data);
  EXPECT_FALSE(CryptDecrypt(key, 0, TRUE, 0, data, &n));
  EXPECT_EQ(GetLastError(), NTE_BAD_KEY);
  EXPECT_FALSE(CryptDestroyKey(key));
  EXPECT_TRUE(CryptDestroyHash(hash));
  EXPECT_FALSE(CryptDestroyHash(hash));
  EXPECT_EQ(GetLastError(), NTE_BAD_HASH);
  EXPECT_TRUE(CryptReleaseContext(prov, 0));
  EXPECT_FALSE(CryptReleaseContext(prov, 0));
  EXPECT_EQ(GetLastError(), NTE_BAD_UID);
}
