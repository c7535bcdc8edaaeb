#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"
#include "book_tree.h"

namespace qv::pronunciation {

class BookViewer;

// A module that is a book: the frame is the book viewer on the book's tables.
class BookFrame : public ModuleFrame {
    Q_OBJECT
public:
    BookFrame(AppServices& services, const BookSpec& spec, QWidget* parent = nullptr);

    void StartModule() override;
    void ApplyScheme(const ColorScheme& scheme) override;
    BookViewer* viewer() const { return viewer_; }

private:
    AppServices& s_;
    BookViewer* viewer_;
};

}  // namespace qv::pronunciation
