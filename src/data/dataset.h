#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace qv::data {

class Database;
class Dataset;
class Session;
class SqliteStatement;

// One field of the current record of a dataset.
class Field {
public:
    Field(Dataset* ds, int index) : ds_(ds), index_(index) {}
    QString name() const;
    bool isNull() const;
    QString asString() const;            // null → ""
    void setAsString(const QString& v);  // dataset must be in edit or insert state
    QVariant value() const;              // BLOBs as QByteArray, null as an invalid QVariant
    void setValue(const QVariant& v);
    QByteArray asBytes() const;
    int asInteger() const;
    // Writes a BLOB (or text) value to a file; false when the file cannot be written.
    bool saveToFile(const QString& path) const;
    bool isBlob() const;

private:
    Dataset* ds_;
    int index_;
};

// A cursor over rows of a table or of a query's final select. Rows are read when the dataset
// opens; edits are written through at post(). Engine errors throw DbError.
// Moving: next() on the last record sets eof() and stays there, prior() on the first sets bof();
// an empty dataset has both set. Moving to another record posts a pending edit first.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Dataset(Session& session, QObject* parent = nullptr);
    ~Dataset() override;

    void setDatabaseName(const QString& name);
    const QString& databaseName() const { return databaseName_; }
    Database& database() const;

    void open();
    void close();
    bool active() const { return state_ != State::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    State state() const { return state_; }

    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return rows_.empty(); }
    int recordCount() const { return int(rows_.size()); }
    // 1-based; 0 for an empty dataset. Setting it moves there.
    int recNo() const { return rows_.empty() ? 0 : current_ + 1; }
    void setRecNo(int recNo);

    QStringList fieldNames() const { return columns_; }
    int fieldCount() const { return int(columns_.size()); }
    Field fieldByName(const QString& name);  // throws DbError("Field 'X' not found")
    Field field(int index) { return Field(this, index); }
    int fieldIndex(const QString& name) const;  // -1 when absent

    void append();  // new empty record at the end, state Insert
    void insert() { append(); }
    void edit();  // on an empty dataset this starts a new record, as append() does
    void post();  // nothing to do outside edit or insert state
    void cancel();
    void remove();  // deletes the current record

    // While controls are disabled (calls nest) afterScroll and dataChanged are held back; the
    // enableControls that ends it emits each held-back notification once. afterPost always comes.
    void disableControls() { ++disableCount_; }
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // True when edits are written through: tables, and live single-table queries.
    bool canModify() const { return !liveTable_.isEmpty(); }

    // Raw row access for models over the dataset (BLOB columns as QByteArray).
    QVariant valueAt(int row, int column) const;
    // Sets fields (by index) of record `row` (0-based) and writes them through, as edit() and
    // post() there would, without going to it: the current record, bof and eof stay, afterPost and
    // dataChanged come, afterScroll does not. Only in browse state, on a dataset that can be
    // modified; throws DbError otherwise and leaves the record as it was when the write fails.
    void setValuesAt(int row, const QList<std::pair<int, QVariant>>& values);

signals:
    void afterScroll();
    void afterPost();
    void afterOpen();
    void afterClose();
    // Emitted when rows are added, removed or changed, unless controls are disabled.
    void dataChanged();

protected:
    // Subclasses fill columns_, rows_, blobColumns_ and the write-through target.
    virtual void doOpen() = 0;
    // Writes the edit buffer through (UPDATE by row id, or INSERT, after which the buffer holds the
    // stored row, auto-increment values included). row is the record index, for an insert the
    // index the new record will get. Called with the connection's mutex held.
    virtual void doPost(int row, bool inserting);
    virtual void doRemove(int row);
    // The connection the dataset works on (a table in memory overrides it).
    virtual Database& targetDatabase() const;
    // Fills columns, rows and write-through data from a statement that is ready to step; with
    // withRowId its first column is the row id of a single table.
    void loadRows(SqliteStatement& st, bool withRowId);
    void scrolled();
    void notifyChanged();
    void checkActive() const;
    // Throws DbError naming the file of the dataset's connection.
    [[noreturn]] void fail(const QString& detail) const;
    // Posts a pending edit, as moving to another record does.
    void checkBrowse();
    const QVariant& cell(int index) const;
    void setCell(int index, const QVariant& value);
    void clearData();

    friend class Field;
    Session& session_;
    QString databaseName_;
    State state_ = State::Inactive;
    QStringList columns_;
    std::vector<bool> blobColumns_;
    std::vector<std::vector<QVariant>> rows_;
    std::vector<qint64> rowIds_;          // engine row ids for write-through; empty when read-only
    QString liveTable_;                   // table that edits are written to; empty when read-only
    std::vector<QString> originColumns_;  // table column behind each field; empty for expressions
    std::vector<QVariant> editBuffer_;
    std::vector<bool> modified_;  // fields set since edit()/append()
    qint64 insertedRowId_ = 0;
    int current_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    int disableCount_ = 0;
    bool pendingScroll_ = false;  // notifications held back while controls are disabled
    bool pendingChange_ = false;
    Database* attachedTo_ = nullptr;
};

}  // namespace qv::data
