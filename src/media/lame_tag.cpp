#include "lame_tag.h"

#include "media/mp3_header.h"

namespace qv::media {

namespace {

// Field offsets from the start of "Info": the Xing part (tag, flags, frames, bytes, table of
// contents, quality) and then LAME's extension.
constexpr int kFramesAt = 8, kBytesAt = 12, kTocAt = 16, kVersionAt = 120, kDelayAt = 141,
              kMusicLengthAt = 148, kMusicCrcAt = 152, kTagCrcAt = 154, kTagEnd = 156;

void putBigEndian(QByteArray& b, int at, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = char((value >> (8 * (bytes - 1 - i))) & 0xFF);
}

}  // namespace

quint16 Crc16(const char* data, qint64 size, quint16 crc) {
    static const auto table = [] {
        std::array<quint16, 256> t{};
        for (int i = 0; i < 256; ++i) {
            quint16 v = quint16(i);
            for (int k = 0; k < 8; ++k) v = (v & 1) ? quint16((v >> 1) ^ 0xA001) : quint16(v >> 1);
            t[size_t(i)] = v;
        }
        return t;
    }();
    for (qint64 i = 0; i < size; ++i) crc = quint16((crc >> 8) ^ table[(crc ^ quint8(data[i])) & 0xFF]);
    return crc;
}

std::array<unsigned char, 100> ConstantBitrateToc() {
    std::array<unsigned char, 100> toc{};
    for (int i = 0; i < 100; ++i) toc[size_t(i)] = static_cast<unsigned char>(i * 256 / 100);
    return toc;
}

int LameTagOffset(const QByteArray& frame) {
    Mp3Frame header;
    if (!parseMp3FrameHeader(frame, 0, header)) return -1;
    const bool mpeg1 = (quint8(frame[1]) & 0x18) == 0x18;
    const int sideInfo = mpeg1 ? (header.channels == 1 ? 17 : 32) : (header.channels == 1 ? 9 : 17);
    const int at = 4 + sideInfo;
    if (frame.size() < at + kTagEnd) return -1;
    const QByteArray id = frame.mid(at, 4);
    if (id != "Info" && id != "Xing") return -1;
    // Every Xing field present (frames, bytes, contents, quality), so LAME's part is where it belongs.
    if ((quint8(frame[at + 7]) & 0x0F) != 0x0F || frame.mid(at + kVersionAt, 1) != "L") return -1;
    return at;
}

bool PatchLameTag(QByteArray& frame, const LameTagFields& f) {
    const int at = LameTagOffset(frame);
    if (at < 0 || f.frames < 0 || f.frames > 0xFFFFFFFFLL || f.streamBytes < 0 ||
        f.streamBytes > 0xFFFFFFFFLL || f.encoderDelay < 0 || f.encoderDelay > 0xFFF || f.padding < 0 ||
        f.padding > 0xFFF)
        return false;
    putBigEndian(frame, at + kFramesAt, quint32(f.frames), 4);
    putBigEndian(frame, at + kBytesAt, quint32(f.streamBytes), 4);
    for (int i = 0; i < 100; ++i) frame[at + kTocAt + i] = char(f.toc[size_t(i)]);
    putBigEndian(frame, at + kDelayAt, quint32(f.encoderDelay << 12 | f.padding), 3);
    putBigEndian(frame, at + kMusicLengthAt, quint32(f.streamBytes), 4);
    putBigEndian(frame, at + kMusicCrcAt, f.musicCrc, 2);
    putBigEndian(frame, at + kTagCrcAt, Crc16(frame.constData(), at + kTagCrcAt), 2);
    return true;
}

}  // namespace qv::media
