#include "text_file.h"

#include <QStringDecoder>

#include "data/cipher.h"

namespace qv::translation {

QString DecodeTextFile(const QByteArray& bytes) {
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return data::fromCodePage(bytes, 936);
}

}  // namespace qv::translation
