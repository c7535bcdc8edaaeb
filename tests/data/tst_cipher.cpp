#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "platform/ini_file.h"

using namespace qv::data;

class TestCipher : public QObject {
    Q_OBJECT
private slots:
    void knownAnswers_data();
    void knownAnswers();
    void cipherLength_data();
    void cipherLength();
    void malformedCipherText_data();
    void malformedCipherText();
    void plainEndsAtFirstZeroByte();
    void codePages_data();
    void codePages();
    void fieldCipherRoundTrip_data();
    void fieldCipherRoundTrip();
    void concurrentCallsAgree();
    void builtInSecrets();
    void settingsOverrideBuiltInPair();
};

// Expected cipher texts come from an independent DES: the key text folded by hand to 8 bytes,
// the plain text zero-padded to whole blocks, then
//   openssl enc -des-ecb -nopad -K <folded key> -provider legacy -provider default | xxd -p
void TestCipher::knownAnswers_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QString>("cipher");
    // folded key 2151756F7276656C: each byte moves one place on ("!" wraps to k0)
    QTest::newRow("8-byte key, two blocks")
        << QByteArray("Quorvel!") << QByteArray("Hello, world") << "C07B07AC7937D641E13410872D8FAD37";
    // 10-byte key: "I" and "J" are added onto "A" and "B" -> 488A8C4344454647
    QTest::newRow("long key folds") << QByteArray("ABCDEFGHIJ") << QByteArray("apple") << "F5041B5A33BB9E84";
    // empty key -> all-zero (weak) key; empty text -> one block of zeros
    QTest::newRow("empty key and text") << QByteArray() << QByteArray() << "8CA64DE9C1B123A7";
    // sums wrap modulo 256: two 0xFF per key byte -> FEFEFEFEFEFEFEFE, another weak key
    QTest::newRow("key bytes wrap") << QByteArray(16, '\xff') << QByteArray("12345678") << "FDFA8EA54555A5E4";
}

void TestCipher::knownAnswers() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QString, cipher);
    QCOMPARE(EncipherText(plain, key), cipher);
    // zero padding does not come back
    QCOMPARE(DecipherText(cipher, key), plain);
    QCOMPARE(DecipherText(cipher.toLower(), key), plain);
}

void TestCipher::cipherLength_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("digits");
    QTest::newRow("empty") << 0 << 16;
    QTest::newRow("1") << 1 << 16;
    QTest::newRow("8") << 8 << 16;
    QTest::newRow("9") << 9 << 32;
    QTest::newRow("16") << 16 << 32;
    QTest::newRow("17") << 17 << 48;
}

void TestCipher::cipherLength() {
    QFETCH(int, bytes);
    QFETCH(int, digits);
    const QByteArray text(bytes, 'x');
    const QString hex = EncipherText(text, "word key");
    QCOMPARE(hex.size(), digits);
    QCOMPARE(hex, hex.toUpper());
    QCOMPARE(EncipherText(text, "word key"), hex);  // no per-call variation
    QCOMPARE(DecipherText(hex, "word key"), text);
}

void TestCipher::malformedCipherText_data() {
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("non-hex digit") << "C07B07AC7937D6G1" << QByteArray();
    QTest::newRow("blank inside") << "C07B07AC 7937D641" << QByteArray();
    QTest::newRow("non-hex in lone last digit") << "C07B07AC7937D641Z" << QByteArray();
    // A lone last digit is a byte (0E) of its own; the short block is completed with zero bytes.
    // Second blocks from: printf 0E00000000000000 | xxd -r -p | openssl enc -d -des-ecb -nopad -K
    // 2151756F7276656C
    QTest::newRow("lone last digit") << "C07B07AC7937D641E"
                                     << QByteArray("Hello, w") + QByteArray::fromHex("5ED1A3698326F255");
    QTest::newRow("short last block")
        << "C07B07AC7937D641E134" << QByteArray("Hello, w") + QByteArray::fromHex("DB5FF977323A9596");
}

void TestCipher::malformedCipherText() {
    QFETCH(QString, cipher);
    QFETCH(QByteArray, plain);
    QCOMPARE(DecipherText(cipher, "Quorvel!"), plain);
}

void TestCipher::plainEndsAtFirstZeroByte() {
    const QByteArray text("ab\0cd", 5);
    QCOMPARE(DecipherText(EncipherText(text, "k"), "k"), QByteArray("ab"));
}

