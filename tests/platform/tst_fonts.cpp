#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

#include "platform/fonts.h"

namespace {

const QString kSerif = QStringLiteral("Quorvel Serif CJK");
const QString kSans = QStringLiteral("Quorvel Sans CJK");
const QString kSerifFull = QStringLiteral("Noto Serif CJK SC");
const QString kSansFull = QStringLiteral("Noto Sans CJK SC");
// A character no screen or course name uses.
const QString kRare = QString::fromUtf8("龘");

// The faces that draw `text` in `font`, in the text's order (a face drawing several characters in
// a row once), with their weight.
QStringList facesDrawing(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace()) continue;
        for (const QGlyphRun& run : layout.glyphRuns(i, 1)) {
            const QString face =
                run.rawFont().familyName() + (run.rawFont().weight() >= QFont::Bold ? " bold" : "");
            if (faces.isEmpty() || faces.last() != face) faces << face;
        }
    }
    return faces;
}

QFont fontOf(const QString& family, bool bold, int pixelSize) {
    QFont f(family);
    f.setBold(bold);
    f.setPixelSize(pixelSize);
    return f;
}

}  // namespace

// The interface's own CJK faces: registered from the program folder, named before the full faces,
// and drawing every glyph they hold exactly as the full face does.
class TestFonts : public QObject {
    Q_OBJECT
    // The face the system's default font draws Latin with.
    QString defaultFace_;

private slots:
    // First: the design fonts are looked up once, and a program folder without the faces must
    // leave them and the default font as they are.
    void aFolderWithoutTheFacesChangesNothing() {
        const QStringList defaultFamilies = QApplication::font().families();
        defaultFace_ = QFontInfo(QApplication::font()).family();
        QTemporaryDir empty;
        QVERIFY(qv::UseInterfaceFonts(empty.path()).isEmpty());
        QCOMPARE(QApplication::font().families(), defaultFamilies);
        QCOMPARE(qv::designFont(QString::fromUtf8("宋体"), 16).families(), QStringList{kSerifFull});
        QCOMPARE(qv::fontFamiliesFor(QStringLiteral("QvTahoma")), QStringList{QStringLiteral("DejaVu Sans")});
    }

    void theFacesComeBeforeTheFullFaces() {
        QCOMPARE(qv::UseInterfaceFonts(QStringLiteral(QV_UI_FONT_DIR)), (QStringList{kSerif, kSans}));
        for (const QString& family : {kSerif, kSans}) {
            const QStringList styles = QFontDatabase::styles(family);
            QVERIFY2(styles.contains(QStringLiteral("Regular")) && styles.contains(QStringLiteral("Bold")),
                     qPrintable(family + ": " + styles.join(',')));
        }
        QCOMPARE(qv::designFont(QString::fromUtf8("宋体"), 16, true).families(),
                 (QStringList{kSerif, kSerifFull}));
        QCOMPARE(qv::fontFamilyFor(QString::fromUtf8("宋体")), kSerif);
        QCOMPARE(qv::fontFamiliesFor(QStringLiteral("QvTahoma")),
                 (QStringList{QStringLiteral("DejaVu Sans"), kSans, kSansFull}));
        const QStringList defaults = QApplication::font().families();
        QVERIFY2(defaults.indexOf(kSans) >= 0 && defaults.indexOf(kSans) < defaults.indexOf(kSansFull),
                 qPrintable(defaults.join(',')));
    }

