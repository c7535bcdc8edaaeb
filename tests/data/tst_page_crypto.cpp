/*
 * Checks the engine's cryptographic building blocks against published test vectors, then checks
 * that the engine and a real libcrypto can work in one process. The first tests call the AES,
 * HMAC, key derivation and random functions directly. The last two write and dump encrypted files
 * through the engine before or after a real library is loaded, and the NIST and HMAC vectors above
 * the class serve there again to show that the library computes with its own code. Those two
 * change the state of the process, so their order matters.
 */
#include <dlfcn.h>

#include <QByteArray>
#include <QFile>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <set>
#include <string>

#include "data/page_crypto.h"
#include "engine_files.h"

using namespace qv::data::crypto;

namespace {

// Only a view of b's own buffer: it holds as long as b lives and is not changed.
const uint8_t* bytes(const QByteArray& b) {
    return reinterpret_cast<const uint8_t*>(b.constData());
}

// The published AES-256 CBC example (NIST SP 800-38A, F.2.5): four blocks.
const QByteArray kNistKey =
    QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const QByteArray kNistIv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
// 64 bytes, so the splits of 16 and 48 in aesCbc_data fall on block boundaries.
const QByteArray kNistPlain = QByteArray::fromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const QByteArray kNistCipher = QByteArray::fromHex(
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");

// RFC 2202's first HMAC-SHA1 case.
const QByteArray kHmacKey(20, '\x0b');
const QByteArray kHmacData("Hi There");
const QByteArray kHmacDigest = QByteArray::fromHex("b617318655057264e28bc0b6fb378c8ef146be00");

// Looks for name as a substring of the process's memory map, so "libcrypto.so" also matches
// "libcrypto.so.3". The answer is also false if the map cannot be opened.
bool libraryMapped(const char* name) {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

}  // namespace

// Qt Test runs the slots in the order they are declared, which the last two depend on.
class TestPageCrypto : public QObject {
    Q_OBJECT
private slots:
    void aesCbc_data();
    void aesCbc();
    void hmacSha1_data();
    void hmacSha1();
    void pbkdf2HmacSha1_data();
    void pbkdf2HmacSha1();
    void systemRandom();
    void realLibcryptoBesideTheEngine();
    // Runs after the one above, which must see the process without libcrypto.
    void tlsBackendBesideTheEngine();
};

void TestPageCrypto::aesCbc_data() {
    QTest::addColumn<int>("split");  // bytes of the first of two calls; 0: one call
    QTest::newRow("one call") << 0;
    QTest::newRow("two calls continue the chain") << 16;
    QTest::newRow("three blocks then one") << 48;
}

void TestPageCrypto::aesCbc() {
    QFETCH(int, split);
    // One pass encrypts and one decrypts, each with a new Aes256Cbc. In both the IV must end as
    // the last ciphertext block, which is output in the first pass and input in the second.
    for (const bool encrypt : {true, false}) {
        const QByteArray& in = encrypt ? kNistPlain : kNistCipher;
        const QByteArray& expected = encrypt ? kNistCipher : kNistPlain;
        Aes256Cbc aes;
        aes.setKey(bytes(kNistKey), encrypt);
        // apply writes to the IV, so it works on a copy. The non-const data() below detaches that
        // copy from kNistIv, which the second pass needs unchanged.
        QByteArray iv = kNistIv, out(in.size(), '\0');
        auto* o = reinterpret_cast<uint8_t*>(out.data());
        auto* v = reinterpret_cast<uint8_t*>(iv.data());
        if (split == 0) {
            aes.apply(v, bytes(in), size_t(in.size()), o);
        } else {
            aes.apply(v, bytes(in), size_t(split), o);
            // The same v goes in again and now holds the chaining value the first call left. With
            // split 16 this call takes the other 48 bytes and writes them from o + 16; a fresh IV
            // here would spoil the first block it handles.
            aes.apply(v, bytes(in) + split, size_t(in.size() - split), o + split);
        }
        QCOMPARE(out.toHex(), expected.toHex());
        // The IV is left at the last cipher block, as a following call needs it.
        QCOMPARE(iv.toHex(), kNistCipher.right(kAesBlockBytes).toHex());
    }
}

void TestPageCrypto::hmacSha1_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("digest");
    // RFC 2202, cases 1, 2, 3 and 6 (a key longer than SHA-1's block).
    QTest::newRow("rfc2202 1") << kHmacKey << kHmacData << kHmacDigest;
    // A 4-byte key, far shorter than the hash's 64-byte block, takes the path where the key is
    // padded with zeros.
    QTest::newRow("rfc2202 2") << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
                               << QByteArray::fromHex("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    QTest::newRow("rfc2202 3") << QByteArray(20, '\xaa') << QByteArray(50, '\xdd')
                               << QByteArray::fromHex("125d7342b9ac11cd91a39af48aa17b4f63f175d3");
    // 80 bytes is over the 64-byte block, so the key itself must be hashed before use.
    QTest::newRow("rfc2202 6") << QByteArray(80, '\xaa')
                               << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
                               << QByteArray::fromHex("aa4ae5e15272d00e95705637ce8a3b55ed402112");
}

void TestPageCrypto::hmacSha1() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, digest);
    HmacSha1 hmac;
    // Set once, outside the loop: digest() has to leave the object ready for another message under
    // the same key, or the second round gives a different result.
    hmac.setKey(bytes(key), size_t(key.size()));
    // The engine gives a page and its number in two parts; the second message reuses the key.
    for (int round = 0; round < 2; ++round) {
        // "Hi There" goes in as 4 and 4 bytes. The digest must not depend on where the message is
        // cut.
        const int half = int(data.size()) / 2;
        hmac.update(bytes(data), size_t(half));
        hmac.update(bytes(data) + half, size_t(data.size() - half));
        QByteArray out(kSha1Bytes, '\0');
        hmac.digest(reinterpret_cast<uint8_t*>(out.data()));
        QCOMPARE(out.toHex(), digest.toHex());
    }
}