void TestCipher::codePages_data() {
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("back");
    QTest::newRow("936 Chinese") << 936 << u"中文"_qs << QByteArray::fromHex("D6D0CEC4") << u"中文"_qs;
    QTest::newRow("936 emoji is default char") << 936 << u"a😀b"_qs << QByteArray("a?b") << u"a?b"_qs;
    QTest::newRow("936 one ? per character") << 936 << u"😀😀"_qs << QByteArray("??") << u"??"_qs;
    QTest::newRow("936 extension B") << 936 << u"苹\U00020000果"_qs << QByteArray::fromHex("C6BB3FB9FB")
                                     << u"苹?果"_qs;
    QTest::newRow("863 accents") << 863 << u"café à Noël"_qs << QByteArray::fromHex("636166822085204e6f896c")
                                 << u"café à Noël"_qs;
    QTest::newRow("863 composes first") << 863 << u"e\u0301"_qs << QByteArray::fromHex("82") << u"é"_qs;
    QTest::newRow("863 Chinese unrepresentable") << 863 << u"x中y"_qs << QByteArray("x?y") << u"x?y"_qs;
    // Both code pages keep every ASCII code, controls included, as the C library's tables have it.
    QByteArray ascii;
    for (int c = 1; c < 0x80; ++c) ascii.append(char(c));
    QTest::newRow("863 every ASCII code")
        << 863 << QString::fromLatin1(ascii) << ascii << QString::fromLatin1(ascii);
    QTest::newRow("936 every ASCII code")
        << 936 << QString::fromLatin1(ascii) << ascii << QString::fromLatin1(ascii);
}

void TestCipher::codePages() {
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, back);
    QCOMPARE(toCodePage(text, codePage).toHex(), bytes.toHex());
    QCOMPARE(fromCodePage(bytes, codePage), back);
}

void TestCipher::fieldCipherRoundTrip_data() {
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("back");
    QTest::newRow("foreign") << false << u"Déjà vu"_qs << u"Déjà vu"_qs;
    QTest::newRow("foreign decomposed comes back composed") << false << u"Noe\u0308l"_qs << u"Noël"_qs;
    QTest::newRow("foreign empty") << false << QString() << QString();
    QTest::newRow("foreign ASCII word") << false << u"apple"_qs << u"apple"_qs;
    QTest::newRow("foreign long ASCII sentence") << false << QString(300, u'w') << QString(300, u'w');
    QTest::newRow("chinese ASCII") << true << u"n. 1"_qs << u"n. 1"_qs;
    QTest::newRow("chinese meaning") << true << u"苹果；一种水果"_qs << u"苹果；一种水果"_qs;
    QTest::newRow("chinese outside 936") << true << u"笑😀脸"_qs << u"笑?脸"_qs;
}

void TestCipher::fieldCipherRoundTrip() {
    QFETCH(bool, chinese);
    QFETCH(QString, text);
    QFETCH(QString, back);
    const QByteArray key("a field key of thirty bytes!!");
    const QString hex = chinese ? EncipherChinese(text, key) : EncipherForeign(text, key);
    QCOMPARE(hex, EncipherText(toCodePage(text, chinese ? 936 : 863), key));
    // Appended to a buffer that already holds fields, as an import writes them: the same digits.
    QByteArray fields("earlier fields");
    (chinese ? AppendEncipheredChinese : AppendEncipheredForeign)(fields, text, key);
    QCOMPARE(QString::fromLatin1(fields), "earlier fields" + hex);
    QCOMPARE(chinese ? DecipherChinese(hex, key) : DecipherForeign(hex, key), back);
    // Another key gives a different cipher text, so the key is really used.
    QVERIFY(hex != (chinese ? EncipherChinese(text, "other") : EncipherForeign(text, "other")));
}

// Each call keeps its own key schedule: threads with different keys must not disturb one another.
void TestCipher::concurrentCallsAgree() {
    const QByteArray keyA("first key"), keyB("second key, a longer one");
    const QByteArray text("the same text in both threads");
    const QString expectA = EncipherText(text, keyA), expectB = EncipherText(text, keyB);
    std::atomic<int> wrong{0};
    auto work = [&](const QByteArray& key, const QString& expect) {
        for (int i = 0; i < 2000; ++i)
            if (EncipherText(text, key) != expect || DecipherText(expect, key) != text) ++wrong;
    };
    std::thread a(work, keyA, expectA), b(work, keyB, expectB);
    a.join();
    b.join();
    QCOMPARE(wrong.load(), 0);
}

void TestCipher::builtInSecrets() {
    const CipherKeys keys;
    const QList<QPair<QByteArray, int>> secrets = {{keys.databasePassword(), 32},
                                                   {keys.wordFieldKey(), 32},
                                                   {keys.sentenceFieldKey(), 32},
                                                   {keys.configPassword(), 24}};
    QSet<QByteArray> distinct;
    for (const auto& [secret, limit] : secrets) {
        QVERIFY(!secret.isEmpty());
        QVERIFY(secret.size() <= limit);
        for (char c : secret) QVERIFY(c > ' ' && c < 127);
        distinct.insert(secret);
    }
    QCOMPARE(distinct.size(), 4);
}

void TestCipher::settingsOverrideBuiltInPair() {
    QTemporaryDir dir;
    qv::IniFile ini(dir.filePath("Config.ini"));
    const CipherKeys keys(&ini);
    QCOMPARE(keys.wordFieldKey(), CipherKeys().wordFieldKey());  // absent keys: built-in values

    ini.writeString("Cipher", "WordKeyCipher", EncipherText("installation word key", "its key text"));
    ini.writeString("Cipher", "WordKeyKey", "its key text");
    QCOMPARE(keys.wordFieldKey(), QByteArray("installation word key"));
    QCOMPARE(keys.databasePassword(), CipherKeys().databasePassword());
}

QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
