#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace qv::test {

inline QString sourceRoot() {
    QString root = qEnvironmentVariable("QUORVEL_TEST_SOURCE_DIR");
#ifdef QV_SOURCE_DIR
    if (root.isEmpty()) root = QStringLiteral(QV_SOURCE_DIR);
#endif
    return root;
}

// The small course of tests/fixtures/coursedata.
inline QString fixtureCourse() {
    return sourceRoot() + QStringLiteral("/tests/fixtures/coursedata");
}

// The sources of the shipped course.
inline QString shippedCourse() {
    return sourceRoot() + QStringLiteral("/coursedata");
}

inline bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + '/' + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target)) return false;
    }
    return true;
}

inline QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

inline bool writeLines(const QString& path, const QStringList& lines) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write((lines.join('\n') + '\n').toUtf8()) > 0;
}

// One column of a TSV source, read the plain way (header names the columns).
inline QStringList tsvColumn(const QString& path, const QString& column) {
    const QStringList lines = fileLines(path);
    if (lines.isEmpty()) return {};
    const qsizetype index = lines.first().split('\t').indexOf(column);
    QStringList out;
    for (qsizetype i = 1; i < lines.size(); ++i) out << lines[i].split('\t').value(index);
    return out;
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace qv::test
