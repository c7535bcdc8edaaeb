#pragma once

#include <algorithm>

#include "lesson/course_keys.h"
#include "platform/setting.h"

namespace qv::games {

// The settings section of one word game (`Game01` for the picture puzzle, `Game02` for the matching
// game), each key with its one default. The lesson keys are written by the lesson choice; the
// option keys by their check boxes; GameTime and RandomOrder are only read.
class GameSettings {
    IniFile& ini_;  // first: the keys below are built from it
    QString section_;
    Setting<int> integer(const char* key, int def) const { return {ini_, section_, QLatin1String(key), def}; }
    Setting<bool> flag(const char* key, bool def) const { return {ini_, section_, QLatin1String(key), def}; }
    Setting<QString> text(const char* key, const QString& def) const {
        return {ini_, section_, QLatin1String(key), def};
    }

public:
    GameSettings(IniFile& ini, const QString& section) : ini_(ini), section_(section) {}
    const QString& section() const { return section_; }

    // A fresh install plays the first lesson of 英语900句's word book, whose units and lessons are
    // named as in its sentence book; the unit too, so the record files the lesson as its menu does.
    Setting<QString> bookName = text("BookName", lesson::DefaultSentenceCourse().book);
    Setting<QString> lessonName = text("LessonName", lesson::DefaultSentenceCourse().lesson);
    Setting<QString> unitName = text("UnitName", lesson::DefaultSentenceCourse().unit);
    Setting<int> bookIdx = integer("BookIdx", 0);
    Setting<int> unitIdx = integer("UnitIdx", 0);
    Setting<int> lessonIdx = integer("LessonIdx", 0);
    Setting<bool> speakForeignlanguage = flag("SpeakForeignlanguage", true);
    Setting<bool> soundTS = flag("SoundTS", true);
    Setting<bool> icoTS = flag("ICOTS", true);
    Setting<bool> randomOrder = flag("RandomOrder", true);
    // Seconds per round; a value below 1 would time a round out on its first tick, so it reads as 1.
    int gameSeconds() const { return std::max(1, gameTime()); }
    Setting<int> gameTime = integer("GameTime", 60);
};

}  // namespace qv::games
