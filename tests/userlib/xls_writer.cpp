/*
 * Builds small .xls files in memory, byte by byte, for tests of a reader. The record functions
 * each return one finished BIFF record or encoded string; callers concatenate them into globals
 * and sheet cells, which WorkbookStream joins into one stream with correct sheet offsets.
 * CompoundFileBytes then wraps streams in an OLE compound file, on request with a looping sector
 * chain, and WriteFile puts the bytes on disk.
 */
#include "xls_writer.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <stdexcept>

namespace qv::test {

namespace {

void put16(QByteArray& b, quint16 v) {
    char p[2];
    qToLittleEndian(v, p);
    b.append(p, 2);
}

void put32(QByteArray& b, quint32 v) {
    char p[4];
    qToLittleEndian(v, p);
    b.append(p, 4);
}

void putDouble(QByteArray& b, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char p[8];
    qToLittleEndian(bits, p);
    b.append(p, 8);
}

// Row, column and format index, six bytes in all, open the single-cell records.
QByteArray cellHead(int row, int column, int xf) {
    QByteArray b;
    put16(b, quint16(row));
    put16(b, quint16(column));
    put16(b, quint16(xf));
    return b;
}

// Overwrites four bytes in place, so they must already exist in b.
void set32(QByteArray& b, qsizetype at, quint32 v) {
    qToLittleEndian(v, b.data() + at);
}

}  // namespace

namespace xls {

// The size goes into a 16-bit field and long data is not split, so data has to stay below 65536
// bytes.
QByteArray Record(quint16 type, const QByteArray& data) {
    QByteArray b;
    put16(b, type);
    put16(b, quint16(data.size()));
    return b + data;
}

// Layout is the character count, a flag byte, then the characters. With a two-byte count "A" gives
// 01 00 00 41 and "中" gives 01 00 01 2D 4E. A one-byte count holds at most 255.
QByteArray String(const QString& text, int countBytes) {
    QByteArray b;
    if (countBytes == 1)
        b.append(char(text.size()));
    else
        put16(b, quint16(text.size()));
    bool wide = false;
    // One character above 0xFF makes the whole string two bytes per character, since the flag
    // covers all of it.
    for (QChar c : text) wide = wide || c.unicode() > 0xFF;
    b.append(char(wide ? 1 : 0));
    for (QChar c : text) {
        if (wide)
            put16(b, c.unicode());
        else
            b.append(char(c.unicode()));
    }
    return b;
}

QByteArray DateMode1904() {
    QByteArray b;
    put16(b, 1);
    return Record(0x0022, b);
}

QByteArray FilePass() {
    QByteArray b;
    put16(b, 1);  // RC4
    // Filler in place of the key data; nothing else in the stream is encrypted to match.
    b.append(QByteArray(52, '\x11'));
    return Record(0x002F, b);
}

QByteArray Format(quint16 id, const QString& code) {
    QByteArray b;
    put16(b, id);
    return Record(0x041E, b + String(code, 2));
}

// Cells refer to this record by its position among the XF records, not by formatId.
QByteArray Xf(quint16 formatId) {
    QByteArray b;
    put16(b, 0);
    put16(b, formatId);
    b.append(QByteArray(16, '\0'));
    return Record(0x00E0, b);
}

// The strings come already encoded. The format stores a total and a unique count; both are set to
// the list size here.
QByteArray Sst(const QList<QByteArray>& strings) {
    QByteArray b;
    put32(b, quint32(strings.size()));
    put32(b, quint32(strings.size()));
    for (const QByteArray& s : strings) b += s;
    return Record(0x00FC, b);
}

QByteArray Label(int row, int column, const QString& text) {
    return Record(0x0204, cellHead(row, column, 0) + String(text, 2));
}

QByteArray RString(int row, int column, const QString& text) {
    QByteArray b = cellHead(row, column, 0) + String(text, 2);
    // One formatting run follows the text: the count 1, then start character 0 and font 1.
    put16(b, 1);
    put16(b, 0);
    put16(b, 1);
    return Record(0x00D6, b);
}

QByteArray LabelSst(int row, int column, quint32 index) {
    QByteArray b = cellHead(row, column, 0);
    put32(b, index);
    return Record(0x00FD, b);
}

QByteArray Number(int row, int column, double value, int xf) {
    QByteArray b = cellHead(row, column, xf);
    putDouble(b, value);
    return Record(0x0203, b);
}

// The value is written as given, so the caller does the RK encoding.
QByteArray Rk(int row, int column, quint32 rk, int xf) {
    QByteArray b = cellHead(row, column, xf);
    put32(b, rk);
    return Record(0x027E, b);
}

QByteArray MulRk(int row, int firstColumn, const QList<QPair<int, quint32>>& values) {
    QByteArray b;
    put16(b, quint16(row));
    put16(b, quint16(firstColumn));
    for (const auto& [xf, rk] : values) {
        put16(b, quint16(xf));
        put32(b, rk);
    }
    // The record ends with its last column: three values from column 2 give 4. An empty list would
    // put it before the first column.
    put16(b, quint16(firstColumn + values.size() - 1));
    return Record(0x00BD, b);
}

// The last byte tells whether value is a boolean or an error code.
QByteArray BoolErr(int row, int column, quint8 value, bool error) {
    QByteArray b = cellHead(row, column, 0);
    b.append(char(value));
    b.append(char(error ? 1 : 0));
    return Record(0x0205, b);
}

namespace {

// A FORMULA record with the given 8-byte cached result and a one-token formula (the number 1).
QByteArray formula(int row, int column, int xf, const QByteArray& result) {
    // The result must be exactly eight bytes, or everything after it shifts.
    QByteArray b = cellHead(row, column, xf) + result;
    put16(b, 0);  // options
    put32(b, 0);
    put16(b, 3);  // formula length: ptgInt 1
    b.append('\x1E');
    put16(b, 1);
    return Record(0x0006, b);
}

// The two FF bytes at the end mark the result as not a number; byte 0 then gives the kind, 0 for a
// string and 1 for a boolean, whose value is in byte 2.
QByteArray specialResult(quint8 kind, quint8 value) {
    QByteArray r(8, '\0');
    r[0] = char(kind);
    r[2] = char(value);
    r[6] = char(0xFF);
    r[7] = char(0xFF);
    return r;
}

}  // namespace

QByteArray FormulaNumber(int row, int column, double value, int xf) {
    QByteArray r;
    putDouble(r, value);
    return formula(row, column, xf, r);
}

// The cached result only says that a string exists; the text is in the String record, which must
// follow directly.
QByteArray FormulaString(int row, int column, const QString& text) {
    return formula(row, column, 0, specialResult(0, 0)) + Record(0x0207, String(text, 2));
}

QByteArray FormulaBool(int row, int column, bool value) {
    return formula(row, column, 0, specialResult(1, value ? 1 : 0));
}

QByteArray Blank(int row, int column) {
    return Record(0x0201, cellHead(row, column, 0));
}

QByteArray WorkbookStream(const QList<Sheet>& sheets, const QByteArray& globals) {
    auto bof = [](quint16 kind) {
        QByteArray b;
        put16(b, 0x0600);
        put16(b, kind);
        b.append(QByteArray(12, '\0'));
        return Record(0x0809, b);
    };
    const QByteArray eof = Record(0x000A, {});
    QByteArray head = bof(0x0005) + globals;
    QList<qsizetype> offsetAt;
    for (const Sheet& s : sheets) {
        // Remembers where this sheet's offset field will be, past the 4-byte record header. With
        // empty globals the opening record takes 20 bytes, so the first field is at 24.
        offsetAt << head.size() + 4;
        QByteArray b;
        put32(b, 0);
        b.append(char(s.hidden));
        b.append(char(s.type));
        head += Record(0x0085, b + String(s.name, 1));
    }
    head += eof;
    QByteArray stream = head;
    for (int i = 0; i < sheets.size(); ++i) {
        // At this moment the stream's size is the position of the sheet's opening record, which is
        // the value the zero placeholder needs.
        set32(stream, offsetAt[i], quint32(stream.size()));
        stream += bof(sheets[i].type == 2 ? 0x0020 : 0x0010) + sheets[i].cells + eof;
    }
    return stream;
}

}  // namespace xls

// The sectors are laid out as FAT, directory, mini FAT, container of small streams, then the large
// streams. Sizes are worked out first because the FAT comes first and must cover itself too.
QByteArray CompoundFileBytes(const QList<QPair<QString, QByteArray>>& streams,
                             const CompoundOptions& options) {
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD;
    constexpr int kSector = 512;
    auto sectorsFor = [](qsizetype bytes, int size) { return int((bytes + size - 1) / size); };

    // The small streams, one after another in 64-byte pieces, make the container's content.
    QByteArray container;
    std::vector<quint32> miniFat;
    // Empty streams keep this end marker as their start and take no sector.
    std::vector<quint32> starts(size_t(streams.size()), kEnd);
    for (int i = 0; i < streams.size(); ++i) {
        const QByteArray& data = streams[i].second;
        // Streams from 4096 bytes up get whole sectors of their own; the same limit is written to
        // the header.
        if (data.size() >= 4096 || data.isEmpty()) continue;
        const int n = sectorsFor(data.size(), 64);
        const quint32 first = quint32(miniFat.size());
        starts[size_t(i)] = first;
        // Each entry names the next piece: 130 bytes take three pieces, giving 1, 2 and the end
        // marker if the first is 0.
        for (int k = 0; k < n; ++k) miniFat.push_back(k + 1 < n ? first + k + 1 : kEnd);
        // Makes the first stream's chain loop: its second piece, or its only one, points back to
        // the first.
        if (options.fatCycle && i == 0) miniFat[first + (n > 1 ? 1 : 0)] = first;
        container += data;
        container += QByteArray(n * 64 - data.size(), '\0');
    }
    const int dirSectors = sectorsFor((streams.size() + 1) * 128, kSector);
    const int miniFatSectors = sectorsFor(qsizetype(miniFat.size()) * 4, kSector);
    int dataSectors = sectorsFor(container.size(), kSector);
    for (const auto& s : streams)
        if (s.second.size() >= 4096) dataSectors += sectorsFor(s.second.size(), kSector);
    // The FAT has 128 entries per sector and also lists its own sectors. With 127 others one is
    // enough (128 in all); with 128 others two are needed.
    int fatSectors = 1;
    while (fatSectors * 128 < fatSectors + dirSectors + miniFatSectors + dataSectors) ++fatSectors;
    // The header has room for 109 FAT sector numbers, and no further list is written.
    if (fatSectors > 109) throw std::runtime_error("fixture too large");

    std::vector<quint32> fat(size_t(fatSectors) * 128, kFree);
    QByteArray body;
    quint32 next = 0;
    // Appends data padded to whole sectors, links them in the FAT and returns the first number. It
    // keeps next in step with the length of body, so sectors must not be added to body in any
    // other way once the FAT's are in.
    auto chain = [&](const QByteArray& data, bool cycle) -> quint32 {
        if (data.isEmpty()) return kEnd;
        const int n = sectorsFor(data.size(), kSector);
        const quint32 first = next;
        for (int k = 0; k < n; ++k) fat[first + k] = k + 1 < n ? first + k + 1 : kEnd;
        if (cycle) fat[first + (n > 1 ? 1 : 0)] = first;
        body += data + QByteArray(n * kSector - data.size(), '\0');
        next += quint32(n);
        return first;
    };
    for (int k = 0; k < fatSectors; ++k) fat[next++] = kFatSect;
    body += QByteArray(fatSectors * kSector, '\0');  // filled in at the end

    const quint32 dirStart = next;
    // A byte offset, not a pointer, because body may move as later chains are appended.
    const qsizetype dirAt = body.size();
    chain(QByteArray(dirSectors * kSector, '\0'), options.directoryCycle);
    QByteArray miniFatBytes;
    for (quint32 v : miniFat) put32(miniFatBytes, v);
    const quint32 miniFatStart = chain(miniFatBytes, false);
    const quint32 containerStart = chain(container, false);
    for (int i = 0; i < streams.size(); ++i)
        if (streams[i].second.size() >= 4096)
            starts[size_t(i)] = chain(streams[i].second, options.fatCycle && i == 0);

    // The stored name length is in bytes and counts the terminator: "Root Entry" gives 22. The
    // field is 64 bytes, so names may have at most 31 characters.
    auto entry = [&](int index, const QString& name, quint8 type, quint32 start, quint32 size, quint32 child,
                     quint32 right) {
        char* e = body.data() + dirAt + index * 128;
        for (int c = 0; c < name.size(); ++c) qToLittleEndian(name[c].unicode(), e + 2 * c);
        qToLittleEndian(quint16((name.size() + 1) * 2), e + 64);
        e[66] = char(type);
        e[67] = 1;  // black
        qToLittleEndian(kFree, e + 68);
        qToLittleEndian(right, e + 72);
        qToLittleEndian(child, e + 76);
        qToLittleEndian(start, e + 116);
        qToLittleEndian(size, e + 120);
    };
    // The root's start and size describe the container of the small streams, and its child is the
    // first stream.
    entry(0, QStringLiteral("Root Entry"), 5, containerStart, quint32(container.size()),
          streams.isEmpty() ? kFree : 1, kFree);
    // Streams hang together by their right links alone: with two, entry 1 points to 2 and 2 to
    // nothing.
    for (int i = 0; i < streams.size(); ++i)
        entry(i + 1, streams[i].first, 2, starts[size_t(i)], quint32(streams[i].second.size()), kFree,
              i + 1 < streams.size() ? quint32(i + 2) : kFree);
    // Fills the rest of the last directory sector, four entries each, so that zeroed links are not
    // taken for entry 0.
    for (int i = streams.size() + 1; i < dirSectors * 4; ++i) {
        char* e = body.data() + dirAt + i * 128;
        qToLittleEndian(kFree, e + 68);
        qToLittleEndian(kFree, e + 72);
        qToLittleEndian(kFree, e + 76);
    }
    // Done last, when all chains are known; the reserved FAT sectors lie at the very start of
    // body.
    for (size_t k = 0; k < fat.size(); ++k) qToLittleEndian(fat[k], body.data() + 4 * k);

    QByteArray header(512, '\0');
    const QByteArray signature = QByteArray::fromHex("D0CF11E0A1B11AE1");
    std::copy(signature.begin(), signature.end(), header.begin());
    char* h = header.data();
    qToLittleEndian(quint16(0x003E), h + 24);
    qToLittleEndian(quint16(3), h + 26);
    qToLittleEndian(quint16(0xFFFE), h + 28);
    // Sector sizes are stored as powers of two: 9 for 512 bytes, 6 for the 64-byte pieces.
    qToLittleEndian(quint16(9), h + 30);
    qToLittleEndian(quint16(6), h + 32);
    qToLittleEndian(quint32(fatSectors), h + 44);
    qToLittleEndian(dirStart, h + 48);
    qToLittleEndian(quint32(4096), h + 56);
    qToLittleEndian(miniFat.empty() ? kEnd : miniFatStart, h + 60);
    qToLittleEndian(quint32(miniFatSectors), h + 64);
    qToLittleEndian(kEnd, h + 68);
    // The FAT occupies sectors 0 up to fatSectors - 1, so each slot's index is also its sector
    // number.
    for (int k = 0; k < 109; ++k) qToLittleEndian(k < fatSectors ? quint32(k) : kFree, h + 76 + 4 * k);
    return header + body;
}

// Replaces an existing file; a short write throws just like a failed open.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture");
}

}  // namespace qv::test