void TestPageCrypto::pbkdf2HmacSha1_data() {
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("key");
    // RFC 6070.
    QTest::newRow("1 round") << QByteArray("password") << QByteArray("salt") << 1
                             << QByteArray::fromHex("0c60c80f961f0e71f3a9b524af6012062fe037a6");
    QTest::newRow("2 rounds") << QByteArray("password") << QByteArray("salt") << 2
                              << QByteArray::fromHex("ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
    QTest::newRow("4096 rounds") << QByteArray("password") << QByteArray("salt") << 4096
                                 << QByteArray::fromHex("4b007901b765489abead49d926f721d065a429c1");
    // SHA-1 gives 20 bytes a block, so this key takes the whole first block and 5 bytes of the
    // second.
    QTest::newRow("25 bytes, two blocks")
        << QByteArray("passwordPASSWORDpassword") << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt")
        << 4096 << QByteArray::fromHex("3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
    // The explicit lengths keep the bytes after the zero, which a plain C string would lose. The
    // key is 16 bytes, less than one block.
    QTest::newRow("zero bytes inside") << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5) << 4096
                                       << QByteArray::fromHex("56fa6aa75548099dcc37d7f03425e0c3");
}

void TestPageCrypto::pbkdf2HmacSha1() {
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, key);
    // The expected key's length sets how many bytes are asked for.
    QByteArray out(key.size(), '\0');
    QVERIFY(Pbkdf2HmacSha1(bytes(password), size_t(password.size()), bytes(salt), size_t(salt.size()),
                           unsigned(iterations), reinterpret_cast<uint8_t*>(out.data()), size_t(out.size())));
    QCOMPARE(out.toHex(), key.toHex());
    // Zero iterations must be refused. The fixed lengths 8 and 4 fit every data row, the shortest
    // password and salt being just that long.
    QVERIFY(
        !Pbkdf2HmacSha1(bytes(password), 8, bytes(salt), 4, 0, reinterpret_cast<uint8_t*>(out.data()), 20));
}

