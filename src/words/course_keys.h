#pragma once

#include "app/course_choice.h"
#include "platform/setting.h"

namespace qv::words {

// The current course position of a word module's settings section: book, unit and lesson, with
// their menu positions. Every word module starts on the same default lesson.
struct CourseKeys {
    CourseKeys(IniFile& ini, const QString& section)
        : bookName(ini, section, QStringLiteral("BookName"), QStringLiteral("少儿英语")),
          unitName(ini, section, QStringLiteral("UnitName"), QStringLiteral("《灵通少儿英语》(第1册)")),
          lessonName(ini, section, QStringLiteral("LessonName"),
                     QStringLiteral("《灵通少儿英语》(第1册)第1组")),
          bookIdx(ini, section, QStringLiteral("BookIdx"), 0),
          unitIdx(ini, section, QStringLiteral("UnitIdx"), 0),
          lessonIdx(ini, section, QStringLiteral("LessonIdx"), 0) {}

    Setting<QString> bookName, unitName, lessonName;
    Setting<int> bookIdx, unitIdx, lessonIdx;

    void store(const CourseChoice& c) const {
        bookIdx.set(c.bookIdx);
        bookName.set(c.bookName);
        unitIdx.set(c.unitIdx);
        unitName.set(c.unitName);
        lessonIdx.set(c.lessonIdx);
        lessonName.set(c.lessonName);
    }
};

}  // namespace qv::words
