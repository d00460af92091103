#include "wincrypt.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace {

struct Provider {
  DWORD type = 0;
};

struct Hash {
  HCRYPTPROV provider = 0;
  md5_ctx context;
};

struct Key {
  uint8_t material[16] = {};
  size_t length = 0;
  arcfour_ctx state;
  void restart() { arcfour_set_key(&state, length, material); }
};

// Handles are the addresses of live objects; a handle that is not in the
// set of its kind is refused.
std::mutex g_lock;
std::unordered_set<ULONG_PTR> g_providers, g_hashes, g_keys;

template <class T>
T* find(std::unordered_set<ULONG_PTR>& set, ULONG_PTR handle) {
  std::lock_guard<std::mutex> lock(g_lock);
  return set.count(handle) ? reinterpret_cast<T*>(handle) : nullptr;
}

template <class T>
ULONG_PTR add(std::unordered_set<ULONG_PTR>& set, T* object) {
  const ULONG_PTR handle = reinterpret_cast<ULONG_PTR>(object);
  std::lock_guard<std::mutex> lock(g_lock);
  set.insert(handle);
  return handle;
}

template <class T>
bool remove(std::unordered_set<ULONG_PTR>& set, ULONG_PTR handle) {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!set.erase(handle)) return false;
  }
  delete reinterpret_cast<T*>(handle);
  return true;
}

BOOL fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

bool known_type(DWORD type) {
  switch (type) {
    case PROV_RSA_FULL:
    case PROV_RSA_SIG:
    case PROV_DSS:
    case PROV_DSS_DH:
    case PROV_RSA_AES:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" {

BOOL WINAPI CryptAcquireContextA(HCRYPTPROV* phProv, LPCSTR szContainer, LPCSTR, DWORD dwProvType,
                                 DWORD dwFlags) {
  if (!phProv) return fail(ERROR_INVALID_PARAMETER);
  *phProv = 0;
  if (!known_type(dwProvType)) return fail(NTE_BAD_PROV_TYPE);
  if (dwFlags != CRYPT_VERIFYCONTEXT || (szContainer && *szContainer)) return fail(NTE_BAD_FLAGS);
  auto* p = new (std::nothrow) Provider;
  if (!p) return fail(NTE_NO_MEMORY);
  p->type = dwProvType;
  *phProv = add(g_providers, p);
  return TRUE;
}

BOOL WINAPI CryptReleaseContext(HCRYPTPROV hProv, DWORD dwFlags) {
  if (dwFlags != 0) return fail(NTE_BAD_FLAGS);
  return remove<Provider>(g_providers, hProv) ? TRUE : fail(NTE_BAD_UID);
}

BOOL WINAPI CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags,
                            HCRYPTHASH* phHash) {
  if (!phHash) return fail(ERROR_INVALID_PARAMETER);
  *phHash = 0;
  if (!find<Provider>(g_providers, hProv)) return fail(NTE_BAD_UID);
  if (Algid != CALG_MD5) return fail(NTE_BAD_ALGID);
  if (hKey != 0) return fail(NTE_BAD_KEY);
  if (dwFlags != 0) return fail(NTE_BAD_FLAGS);
  auto* h = new (std::nothrow) Hash;
  if (!h) return fail(NTE_NO_MEMORY);
  h->provider = hProv;
  md5_init(&h->context);
  *phHash = add(g_hashes, h);
  return TRUE;
}

BOOL WINAPI CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD dwFlags) {
  Hash* h = find<Hash>(g_hashes, hHash);
  if (!h) return fail(NTE_BAD_HASH);
  if (dwFlags != 0) return fail(NTE_BAD_FLAGS);
  if (dwDataLen && !pbData) return fail(ERROR_INVALID_PARAMETER);
  md5_update(&h->context, dwDataLen, pbData);
  return TRUE;
}

BOOL WINAPI CryptDestroyHash(HCRYPTHASH hHash) {
  return remove<Hash>(g_hashes, hHash) ? TRUE : fail(NTE_BAD_HASH);
}

BOOL WINAPI CryptDeriveKey(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTHASH hBaseData, DWORD dwFlags,
                           HCRYPTKEY* phKey) {
  if (!phKey) return fail(ERROR_INVALID_PARAMETER);
  *phKey = 0;
  if (!find<Provider>(g_providers, hProv)) return fail(NTE_BAD_UID);
  Hash* h = find<Hash>(g_hashes, hBaseData);
  if (!h || h->provider != hProv) return fail(NTE_BAD_HASH);
  if (Algid != CALG_RC4) return fail(NTE_BAD_ALGID);
  DWORD bits = dwFlags >> 16;
  if (bits == 0) bits = 40;
  if (bits < 40 || bits > 128 || bits % 8 != 0) return fail(NTE_BAD_FLAGS);
  if (dwFlags & 0xFFFFu & ~(CRYPT_EXPORTABLE | CRYPT_NO_SALT)) return fail(NTE_BAD_FLAGS);
  auto* k = new (std::nothrow) Key;
  if (!k) return fail(NTE_NO_MEMORY);
  // The value of the hash so far; the hash itself can go on.
  md5_ctx copy = h->context;
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&copy, sizeof(digest), digest);
  k->length = bits / 8;
  std::memcpy(k->material, digest, k->length);
  if (!(dwFlags & CRYPT_NO_SALT)) k->length = sizeof(k->material);
  k->restart();
  *phKey = add(g_keys, k);
  return TRUE;
}

BOOL WINAPI CryptDecrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags, BYTE* pbData,
                         DWORD* pdwDataLen) {
  Key* k = find<Key>(g_keys, hKey);
  if (!k) return fail(NTE_BAD_KEY);
  if (hHash != 0) return fail(NTE_BAD_HASH);
  if (dwFlags != 0) return fail(NTE_BAD_FLAGS);
  if (!pdwDataLen || (*pdwDataLen && !pbData)) return fail(ERROR_INVALID_PARAMETER);
  arcfour_crypt(&k->state, *pdwDataLen, pbData, pbData);
  if (Final) k->restart();
  return TRUE;
}

BOOL WINAPI CryptDestroyKey(HCRYPTKEY hKey) {
  return remove<Key>(g_keys, hKey) ? TRUE : fail(NTE_BAD_KEY);
}

}  // extern "C"
