// Key derivation, entry ciphers and hex helpers of the package archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bundle::crypto {

using Bytes = std::vector<unsigned char>;

Bytes Random(size_t count);
std::string Hex(const Bytes& bytes);
bool FromHex(const std::string& text, Bytes& out);
// The PBKDF2 iteration count of new packages and tickets (what the directory
// passwords use), and the most a package or ticket may ask for: a read count
// above it is refused, so a crafted package cannot tie up the processor.
constexpr int kIterations = 100000;
constexpr int kMaxIterations = 1000000;
bool IterationsAllowed(long long iterations);

// PBKDF2-HMAC-SHA256; empty when the count is not allowed.
Bytes Derive(const std::string& password, const Bytes& salt, int iterations, size_t length);
Bytes Hmac(const Bytes& key, const Bytes& data);
// Constant-time comparison.
bool Equal(const Bytes& a, const Bytes& b);
// The key of one entry from the package key and the entry's nonce.
Bytes EntryKey(const Bytes& packageKey, const Bytes& nonce);
Bytes Encipher(int cipher, const Bytes& entryKey, const Bytes& plain);
// False when the data cannot be deciphered (bad padding or length).
bool Decipher(int cipher, const Bytes& entryKey, const Bytes& data, Bytes& plain);

// An entry deciphered piece by piece, so that no entry is ever held whole:
// each Update appends the plain bytes it can tell, Finish the rest (false
// when the data cannot be deciphered). A Triple DES entry keeps its last
// block back until Finish, where its padding is checked.
class EntryDecipher {
 public:
  // False for an unknown cipher.
  bool Start(int cipher, const Bytes& entryKey);
  void Update(const unsigned char* data, size_t size, Bytes& plain);
  bool Finish(Bytes& plain);

 private:
  int cipher_ = 0;
  alignas(8) unsigned char state_[1024];  // the cipher's context
  unsigned char iv_[8];
  Bytes pending_;  // Triple DES bytes not yet deciphered
  bool started_ = false;
};

}  // namespace bundle::crypto
