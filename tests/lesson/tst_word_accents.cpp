// How a word's phonetic is shown beside its recording in each accent.
#include <QTest>

#include "lesson/word_accents.h"

using namespace qv;
using namespace qv::lesson;

// Each table row gives PhoneticLine a British phonetic, an American one and the chosen accent, and
// the line it returns must match exactly, slashes and labels included. The declaration lets Accent
// be stored in a test table column.
Q_DECLARE_METATYPE(qv::Accent)

class TestWordAccents : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with phoneticLine() by the _data suffix and runs that once for each row.
    void phoneticLine_data() {
        QTest::addColumn<QString>("british");
        QTest::addColumn<QString>("american");
        QTest::addColumn<Accent>("accent");
        QTest::addColumn<QString>("shown");
        const Accent us = Accent::American, gb = Accent::British;
        QTest::newRow("two accents, American chosen") << "hɒt"
                                                      << "hɑːt" << us << "英 /hɒt/  美 /hɑːt/";
        QTest::newRow("two accents, British chosen") << "hɒt"
                                                     << "hɑːt" << gb << "英 /hɒt/";
        QTest::newRow("the same in both: one") << "red"
                                               << "red" << us << "/red/";
        // The American text uses the phonetic letter ɡ, the British a plain g; they count as equal
        // and the British spelling is shown.
        QTest::newRow("the same but for how g is typed") << "dɒg"
                                                         << "dɒɡ" << us << "/dɒg/";
        // With only a British phonetic the text stays bare, without label or slashes.
        QTest::newRow("no American: the book's as always") << "ˈwɜːd"
                                                           << "" << us << "ˈwɜːd";
        QTest::newRow("no American, British chosen") << "ˈwɜːd"
                                                     << "" << gb << "ˈwɜːd";
        // A lone American phonetic still gets its label, whichever accent is chosen.
        QTest::newRow("no British in the book") << ""
                                                << "kɑːr" << us << "美 /kɑːr/";
        QTest::newRow("no British in the book, British chosen: what is heard") << ""
                                                                               << "kɑːr" << gb << "美 /kɑːr/";
        QTest::newRow("neither") << ""
                                 << "" << us << "";
        QTest::newRow("blanks around are not shown") << " ɑːsk "
                                                     << " æsk" << us << "英 /ɑːsk/  美 /æsk/";
    }
    // QFETCH finds columns by name, so these variables must match the addColumn names and types.
    void phoneticLine() {
        QFETCH(QString, british);
        QFETCH(QString, american);
        QFETCH(Accent, accent);
        QFETCH(QString, shown);
        QCOMPARE(PhoneticLine(british, american, accent), shown);
    }
};

QTEST_GUILESS_MAIN(TestWordAccents)
#include "tst_word_accents.moc"
