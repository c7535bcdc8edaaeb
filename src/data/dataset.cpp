#include "dataset.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QMutexLocker>
#include <algorithm>
#include <utility>

#include "database.h"
#include "db_error.h"
#include "session.h"
#include "sql_dialect.h"
#include "sqlite_statement.h"

namespace qv::data {

// ---- Field ----

QString Field::name() const {
    return ds_->columns_.value(index_);
}

bool Field::isNull() const {
    return !ds_->cell(index_).isValid();
}

QString Field::asString() const {
    const QVariant& v = ds_->cell(index_);
    if (!v.isValid()) return {};
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

void Field::setAsString(const QString& v) {
    ds_->setCell(index_, QVariant(v));
}

QVariant Field::value() const {
    return ds_->cell(index_);
}

void Field::setValue(const QVariant& v) {
    ds_->setCell(index_, v);
}

QByteArray Field::asBytes() const {
    const QVariant& v = ds_->cell(index_);
    if (!v.isValid()) return {};
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return v.toString().toUtf8();
}

int Field::asInteger() const {
    return ds_->cell(index_).toInt();
}

bool Field::saveToFile(const QString& path) const {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray data = asBytes();
    return f.write(data) == data.size();
}

bool Field::isBlob() const {
    return index_ >= 0 && size_t(index_) < ds_->blobColumns_.size() && ds_->blobColumns_[size_t(index_)];
}

// ---- Dataset ----

Dataset::Dataset(Session& session, QObject* parent) : QObject(parent), session_(session) {}

Dataset::~Dataset() {
    if (attachedTo_) attachedTo_->detach(this);
}

void Dataset::setDatabaseName(const QString& name) {
    if (name == databaseName_) return;
    close();
    databaseName_ = name;
}

Database& Dataset::database() const {
    return targetDatabase();
}

Database& Dataset::targetDatabase() const {
    if (databaseName_.isEmpty()) throw DbError(QStringLiteral("The dataset names no database"));
    return session_.database(databaseName_);
}

void Dataset::fail(const QString& detail) const {
    const Database* db = attachedTo_;
    if (!db && !databaseName_.isEmpty()) db = &targetDatabase();
    throw DbError(DbError::Kind::Failed, db && !db->inMemory() ? db->fileName() : QString(), detail);
}

void Dataset::clearData() {
    columns_.clear();
    blobColumns_.clear();
    originColumns_.clear();
    rows_.clear();
    rowIds_.clear();
    liveTable_.clear();
    editBuffer_.clear();
    modified_.clear();
    current_ = 0;
    eof_ = bof_ = true;
}

void Dataset::open() {
    if (active()) return;
    Database& db = database();
    {
        QMutexLocker lock(&db.mutex());
        clearData();
        try {
            doOpen();
        } catch (...) {
            clearData();
            throw;
        }
        attachedTo_ = &db;
        db.attach(this);
        state_ = State::Browse;
    }
    eof_ = rows_.empty();
    emit afterOpen();
    scrolled();
}

void Dataset::close() {
    if (!active()) return;
    if (attachedTo_) attachedTo_->detach(this);
    attachedTo_ = nullptr;
    clearData();
    state_ = State::Inactive;
    emit afterClose();
}

void Dataset::loadRows(SqliteStatement& st, bool withRowId) {
    const int first = withRowId ? 1 : 0;
    const int count = st.columnCount();
    QStringList tables;
    for (int c = first; c < count; ++c) {
        columns_.append(st.columnName(c));
        blobColumns_.push_back(st.declaredType(c).contains(QLatin1String("BLOB"), Qt::CaseInsensitive));
        originColumns_.push_back(st.originColumn(c));
        const QString table = st.originTable(c);
        if (!table.isEmpty() && !tables.contains(table, Qt::CaseInsensitive)) tables.append(table);
    }
    while (st.step()) {
        std::vector<QVariant> row;
        row.reserve(size_t(count - first));
        for (int c = first; c < count; ++c) {
            row.push_back(st.value(c));
            if (row.back().typeId() == QMetaType::QByteArray) blobColumns_[size_t(c - first)] = true;
        }
        rows_.push_back(std::move(row));
        if (withRowId) rowIds_.push_back(st.int64(0));
    }
    // Only a select over one table can be written back by row id.
    if (withRowId && tables.size() == 1) {
        liveTable_ = tables.first();
    } else {
        rowIds_.clear();
        for (QString& origin : originColumns_) origin.clear();
    }
}

void Dataset::checkActive() const {
    if (!active()) fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Dataset::checkBrowse() {
    checkActive();
    if (state_ == State::Edit || state_ == State::Insert) post();
}

void Dataset::scrolled() {
    if (controlsDisabled())
        pendingScroll_ = true;
    else
        emit afterScroll();
}

void Dataset::notifyChanged() {
    if (controlsDisabled())
        pendingChange_ = true;
    else
        emit dataChanged();
}

void Dataset::enableControls() {
    if (disableCount_ == 0 || --disableCount_ > 0) return;
    const bool change = std::exchange(pendingChange_, false);
    const bool scroll = std::exchange(pendingScroll_, false);
    if (change) emit dataChanged();
    if (scroll) emit afterScroll();
}

void Dataset::first() {
    checkBrowse();
    current_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    scrolled();
}

void Dataset::last() {
    checkBrowse();
    current_ = std::max(0, recordCount() - 1);
    eof_ = true;
    bof_ = rows_.empty();
    scrolled();
}

void Dataset::next() {
    moveBy(1);
}

void Dataset::prior() {
    moveBy(-1);
}

void Dataset::moveBy(int distance) {
    checkBrowse();
    if (rows_.empty()) {
        eof_ = bof_ = true;
        return;
    }
    if ((distance > 0 && eof_) || (distance < 0 && bof_) || distance == 0) return;
    eof_ = bof_ = false;
    // Moving past either end stops on the end record and sets the flag.
    const qint64 target = qint64(current_) + distance;
    const int lastIndex = recordCount() - 1;
    int to = int(std::clamp<qint64>(target, 0, lastIndex));
    if (target > lastIndex) eof_ = true;
    if (target < 0) bof_ = true;
    const bool moved = to != current_;
    current_ = to;
    if (moved) scrolled();
}

void Dataset::setRecNo(int recNo) {
    checkBrowse();
    if (rows_.empty()) return;
    const int to = std::clamp(recNo, 1, recordCount()) - 1;
    if (to == current_) return;
    current_ = to;
    eof_ = bof_ = false;
    scrolled();
}

int Dataset::fieldIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Field Dataset::fieldByName(const QString& name) {
    const int index = fieldIndex(name);
    if (index < 0) fail(QStringLiteral("Field '%1' not found").arg(name));
    return Field(this, index);
}

const QVariant& Dataset::cell(int index) const {
    static const QVariant null;
    if (index < 0 || index >= columns_.size()) fail(QStringLiteral("Field index %1 out of range").arg(index));
    if (state_ == State::Edit || state_ == State::Insert) return editBuffer_[size_t(index)];
    if (rows_.empty()) return null;
    return rows_[size_t(current_)][size_t(index)];
}

void Dataset::setCell(int index, const QVariant& value) {
    if (index < 0 || index >= columns_.size()) fail(QStringLiteral("Field index %1 out of range").arg(index));
    if (state_ != State::Edit && state_ != State::Insert)
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    editBuffer_[size_t(index)] = value;
    modified_[size_t(index)] = true;
}

QVariant Dataset::valueAt(int row, int column) const {
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount()) return {};
    return rows_[size_t(row)][size_t(column)];
}

void Dataset::append() {
    checkBrowse();
    if (!canModify()) fail(QStringLiteral("Cannot modify a read-only dataset"));
    editBuffer_.assign(size_t(columns_.size()), QVariant());
    modified_.assign(size_t(columns_.size()), false);
    state_ = State::Insert;
}

void Dataset::edit() {
    checkActive();
    if (state_ == State::Edit || state_ == State::Insert) return;
    if (!canModify()) fail(QStringLiteral("Cannot modify a read-only dataset"));
    // Editing an empty dataset starts a new record, as the program's datasets always did.
    if (rows_.empty()) {
        append();
        return;
    }
    editBuffer_ = rows_[size_t(current_)];
    modified_.assign(size_t(columns_.size()), false);
    state_ = State::Edit;
}

void Dataset::post() {
    checkActive();
    if (state_ != State::Edit && state_ != State::Insert) return;
    const bool inserting = state_ == State::Insert;
    {
        QMutexLocker lock(&attachedTo_->mutex());
        doPost(inserting ? recordCount() : current_, inserting);
    }
    if (inserting) {
        rows_.push_back(editBuffer_);
        rowIds_.push_back(insertedRowId_);
        current_ = recordCount() - 1;
    } else {
        rows_[size_t(current_)] = editBuffer_;
    }
    editBuffer_.clear();
    modified_.clear();
    state_ = State::Browse;
    eof_ = bof_ = false;
    emit afterPost();
    notifyChanged();
}

void Dataset::setValuesAt(int row, const QList<std::pair<int, QVariant>>& values) {
    checkActive();
    if (state_ != State::Browse) fail(QStringLiteral("Dataset not in browse mode"));
    if (!canModify()) fail(QStringLiteral("Cannot modify a read-only dataset"));
    if (row < 0 || row >= recordCount()) fail(QStringLiteral("Record %1 out of range").arg(row));
    for (const auto& [index, value] : values)
        if (index < 0 || index >= columns_.size())
            fail(QStringLiteral("Field index %1 out of range").arg(index));
    editBuffer_ = rows_[size_t(row)];
    modified_.assign(size_t(columns_.size()), false);
    for (const auto& [index, value] : values) {
        editBuffer_[size_t(index)] = value;
        modified_[size_t(index)] = true;
    }
    try {
        QMutexLocker lock(&attachedTo_->mutex());
        doPost(row, false);
    } catch (...) {
        editBuffer_.clear();
        modified_.clear();
        throw;
    }
    rows_[size_t(row)] = std::move(editBuffer_);
    editBuffer_.clear();
    modified_.clear();
    emit afterPost();
    notifyChanged();
}

void Dataset::cancel() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    editBuffer_.clear();
    modified_.clear();
    state_ = State::Browse;
}

void Dataset::remove() {
    checkActive();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (rows_.empty()) fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!canModify()) fail(QStringLiteral("Cannot modify a read-only dataset"));
    {
        QMutexLocker lock(&attachedTo_->mutex());
        doRemove(current_);
    }
    const bool wasLast = current_ == recordCount() - 1;
    rows_.erase(rows_.begin() + current_);
    rowIds_.erase(rowIds_.begin() + current_);
    current_ = std::clamp(current_, 0, std::max(0, recordCount() - 1));
    bof_ = rows_.empty();
    eof_ = rows_.empty() || wasLast;
    notifyChanged();
    scrolled();
}

