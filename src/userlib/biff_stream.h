#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace qv::userlib {

// Record types of the workbook stream that the reader uses.
namespace biff {
constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kCodePage = 0x0042;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kRString = 0x00D6;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kBoolErr = 0x0205;
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kString = 0x0207;
constexpr quint16 kBlank = 0x0201;
constexpr quint16 kMulBlank = 0x00BE;
}  // namespace biff

struct BiffRecord {
    quint16 type = 0;
    const char* data = nullptr;
    int size = 0;
};

// Walks the records of a workbook stream: a 4-byte header (type, length) and the data, every
// length checked against the stream.
class BiffCursor {
public:
    BiffCursor(const QByteArray& stream, qsizetype position) : stream_(stream), position_(position) {}
    // The next record; false at the end of the stream or when a record runs past it (damaged()).
    bool next(BiffRecord& record);
    // The type of the record next() would return, or 0.
    quint16 peekType() const;
    bool damaged() const { return damaged_; }

private:
    const QByteArray& stream_;
    qsizetype position_;
    bool damaged_ = false;
};

// Reads values that may run over a record and the CONTINUE records after it. Text that continues
// in a new record starts there with a fresh options byte (whether its characters are one or two
// bytes wide); everything else simply goes on. Every read checks the bytes are there.
class BiffContinued {
public:
    void addSegment(const char* data, int size) { segments_.push_back({data, size}); }
    bool readU8(quint8& v);
    bool readU16(quint16& v);
    bool readU32(quint32& v);
    bool skip(qint64 bytes);
    // A string with its character count in countBytes (1 or 2) bytes, then options, then the
    // rich-text runs and phonetic data it announces, which are skipped.
    bool readString(int countBytes, QString& out);

private:
    struct Segment {
        const char* data;
        int size;
    };
    bool readRaw(char* out, int bytes);
    bool readChars(int count, bool wide, QString& out);
    int available() const { return segment_ < segments_.size() ? segments_[segment_].size - offset_ : 0; }

    std::vector<Segment> segments_;
    size_t segment_ = 0;
    int offset_ = 0;
};

}  // namespace qv::userlib
