// Cryptographic provider calls: a provider context, MD5 hashes, keys
// derived from a hash and stream decryption with RC4.
//
// Any provider name is served by the one built-in provider; the provider
// type must be one of the PROV_ types below. A failing call gives FALSE and
// leaves its NTE_ code (or ERROR_INVALID_PARAMETER) for GetLastError.
#pragma once

#include <windows.h>

typedef ULONG_PTR HCRYPTPROV;
typedef ULONG_PTR HCRYPTHASH;
typedef ULONG_PTR HCRYPTKEY;
typedef unsigned int ALG_ID;

// Provider types.
#define PROV_RSA_FULL 1
#define PROV_RSA_SIG 2
#define PROV_DSS 3
#define PROV_DSS_DH 13
#define PROV_RSA_AES 24

// Flags.
#define CRYPT_VERIFYCONTEXT 0xF0000000u
#define CRYPT_EXPORTABLE 0x00000001u
#define CRYPT_NO_SALT 0x00000010u

// Algorithms.
#define CALG_MD5 0x00008003u
#define CALG_RC4 0x00006801u

// Error codes.
#define NTE_BAD_UID ((DWORD)0x80090001L)
#define NTE_BAD_HASH ((DWORD)0x80090002L)
#define NTE_BAD_KEY ((DWORD)0x80090003L)
#define NTE_BAD_LEN ((DWORD)0x80090004L)
#define NTE_BAD_DATA ((DWORD)0x80090005L)
#define NTE_BAD_SIGNATURE ((DWORD)0x80090006L)
#define NTE_BAD_VER ((DWORD)0x80090007L)
#define NTE_BAD_ALGID ((DWORD)0x80090008L)
#define NTE_BAD_FLAGS ((DWORD)0x80090009L)
#define NTE_BAD_TYPE ((DWORD)0x8009000AL)
#define NTE_NO_MEMORY ((DWORD)0x8009000EL)
#define NTE_BAD_PROVIDER ((DWORD)0x80090013L)
#define NTE_BAD_PROV_TYPE ((DWORD)0x80090014L)
#define NTE_PROV_TYPE_NO_MATCH ((DWORD)0x8009001BL)
#define NTE_PROV_DLL_NOT_FOUND ((DWORD)0x8009001EL)

extern "C" {

// Opens a provider of the type. Only CRYPT_VERIFYCONTEXT contexts exist:
// the container name must be null.
BOOL WINAPI CryptAcquireContextA(HCRYPTPROV* phProv, LPCSTR szContainer, LPCSTR szProvider,
                                 DWORD dwProvType, DWORD dwFlags);
BOOL WINAPI CryptReleaseContext(HCRYPTPROV hProv, DWORD dwFlags);

// CALG_MD5 hashes only; hKey and dwFlags must be 0.
BOOL WINAPI CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags,
                            HCRYPTHASH* phHash);
BOOL WINAPI CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD dwFlags);
BOOL WINAPI CryptDestroyHash(HCRYPTHASH hHash);

// A CALG_RC4 key from the hash value: the key length in bits is the high
// word of dwFlags (0: 40), a multiple of 8 from 40 to 128; the key is that
// many leading bytes of the hash value, followed, unless CRYPT_NO_SALT is
// given, by zero salt bytes up to 16 bytes.
BOOL WINAPI CryptDeriveKey(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTHASH hBaseData, DWORD dwFlags,
                           HCRYPTKEY* phKey);
// Decrypts *pdwDataLen bytes in place. The key stream goes on from call to
// call and starts again after a call with Final TRUE. hHash must be 0.
BOOL WINAPI CryptDecrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags,
                         BYTE* pbData, DWORD* pdwDataLen);
BOOL WINAPI CryptDestroyKey(HCRYPTKEY hKey);

}  // extern "C"
