#include "biff_stream.h"

#include <QtEndian>
#include <algorithm>

namespace qv::userlib {

bool BiffCursor::next(BiffRecord& record) {
    if (damaged_ || position_ + 4 > stream_.size()) return false;
    const char* p = stream_.constData() + position_;
    const quint16 type = qFromLittleEndian<quint16>(p);
    const quint16 size = qFromLittleEndian<quint16>(p + 2);
    if (position_ + 4 + size > stream_.size()) {
        damaged_ = true;
        return false;
    }
    record.type = type;
    record.data = p + 4;
    record.size = size;
    position_ += 4 + size;
    return true;
}

quint16 BiffCursor::peekType() const {
    if (damaged_ || position_ + 4 > stream_.size()) return 0;
    return qFromLittleEndian<quint16>(stream_.constData() + position_);
}

bool BiffContinued::readRaw(char* out, int bytes) {
    while (bytes > 0) {
        if (segment_ >= segments_.size()) return false;
        const int n = std::min(bytes, available());
        if (out) {
            std::copy_n(segments_[segment_].data + offset_, n, out);
            out += n;
        }
        offset_ += n;
        bytes -= n;
        if (available() == 0 && bytes > 0) {
            ++segment_;
            offset_ = 0;
        }
    }
    return true;
}

bool BiffContinued::readU8(quint8& v) {
    char b = 0;
    if (!readRaw(&b, 1)) return false;
    v = quint8(b);
    return true;
}

bool BiffContinued::readU16(quint16& v) {
    char b[2];
    if (!readRaw(b, 2)) return false;
    v = qFromLittleEndian<quint16>(b);
    return true;
}

bool BiffContinued::readU32(quint32& v) {
    char b[4];
    if (!readRaw(b, 4)) return false;
    v = qFromLittleEndian<quint32>(b);
    return true;
}

bool BiffContinued::skip(qint64 bytes) {
    while (bytes > 0) {
        const int n = int(std::min<qint64>(bytes, 1 << 30));
        if (!readRaw(nullptr, n)) return false;
        bytes -= n;
    }
    return true;
}

bool BiffContinued::readChars(int count, bool wide, QString& out) {
    out.reserve(out.size() + count);
    while (count > 0) {
        if (available() == 0) {
            // The characters go on in the next record, which restates their width first.
            if (segment_ + 1 >= segments_.size()) return false;
            ++segment_;
            offset_ = 0;
            quint8 options = 0;
            if (!readRaw(reinterpret_cast<char*>(&options), 1)) return false;
            wide = options & 0x01;
            continue;
        }
        const int width = wide ? 2 : 1;
        const int n = std::min(count, available() / width);
        if (n == 0) return false;  // half a character at the end of a record
        const uchar* p = reinterpret_cast<const uchar*>(segments_[segment_].data + offset_);
        for (int i = 0; i < n; ++i)
            out.append(QChar(wide ? qFromLittleEndian<quint16>(p + 2 * i) : quint16(p[i])));
        offset_ += n * width;
        count -= n;
    }
    return true;
}

bool BiffContinued::readString(int countBytes, QString& out) {
    out.clear();
    quint16 count = 0;
    if (countBytes == 1) {
        quint8 c = 0;
        if (!readU8(c)) return false;
        count = c;
    } else if (!readU16(count)) {
        return false;
    }
    quint8 options = 0;
    if (!readU8(options)) return false;
    quint16 runs = 0;
    quint32 phonetic = 0;
    if ((options & 0x08) && !readU16(runs)) return false;
    if ((options & 0x04) && !readU32(phonetic)) return false;
    if (!readChars(count, options & 0x01, out)) return false;
    // Formatting runs (4 bytes each) and the phonetic block are not part of the text.
    return skip(qint64(runs) * 4) && skip(phonetic);
}

}  // namespace qv::userlib
