// The few libcrypto functions the statically linked SQLCipher calls for its page cipher, answered
// with the nettle primitives of page_crypto.h, so that the program never loads libcrypto (3.6 MB
// resident and a sixth of the loader's relocations at every start). Only what the engine asks for
// is served: AES-256-CBC without padding, HMAC-SHA1, PBKDF2-HMAC-SHA1 and random bytes.
//
// The names are the engine's and nobody else's: they are hidden, and the build makes them local
// to the engine's own object (src/data/CMakeLists.txt), so no other code binds to them and a real
// libcrypto loaded later (Qt Network's TLS backend) keeps its own. The types are our own: the
// engine only passes the pointers back.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "page_crypto.h"

namespace crypto = qv::data::crypto;

struct QvEngineCipher {
    const char* name;
    int keyBytes;
    int ivBytes;
    int blockBytes;
};

struct QvEngineDigest {
    int bytes;
};

struct QvEngineCipherContext {
    const QvEngineCipher* cipher = nullptr;
    bool encrypt = true;
    bool padding = true;
    bool keyed = false;
    crypto::Aes256Cbc aes;
    uint8_t iv[crypto::kAesBlockBytes] = {};
};

struct QvEngineHmacContext {
    bool keyed = false;
    crypto::HmacSha1 hmac;
};

namespace {

constexpr QvEngineCipher kAes256Cbc{"AES-256-CBC", crypto::kAesKeyBytes, crypto::kAesBlockBytes,
                                    crypto::kAesBlockBytes};
constexpr QvEngineDigest kSha1{crypto::kSha1Bytes};

}  // namespace

#define QV_ENGINE_CALL extern "C" __attribute__((visibility("hidden")))

QV_ENGINE_CALL int OPENSSL_init_crypto(uint64_t, const void*) {
    return 1;
}

QV_ENGINE_CALL const QvEngineCipher* EVP_get_cipherbyname(const char* name) {
    return name && strcasecmp(name, "aes-256-cbc") == 0 ? &kAes256Cbc : nullptr;
}

QV_ENGINE_CALL const char* EVP_CIPHER_get0_name(const QvEngineCipher* cipher) {
    return cipher ? cipher->name : nullptr;
}
QV_ENGINE_CALL int EVP_CIPHER_get_key_length(const QvEngineCipher* cipher) {
    return cipher ? cipher->keyBytes : 0;
}
QV_ENGINE_CALL int EVP_CIPHER_get_iv_length(const QvEngineCipher* cipher) {
    return cipher ? cipher->ivBytes : 0;
}
QV_ENGINE_CALL int EVP_CIPHER_get_block_size(const QvEngineCipher* cipher) {
    return cipher ? cipher->blockBytes : 0;
}

QV_ENGINE_CALL QvEngineCipherContext* EVP_CIPHER_CTX_new() {
    return new (std::nothrow) QvEngineCipherContext;
}

QV_ENGINE_CALL void EVP_CIPHER_CTX_free(QvEngineCipherContext* ctx) {
    if (!ctx) return;
    ctx->aes.wipe();
    explicit_bzero(ctx->iv, sizeof ctx->iv);
    delete ctx;
}

QV_ENGINE_CALL int EVP_CIPHER_CTX_set_padding(QvEngineCipherContext* ctx, int padding) {
    if (!ctx) return 0;
    ctx->padding = padding != 0;
    return 1;
}

// enc: 1 encrypts, 0 decrypts, -1 keeps the direction; a null cipher, key or IV keeps the one set.
QV_ENGINE_CALL int EVP_CipherInit_ex(QvEngineCipherContext* ctx, const QvEngineCipher* cipher,
                                     void* /*engine*/, const uint8_t* key, const uint8_t* iv, int enc) {
    if (!ctx) return 0;
    if (cipher) {
        if (cipher != &kAes256Cbc) return 0;
        ctx->cipher = cipher;
        ctx->keyed = false;
    }
    if (!ctx->cipher) return 0;
    if (enc != -1) {
        const bool encrypt = enc != 0;
        if (encrypt != ctx->encrypt) ctx->keyed = false;
        ctx->encrypt = encrypt;
    }
    if (key) {
        ctx->aes.setKey(key, ctx->encrypt);
        ctx->keyed = true;
    }
    if (iv) memcpy(ctx->iv, iv, sizeof ctx->iv);
    return 1;
}

