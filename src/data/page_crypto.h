#pragma once

#include <nettle/aes.h>
#include <nettle/hmac.h>

#include <cstddef>
#include <cstdint>

// The primitives of the database engine's page cipher, on nettle: AES-256 in CBC mode over whole
// blocks, HMAC-SHA1 over each page, PBKDF2-HMAC-SHA1 for the page key, and the system's random
// source for each page's IV. The engine reaches them through sqlcipher_crypto.cpp; the page key
// of a password (page_key.cpp) is derived with the same PBKDF2.
namespace qv::data::crypto {

constexpr int kAesKeyBytes = 32;
constexpr int kAesBlockBytes = 16;
constexpr int kSha1Bytes = 20;

// One direction of AES-256-CBC under one key.
class Aes256Cbc {
public:
    void setKey(const uint8_t* key, bool encrypt);
    bool encrypting() const { return encrypt_; }
    // bytes must be a multiple of the block; iv is advanced to the last cipher block, so that
    // consecutive calls continue one stream.
    void apply(uint8_t* iv, const uint8_t* in, size_t bytes, uint8_t* out) const;
    void wipe();

private:
    aes256_ctx schedule_{};
    bool encrypt_ = true;
};

class HmacSha1 {
public:
    void setKey(const uint8_t* key, size_t bytes);
    void update(const uint8_t* data, size_t bytes);
    // Writes kSha1Bytes and starts a new message under the same key.
    void digest(uint8_t* out);
    void wipe();

private:
    hmac_sha1_ctx ctx_{};
};

// False for no iterations or no output.
bool Pbkdf2HmacSha1(const uint8_t* password, size_t passwordBytes, const uint8_t* salt, size_t saltBytes,
                    unsigned iterations, uint8_t* out, size_t outBytes);

// Bytes from the kernel's CSPRNG (getrandom, waiting until it is seeded); false only when the
// kernel refuses, never weaker bytes.
bool SystemRandom(void* out, size_t bytes);

}  // namespace qv::data::crypto