void TestPageCrypto::systemRandom() {
    // Each page's IV: 48 bytes a write. No two draws of a run may meet, and none may be left
    // unwritten (a buffer of zeros or of the last draw).
    std::set<QByteArray> seen;
    for (int i = 0; i < 2000; ++i) {
        // A new buffer of zeros each time, so a draw that wrote nothing shows up as all zeros.
        QByteArray iv(48, '\0');
        QVERIFY(SystemRandom(iv.data(), size_t(iv.size())));
        QVERIFY2(seen.insert(iv).second, "a draw repeated");
    }
    // A single unwritten draw would not repeat and so would pass the loop; this catches it.
    QVERIFY(!seen.count(QByteArray(48, '\0')));
    QByteArray large(1 << 20, '\0');  // more than one call of the kernel may give
    QVERIFY(SystemRandom(large.data(), size_t(large.size())));
    // Random data has about one zero byte in 256, here some 4096 of 1048576. The limit is 8192, so
    // a part of more than about 4 KiB left unfilled fails the check.
    QVERIFY(large.count('\0') < large.size() / 128);
    // An empty request succeeds even with a null buffer.
    QVERIFY(SystemRandom(nullptr, 0));
}

// The engine's crypto names live only inside its object: the process has no libcrypto of its own,
// and a real one loaded later (as Qt Network's TLS backend does) computes with its own functions,
// while the engine keeps working on nettle.
void TestPageCrypto::realLibcryptoBesideTheEngine() {
    namespace files = qv::test::engine_files;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.filePath("before.dat").toStdString();
    std::string error, before, after;
    // The engine does a full write and read before libcrypto is loaded, and this dump is what the
    // later ones are compared with.
    QVERIFY2(files::write(path, "a password", 0, 20, &error), error.c_str());
    QVERIFY2(files::dump(path, "a password", &before, &error), error.c_str());
    QVERIFY(!libraryMapped("libcrypto.so"));
    // RTLD_DEFAULT searches the names visible to the whole process, so a null result shows that
    // the engine's object does not export them.
    QVERIFY(!dlsym(RTLD_DEFAULT, "EVP_CipherInit_ex"));
    QVERIFY(!dlsym(RTLD_DEFAULT, "HMAC_Init_ex"));

    // RTLD_LOCAL keeps the library's names out of the global lookup, so they are fetched below
    // through the handle.
    void* lib = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!lib) QSKIP("libcrypto.so.3 is not installed");
    auto sym = [lib](const char* name) {
        void* f = dlsym(lib, name);
        if (!f) qFatal("libcrypto lacks %s", name);
        return f;
    };
    using Object = void*;
    // No OpenSSL header is included, so the signatures are written out by hand and its objects
    // pass as void pointers. They must match the library's own, since the casts are not checked.
    const auto sha1 = reinterpret_cast<Object (*)()>(sym("EVP_sha1"));
    const auto hmac = reinterpret_cast<unsigned char* (*)(Object, const void*, int, const unsigned char*,
                                                          size_t, unsigned char*, unsigned*)>(sym("HMAC"));
    QByteArray digest(kSha1Bytes, '\0');
    unsigned digestBytes = 0;
    QVERIFY(hmac(sha1(), kHmacKey.constData(), int(kHmacKey.size()), bytes(kHmacData),
                 size_t(kHmacData.size()), reinterpret_cast<unsigned char*>(digest.data()), &digestBytes));
    QCOMPARE(int(digestBytes), kSha1Bytes);
    QCOMPARE(digest.toHex(), kHmacDigest.toHex());

    const auto cipherByName = reinterpret_cast<Object (*)(const char*)>(sym("EVP_get_cipherbyname"));
    const auto ctxNew = reinterpret_cast<Object (*)()>(sym("EVP_CIPHER_CTX_new"));
    const auto ctxFree = reinterpret_cast<void (*)(Object)>(sym("EVP_CIPHER_CTX_free"));
    const auto setPadding = reinterpret_cast<int (*)(Object, int)>(sym("EVP_CIPHER_CTX_set_padding"));
    const auto init =
        reinterpret_cast<int (*)(Object, Object, Object, const unsigned char*, const unsigned char*, int)>(
            sym("EVP_CipherInit_ex"));
    const auto update = reinterpret_cast<int (*)(Object, unsigned char*, int*, const unsigned char*, int)>(
        sym("EVP_CipherUpdate"));
    const auto final = reinterpret_cast<int (*)(Object, unsigned char*, int*)>(sym("EVP_CipherFinal_ex"));
    Object ctx = ctxNew();
    QVERIFY(ctx);
    // One block more than the input, the room EVP calls may ask for beyond it.
    QByteArray out(kNistPlain.size() + kAesBlockBytes, '\0');
    int n = 0, tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    QVERIFY(init(ctx, cipherByName("aes-256-cbc"), nullptr, bytes(kNistKey), bytes(kNistIv), 1) == 1);
    // The plaintext is four whole blocks. With padding left on, the final call would add a fifth
    // and the output would be 80 bytes, not the vector's 64.
    QVERIFY(setPadding(ctx, 0) == 1);
    QVERIFY(update(ctx, o, &n, bytes(kNistPlain), int(kNistPlain.size())) == 1);
    QVERIFY(final(ctx, o + n, &tail) == 1);
    ctxFree(ctx);
    QCOMPARE(out.left(n + tail).toHex(), kNistCipher.toHex());

    // First the file written before the library came in, then a new one: reading and writing must
    // both still work.
    QVERIFY2(files::dump(path, "a password", &after, &error), error.c_str());
    QCOMPARE(after, before);
    const std::string second = dir.filePath("after.dat").toStdString();
    QVERIFY2(files::write(second, "a password", 0, 20, &error), error.c_str());
    // Emptied so that the first dump's text cannot pass for the second's.
    after.clear();
    QVERIFY2(files::dump(second, "a password", &after, &error), error.c_str());
    QCOMPARE(after, before);
    dlclose(lib);
}

