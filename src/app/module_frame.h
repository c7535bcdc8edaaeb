#pragma once

#include <QFrame>
#include <QString>
#include <optional>

#include "course_choice.h"

namespace qv {

struct ColorScheme;

// A learning module shown in the main window's work area. The frame name (its object name)
// is how the main window and the sound routing recognise the active module.
class ModuleFrame : public QFrame {
    Q_OBJECT
public:
    ModuleFrame(const QString& frameName, const QString& caption, QWidget* parent = nullptr);

    QString frameName() const { return objectName(); }
    const QString& caption() const { return caption_; }

    // Loads the module's settings and first data; called once after the frame is placed.
    virtual void StartModule() {}
    // The module's leave steps, run by the main window before the frame is destroyed.
    virtual void LeaveModule() {}
    // The module's current book, unit and lesson of a catalogue, for the menus' check marks;
    // nullopt when the module does not use that catalogue.
    virtual std::optional<CourseChoice> currentCourse(CatalogueKind kind) const {
        Q_UNUSED(kind);
        return std::nullopt;
    }
    // The learner picked a lesson from a catalogue menu: the module stores it and reloads.
    virtual void CourseChosen(CatalogueKind kind, const CourseChoice& choice) {
        Q_UNUSED(kind);
        Q_UNUSED(choice);
    }
    // The word the "保存单词到" menu saves; false when the module has none to save.
    virtual bool currentWord(WordRecord* word) const {
        Q_UNUSED(word);
        return false;
    }
    // Re-colours the displays that follow the colour scheme.
    virtual void ApplyScheme(const ColorScheme& scheme) { Q_UNUSED(scheme); }

protected:
    // A page that shows only the module's caption, for modules whose screens are not built yet.
    void buildCaptionPage();

private:
    QString caption_;
};

}  // namespace qv
