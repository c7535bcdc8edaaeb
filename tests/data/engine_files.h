#pragma once

// Files of the database engine made and read through its C API alone, for the check that the
// program's page cipher and the engine's stock build (on libcrypto, sqlcipher_stock_tool) read
// each other's files exactly. Both sides include this, so both make and print the same things.

#include <sqlcipher/sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace qv::test::engine_files {

// Rows of text and blobs, the blobs long enough to need overflow pages.
constexpr int kRows = 120;

inline std::string blobOf(int row) {
    std::string b(900 + row * 37 % 2500, '\0');
    uint32_t x = 2463534242u + uint32_t(row);
    for (char& c : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return b;
}

inline std::string textOf(int row) {
    return "第" + std::to_string(row) + "行 word " + std::to_string(row * row);
}

// key: a password, or a raw key as "x'<64 hex digits>'".
inline sqlite3* open(const std::string& path, const std::string& key, std::string* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        sqlite3_key(db, key.data(), int(key.size())) != SQLITE_OK) {
        *error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

inline bool exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    *error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// Creates the file's table and rows from..to-1; true when committed.
inline bool write(const std::string& path, const std::string& key, int from, int to, std::string* error) {
    sqlite3* db = open(path, key, error);
    if (!db) return false;
    bool ok =
        exec(db, "CREATE TABLE IF NOT EXISTS T(id INTEGER PRIMARY KEY, txt TEXT, data BLOB); BEGIN", error);
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO T VALUES(?, ?, ?)", -1, &insert, nullptr) == SQLITE_OK;
    for (int row = from; ok && row < to; ++row) {
        const std::string text = textOf(row), blob = blobOf(row);
        sqlite3_bind_int(insert, 1, row);
        sqlite3_bind_text(insert, 2, text.data(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 3, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    ok = ok && exec(db, "COMMIT", error);
    if (!ok && error->empty()) *error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return ok;
}

// The file's cipher settings and every row, as text: "cipher ...\n" then "<id> <text> <blob hex>\n".
inline bool dump(const std::string& path, const std::string& key, std::string* out, std::string* error) {
    sqlite3* db = open(path, key, error);
    if (!db) return false;
    sqlite3_stmt* q = nullptr;
    bool ok = true;
    for (const char* setting :
         {"PRAGMA cipher", "PRAGMA kdf_iter", "PRAGMA cipher_page_size", "PRAGMA integrity_check"}) {
        ok = ok && sqlite3_prepare_v2(db, setting, -1, &q, nullptr) == SQLITE_OK &&
             sqlite3_step(q) == SQLITE_ROW;
        if (ok)
            *out += std::string(setting) + " = " + reinterpret_cast<const char*>(sqlite3_column_text(q, 0)) +
                    "\n";
        sqlite3_finalize(q);
        q = nullptr;
    }
    ok =
        ok && sqlite3_prepare_v2(db, "SELECT id, txt, data FROM T ORDER BY id", -1, &q, nullptr) == SQLITE_OK;
    int step = SQLITE_ROW;
    while (ok && (step = sqlite3_step(q)) == SQLITE_ROW) {
        *out += std::to_string(sqlite3_column_int(q, 0)) + " " +
                reinterpret_cast<const char*>(sqlite3_column_text(q, 1)) + " ";
        const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(q, 2));
        static const char hex[] = "0123456789abcdef";
        for (int i = 0; i < sqlite3_column_bytes(q, 2); ++i) *out += {hex[blob[i] >> 4], hex[blob[i] & 15]};
        *out += "\n";
    }
    ok = ok && step == SQLITE_DONE;
    if (!ok) *error = sqlite3_errmsg(db);
    sqlite3_finalize(q);
    sqlite3_close(db);
    return ok;
}

}  // namespace qv::test::engine_files