// Qt Network's TLS backend loads libssl, whose start calls libcrypto's OPENSSL_init_crypto, a name
// the engine's layer also answers: it must reach the real one, or TLS would not start.
void TestPageCrypto::tlsBackendBesideTheEngine() {
    if (!QSslSocket::availableBackends().contains(QStringLiteral("openssl")))
        QSKIP("Qt's OpenSSL backend is not installed");
    // Asking for support makes Qt load the backend's libraries, which the checks below rely on.
    QVERIFY(QSslSocket::supportsSsl());
    // OpenSSL's version number for 3.0.0.
    QVERIFY(QSslSocket::sslLibraryVersionNumber() >= 0x30000000L);
    QVERIFY(libraryMapped("libcrypto.so"));
    QVERIFY(QSslSocket::sslLibraryVersionString().startsWith("OpenSSL 3"));
    namespace files = qv::test::engine_files;
    QTemporaryDir dir;
    const std::string path = dir.filePath("tls.dat").toStdString();
    std::string error, rows;
    QVERIFY2(files::write(path, "a password", 0, 10, &error), error.c_str());
    QVERIFY2(files::dump(path, "a password", &rows, &error), error.c_str());
    // Rows 0 to 9 were written, so the dump must end with row 9: number, text and blob in hex.
    QVERIFY(rows.ends_with("9 " + files::textOf(9) + " " +
                           QByteArray::fromStdString(files::blobOf(9)).toHex().toStdString() + "\n"));
}

QTEST_GUILESS_MAIN(TestPageCrypto)
#include "tst_page_crypto.moc"
