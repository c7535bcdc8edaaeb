// Compiled twice: with QV_STOCK_ENGINE for the stock engine on libcrypto, without for the
// program's engine on nettle (see engine_pages.h).
#ifdef QV_STOCK_ENGINE
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "stock_sqlite3.h"
#else
#include <sqlcipher/sqlite3.h>

#include "data/page_crypto.h"
#endif

#include <cstring>

#include "engine_pages.h"

namespace qv::bench::pages {

namespace {

// Both builds hash the same fixed salt, so equal passwords and round counts give the two engines
// equal work and equal keys.
const uint8_t kSalt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// 1024 - 48 = 976 bytes of ciphertext, which is 61 whole AES blocks; the 16-byte IV follows at
// offset 976, at the start of the reserve.
constexpr int kDataBytes = kPageBytes - kReserveBytes;

#ifdef QV_STOCK_ENGINE
// Fills 32 bytes at key, which the caller must provide; OpenSSL reports success as exactly 1.
bool deriveKey(const std::string& password, int iterations, uint8_t* key) {
    return PKCS5_PBKDF2_HMAC_SHA1(password.data(), int(password.size()), kSalt, sizeof kSalt, iterations, 32,
                                  key) == 1;
}

// As the stock engine's provider does it, call for call.
bool readPage(const uint8_t* key, const uint8_t* hmacKey, const uint8_t* page, uint8_t* out) {
    uint8_t mac[20];
    unsigned macBytes = 0;
    // The page number is hashed as its four bytes in memory; a constant does, since the MAC is
    // handed back and not compared with the page, which lets random bytes serve as pages.
    const uint32_t number = 7;
    HMAC_CTX* h = HMAC_CTX_new();
    HMAC_Init_ex(h, hmacKey, 32, EVP_sha1(), nullptr);
    // 976 + 16 = 992 bytes: the MAC covers the ciphertext and its IV, not the rest of the reserve.
    HMAC_Update(h, page, kDataBytes + 16);
    HMAC_Update(h, reinterpret_cast<const uint8_t*>(&number), 4);
    HMAC_Final(h, mac, &macBytes);
    HMAC_CTX_free(h);
    int n = 0, tail = 0;
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    // Chooses cipher and direction (0 decrypts) without a key, so that padding can be turned off
    // before the keyed call, whose null cipher keeps this choice.
    EVP_CipherInit_ex(c, EVP_get_cipherbyname("aes-256-cbc"), nullptr, nullptr, nullptr, 0);
    // With padding on, the last block would be held back and checked as padding, and n + tail
    // would fall short of 976.
    EVP_CIPHER_CTX_set_padding(c, 0);
    EVP_CipherInit_ex(c, nullptr, nullptr, key, page + kDataBytes, 0);
    EVP_CipherUpdate(c, out, &n, page, kDataBytes);
    EVP_CipherFinal_ex(c, out + n, &tail);
    EVP_CIPHER_CTX_free(c);
    // out must hold 976 + 20 = 996 bytes, which a buffer of kPageBytes does.
    memcpy(out + kDataBytes, mac, sizeof mac);
    return n + tail == kDataBytes && macBytes == sizeof mac;
}
#else
namespace crypto = qv::data::crypto;

bool deriveKey(const std::string& password, int iterations, uint8_t* key) {
    return crypto::Pbkdf2HmacSha1(reinterpret_cast<const uint8_t*>(password.data()), password.size(), kSalt,
                                  sizeof kSalt, unsigned(iterations), key, 32);
}

// As the program's engine does it (sqlcipher_crypto.cpp): a new context and key schedule a page.
bool readPage(const uint8_t* key, const uint8_t* hmacKey, const uint8_t* page, uint8_t* out) {
    uint8_t mac[20];
    const uint32_t number = 7;
    auto* h = new crypto::HmacSha1;
    h->setKey(hmacKey, 32);
    h->update(page, kDataBytes + 16);
    h->update(reinterpret_cast<const uint8_t*>(&number), 4);
    h->digest(mac);
    h->wipe();
    delete h;
    auto* c = new crypto::Aes256Cbc;
    uint8_t iv[16];
    memcpy(iv, page + kDataBytes, 16);
    c->setKey(key, false);
    c->apply(iv, page, kDataBytes, out);
    c->wipe();
    delete c;
    memcpy(out + kDataBytes, mac, sizeof mac);
    return true;
}
#endif

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The key is set before any statement runs, as the first page access already needs it. The caller
// owns the handle and closes it; null means failure.
sqlite3* open(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        sqlite3_key(db, key.data(), int(key.size())) != SQLITE_OK) {
        // A failed open may still leave a handle to release, and closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool writeFile(const std::string& path, const std::string& key, int rows) {
    // An old file would make CREATE TABLE fail, as T would already exist.
    std::remove(path.c_str());
    sqlite3* db = open(path, key);
    if (!db) return false;
    bool ok = exec(db,
                   "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;"
                   "CREATE TABLE T(id INTEGER PRIMARY KEY, txt TEXT); BEGIN");
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO T(txt) VALUES(?)", -1, &insert, nullptr) == SQLITE_OK;
    std::string text(200, 'x');
    for (int row = 0; ok && row < rows; ++row) {
        // One letter changes per row (row 27 sets text[27] to 'b'), so the length stays 200 and
        // 20,000 rows sum to the 4,000,000 that the benchmark expects.
        text[row % 200] = char('a' + row % 26);
        // SQLite keeps only the pointer, so text must not change until the step and reset are
        // done; the next change comes after both.
        sqlite3_bind_text(insert, 1, text.data(), int(text.size()), SQLITE_STATIC);
        ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    // A statement left open would make sqlite3_close refuse to close the file.
    sqlite3_finalize(insert);
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// Leaves *bytes untouched on failure; on an empty table the sum is NULL, which reads as 0 with
// success.
bool readFile(const std::string& path, const std::string& key, int64_t* bytes) {
    sqlite3* db = open(path, key);
    sqlite3_stmt* q = nullptr;
    bool ok = db && sqlite3_prepare_v2(db, "SELECT sum(length(txt)) FROM T", -1, &q, nullptr) == SQLITE_OK &&
              sqlite3_step(q) == SQLITE_ROW;
    if (ok) *bytes = sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
    sqlite3_close(db);
    return ok;
}

}  // namespace

#ifdef QV_STOCK_ENGINE
// Only this name differs between the two builds; the functions above have internal linkage, so
// both objects link into one program.
Engine stockEngine()
#else
Engine programEngine()
#endif
{
    // Filled by position, so the order must follow the fields of Engine.
    return {deriveKey, readPage, writeFile, readFile};
}

}  // namespace qv::bench::pages
