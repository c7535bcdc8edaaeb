#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace qv::tools {

// Pictures of the games, drawn with QPainter from fixed recipes, so every build gives the same
// images. Nothing is copied from elsewhere.

// Card icons in Windows icon format (32, 16 and 48 pixel images, 32-bit with alpha).
QList<QByteArray> makeIcons();
// Background pictures as JPEG: painted landscapes and patterns, 640 x 480.
QList<QByteArray> makePictures();

// A Windows .ico file holding the given images (each at most 256 x 256).
QByteArray icoFile(const QList<QImage>& images);

}  // namespace qv::tools
