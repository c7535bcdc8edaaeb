/*
 * Wraps nettle's AES-256-CBC, HMAC-SHA1 and PBKDF2 behind small types, and fills buffers from the
 * kernel's random source. A key is set first; the cipher or HMAC object then carries the expanded
 * key from call to call until wipe() overwrites it with zeros.
 */
#include "page_crypto.h"

#include <nettle/cbc.h>
#include <nettle/pbkdf2.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace qv::data::crypto {

// Encryption and decryption expand the key into different schedules, so a change of direction
// needs the key again.
void Aes256Cbc::setKey(const uint8_t* key, bool encrypt) {
    encrypt_ = encrypt;
    if (encrypt)
        aes256_set_encrypt_key(&schedule_, key);
    else
        aes256_set_decrypt_key(&schedule_, key);
}

void Aes256Cbc::apply(uint8_t* iv, const uint8_t* in, size_t bytes, uint8_t* out) const {
    if (encrypt_)
        cbc_aes256_encrypt(&schedule_, iv, bytes, out, in);
    else
        // Decryption of all blocks runs as one call of the AES-NI code (the blocks are
        // independent), then the chaining is undone.
        cbc_decrypt(&schedule_, reinterpret_cast<nettle_cipher_func*>(&aes256_decrypt), kAesBlockBytes, iv,
                    bytes, out, in);
}

void Aes256Cbc::wipe() {
    explicit_bzero(&schedule_, sizeof schedule_);
}

void HmacSha1::setKey(const uint8_t* key, size_t bytes) {
    hmac_sha1_set_key(&ctx_, bytes, key);
}

void HmacSha1::update(const uint8_t* data, size_t bytes) {
    hmac_sha1_update(&ctx_, bytes, data);
}

void HmacSha1::digest(uint8_t* out) {
    hmac_sha1_digest(&ctx_, kSha1Bytes, out);
}

void HmacSha1::wipe() {
    explicit_bzero(&ctx_, sizeof ctx_);
}

bool Pbkdf2HmacSha1(const uint8_t* password, size_t passwordBytes, const uint8_t* salt, size_t saltBytes,
                    unsigned iterations, uint8_t* out, size_t outBytes) {
    // Refused before nettle is called, so out stays untouched.
    if (iterations == 0 || outBytes == 0) return false;
    pbkdf2_hmac_sha1(passwordBytes, password, iterations, saltBytes, salt, outBytes, out);
    return true;
}

bool SystemRandom(void* out, size_t bytes) {
    auto* p = static_cast<unsigned char*>(out);
    // getrandom may return fewer bytes than asked: if 48 are wanted and 32 come, the next turn
    // asks for 16 at p + 32.
    while (bytes > 0) {
        const ssize_t got = getrandom(p, bytes, 0);
        if (got < 0) {
            // A signal arrived before any byte was delivered; nothing has moved, so the same
            // request is repeated.
            if (errno == EINTR) continue;
            return false;
        }
        p += got;
        bytes -= size_t(got);
    }
    return true;
}

}  // namespace qv::data::crypto