// Whole blocks only: the engine's pages less their reserve are always whole blocks, and without
// padding there is nothing to keep for a later call.
QV_ENGINE_CALL int EVP_CipherUpdate(QvEngineCipherContext* ctx, uint8_t* out, int* outBytes,
                                    const uint8_t* in, int inBytes) {
    if (outBytes) *outBytes = 0;
    if (!ctx || !ctx->keyed || ctx->padding || inBytes < 0 || inBytes % crypto::kAesBlockBytes != 0) return 0;
    ctx->aes.apply(ctx->iv, in, size_t(inBytes), out);
    if (outBytes) *outBytes = inBytes;
    return 1;
}

QV_ENGINE_CALL int EVP_CipherFinal_ex(QvEngineCipherContext* ctx, uint8_t*, int* outBytes) {
    if (outBytes) *outBytes = 0;
    return ctx && ctx->keyed && !ctx->padding ? 1 : 0;
}

QV_ENGINE_CALL const QvEngineDigest* EVP_sha1() {
    return &kSha1;
}

QV_ENGINE_CALL int EVP_MD_get_size(const QvEngineDigest* digest) {
    return digest ? digest->bytes : -1;
}

QV_ENGINE_CALL QvEngineHmacContext* HMAC_CTX_new() {
    return new (std::nothrow) QvEngineHmacContext;
}

QV_ENGINE_CALL void HMAC_CTX_free(QvEngineHmacContext* ctx) {
    if (!ctx) return;
    ctx->hmac.wipe();
    delete ctx;
}

// A null key with the same digest starts a new message under the key set before.
QV_ENGINE_CALL int HMAC_Init_ex(QvEngineHmacContext* ctx, const void* key, int keyBytes,
                                const QvEngineDigest* digest, void* /*engine*/) {
    if (!ctx || (digest && digest != &kSha1)) return 0;
    if (key) {
        if (keyBytes < 0) return 0;
        ctx->hmac.setKey(static_cast<const uint8_t*>(key), size_t(keyBytes));
        ctx->keyed = true;
        return 1;
    }
    if (!ctx->keyed) return 0;
    uint8_t discard[crypto::kSha1Bytes];
    ctx->hmac.digest(discard);
    return 1;
}

QV_ENGINE_CALL int HMAC_Update(QvEngineHmacContext* ctx, const uint8_t* data, size_t bytes) {
    if (!ctx || !ctx->keyed) return 0;
    if (bytes) ctx->hmac.update(data, bytes);
    return 1;
}

QV_ENGINE_CALL int HMAC_Final(QvEngineHmacContext* ctx, uint8_t* out, unsigned* outBytes) {
    if (!ctx || !ctx->keyed || !out) return 0;
    ctx->hmac.digest(out);
    if (outBytes) *outBytes = crypto::kSha1Bytes;
    return 1;
}

// A negative length is the length of a C string, as the engine's callers may pass.
QV_ENGINE_CALL int PKCS5_PBKDF2_HMAC_SHA1(const char* password, int passwordBytes, const uint8_t* salt,
                                          int saltBytes, int iterations, int keyBytes, uint8_t* out) {
    if (!password) {
        password = "";
        passwordBytes = 0;
    } else if (passwordBytes < 0) {
        passwordBytes = int(strlen(password));
    }
    if (saltBytes < 0 || (saltBytes > 0 && !salt) || iterations < 1 || keyBytes < 1 || !out) return 0;
    return crypto::Pbkdf2HmacSha1(reinterpret_cast<const uint8_t*>(password), size_t(passwordBytes), salt,
                                  size_t(saltBytes), unsigned(iterations), out, size_t(keyBytes))
               ? 1
               : 0;
}

QV_ENGINE_CALL int RAND_bytes(uint8_t* out, int bytes) {
    if (bytes < 0 || (bytes > 0 && !out)) return 0;
    return crypto::SystemRandom(out, size_t(bytes)) ? 1 : 0;
}

// The kernel's pool needs no help; the engine only passes bytes here for PRAGMA cipher_add_random.
QV_ENGINE_CALL void RAND_add(const void*, int, double) {}
