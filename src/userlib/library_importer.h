#pragma once

#include <QString>
#include <functional>

#include "library_kind.h"
#include "workbook.h"

namespace qv::userlib {

class UserLibraryStore;

// Sheet columns (0-based) that fill the entry fields; -1 for none (only the part of speech may
// be left out).
struct ImportColumns {
    int text = -1;
    int partOfSpeech = -1;
    int meaning = -1;
};

// Where the rows go: with a group size, into the unit's groups "<unit>第1组", "<unit>第2组"...
// that many rows each (made when missing); without one, all into the given group.
struct ImportTarget {
    QString unit;
    QString group;
    int groupSize = 0;
};

// Where a worker finds the library: its file and password, copied from the window's connection so
// the worker opens a connection of its own to the same file.
struct LibraryFile {
    QString path;
    QByteArray password;
};

// Writes sheet rows into the user library: cells as read (no trimming, empty cells too), text and
// meaning enciphered, in transactions of kBatchRows rows so that a failure loses at most the
// unfinished batch and the library still opens with every committed row.
class LibraryImporter {
public:
    static constexpr int kBatchRows = 500;

    explicit LibraryImporter(UserLibraryStore& store) : store_(store) {}

    // The group a unit import files a row into: its 0-based position among the imported rows.
    static QString GroupName(const QString& unit, int index, int groupSize);

    // Imports rows (less the first when dropFirst); progress gets each row's 1-based number in the
    // sheet after its batch is written. stop is asked before each batch: when it says so, the
    // import ends there. Returns the number of rows written. Throws data::DbError; the batches
    // committed before stay.
    int run(const SheetData& sheet, bool dropFirst, const ImportColumns& columns, const ImportTarget& target,
            const std::function<void(int)>& progress = {}, const std::function<bool()>& stop = {});

    // The same import on a connection of its own to file, made and closed on the calling thread,
    // so a worker never shares the window's connection. Throws data::DbError as run() does.
    static int RunOnFile(const LibraryFile& file, const LibraryKind& kind, const QByteArray& fieldKey,
                         const SheetData& sheet, bool dropFirst, const ImportColumns& columns,
                         const ImportTarget& target, const std::function<void(int)>& progress = {},
                         const std::function<bool()>& stop = {});

private:
    UserLibraryStore& store_;
};

}  // namespace qv::userlib
