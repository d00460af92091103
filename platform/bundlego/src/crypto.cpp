// Key derivation and the RC4 and Triple DES entry ciphers on nettle.
#include "crypto.h"

#include <bundlego.h>
#include <nettle/arcfour.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/hmac.h>
#include <nettle/pbkdf2.h>
#include <sys/random.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace bundle::crypto {

// getrandom may hand back fewer bytes than asked, so the loop goes on from the last filled
// position until count is reached. A zero or negative return throws, so a caller gets either a
// full buffer or no buffer.
Bytes Random(size_t count) {
  Bytes out(count);
  size_t done = 0;
  while (done < count) {
    ssize_t n = getrandom(out.data() + done, count - done, 0);
    if (n <= 0) throw std::runtime_error("no random bytes");
    done += size_t(n);
  }
  return out;
}

// Two lowercase digits per byte, high half first: 0x4f gives "4f". FromHex reads this back.
std::string Hex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// Takes digits of either case, two to a byte: "4F" is 4 * 16 + 15 = 79. An odd length is refused
// before out is touched, but a bad digit is found on the way, so out may then hold the bytes
// before it. Empty text succeeds with no bytes, which is why VerifyTicket tests for an empty hash
// itself.
bool FromHex(const std::string& text, Bytes& out) {
  if (text.size() % 2) return false;
  out.clear();
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back((unsigned char)(hi * 16 + lo));
  }
  return true;
}

// The parameter is a long long so that a count read from text can be tested before it is narrowed
// to int.
bool IterationsAllowed(long long iterations) { return iterations > 0 && iterations <= kMaxIterations; }

Bytes Derive(const std::string& password, const Bytes& salt, int iterations, size_t length) {
  if (!IterationsAllowed(iterations)) return {};
  Bytes out(length);
  pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const uint8_t*>(password.data()), unsigned(iterations),
                     salt.size(), salt.data(), out.size(), out.data());
  return out;
}

Bytes Hmac(const Bytes& key, const Bytes& data) {
  hmac_sha256_ctx ctx;
  hmac_sha256_set_key(&ctx, key.size(), key.data());
  hmac_sha256_update(&ctx, data.size(), data.data());
  Bytes out(SHA256_DIGEST_SIZE);
  hmac_sha256_digest(&ctx, out.size(), out.data());
  return out;
}

// Only a length mismatch returns early. For equal lengths the differences of every byte are
// gathered into diff, so the time taken does not tell where the first difference lies.
bool Equal(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= a[i] ^ b[i];
  return diff == 0;
}

// The result is one SHA-256 digest, 32 bytes, which is just what Des3Setup uses up: 24 for the key
// and 8 for the IV. A different nonce therefore changes both.
Bytes EntryKey(const Bytes& packageKey, const Bytes& nonce) { return Hmac(packageKey, nonce); }

namespace {

// RC4 with the first 3072 bytes of its key stream dropped.
// The key stream starts after its first 3072 bytes, which are dropped.
void Rc4Setup(const Bytes& key, arcfour_ctx& ctx) {
  arcfour_set_key(&ctx, key.size(), key.data());
  unsigned char drop[3072];
  std::memset(drop, 0, sizeof drop);
  // Running the cipher over the buffer moves the state in ctx forward by 3072 bytes. Rc4 and
  // EntryDecipher::Start both come through here, so the two sides begin at the same place in the
  // key stream.
  arcfour_crypt(&ctx, sizeof drop, drop, drop);
}

Bytes Rc4(const Bytes& key, const Bytes& in) {
  arcfour_ctx ctx;
  Rc4Setup(key, ctx);
  Bytes out(in.size());
  if (!in.empty()) arcfour_crypt(&ctx, in.size(), out.data(), in.data());
  return out;
}

// Triple DES in CBC mode; key and IV come from the entry key.
void Des3Setup(const Bytes& key, des3_ctx& ctx, uint8_t iv[DES3_BLOCK_SIZE]) {
  uint8_t k[DES3_KEY_SIZE];
  std::memcpy(k, key.data(), DES3_KEY_SIZE);
  des_fix_parity(DES3_KEY_SIZE, k, k);
  des3_set_key(&ctx, k);
  // The IV is the eight bytes right after the key, so key must hold at least 32 bytes.
  // EntryDecipher::Start tests this before calling.
  std::memcpy(iv, key.data() + DES3_KEY_SIZE, DES3_BLOCK_SIZE);
}

}  // namespace

Bytes Encipher(int cipher, const Bytes& key, const Bytes& plain) {
  if (cipher == kCipher3DES) {
    des3_ctx ctx;
    uint8_t iv[DES3_BLOCK_SIZE];
    Des3Setup(key, ctx, iv);
    Bytes data = plain;
    // Padding is added even when the data already ends on a block: 13 bytes get 3 bytes of value
    // 3, and 16 bytes get a whole block of eight 8s. Finish relies on this, since it takes the
    // last byte of the last block as the pad length.
    size_t pad = DES3_BLOCK_SIZE - data.size() % DES3_BLOCK_SIZE;
    data.insert(data.end(), pad, (unsigned char)pad);
    Bytes out(data.size());
    cbc_encrypt(&ctx, (nettle_cipher_func*)des3_encrypt, DES3_BLOCK_SIZE, iv, data.size(), out.data(), data.data());
    return out;
  }
  return Rc4(key, plain);
}

// Runs the whole input through EntryDecipher as one piece, so both ways of reading share the same
// padding checks. When it returns false, plain may still hold the blocks deciphered before the
// last one.
bool Decipher(int cipher, const Bytes& key, const Bytes& data, Bytes& plain) {
  EntryDecipher d;
  plain.clear();
  if (!d.Start(cipher, key)) return false;
  d.Update(data.data(), data.size(), plain);
  return d.Finish(plain);
}