    void eachCharacterIsDrawnByAFaceThatHasIt_data() {
        QTest::addColumn<QString>("design");  // empty: the default font
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("faces");
        const QString song = QString::fromUtf8("宋体");
        QTest::newRow("a caption") << song << false << QString::fromUtf8("单词初记") << QStringList{kSerif};
        QTest::newRow("a bold caption")
            << song << true << QString::fromUtf8("系统设置") << QStringList{kSerif + " bold"};
        QTest::newRow("a rare character in a caption")
            << song << false << QString::fromUtf8("记") + kRare << QStringList{kSerif, kSerifFull};
        QTest::newRow("a rare bold character") << song << true << kRare << QStringList{kSerifFull + " bold"};
        QTest::newRow("a menu") << QString() << false << QString::fromUtf8("备份，恢复")
                                << QStringList{kSans};
        QTest::newRow("a bold line of the default font")
            << QString() << true << QString::fromUtf8("今日复习") << QStringList{kSans + " bold"};
        QTest::newRow("the default font's own Latin beside Chinese")
            << QString() << false << QString::fromUtf8("●Quorvel 时间［00:03］")
            << QStringList{"<latin>", kSans, "<latin>", kSans};
        QTest::newRow("a learner's rare word") << QString() << false << kRare << QStringList{kSansFull};
        QTest::newRow("Chinese beside an English word")
            << QStringLiteral("QvTahoma") << false << QString::fromUtf8("teacher 老师")
            << QStringList{QStringLiteral("DejaVu Sans"), kSans};
    }
    void eachCharacterIsDrawnByAFaceThatHasIt() {
        QFETCH(QString, design);
        QFETCH(bool, bold);
        QFETCH(QString, text);
        QFETCH(QStringList, faces);
        // On a Chinese desktop the default font is a full CJK face, whose Latin its interface face
        // draws as well.
        faces.replaceInStrings(QStringLiteral("<latin>"), defaultFace_ == kSansFull ? kSans : defaultFace_);
        faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
        QFont font = design.isEmpty() ? QApplication::font() : qv::designFont(design, 16);
        font.setBold(bold);
        QCOMPARE(facesDrawing(font, text).join(" + "), faces.join(" + "));
    }

    // Same metrics, same advances, same outlines and the same rasterised (hinted) glyphs at the
    // sizes the screens use, for the characters the faces hold; the rare one is not among them.
    void theFacesDrawAsTheFullFaces_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("full");
        QTest::addColumn<bool>("bold");
        for (const qv::InterfaceFace& face : qv::kInterfaceFaces) {
            const bool bold = QByteArray(face.file).contains("Bold");
            QTest::newRow(face.file) << QString::fromLatin1(face.family)
                                     << QString::fromLatin1(face.fullFamily) << bold;
        }
    }
    void theFacesDrawAsTheFullFaces() {
        QFETCH(QString, family);
        QFETCH(QString, full);
        QFETCH(bool, bold);
        const QString text = QString::fromUtf8("单词初记系统设置今日复习，。：“”（）Quorvel 2027-01-03 é ×");
        for (int px : {9, 13, 16, 32, 53}) {
            const QRawFont own = QRawFont::fromFont(fontOf(family, bold, px));
            const QRawFont whole = QRawFont::fromFont(fontOf(full, bold, px));
            QCOMPARE(own.familyName(), family);
            QCOMPARE(whole.familyName(), full);
            QVERIFY(!own.supportsCharacter(kRare.at(0)) && whole.supportsCharacter(kRare.at(0)));
            QCOMPARE(own.unitsPerEm(), whole.unitsPerEm());
            QCOMPARE(own.ascent(), whole.ascent());
            QCOMPARE(own.descent(), whole.descent());
            QCOMPARE(own.leading(), whole.leading());
            QCOMPARE(own.xHeight(), whole.xHeight());
            const QList<quint32> ownGlyphs = own.glyphIndexesForString(text);
            const QList<quint32> wholeGlyphs = whole.glyphIndexesForString(text);
            QCOMPARE(ownGlyphs.size(), wholeGlyphs.size());
            QCOMPARE(own.advancesForGlyphIndexes(ownGlyphs), whole.advancesForGlyphIndexes(wholeGlyphs));
            for (qsizetype i = 0; i < ownGlyphs.size(); ++i) {
                QVERIFY2(ownGlyphs[i] != 0, qPrintable(QStringLiteral("no glyph for ") + text.at(i)));
                QCOMPARE(own.pathForGlyph(ownGlyphs[i]), whole.pathForGlyph(wholeGlyphs[i]));
                QCOMPARE(own.alphaMapForGlyph(ownGlyphs[i], QRawFont::PixelAntialiasing),
                         whole.alphaMapForGlyph(wholeGlyphs[i], QRawFont::PixelAntialiasing));
            }
        }
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
