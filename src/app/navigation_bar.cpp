#include "navigation_bar.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "bar_frame.h"
#include "glyph_icon.h"
#include "platform/fonts.h"

namespace qv {

namespace {
const char* const kTitles[NavigationBar::kGroupCount] = {"英语发音", "单词句子", "语音工具",
                                                         "单词游戏", "系统设置", "软件帮助"};
const char* const kGlyphs[NavigationBar::kGroupCount] = {"音", "词", "具", "戏", "设", "助"};
}  // namespace

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sFrameLookBar1"));
    setFixedWidth(188);
    setAutoFillBackground(true);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(1);
    for (int i = 0; i < kGroupCount; ++i) {
        auto* t = new QToolButton(this);
        t->setObjectName(QStringLiteral("GroupTitle%1").arg(i));
        t->setText(QString::fromUtf8(kTitles[i]));
        t->setIcon(GlyphIcon(QString::fromUtf8(kGlyphs[i]), QColor(0x44, 0x6E, 0x9B), 32));
        t->setIconSize(QSize(32, 32));
        t->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        t->setFixedHeight(42);
        t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        t->setFont(designFont(QString::fromUtf8("宋体"), 16, true));
        connect(t, &QToolButton::clicked, this, [this, i] { onTitle(i); });
        layout_->addWidget(t);
        titles_.append(t);
    }
    layout_->addStretch(1);
}

void NavigationBar::setGroupTitle(int index, const QString& title) {
    if (QToolButton* t = titles_.value(index)) t->setText(title);
}

QString NavigationBar::groupTitle(int index) const {
    QToolButton* t = titles_.value(index);
    return t ? t->text() : QString();
}

void NavigationBar::onTitle(int index) {
    emit titleClicked(index);
    if (open_ == index)
        closeGroups();
    else
        openGroup(index);
}

void NavigationBar::closeGroups() {
    if (open_ < 0) return;
    const int was = open_;
    open_ = -1;
    if (frame_) {
        layout_->removeWidget(frame_);
        delete frame_.data();
    }
    emit groupClosed(was);
}

void NavigationBar::openGroup(int index) {
    if (index < 0 || index >= kGroupCount || index == open_) return;
    closeGroups();
    BarFrame* f = CreateBarFrame(index, this);
    layout_->insertWidget(index + 1, f);
    frame_ = f;
    open_ = index;
    emit barFrameCreated(f, index);
}

}  // namespace qv
