#include "book_frame.h"

#include <QVBoxLayout>

#include "app/system_settings.h"
#include "book_viewer.h"
#include "platform/color_scheme.h"

namespace qv::pronunciation {

BookFrame::BookFrame(AppServices& services, const BookSpec& spec, QWidget* parent)
    : ModuleFrame(parent), s_(services), viewer_(new BookViewer(services, spec, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewer_);
}

void BookFrame::StartModule() {
    ApplyScheme(ColorScheme::byIndex(SystemSettings(s_.settings).skinColor()));
    viewer_->start();
}

void BookFrame::ApplyScheme(const ColorScheme& scheme) {
    viewer_->applyScheme(scheme);
}

}  // namespace qv::pronunciation
