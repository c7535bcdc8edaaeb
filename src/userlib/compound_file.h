#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace qv::userlib {

// A compound file (the container of the older Office formats) held in memory, read with every
// sector number, chain and size checked against the file: a damaged or hostile file is refused,
// it never makes the reader run past the data, loop or allocate more than the file holds.
class CompoundFile {
public:
    enum class Status { Ok, NotCompound, Damaged, NoStream, TooLarge };

    // Reads the header, the allocation tables and the directory of a whole file's bytes.
    Status open(const QByteArray& file);

    bool hasStream(const QString& name) const { return findStream(name) >= 0; }

    // The content of the top-level stream of that name (letter case ignored); streams larger
    // than maxBytes are refused with TooLarge.
    Status readStream(const QString& name, qint64 maxBytes, QByteArray& out) const;

private:
    struct Entry {
        QString name;
        int type = 0;  // 1 storage, 2 stream, 5 root
        quint32 start = 0;
        quint64 size = 0;
    };
    static constexpr quint32 kEndOfChain = 0xFFFFFFFE;
    static constexpr quint32 kFreeSector = 0xFFFFFFFF;

    int findStream(const QString& name) const;
    // Follows a chain in table from start and appends the bytes of its sectors (of sectorSize
    // bytes, found by sectorBytes) to out until wanted bytes are read. False on a sector number
    // out of range, a cycle or a chain too short for wanted.
    template <typename SectorBytes>
    bool readChain(const std::vector<quint32>& table, quint32 start, quint64 wanted, int sectorSize,
                   SectorBytes sectorBytes, QByteArray& out) const;
    // A whole chain of regular sectors (its length is not known beforehand).
    bool readWholeChain(quint32 start, QByteArray& out) const;
    const char* sector(quint32 index, int& available) const;

    QByteArray file_;
    int sectorSize_ = 512;
    int miniSectorSize_ = 64;
    quint32 miniCutoff_ = 4096;
    quint32 sectorCount_ = 0;
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    QByteArray miniStream_;
    std::vector<Entry> entries_;
};

}  // namespace qv::userlib
