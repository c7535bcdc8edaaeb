#pragma once

#include <QByteArray>
#include <QList>

class QIODevice;

namespace qv::media {

// One MPEG audio frame header, as far as this program needs it.
struct Mp3Frame {
    qint64 offset = 0;
    int bitrateKbps = 0;
    int sampleRate = 0;
    int channels = 0;
    int length = 0;  // bytes, header included
};

// Parses the four header bytes at data[offset]; false when they are not a layer III header.
bool parseMp3FrameHeader(const QByteArray& data, qint64 offset, Mp3Frame& frame);

// Offset of the first frame at or after `from` whose successor also starts with a frame header
// (or which ends exactly at the end of the data); -1 when there is none.
qint64 firstMp3Frame(const QByteArray& data, qint64 from);

// Size of an ID3v2 tag at the start of the data, 0 when there is none.
qint64 id3v2Size(const QByteArray& data);

// Every frame of a whole MP3 image, in order, starting after any ID3v2 tag.
QList<Mp3Frame> scanMp3Frames(const QByteArray& data);

// The stream size in bytes that the Xing/Info frame at the start declares, -1 when it has none.
// The device position is left where it was.
qint64 declaredMp3StreamBytes(QIODevice& dev);

}  // namespace qv::media
