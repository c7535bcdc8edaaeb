#include "small_disk.h"

#include <sys/mount.h>

#include <QByteArray>
#include <QFile>

namespace qv::test {

SmallDisk::~SmallDisk() {
    // Detached, so a file a test left open does not keep the mount.
    if (mounted_) umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

bool SmallDisk::mount(qint64 bytes) {
    if (mounted_ || !dir_.isValid()) return false;
    const QByteArray options = "size=" + QByteArray::number((bytes + 4095) / 4096 * 4096) + ",mode=0700";
    mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData()) == 0;
    return mounted_;
}

bool SmallDisk::fill(const QString& name) const {
    QFile filler(dir_.filePath(name));
    if (!mounted_ || !filler.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray block(4096, 'f');
    // tmpfs refuses the first block it has no page for.
    for (int i = 0; i < 1 << 20; ++i)
        if (filler.write(block) != block.size() || !filler.flush()) return true;
    return false;
}

}  // namespace qv::test