void Dataset::doPost(int row, bool inserting) {
    sqlite3* db = attachedTo_->handle();
    const QString table = sql::quoteName(liveTable_);
    QStringList names;
    QVariantList values;
    for (size_t i = 0; i < size_t(columns_.size()); ++i) {
        const bool wanted = inserting ? editBuffer_[i].isValid() : bool(modified_[i]);
        if (!wanted) continue;
        if (originColumns_[i].isEmpty()) {
            if (modified_[i]) fail(QStringLiteral("Field '%1' cannot be modified").arg(columns_[int(i)]));
            continue;
        }
        names.append(sql::quoteName(originColumns_[i]));
        values.append(editBuffer_[i]);
    }
    qint64 rowId = 0;
    if (inserting) {
        QString text = names.isEmpty()
                           ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, names.join(','), QStringList(names.size(), "?").join(','));
        SqliteStatement st(db, text);
        for (int i = 0; i < values.size(); ++i) st.bind(i + 1, values[i]);
        st.step();
        rowId = insertedRowId_ = sqlite3_last_insert_rowid(db);
    } else {
        rowId = rowIds_[size_t(row)];
        if (names.isEmpty()) return;
        SqliteStatement st(
            db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, names.join("=?,") + "=?"));
        for (int i = 0; i < values.size(); ++i) st.bind(i + 1, values[i]);
        st.bind(int(values.size()) + 1, rowId);
        st.step();
    }
    // Read the stored row back: auto-increment values, defaults and the column's own type.
    QStringList all;
    std::vector<size_t> at;
    for (size_t i = 0; i < originColumns_.size(); ++i) {
        if (originColumns_[i].isEmpty()) continue;
        all.append(sql::quoteName(originColumns_[i]));
        at.push_back(i);
    }
    if (all.isEmpty()) return;
    SqliteStatement back(db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(all.join(','), table));
    back.bind(1, rowId);
    if (back.step())
        for (size_t k = 0; k < at.size(); ++k) editBuffer_[at[k]] = back.value(int(k));
}

void Dataset::doRemove(int row) {
    SqliteStatement st(attachedTo_->handle(),
                       QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(sql::quoteName(liveTable_)));
    st.bind(1, rowIds_[size_t(row)]);
    st.step();
}

}  // namespace qv::data
