#include "level_tag.h"

#include <QLabel>

namespace qv {

QLabel* MakeLevelTag(QWidget* parent, const QString& objectName) {
    auto* tag = new QLabel(parent);
    tag->setObjectName(objectName);
    tag->setAlignment(Qt::AlignCenter);
    tag->setStyleSheet(
        QStringLiteral("QLabel { color: #1F5FAF; background: #E8F0FB; border: 1px solid #9BB8E0;"
                       " border-radius: 7px; padding: 1px 6px; }"));
    tag->setToolTip(QStringLiteral("适用年级"));
    tag->hide();
    return tag;
}

void ShowLevel(QLabel* tag, const QString& level) {
    tag->setText(level);
    tag->setVisible(!level.isEmpty());
}

QString BookCaption(const QString& caption, const QString& level) {
    return level.isEmpty() ? caption : caption + QLatin1Char('\t') + level;
}

}  // namespace qv
