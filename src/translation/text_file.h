#pragma once

#include <QByteArray>
#include <QString>

namespace qv::translation {

// The text of a plain text file as learners have them: UTF-8 or UTF-16 with a byte-order mark,
// UTF-8 without one, and otherwise the Chinese ANSI code page (936), which older editors save.
QString DecodeTextFile(const QByteArray& bytes);

}  // namespace qv::translation
