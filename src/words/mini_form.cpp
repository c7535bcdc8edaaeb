#include "mini_form.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/fonts.h"

namespace qv {

TMiniForm::TMiniForm(AppServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), s_(services) {
    setObjectName(QStringLiteral("MiniForm"));
    setWindowTitle(QStringLiteral("迷你单词"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("迷你单词"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(designFont(QString::fromUtf8("宋体"), 24, true));
    layout->addWidget(title);
    resize(520, 120);
}

}  // namespace qv
