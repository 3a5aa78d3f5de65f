/*
 * Keeps its own copy of the mail records that pass a filter and serves them to a Qt view as text
 * cells. Fill rebuilds the rows, while the other changing methods adjust them in place and
 * announce it through the model's signals. Row numbers hold only until the next insertion, removal
 * or refill, so callers look a message up with Find shortly before using its row.
 */
#include "mailbox/mail_list_model.h"

#include "platform/codepage.h"
#include "terminal/filters.h"

#include <algorithm>

namespace {

// In the order of the Column enum, which headerData uses as the index.
constexpr const char* Captions[MailListModel::ColumnCount] = {"MSG#",      "Type", "From", "To",
                                                              "Date/time", "Size", "Title"};

QString Screen(const QByteArray& bytes) { return platform::AnsiToUnicode(bytes); }

QString CellText(const MailRecord& r, int column)
{
    switch (column) {
    case MailListModel::NumberColumn:
        return QString::number(r.number);
    case MailListModel::TypeColumn:
        return Screen(StatusText(r.type));
    case MailListModel::FromColumn:
        return Screen(TrimText(r.From()));
    case MailListModel::ToColumn:
        return Screen(TrimText(r.To()));
    case MailListModel::DateColumn:
        return Screen(FormatMailDate(r.date));
    case MailListModel::SizeColumn:
        return QString::number(r.size);
    case MailListModel::TitleColumn:
        return Screen(TrimText(r.Title()));
    default:
        return {};
    }
}

// Sizes line up on their last digit, heading included.
QVariant Alignment(int column)
{
    if (column == MailListModel::SizeColumn)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

} // namespace

bool PassesFilter(const MailRecord& r, MailFilter filter, const QByteArray& mineCall)
{
    switch (filter) {
    case MailFilter::Mine:
        // The match is exact and only the record's side is trimmed, so mineCall must come without
        // padding.
        return r.Kind() == PersonalType && TrimText(r.To()) == mineCall;
    case MailFilter::Personal:
        return r.Kind() == PersonalType;
    case MailFilter::Bulletins:
        return r.Kind() == BulletinType;
    case MailFilter::Traffic:
        return r.Kind() == TrafficType;
    default:
        return true;
    }
}

MailListModel::MailListModel(QObject* parent) : QAbstractTableModel(parent) {}

int MailListModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : Count();
}

int MailListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MailListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    if (role == Qt::DisplayRole)
        return CellText(rows_[index.row()], index.column());
    if (role == Qt::TextAlignmentRole)
        return Alignment(index.column());
    return {};
}

QVariant MailListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QLatin1String(Captions[section]);
    if (role == Qt::TextAlignmentRole)
        return Alignment(section);
    return {};
}

int MailListModel::Find(qint32 number) const
{
    for (int i = 0; i < Count(); ++i)
        if (rows_[i].number == number)
            return i;
    return -1;
}

void MailListModel::Fill(const QList<MailRecord>& records, MailFilter filter,
                         const QByteArray& mineCall)
{
    beginResetModel();
    rows_.clear();
    rows_.reserve(records.size());
    // Walks backwards to put the store's last record on top: personal messages 1 and 3 around a
    // bulletin 2 give rows 3, 1 under Personal.
    for (qsizetype i = records.size() - 1; i >= 0; --i)
        if (PassesFilter(records[i], filter, mineCall))
            rows_.append(records[i]);
    endResetModel();
}

// The filter is not applied here; a caller has to test PassesFilter first. Every existing row
// moves down by one.
void MailListModel::InsertFirst(const MailRecord& record)
{
    beginInsertRows(QModelIndex(), 0, 0);
    rows_.prepend(record);
    endInsertRows();
}

void MailListModel::SetRows(const QList<std::pair<int, MailRecord>>& rows)
{
    // The view is told once, of the stretch from the first row to the last:
    // a notice for each of thousands of rows would cost more than drawing.
    int first = Count();
    int last = -1;
    // Rows out of range are skipped, including the -1 that Find gives for a message not listed.
    // With rows 7 and 2 the notice covers 2 to 7, unchanged rows between them included; with no
    // valid row, last stays -1 and nothing is emitted.
    for (const auto& [row, record] : rows) {
        if (row < 0 || row >= Count())
            continue;
        rows_[row] = record;
        first = std::min(first, row);
        last = std::max(last, row);
    }
    if (last >= 0)
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
}

void MailListModel::RemoveRow(int row)
{
    if (row < 0 || row >= Count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.removeAt(row);
    endRemoveRows();
}

void MailListModel::RemoveRows(const std::vector<bool>& gone)
{
    // One change of the layout however many rows go: removing them one by
    // one would move all the rows after each, in the view too.
    emit layoutAboutToBeChanged();
    // Maps each old row to its new one, -1 for a removed row: flags {false, true, false} give {0,
    // -1, 1}. It must be built before RemoveMarked shortens rows_, and rows beyond the end of gone
    // are kept.
    std::vector<int> newRow(size_t(Count()), -1);
    int kept = 0;
    for (int row = 0; row < Count(); ++row)
        if (size_t(row) >= gone.size() || !gone[size_t(row)])
            newRow[size_t(row)] = kept++;
    RemoveMarked(rows_, gone);
    // Read after layoutAboutToBeChanged, since views and selections may create persistent indexes
    // in answer to that signal. They still carry the old row numbers here.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from) {
        const int row = i.row() < int(newRow.size()) ? newRow[size_t(i.row())] : -1;
        // An invalid index makes Qt drop a removed row from the selection instead of letting it
        // slide onto a neighbour.
        to.append(row < 0 ? QModelIndex() : index(row, i.column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged();
}
