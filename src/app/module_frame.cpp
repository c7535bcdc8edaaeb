#include "module_frame.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/fonts.h"

namespace qv {

ModuleFrame::ModuleFrame(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
}

void ModuleFrame::setModuleInfo(const ModuleInfo& info) {
    info_ = &info;
    caption_ = QString::fromUtf8(info.caption);
    setObjectName(QString::fromLatin1(info.frameName));
    if (auto* title = findChild<QLabel*>(QStringLiteral("CaptionLabel"), Qt::FindDirectChildrenOnly))
        title->setText(caption_);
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
