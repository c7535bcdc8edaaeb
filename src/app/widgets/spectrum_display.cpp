#include "spectrum_display.h"

#include <QEvent>
#include <QPainter>

#include "media/sound_recorder.h"

namespace qv {

SpectrumDisplay::SpectrumDisplay(media::SoundRecorder& recorder, QWidget* parent)
    : QWidget(parent), recorder_(recorder) {
    setObjectName(QStringLiteral("SpectrumDisplay"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&recorder_, &media::SoundRecorder::spectrumChanged, this, qOverload<>(&QWidget::update));
    connect(&recorder_, &media::SoundRecorder::spectrumVisibilityChanged, this, &QWidget::setVisible);
    setVisible(recorder_.isSpectrumVisible());
}

SpectrumDisplay* SpectrumDisplay::attach(media::SoundRecorder& recorder, QWidget* panel) {
    auto* display = new SpectrumDisplay(recorder, panel);
    display->setGeometry(panel->rect());
    panel->installEventFilter(display);
    return display;
}

bool SpectrumDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void SpectrumDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), recorder_.spectrumBackground());
    const auto& levels = recorder_.spectrum();
    if (levels.empty()) return;
    const int n = int(levels.size());
    const double barWidth = double(width()) / n;
    for (int i = 0; i < n; ++i) {
        const int h = int(levels[size_t(i)] * height());
        if (h <= 0) continue;
        const QRectF bar(i * barWidth + 1, height() - h, qMax(1.0, barWidth - 2), h);
        painter.fillRect(bar, recorder_.spectrumBarColor());
        // A thin cap in the second colour marks the level of each band.
        painter.fillRect(QRectF(bar.left(), bar.top(), bar.width(), qMin(2.0, bar.height())),
                         recorder_.spectrumPeakColor());
    }
}

}  // namespace qv
