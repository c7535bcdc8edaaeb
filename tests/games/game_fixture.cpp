/*
 * Fills a home folder with a word course, a resource database and sound files, then points one
 * game's settings section at the first lesson. The constructor does this before any window exists,
 * so a game opened later finds its data in place. After that the fixture plays the user by
 * choosing lessons, and it gathers the feedback sounds a game asks for until a test takes them.
 */
#include "game_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "data/data_fixtures.h"
#include "feedback_sounds.h"
#include "games/game_flow.h"
#include "resource_art.h"
#include "shipped_databases.h"

namespace qv::test {

namespace {

// Small pictures of one colour each, so a test can tell which one shows.
QList<QByteArray> plainPictures(int n) {
    QList<QByteArray> out;
    for (int i = 0; i < n; ++i) {
        QImage image(64, 48, QImage::Format_RGB32);
        // The hue steps by 47 degrees, giving 0, 47 and 94 for three pictures; it first repeats at
        // the 361st.
        image.fill(QColor::fromHsv((i * 47) % 360, 200, 220));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        out << jpeg;
    }
    return out;
}

}  // namespace

GameFixture::GameFixture(const QList<FixtureLesson>& lessons, const QString& section, int pictures) {
    services.sound = &play;
    services.soundService = &sound;
    BuildWordCourse(home, keys, lessons);
    tools::writeResourceDatabase(home.path("data/Resource.dat"), tools::makeIcons(), plainPictures(pictures),
                                 keys);
    for (const QString& name : tools::feedbackSoundNames()) {
        QFile f(home.path(name));
        if (f.open(QIODevice::WriteOnly)) f.write(tools::feedbackSound(name));
    }
    settings.writeString(section, "BookName", kFixtureBook);
    settings.writeString(section, "UnitName", kFixtureUnit);
    // With no lessons the key stays unwritten, since first() needs a non-empty list.
    if (!lessons.isEmpty()) settings.writeString(section, "LessonName", lessons.first().name);
}

GameFixture::~GameFixture() {
    // The wait comes before the members are destroyed; w is null when no game was opened.
    if (w) w->courseMenus()->waitForLoaders();
}

void GameFixture::chooseLesson(const QString& lesson) {
    CourseChoice choice;
    choice.bookName = kFixtureBook;
    choice.unitName = kFixtureUnit;
    choice.lessonName = lesson;
    w->activeFrame()->CourseChosen(CatalogueKind::Word, choice);
}

void GameFixture::recordSounds(QObject* flow) {
    // The cast is unchecked, so flow must really be a GameFlow. As context object it also ends the
    // connection when it dies.
    QObject::connect(static_cast<games::GameFlow*>(flow), &games::GameFlow::feedbackSounded, flow,
                     [this](int, const QString& file) { sounds << file; });
}

QStringList GameFixture::takeSounds() {
    return std::exchange(sounds, {});
}

}  // namespace qv::test
