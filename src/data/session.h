#pragma once

#include <QMutex>
#include <QString>
#include <map>
#include <memory>

#include "database.h"

namespace qv::data {

// The default session: every connection of the program by database name, and the in-memory
// database MEMORY, which always exists. Datasets find their connection here by name.
class Session {
public:
    Session();
    ~Session();

    // Returns the connection with this name (letter case does not matter), creating an
    // unconfigured one when absent.
    Database& database(const QString& databaseName);
    // nullptr when no connection of that name exists ("MEMORY" always exists).
    Database* find(const QString& databaseName) const;
    Database& memory() { return *memory_; }

private:
    std::unique_ptr<Database> memory_;
    std::map<QString, std::unique_ptr<Database>> databases_;  // by upper-case name
    mutable QMutex mutex_;                                    // loader threads look connections up too
};

}  // namespace qv::data
