#pragma once

#include <QString>
#include <QTemporaryDir>

namespace qv::test {

// A tmpfs of a few pages mounted on a fresh folder, for tests of what a full disk does to every
// write. Mounting needs root (CAP_SYS_ADMIN); elsewhere mount() is false and the test skips.
class SmallDisk {
public:
    SmallDisk() = default;
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Room for `bytes` of file data, rounded up to whole 4 KB pages.
    bool mount(qint64 bytes);
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Takes the room that is left with a file of that name, so the next write fails; false when
    // the disk did not fill.
    bool fill(const QString& name = QStringLiteral("filler")) const;

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

}  // namespace qv::test

// In a test function: a small disk of that many bytes, or the test is skipped where none can be
// mounted.
#define QV_SMALL_DISK(disk, bytes) \
    qv::test::SmallDisk disk;      \
    if (!disk.mount(bytes)) QSKIP("a small tmpfs cannot be mounted here (needs root)")
