#pragma once

// The same page work on two engines, for bench_cipher: the program's (its page cipher on nettle)
// and the stock archive on OpenSSL's libcrypto (the anchor). engine_pages.cpp is compiled once for
// each; the two live in one process (bench/stock_sqlite3.h).

#include <cstdint>
#include <string>

namespace qv::bench::pages {

struct Engine {
    // PBKDF2-HMAC-SHA1 of a password over a 16-byte salt, as a file's page key is derived.
    bool (*deriveKey)(const std::string& password, int iterations, uint8_t* key32);
    // One page's primitives as the engine calls them when it reads a page: the HMAC of the page
    // (its bytes and number) computed, then its blocks decrypted, each with a context of its own;
    // out: the page's data, then the HMAC.
    bool (*readPage)(const uint8_t* key, const uint8_t* hmacKey, const uint8_t* page, uint8_t* out);
    // A new file of rows in one transaction (no syncs); key: a raw key "x'...'".
    bool (*writeFile)(const std::string& path, const std::string& key, int rows);
    // Every row of that file read on a new connection (every page deciphered); sum of their sizes.
    bool (*readFile)(const std::string& path, const std::string& key, int64_t* bytes);
};

Engine programEngine();
Engine stockEngine();

constexpr int kPageBytes = 1024;
constexpr int kReserveBytes = 48;

}  // namespace qv::bench::pages
