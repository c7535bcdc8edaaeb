#pragma once

#include <QByteArray>
#include <array>

namespace qv::media {

// CRC-16 (polynomial 0x8005, bits reflected, starting at `crc`) as the LAME tag uses for its own
// bytes and for the music it describes.
quint16 Crc16(const char* data, qint64 size, quint16 crc = 0);

// What the Info/LAME tag frame at the start of an MP3 stream tells a decoder about the stream.
struct LameTagFields {
    qint64 frames = 0;                     // audio frames after the tag frame
    qint64 streamBytes = 0;                // the whole stream, tag frame included
    std::array<unsigned char, 100> toc{};  // seek points in 1/256 of streamBytes, per percent
    int encoderDelay = 0;                  // samples the decoder drops at the start...
    int padding = 0;                       // ...and at the end
    quint16 musicCrc = 0;                  // Crc16 of every byte after the tag frame
};

// Seek points of a constant bit rate stream: byte position proportional to time.
std::array<unsigned char, 100> ConstantBitrateToc();

// Offset of the "Info"/"Xing" tag in an MP3 frame that carries a LAME tag, -1 when there is none.
int LameTagOffset(const QByteArray& frame);

// Writes the fields into a tag frame made by LAME (and its CRC over the tag). False when the frame
// carries no LAME tag or a value does not fit its field.
bool PatchLameTag(QByteArray& frame, const LameTagFields& fields);

}  // namespace qv::media
