#pragma once

#include <QFont>
#include <QList>
#include <QSortFilterProxyModel>
#include <functional>

namespace qv {

// The browse grid's view of a work table: by default the columns DanCi "单词", YinBiao "音标" and
// CiYi "词意" in that order, record numbers as row titles, phonetic texts shown in IPA, read-only.
class WordGridModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The work table's fields the grid shows, with their titles; the word columns by default.
    struct Column {
        QString field, title;
        bool phonetic = false;  // shown in IPA
    };
    void setColumns(const QList<Column>& columns) {
        columns_ = columns;
        invalidateFilter();
    }
    // How a row's phonetic is shown, from its word (DanCi) and stored phonetic; unset: the stored
    // phonetic in IPA.
    using PhoneticText = std::function<QString(const QString& word, const QString& stored)>;
    void setPhoneticText(PhoneticText text) { phoneticText_ = std::move(text); }
    // Fonts of the shown columns, in order.
    void setColumnFonts(const QList<QFont>& fonts) { fonts_ = fonts; }

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString sourceName(int sourceColumn) const;
    QString phoneticAt(const QModelIndex& index) const;
    int shownIndex(const QString& name) const;

    QList<Column> columns_{{QStringLiteral("DanCi"), QStringLiteral("单词")},
                           {QStringLiteral("YinBiao"), QStringLiteral("音标"), true},
                           {QStringLiteral("CiYi"), QStringLiteral("词意")}};
    QList<QFont> fonts_;
    PhoneticText phoneticText_;
};

}  // namespace qv
