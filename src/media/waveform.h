#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <vector>

#include "media/pcm_buffer.h"

namespace qv::media {

// The outline of a whole sound: for each column the lowest and highest sample (channels mixed).
struct WaveformEnvelope {
    std::vector<float> minima;
    std::vector<float> maxima;
    int columns() const { return int(maxima.size()); }
};

WaveformEnvelope computeEnvelope(const PcmBuffer& pcm, int columns);

// Draws the envelope over the full size: background, a centre line, and one vertical stroke per
// column from its lowest to its highest sample. The envelope is stretched to the width asked for.
QImage renderWaveform(const WaveformEnvelope& envelope, const QSize& size, const QColor& background,
                      const QColor& line);

}  // namespace qv::media
