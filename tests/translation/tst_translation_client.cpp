// The translation request (exact address, every byte encoded), the answer reader, the language
// lists, and the client against a real HTTP server on loopback: answers, errors and a server that
// never answers.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "loopback_http_server.h"
#include "translation/translation_client.h"
#include "translation/translation_request.h"

using namespace qv::translation;
using qv::test::LoopbackHttpServer;

Q_DECLARE_METATYPE(qv::translation::TranslationResult)

namespace {

const QByteArray kGoodAnswer =
    "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">\xE4\xBD\xA0\xE5\xA5\xBD</string>";

TranslationResult resultOf(const QSignalSpy& spy) {
    return spy.isEmpty() ? TranslationResult{} : spy.first().first().value<TranslationResult>();
}

}  // namespace

class TestTranslationClient : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<TranslationResult>(); }

    void everyByteIsEncoded_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("letters") << "abc" << QByteArray("%61%62%63");
        QTest::newRow("digits and blank") << "A 1" << QByteArray("%41%20%31");
        QTest::newRow("chinese") << "你好" << QByteArray("%E4%BD%A0%E5%A5%BD");
        QTest::newRow("reserved") << "&=+%?#/" << QByteArray("%26%3D%2B%25%3F%23%2F");
        QTest::newRow("four-byte character") << "😀" << QByteArray("%F0%9F%98%80");
        QTest::newRow("line break") << "a\nb" << QByteArray("%61%0A%62");
        QTest::newRow("empty") << "" << QByteArray();
    }
    void everyByteIsEncoded() {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(PercentEncodeEveryByte(text), encoded);
    }

    void requestAddressInTheServicesOrder() {
        const TranslationEndpoint ep{"api.example.com", "0123456789ABCDEF0123456789ABCDEF01234567"};
        QCOMPARE(
            TranslationUrl(ep, "abc", "en", "zh-CHS"),
            QByteArray(
                "http://api.example.com/V2/http.svc/Translate?appId=0123456789ABCDEF0123456789ABCDEF01234567"
                "&text=%61%62%63&from=en&to=zh-CHS"));
        // Both languages Chinese: the request goes out unchanged.
        QCOMPARE(
            TranslationUrl({"h:81", "K"}, "书", "zh-CHS", "zh-CHT"),
            QByteArray("http://h:81/V2/http.svc/Translate?appId=K&text=%E4%B9%A6&from=zh-CHS&to=zh-CHT"));
        // An identifier edited in the settings file cannot add parameters.
        QCOMPARE(TranslationUrl({"h", "K&to=fr"}, "a", "en", "zh-CHS"),
                 QByteArray("http://h/V2/http.svc/Translate?appId=K%26to%3Dfr&text=%61&from=en&to=zh-CHS"));
    }

    void languageListsCodesAndSwap() {
        QCOMPARE(TranslationLanguages::fromNames(), (QStringList{"英语", "汉语（简体）", "汉语（繁体）"}));
        QCOMPARE(TranslationLanguages::toNames(), (QStringList{"汉语（简体）", "汉语（繁体）", "英语"}));
        QCOMPARE((QStringList{TranslationLanguages::fromCode(0), TranslationLanguages::fromCode(1),
                              TranslationLanguages::fromCode(2)}),
                 (QStringList{"en", "zh-CHS", "zh-CHT"}));
        QCOMPARE((QStringList{TranslationLanguages::toCode(0), TranslationLanguages::toCode(1),
                              TranslationLanguages::toCode(2)}),
                 (QStringList{"zh-CHS", "zh-CHT", "en"}));
        QVERIFY(TranslationLanguages::isEnglish("英语"));
        QVERIFY(!TranslationLanguages::isEnglish("汉语（简体）"));
        struct Case {
            int from, to, swappedFrom, swappedTo;
        };
        // 英语→简体 becomes 简体→英语; 繁体→简体 becomes 简体→繁体; 英语→英语 stays.
        for (const Case c : {Case{0, 0, 1, 2}, Case{2, 0, 1, 1}, Case{0, 2, 0, 2}, Case{1, 1, 2, 0}}) {
            int from = c.from, to = c.to;
            TranslationLanguages::swap(from, to);
            QCOMPARE(from, c.swappedFrom);
            QCOMPARE(to, c.swappedTo);
        }
    }

    void answers_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("translation") << kGoodAnswer << true << "你好";
        QTest::newRow("with declaration and entities")
            << QByteArray("<?xml version=\"1.0\"?><string>Tom &amp; Jerry &lt;3</string>") << true
            << "Tom & Jerry <3";
        QTest::newRow("empty translation") << QByteArray("<string/>") << true << "";
        QTest::newRow("error page")
            << QByteArray("<html><body><h1>Argument Exception</h1><p>appId</p></body></html>") << false << "";
        QTest::newRow("garbage") << QByteArray("\x01\x02 not xml at all") << false << "";
        QTest::newRow("cut short") << QByteArray("<string>half") << false << "";
        QTest::newRow("empty body") << QByteArray() << false << "";
        // Entities of the answer's own (here one that would grow a thousandfold) are not the service's.
        QTest::newRow("declared entities")
            << QByteArray(
                   "<!DOCTYPE string [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                   "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                   "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><string>&c;</string>")
            << false << "";
        QTest::newRow("undeclared entity") << QByteArray("<string>&nbsp;x</string>") << false << "";
        QTest::newRow("element inside") << QByteArray("<string>a<b>c</b></string>") << false << "";
    }
    void answers() {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        const TranslationAnswer a = ParseTranslationAnswer(body);
        QCOMPARE(a.ok, ok);
        QCOMPARE(a.text, text);
    }

    void translatesThroughTheServer() {
        LoopbackHttpServer server;
        server.answer(200, kGoodAnswer);
        TranslationClient client(nullptr, &LinkedNetworkAccess());
        QSignalSpy spy(&client, &TranslationClient::finished);
        client.translate({server.host(), "KEY1"}, "Hello, 世界&", "en", "zh-CHS");
        QVERIFY(client.busy());
        QVERIFY(spy.wait(5000));
        QCOMPARE(resultOf(spy).outcome, TranslationResult::Outcome::Translated);
        QCOMPARE(resultOf(spy).text, QString("你好"));
        QVERIFY(!client.busy());
        // The path, the parameters in order, and every byte but letters and digits percent-encoded
        // as sent (the network layer writes escaped letters and digits as themselves).
        QCOMPARE(server.lastTarget(),
                 QByteArray("/V2/http.svc/Translate?appId=KEY1&text=Hello%2C%20%E4%B8%96%E7%95%8C%26"
                            "&from=en&to=zh-CHS"));
    }

    void failuresEndWithAReportAndNeverBlock_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        using O = TranslationResult::Outcome;
        using M = LoopbackHttpServer::Mode;
        QTest::newRow("server never answers")
            << int(M::Silent) << 200 << QByteArray() << int(O::NoConnection);
        QTest::newRow("connection dropped") << int(M::Close) << 200 << QByteArray() << int(O::NoConnection);
        QTest::newRow("server error") << int(M::Answer) << 500 << kGoodAnswer << int(O::NoConnection);
        QTest::newRow("not xml") << int(M::Answer) << 200 << QByteArray("Service unavailable")
                                 << int(O::BadAnswer);
        QTest::newRow("html page") << int(M::Answer) << 200 << QByteArray("<html><body>x</body></html>")
                                   << int(O::BadAnswer);
    }
    void failuresEndWithAReportAndNeverBlock() {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        LoopbackHttpServer server;
        server.answer(status, body);
        server.setMode(LoopbackHttpServer::Mode(mode));
        TranslationClient client(nullptr, &LinkedNetworkAccess());
        client.setTimeoutMs(300);
        QSignalSpy spy(&client, &TranslationClient::finished);
        // A timer of the window keeps ticking while the request runs.
        int ticks = 0;
        QTimer window;
        connect(&window, &QTimer::timeout, [&ticks] { ++ticks; });
        window.start(10);
        QElapsedTimer clock;
        clock.start();
        client.translate({server.host(), "K"}, "abc", "en", "zh-CHS");
        QVERIFY(client.busy());  // the call returned at once, the request runs in the background
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(int(resultOf(spy).outcome), outcome);
        QVERIFY(resultOf(spy).text.isEmpty());
        QVERIFY(clock.elapsed() < 3000);
        if (LoopbackHttpServer::Mode(mode) == LoopbackHttpServer::Mode::Silent) QVERIFY(ticks > 0);
        QVERIFY(!client.busy());
    }

    // An answer past the cap is cut off and reported as too long, whether its length is announced
    // or it streams without end; the connection is closed at once, and one that trickles on is
    // closed at the time limit.
    void longAnswersAreCutOff_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("outcome");
        using O = TranslationResult::Outcome;
        using M = LoopbackHttpServer::Mode;
        QTest::newRow("announced length") << int(M::Answer) << int(O::TooLong);
        QTest::newRow("endless flood") << int(M::Flood) << int(O::TooLong);
        QTest::newRow("endless trickle") << int(M::Trickle) << int(O::NoConnection);
    }
    void longAnswersAreCutOff() {
        QFETCH(int, mode);
        QFETCH(int, outcome);
        LoopbackHttpServer server;
        server.answer(200,
                      "<string>" + QByteArray(TranslationClient::kMaxAnswerBytes + 1, 'a') + "</string>");
        server.setMode(LoopbackHttpServer::Mode(mode));
        TranslationClient client(nullptr, &LinkedNetworkAccess());
        client.setTimeoutMs(mode == int(LoopbackHttpServer::Mode::Trickle) ? 300 : 4000);
        QSignalSpy spy(&client, &TranslationClient::finished);
        client.translate({server.host(), "K"}, "abc", "en", "zh-CHS");
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(int(resultOf(spy).outcome), outcome);
        QVERIFY(resultOf(spy).text.isEmpty());
        QVERIFY(!client.busy());
        if (mode != int(LoopbackHttpServer::Mode::Answer)) {
            QTRY_COMPARE_WITH_TIMEOUT(server.closedByClient(), 1, 2000);
            const qint64 sent = server.bytesSent();
            QTest::qWait(100);
            QCOMPARE(server.bytesSent(), sent);  // nothing more is read
        }
    }

    void closedPortIsNoConnection() {
        quint16 port = 0;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            port = probe.serverPort();
        }
        TranslationClient client(nullptr, &LinkedNetworkAccess());
        QSignalSpy spy(&client, &TranslationClient::finished);
        client.translate({QStringLiteral("127.0.0.1:%1").arg(port), "K"}, "abc", "en", "zh-CHS");
        QVERIFY(spy.wait(5000));
        QCOMPARE(resultOf(spy).outcome, TranslationResult::Outcome::NoConnection);
    }

    void aNewRequestAbandonsTheRunningOne() {
        LoopbackHttpServer server;
        server.setMode(LoopbackHttpServer::Mode::Silent);
        TranslationClient client(nullptr, &LinkedNetworkAccess());
        client.setTimeoutMs(300);
        QSignalSpy spy(&client, &TranslationClient::finished);
        client.translate({server.host(), "K"}, "first", "en", "zh-CHS");
        QTRY_COMPARE(server.requests().size(), 1);
        server.answer(200, kGoodAnswer);
        client.translate({server.host(), "K"}, "second", "en", "zh-CHS");
        QVERIFY(spy.wait(5000));
        QTest::qWait(400);  // past the first request's time limit: it reports nothing
        QCOMPARE(spy.size(), 1);
        QCOMPARE(resultOf(spy).outcome, TranslationResult::Outcome::Translated);
    }

    // The program's client and check, made without a network side, load the network library at
    // their first use and work through it.
    void theProgramsNetworkLibraryIsLoadedAtFirstUse() {
        LoopbackHttpServer server;
        server.answer(200, kGoodAnswer);
        TranslationClient client;
        QSignalSpy spy(&client, &TranslationClient::finished);
        client.translate({server.host(), "K"}, "Hello", "en", "zh-CHS");
        QVERIFY(spy.wait(5000));
        QCOMPARE(resultOf(spy).outcome, TranslationResult::Outcome::Translated);
        QCOMPARE(resultOf(spy).text, QString("你好"));
        QString error;
        const NetworkAccess* library = NetworkLibrary(&error);
        QVERIFY2(library, qPrintable(error));
        QVERIFY(library != &LinkedNetworkAccess());

        ConnectionCheck check;
        QSignalSpy checked(&check, &ConnectionCheck::finished);
        check.start(server.host());
        QVERIFY(checked.wait(5000));
        QCOMPARE(checked.first().first().toBool(), true);
        QVERIFY(check.error().isEmpty());
    }

    void connectionCheck() {
        LoopbackHttpServer server;
        ConnectionCheck check(nullptr, &LinkedNetworkAccess());
        QSignalSpy spy(&check, &ConnectionCheck::finished);
        check.start(server.host());
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.first().first().toBool(), true);

        quint16 port = 0;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            port = probe.serverPort();
        }
        spy.clear();
        check.start(QStringLiteral("127.0.0.1:%1").arg(port));
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.first().first().toBool(), false);
        QVERIFY(!check.running());
    }
};

QTEST_MAIN(TestTranslationClient)
#include "tst_translation_client.moc"
