#include "game_frame_base.h"

#include <QVBoxLayout>

#include "games/game_flow.h"
#include "platform/dialogs.h"

namespace qv::games {

GameFrameBase::GameFrameBase(AppServices& services, QWidget* parent)
    : LessonFrame(CatalogueKind::Word, parent), s_(services) {}

QVBoxLayout* GameFrameBase::setUp(GameFlow& flow) {
    flow_ = &flow;
    setCourseFlow(flow);
    flow.setDialogParent(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    bar_.setParent(this);
    bar_.build(this);
    root->addWidget(bar_.sPanel1);
    bar_.attach(flow, *this, s_.dialogs);
    connect(&flow, &GameFlow::hintDue, this, [this] {
        if (isVisible()) bar_.showHint(s_.dialogs, this);
    });
    return root;
}

QPixmap GameFrameBase::iconPixmap(int n, int size) {
    if (n <= 0 || !flow_) return {};
    auto it = iconCache_.find(n);
    if (it == iconCache_.end()) {
        QPixmap icon;
        icon.loadFromData(flow_->icon(n), "ICO");
        if (!icon.isNull() && std::max(icon.width(), icon.height()) > size)
            icon = icon.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        it = iconCache_.insert(n, icon);
    }
    return *it;
}

void GameFrameBase::resizeEvent(QResizeEvent* event) {
    ModuleFrame::resizeEvent(event);
    s_.dialogs.hideBalloon();
}

}  // namespace qv::games
