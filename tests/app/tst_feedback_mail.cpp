#include <QTest>
#include <QUrl>

#include "app/feedback_mail.h"
#include "platform/desktop.h"

using namespace qv;

namespace {

// What a mail program reads from a mailto address: the address and each field, percent-decoded.
QMap<QString, QString> decodeMailTo(const QByteArray& url) {
    QMap<QString, QString> out;
    const int q = url.indexOf('?');
    out["to"] = QUrl::fromPercentEncoding(url.mid(7, q < 0 ? -1 : q - 7));
    if (q < 0) return out;
    for (const QByteArray& item : url.mid(q + 1).split('&')) {
        const int eq = item.indexOf('=');
        out[QString::fromLatin1(item.left(eq))] = QUrl::fromPercentEncoding(item.mid(eq + 1));
    }
    return out;
}

}  // namespace

class TestFeedbackMail : public QObject {
    Q_OBJECT

private slots:
    void feedbackMessage() {
        const FeedbackMail mail = FeedbackMail::forDay(QDate(2026, 3, 7));
        QCOMPARE(mail.subject, QString("《Quorvel》用户反馈信息"));
        const QStringList lines = mail.body.split("\r\n");
        QCOMPARE(lines.size(), 6);
        QVERIFY(!lines[0].isEmpty());
        QCOMPARE(lines.mid(1),
                 QStringList({"", "     日    期：2026年03月07日",
                              "     软件名称：Quorvel 8.0 Build 2017.12.12", "     反馈问题：", ""}));
        QVERIFY(mail.address.contains('@'));
    }

    void mailToRoundTrips_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        const FeedbackMail mail = FeedbackMail::forDay(QDate(2026, 12, 31));
        QTest::newRow("feedback") << mail.subject << mail.body;
        QTest::newRow("separators in the text") << "a&b=c?d#e"
                                                << "100% sure + more & less\r\n#tag ?q=1";
        QTest::newRow("escapes that look encoded") << "%0D%0A"
                                                   << "%E4%BD%A0 is not 你";
        QTest::newRow("no body") << "主题"
                                 << "";
    }
    void mailToRoundTrips() {
        QFETCH(QString, subject);
        QFETCH(QString, body);
        const QByteArray url = MailToUrl("support@quorvel.com", subject, body);
        QVERIFY(url.startsWith("mailto:support@quorvel.com?subject="));
        // Plain ASCII with nothing a mail program could read as a separator or a line of its own.
        for (char c : url) QVERIFY2(c > ' ' && c < 127, url.constData());
        QCOMPARE(url.count('&'), body.isEmpty() ? 0 : 1);
        if (body.contains("\r\n")) QVERIFY(url.contains("%0D%0A"));
        const auto fields = decodeMailTo(url);
        QCOMPARE(fields["to"], QString("support@quorvel.com"));
        QCOMPARE(fields["subject"], subject);
        QCOMPARE(fields.value("body"), body);
        // Qt hands the same address on unchanged.
        const QUrl parsed = QUrl::fromEncoded(url, QUrl::StrictMode);
        QVERIFY(parsed.isValid());
        QCOMPARE(decodeMailTo(parsed.toEncoded()), fields);
    }
};

QTEST_GUILESS_MAIN(TestFeedbackMail)
#include "tst_feedback_mail.moc"
