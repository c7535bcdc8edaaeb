#include "module_frame.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/fonts.h"

namespace qv {

ModuleFrame::ModuleFrame(const QString& frameName, const QString& caption, QWidget* parent)
    : QFrame(parent), caption_(caption) {
    setObjectName(frameName);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
}

void ModuleFrame::buildCaptionPage() {
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(caption_, this);
    title->setObjectName(QStringLiteral("CaptionLabel"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(designFont(QString::fromUtf8("宋体"), 32, true));
    layout->addWidget(title);
}

}  // namespace qv
