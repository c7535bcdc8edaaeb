#include <QTemporaryDir>
#include <QtTest>

#include "course_source.h"
#include "games/game_settings.h"
#include "lesson/course_keys.h"
#include "platform/ini_file.h"
#include "tools_fixture.h"

using qv::lesson::CourseNames;
using qv::tools::CourseBook;
using qv::tools::CourseSource;

namespace {

// Whether one of the books holds the lesson under the named book and unit: the learning record
// files each answer under these three names, so a default that misnames one of them splits a
// lesson's progress from the same lesson chosen in a menu.
bool holds(const QList<CourseBook>& books, const CourseNames& c) {
    for (const CourseBook& b : books)
        if (b.name == c.book)
            for (const auto& u : b.units)
                if (u.name == c.unit)
                    for (const auto& l : u.lessons)
                        if (l.name == c.lesson) return true;
    return false;
}

}  // namespace

Q_DECLARE_METATYPE(CourseNames)

// Every module starts a fresh install on a lesson the shipped course really has, named by its own
// book, unit and lesson.
class TestDefaultCourses : public QObject {
    Q_OBJECT
    CourseSource shipped_;

private slots:
    void initTestCase() { shipped_ = CourseSource::load(qv::test::shippedCourse()); }

    void freshInstallLessonExists_data() {
        QTest::addColumn<CourseNames>("course");
        QTest::addColumn<bool>("wordBook");
        QTemporaryDir dir;
        qv::IniFile ini(dir.filePath("Config.ini"));
        for (const char* section : {"Game01", "Game02"}) {
            const qv::games::GameSettings game(ini, QString::fromLatin1(section));
            QTest::newRow(section) << CourseNames{game.bookName(), game.unitName(), game.lessonName()}
                                   << true;
        }
        QTest::newRow("word modules") << qv::lesson::DefaultWordCourse() << true;
        QTest::newRow("sentence modules") << qv::lesson::DefaultSentenceCourse() << false;
    }
    void freshInstallLessonExists() {
        QFETCH(CourseNames, course);
        QFETCH(bool, wordBook);
        QVERIFY2(holds(wordBook ? shipped_.wordBooks : shipped_.sentenceBooks, course),
                 qPrintable(course.book + " / " + course.unit + " / " + course.lesson));
    }
};

QTEST_GUILESS_MAIN(TestDefaultCourses)
#include "tst_default_courses.moc"