// EntryDecipher keeps either context in its raw state_ array of 1024 bytes; a larger context would
// write past it.
static_assert(sizeof(arcfour_ctx) <= 1024 && sizeof(des3_ctx) <= 1024);

// Clears what an earlier entry left behind, so one object can serve several entries in turn.
// started_ becomes true only at the end, so after a refused key or cipher Update does nothing and
// Finish returns false.
bool EntryDecipher::Start(int cipher, const Bytes& key) {
  cipher_ = cipher;
  pending_.clear();
  started_ = false;
  if (cipher == kCipher3DES) {
    if (key.size() < DES3_KEY_SIZE + DES3_BLOCK_SIZE) return false;
    Des3Setup(key, *reinterpret_cast<des3_ctx*>(state_), iv_);
  } else if (cipher == kCipherRC4) {
    Rc4Setup(key, *reinterpret_cast<arcfour_ctx*>(state_));
  } else {
    return false;
  }
  started_ = true;
  return true;
}

void EntryDecipher::Update(const unsigned char* data, size_t size, Bytes& plain) {
  if (!started_ || size == 0) return;
  const size_t at = plain.size();
  if (cipher_ == kCipherRC4) {
    plain.resize(at + size);
    // RC4 needs no blocks or padding, so each piece is deciphered at once and the context carries
    // the key stream position to the next call.
    arcfour_crypt(reinterpret_cast<arcfour_ctx*>(state_), size, plain.data() + at, data);
    return;
  }
  pending_.insert(pending_.end(), data, data + size);
  // Every whole block but the last, which may be the padding.
  size_t ready = pending_.size() / DES3_BLOCK_SIZE * DES3_BLOCK_SIZE;
  // With 20 bytes pending, 16 are ready and 4 wait. With 16 pending, only 8 are ready, because the
  // second block may be the last one of the entry.
  if (ready == pending_.size() && ready) ready -= DES3_BLOCK_SIZE;
  if (!ready) return;
  plain.resize(at + ready);
  // cbc_decrypt leaves the last ciphertext block in iv_, which chains this call to the next Update
  // or to Finish.
  cbc_decrypt(reinterpret_cast<des3_ctx*>(state_), (nettle_cipher_func*)des3_decrypt, DES3_BLOCK_SIZE, iv_, ready,
              plain.data() + at, pending_.data());
  pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(ready));
}

bool EntryDecipher::Finish(Bytes& plain) {
  if (!started_) return false;
  started_ = false;
  if (cipher_ == kCipherRC4) return true;
  // Update holds back one to eight bytes once it has been given data, so anything but a full block
  // here means an empty entry or a length that is no multiple of eight.
  if (pending_.size() != DES3_BLOCK_SIZE) return false;
  uint8_t last[DES3_BLOCK_SIZE];
  cbc_decrypt(reinterpret_cast<des3_ctx*>(state_), (nettle_cipher_func*)des3_decrypt, DES3_BLOCK_SIZE, iv_,
              DES3_BLOCK_SIZE, last, pending_.data());
  const size_t pad = last[DES3_BLOCK_SIZE - 1];
  if (pad == 0 || pad > DES3_BLOCK_SIZE) return false;
  // Each padding byte must equal the pad length. A last block of two data bytes and six 6s passes,
  // and only the two data bytes are appended.
  for (size_t i = DES3_BLOCK_SIZE - pad; i < DES3_BLOCK_SIZE; ++i)
    if (last[i] != pad) return false;
  plain.insert(plain.end(), last, last + DES3_BLOCK_SIZE - pad);
  return true;
}

}  // namespace bundle::crypto

namespace bundle {

std::string TrivialTicket() { return "none"; }

std::string MakeTicket(const std::string& password) {
  if (password.empty()) return TrivialTicket();
  crypto::Bytes salt = crypto::Random(16);
  crypto::Bytes hash = crypto::Derive(password, salt, crypto::kIterations, 32);
  // Four fields split by '$': the scheme, the rounds, 32 hex digits of salt and 64 of hash.
  // VerifyTicket takes rounds and salt from the ticket itself, so old tickets still verify if
  // kIterations changes within the allowed range.
  return "pbkdf2-sha256$" + std::to_string(crypto::kIterations) + "$" + crypto::Hex(salt) + "$" + crypto::Hex(hash);
}

bool VerifyTicket(const std::string& ticket, const std::string& password) {
  if (ticket == TrivialTicket()) return password.empty();
  const std::string prefix = "pbkdf2-sha256$";
  if (ticket.compare(0, prefix.size(), prefix) != 0) return false;
  // Here a is the start of the rounds, b the '$' after them and c the '$' before the hash. For a
  // ticket of MakeTicket the prefix has 14 characters, so a is 14, b is 20 and c is 53.
  size_t a = prefix.size(), b = ticket.find('$', a), c = b == std::string::npos ? b : ticket.find('$', b + 1);
  if (c == std::string::npos) return false;
  const long long iterations = std::strtoll(ticket.substr(a, b - a).c_str(), nullptr, 10);
  crypto::Bytes salt, hash;
  // The rounds are tested first, before the cast to int below and before any key is derived. An
  // empty hash must fail, since Derive would then return zero bytes and Equal would match them for
  // any password.
  if (!crypto::IterationsAllowed(iterations) || !crypto::FromHex(ticket.substr(b + 1, c - b - 1), salt) ||
      !crypto::FromHex(ticket.substr(c + 1), hash) || hash.empty())
    return false;
  return crypto::Equal(crypto::Derive(password, salt, int(iterations), hash.size()), hash);
}

}  // namespace bundle
