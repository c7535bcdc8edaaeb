#pragma once

#include "dataset.h"

namespace qv::data {

// A whole table of a connection, editable, ordered by its row id.
class Table : public Dataset {
    Q_OBJECT
public:
    using Dataset::Dataset;

    void setTableName(const QString& name);
    const QString& tableName() const { return tableName_; }
    // An in-memory table lives in MEMORY whatever the database name says.
    void setInMemory(bool on) {
        if (on != inMemory_) close();
        inMemory_ = on;
    }
    bool inMemory() const { return inMemory_; }

    bool exists();
    void emptyTable();
    void deleteTable();
    // Copies the whole table (its definition with declared types and keys, and every row with its
    // BLOBs) into another connection under a new name, replacing nothing: a table of that name
    // must not exist there yet (DbError). One transaction on the target.
    void copyTable(const QString& newName, Database& target);

protected:
    void doOpen() override;
    Database& targetDatabase() const override;

private:
    Database& db();
    QString tableName_;
    bool inMemory_ = false;
};

}  // namespace qv::data
