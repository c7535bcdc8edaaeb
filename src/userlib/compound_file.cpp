#include "compound_file.h"

#include <QtEndian>
#include <algorithm>

namespace qv::userlib {

namespace {

constexpr int kHeaderSize = 512;
constexpr int kDirEntrySize = 128;
constexpr int kHeaderFatEntries = 109;

quint16 u16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}

}  // namespace

const char* CompoundFile::sector(quint32 index, int& available) const {
    available = 0;
    if (index >= sectorCount_) return nullptr;
    // Sector 0 follows the header, which fills the first sector of the larger sector size.
    const qint64 offset = (qint64(index) + 1) * sectorSize_;
    available = int(std::min<qint64>(sectorSize_, file_.size() - offset));
    return file_.constData() + offset;
}

template <typename SectorBytes>
bool CompoundFile::readChain(const std::vector<quint32>& table, quint32 start, quint64 wanted, int sectorSize,
                             SectorBytes sectorBytes, QByteArray& out) const {
    std::vector<bool> seen(table.size(), false);
    quint32 current = start;
    quint64 read = 0;
    while (read < wanted) {
        if (current >= table.size() || seen[current]) return false;  // out of range, or a cycle
        seen[current] = true;
        int available = 0;
        const char* data = sectorBytes(current, available);
        const int take = int(std::min<quint64>(quint64(sectorSize), wanted - read));
        if (!data || available < take) return false;
        out.append(data, take);
        read += quint64(take);
        current = table[current];
    }
    return true;
}

bool CompoundFile::readWholeChain(quint32 start, QByteArray& out) const {
    std::vector<bool> seen(fat_.size(), false);
    for (quint32 current = start; current != kEndOfChain; current = fat_[current]) {
        if (current >= fat_.size() || seen[current]) return false;
        seen[current] = true;
        int available = 0;
        const char* data = sector(current, available);
        if (!data || available < sectorSize_) return false;
        out.append(data, sectorSize_);
    }
    return true;
}

CompoundFile::Status CompoundFile::open(const QByteArray& file) {
    file_ = file;
    fat_.clear();
    miniFat_.clear();
    entries_.clear();
    if (file_.size() < kHeaderSize || !file_.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return Status::NotCompound;
    const char* h = file_.constData();
    const quint16 sectorShift = u16(h + 30);
    const quint16 miniShift = u16(h + 32);
    if ((sectorShift != 9 && sectorShift != 12) || miniShift != 6 || u16(h + 28) != 0xFFFE)
        return Status::Damaged;
    sectorSize_ = 1 << sectorShift;
    miniSectorSize_ = 1 << miniShift;
    if (file_.size() < sectorSize_) return Status::Damaged;
    // A last sector cut short still counts; reads check how much of it is there.
    sectorCount_ = quint32((file_.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_);

    const quint32 fatSectors = u32(h + 44);
    const quint32 firstDir = u32(h + 48);
    const quint32 firstMiniFat = u32(h + 60);
    const quint32 firstDifat = u32(h + 68);
    if (fatSectors == 0 || fatSectors > sectorCount_) return Status::Damaged;

    // Where the allocation table lives: the first 109 sector numbers are in the header, the rest
    // in a chain of table-index sectors whose last entry names the next one.
    std::vector<quint32> fatSectorList;
    fatSectorList.reserve(fatSectors);
    for (int i = 0; i < kHeaderFatEntries && fatSectorList.size() < fatSectors; ++i)
        fatSectorList.push_back(u32(h + 76 + 4 * i));
    const int perDifat = sectorSize_ / 4 - 1;
    std::vector<bool> seenDifat;
    for (quint32 next = firstDifat; fatSectorList.size() < fatSectors;) {
        if (next >= sectorCount_) return Status::Damaged;
        if (seenDifat.empty()) seenDifat.assign(sectorCount_, false);
        if (seenDifat[next]) return Status::Damaged;
        seenDifat[next] = true;
        int available = 0;
        const char* d = sector(next, available);
        if (available < sectorSize_) return Status::Damaged;
        for (int i = 0; i < perDifat && fatSectorList.size() < fatSectors; ++i)
            fatSectorList.push_back(u32(d + 4 * i));
        next = u32(d + 4 * perDifat);
    }
    fat_.reserve(size_t(fatSectors) * size_t(sectorSize_ / 4));
    for (quint32 s : fatSectorList) {
        int available = 0;
        const char* d = sector(s, available);
        if (!d || available < sectorSize_) return Status::Damaged;
        for (int i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(u32(d + 4 * i));
    }

    QByteArray dir;
    if (!readWholeChain(firstDir, dir) || dir.size() < kDirEntrySize) return Status::Damaged;
    const bool largeSizes = sectorSize_ == 4096;  // the smaller sector size keeps 32-bit sizes
    for (qsizetype off = 0; off + kDirEntrySize <= dir.size(); off += kDirEntrySize) {
        const char* e = dir.constData() + off;
        Entry entry;
        const int nameBytes = std::min<int>(u16(e + 64), 64);
        const int nameChars = std::max(0, nameBytes / 2 - 1);
        entry.name.resize(nameChars);
        for (int i = 0; i < nameChars; ++i) entry.name[i] = QChar(u16(e + 2 * i));
        entry.type = quint8(e[66]);
        entry.start = u32(e + 116);
        entry.size = largeSizes ? qFromLittleEndian<quint64>(e + 120) : u32(e + 120);
        entries_.push_back(entry);
    }
    if (entries_.front().type != 5) return Status::Damaged;

    // The small-stream table; the small-stream container itself is read when a stream needs it.
    if (firstMiniFat != kEndOfChain && firstMiniFat != kFreeSector) {
        QByteArray mini;
        if (!readWholeChain(firstMiniFat, mini)) return Status::Damaged;
        miniFat_.reserve(size_t(mini.size() / 4));
        for (qsizetype i = 0; i + 4 <= mini.size(); i += 4) miniFat_.push_back(u32(mini.constData() + i));
    }
    return Status::Ok;
}

int CompoundFile::findStream(const QString& name) const {
    for (size_t i = 1; i < entries_.size(); ++i)
        if (entries_[i].type == 2 && entries_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

CompoundFile::Status CompoundFile::readStream(const QString& name, qint64 maxBytes, QByteArray& out) const {
    out.clear();
    const int index = findStream(name);
    if (index < 0) return Status::NoStream;
    const Entry& entry = entries_[size_t(index)];
    if (entry.size > quint64(maxBytes)) return Status::TooLarge;
    // No stream can hold more than the file.
    if (entry.size > quint64(file_.size())) return Status::Damaged;
    out.reserve(qsizetype(entry.size));
    auto regular = [this](quint32 i, int& available) { return sector(i, available); };
    if (entry.size >= miniCutoff_)
        return readChain(fat_, entry.start, entry.size, sectorSize_, regular, out) ? Status::Ok
                                                                                   : Status::Damaged;

    const Entry& root = entries_.front();
    if (root.size > quint64(file_.size())) return Status::Damaged;
    QByteArray container;
    if (!readChain(fat_, root.start, root.size, sectorSize_, regular, container)) return Status::Damaged;
    auto small = [this, &container](quint32 i, int& available) -> const char* {
        const qint64 offset = qint64(i) * miniSectorSize_;
        available = int(std::clamp<qint64>(container.size() - offset, 0, miniSectorSize_));
        return available > 0 ? container.constData() + offset : nullptr;
    };
    return readChain(miniFat_, entry.start, entry.size, miniSectorSize_, small, out) ? Status::Ok
                                                                                     : Status::Damaged;
}

}  // namespace qv::userlib
