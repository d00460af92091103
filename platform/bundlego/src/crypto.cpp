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

std::string Hex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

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

bool Equal(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= a[i] ^ b[i];
  return diff == 0;
}

Bytes EntryKey(const Bytes& packageKey, const Bytes& nonce) { return Hmac(packageKey, nonce); }

namespace {

// RC4 with the first 3072 bytes of its key stream dropped.
Bytes Rc4(const Bytes& key, const Bytes& in) {
  arcfour_ctx ctx;
  arcfour_set_key(&ctx, key.size(), key.data());
  unsigned char drop[3072];
  std::memset(drop, 0, sizeof drop);
  arcfour_crypt(&ctx, sizeof drop, drop, drop);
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
  std::memcpy(iv, key.data() + DES3_KEY_SIZE, DES3_BLOCK_SIZE);
}

}  // namespace

Bytes Encipher(int cipher, const Bytes& key, const Bytes& plain) {
  if (cipher == kCipher3DES) {
    des3_ctx ctx;
    uint8_t iv[DES3_BLOCK_SIZE];
    Des3Setup(key, ctx, iv);
    Bytes data = plain;
    size_t pad = DES3_BLOCK_SIZE - data.size() % DES3_BLOCK_SIZE;
    data.insert(data.end(), pad, (unsigned char)pad);
    Bytes out(data.size());
    cbc_encrypt(&ctx, (nettle_cipher_func*)des3_encrypt, DES3_BLOCK_SIZE, iv, data.size(), out.data(), data.data());
    return out;
  }
  return Rc4(key, plain);
}

bool Decipher(int cipher, const Bytes& key, const Bytes& data, Bytes& plain) {
  if (cipher == kCipher3DES) {
    if (data.empty() || data.size() % DES3_BLOCK_SIZE) return false;
    des3_ctx ctx;
    uint8_t iv[DES3_BLOCK_SIZE];
    Des3Setup(key, ctx, iv);
    plain.resize(data.size());
    cbc_decrypt(&ctx, (nettle_cipher_func*)des3_decrypt, DES3_BLOCK_SIZE, iv, data.size(), plain.data(),
                data.data());
    size_t pad = plain.back();
    if (pad == 0 || pad > DES3_BLOCK_SIZE || pad > plain.size()) return false;
    for (size_t i = plain.size() - pad; i < plain.size(); ++i)
      if (plain[i] != pad) return false;
    plain.resize(plain.size() - pad);
    return true;
  }
  if (cipher != kCipherRC4) return false;
  plain = Rc4(key, data);
  return true;
}

}  // namespace bundle::crypto

namespace bundle {

std::string TrivialTicket() { return "none"; }

std::string MakeTicket(const std::string& password) {
  if (password.empty()) return TrivialTicket();
  crypto::Bytes salt = crypto::Random(16);
  crypto::Bytes hash = crypto::Derive(password, salt, crypto::kIterations, 32);
  return "pbkdf2-sha256$" + std::to_string(crypto::kIterations) + "$" + crypto::Hex(salt) + "$" + crypto::Hex(hash);
}

bool VerifyTicket(const std::string& ticket, const std::string& password) {
  if (ticket == TrivialTicket()) return password.empty();
  const std::string prefix = "pbkdf2-sha256$";
  if (ticket.compare(0, prefix.size(), prefix) != 0) return false;
  size_t a = prefix.size(), b = ticket.find('$', a), c = b == std::string::npos ? b : ticket.find('$', b + 1);
  if (c == std::string::npos) return false;
  const long long iterations = std::strtoll(ticket.substr(a, b - a).c_str(), nullptr, 10);
  crypto::Bytes salt, hash;
  if (!crypto::IterationsAllowed(iterations) || !crypto::FromHex(ticket.substr(b + 1, c - b - 1), salt) ||
      !crypto::FromHex(ticket.substr(c + 1), hash) || hash.empty())
    return false;
  return crypto::Equal(crypto::Derive(password, salt, int(iterations), hash.size()), hash);
}

}  // namespace bundle
