// SHA-256 and random bytes through the system's CryptoAPI.
#include "PasswordDigest.h"
#include <windows.h>
#include <wincrypt.h>

// The headers name SHA-256 (sub-id 12) only for systems after XP SP2; the AES provider has it from
// XP SP3 on.
static const ALG_ID kSha256 = ALG_CLASS_HASH | ALG_TYPE_ANY | 12;

struct CryptProvider {
    HCRYPTPROV handle = 0;
    CryptProvider()
    {
        if (!CryptAcquireContextA(&handle, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
            handle = 0;
    }
    ~CryptProvider()
    {
        if (handle)
            CryptReleaseContext(handle, 0);
    }
};

struct CryptHash {
    HCRYPTHASH handle = 0;
    ~CryptHash()
    {
        if (handle)
            CryptDestroyHash(handle);
    }
};

static int HashData(HCRYPTHASH hash, const void* data, size_t size)
{
    return size == 0 || CryptHashData(hash, (const BYTE*)data, (DWORD)size, 0);
}

int Sha256OfParts(const void* a, size_t aSize, const void* b, size_t bSize, uint8_t out[32])
{
    CryptProvider provider;
    CryptHash hash;
    if (!provider.handle || !CryptCreateHash(provider.handle, kSha256, 0, 0, &hash.handle))
        return 0;
    if (!HashData(hash.handle, a, aSize) || !HashData(hash.handle, b, bSize))
        return 0;
    DWORD size = 32;
    return CryptGetHashParam(hash.handle, HP_HASHVAL, out, &size, 0) && size == 32;
}

int FillRandomBytes(void* out, size_t size)
{
    CryptProvider provider;
    return provider.handle && CryptGenRandom(provider.handle, (DWORD)size, (BYTE*)out);
}
