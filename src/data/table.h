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
    void setInMemory(bool on) { inMemory_ = on; }

    bool exists();
    void emptyTable();
    void deleteTable();
    // Copies the whole table (columns and rows) into another connection under a new name,
    // replacing nothing: a table of that name must not exist there yet. One transaction.
    void copyTable(const QString& newName, Database& target);

protected:
    void doOpen() override;

private:
    Database& db();
    QString tableName_;
    bool inMemory_ = false;
};

}  // namespace qv::data
