#pragma once

#include "mailbox/mail_store.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>

#include <utility>
#include <vector>

// The filters of the Mailbox window's list, in the order of its filter items.
enum class MailFilter : quint8 { All, Mine, Personal, Bulletins, Traffic, None };

// Whether a record is shown under the filter; None shows everything.
bool PassesFilter(const MailRecord& record, MailFilter filter, const QByteArray& mineCall);

// The rows of the Mailbox window's list: the store's records under a filter,
// newest first, as they were when the list last took them. The list follows
// the store only where it is told (a refill, a row added, refreshed or
// removed), so a change made while the window is closed shows at its next
// opening.
class MailListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NumberColumn,
        TypeColumn,
        FromColumn,
        ToColumn,
        DateColumn,
        SizeColumn,
        TitleColumn,
        ColumnCount
    };

    explicit MailListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    int Count() const { return int(rows_.size()); }
    const MailRecord& Row(int row) const { return rows_[row]; }
    // The row of a message number, or -1.
    int Find(qint32 number) const;

    // Takes the records that pass the filter, the last record first.
    void Fill(const QList<MailRecord>& records, MailFilter filter, const QByteArray& mineCall);
    // The record as the new top row.
    void InsertFirst(const MailRecord& record);
    // Gives each of these rows a record's fields.
    void SetRows(const QList<std::pair<int, MailRecord>>& rows);
    // Removes one row; nothing when row is -1.
    void RemoveRow(int row);
    // Removes the rows marked in gone (one flag per row) in one pass; the
    // view keeps its selection and its place among the rows that stay.
    void RemoveRows(const std::vector<bool>& gone);

private:
    QList<MailRecord> rows_;
};
