#pragma once

#include "app/course_choice.h"
#include "platform/setting.h"

namespace qv::lesson {

// A lesson's book, unit and lesson names as a section starts with on a fresh install.
struct CourseNames {
    QString book, unit, lesson;
};

inline CourseNames DefaultWordCourse() {
    return {QStringLiteral("少儿英语"), QStringLiteral("《灵通少儿英语》(第1册)"),
            QStringLiteral("《灵通少儿英语》(第1册)第1组")};
}

inline CourseNames DefaultSentenceCourse() {
    return {QStringLiteral("英语900句"), QStringLiteral("英语900句一"), QStringLiteral("问候语")};
}

// The current course position of a module's settings section: book, unit and lesson, with their
// menu positions. A module that keeps a word and a sentence lesson side by side tells them apart by
// a key prefix ("c" and "j": `cBookName`, `jLessonIdx`...).
struct CourseKeys {
    CourseKeys(IniFile& ini, const QString& section, const CourseNames& defaults = DefaultWordCourse(),
               const QString& prefix = QString())
        : bookName(ini, section, prefix + QStringLiteral("BookName"), defaults.book),
          unitName(ini, section, prefix + QStringLiteral("UnitName"), defaults.unit),
          lessonName(ini, section, prefix + QStringLiteral("LessonName"), defaults.lesson),
          bookIdx(ini, section, prefix + QStringLiteral("BookIdx"), 0),
          unitIdx(ini, section, prefix + QStringLiteral("UnitIdx"), 0),
          lessonIdx(ini, section, prefix + QStringLiteral("LessonIdx"), 0) {}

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
    CourseChoice choice() const {
        return CourseChoice{bookIdx(), bookName(), unitIdx(), unitName(), lessonIdx(), lessonName()};
    }
};

}  // namespace qv::lesson
