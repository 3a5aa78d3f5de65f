/*
 * Checks that a mail record keeps its bytes through reading and writing, and that the list model
 * shows records as the mail window needs them. The model is filled from a list in store order
 * under a filter and then read through index() and data(), the way a view reads it. Rows run
 * opposite to the store, so the last record is row 0, and the tests on removal and searching count
 * on that order.
 */
#include "mailbox/mail_list_model.h"

#include <gtest/gtest.h>

#include <QPersistentModelIndex>

#include <cstring>

namespace {

// Sender, size and date are fixed, so the test of the cells can compare whole texts such as
// "21-12-26 13:05".
MailRecord Rec(qint32 n, quint8 type, const QByteArray& to, const QByteArray& title = "Title")
{
    return MakeMailRecord(n, MailDate(QDateTime(QDate(2026, 12, 21), QTime(13, 5))), type, title,
                          "DL1AB", to, 12);
}

QList<int> Numbers(const MailListModel& m)
{
    QList<int> out;
    for (int row = 0; row < m.rowCount(); ++row)
        out << m.index(row, MailListModel::NumberColumn).data().toInt();
    return out;
}

} // namespace

TEST(MailRecordBytes, EveryRecordOfTheFileComesBackByteForByte)
{
    // A date that is no number at all (a signalling NaN among them), blanks
    // and control bytes in the text fields, every bit of the type.
    QList<QByteArray> records;
    for (const quint64 dateBits : {quint64(0), quint64(0x7ff4000000000001),
                                   quint64(0xfff8000000000000), quint64(0x40e5f3a000000000)}) {
        QByteArray r(MailRecordSize, '\0');
        // 37 is odd, so the 65 bytes of a record all differ before the date is put in, and a
        // swapped or shifted byte cannot go unnoticed.
        for (int i = 0; i < MailRecordSize; ++i)
            r[i] = char(i * 37 + dateBits % 251);
        // The date is copied in as bits, since handling a signalling NaN as a double may change
        // it.
        std::memcpy(r.data() + 8, &dateBits, 8);
        records << r;
    }
    for (const QByteArray& bytes : records) {
        QByteArray out;
        MailRecord::FromBytes(bytes.constData()).AppendTo(out);
        EXPECT_EQ(out, bytes) << bytes.toHex().constData();
    }
}

TEST(MailRecordBytes, FieldsSetByTheProgramAreCutOrFilledWithBlanks)
{
    const MailRecord r =
        MakeMailRecord(7, 1.5, BulletinType, QByteArray(40, 'T'), "AB1", "DL2CDEFG");
    EXPECT_EQ(r.From(), "AB1   ");
    EXPECT_EQ(r.To(), "DL2CDE");
    EXPECT_EQ(r.Reserved(), "      ");
    EXPECT_EQ(r.Title(), QByteArray(30, 'T'));
    EXPECT_EQ(r.Kind(), BulletinType);
}

TEST(MailList, ShowsTheRecordsUnderTheFilterNewestFirst)
{
    const QList<MailRecord> store = {Rec(1, PersonalType, "DL9MB"), Rec(2, BulletinType, "ALL"),
                                     Rec(3, ReadPersonalType, "DL9MB"), Rec(4, TrafficType, "X"),
                                     Rec(5, PersonalType, "dl9mb")};
    // Mine compares letter case, so record 5 for "dl9mb" is missing there although Personal, which
    // goes by type, has it. Mine and Personal both keep read mail, and None shows the same rows as
    // All.
    const struct {
        MailFilter filter;
        QList<int> rows;
    } cases[] = {
        {MailFilter::All, {5, 4, 3, 2, 1}}, {MailFilter::Mine, {3, 1}},
        {MailFilter::Personal, {5, 3, 1}},  {MailFilter::Bulletins, {2}},
        {MailFilter::Traffic, {4}},         {MailFilter::None, {5, 4, 3, 2, 1}},
    };
    // One model serves all the cases, so each Fill also has to replace the rows of the one before.
    MailListModel m;
    for (const auto& c : cases) {
        m.Fill(store, c.filter, "DL9MB");
        EXPECT_EQ(Numbers(m), c.rows) << int(c.filter);
    }
}

TEST(MailList, CellsAreTheTrimmedFieldsWithTheSizeOnTheRight)
{
    MailListModel m;
    m.Fill({Rec(42, ReadPersonalType, "DL2CD ", "  Hello there  ")}, MailFilter::All, {});
    const QStringList expected = {"42", "PY",         "DL1AB", "DL2CD", "21-12-26 13:05",
                                  "12", "Hello there"};
    QStringList cells, headings;
    for (int c = 0; c < m.columnCount(); ++c) {
        cells << m.index(0, c).data().toString();
        headings << m.headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(headings, QStringList({"MSG#", "Type", "From", "To", "Date/time", "Size", "Title"}));
    const auto right = QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(m.index(0, MailListModel::SizeColumn).data(Qt::TextAlignmentRole), right);
    EXPECT_EQ(m.headerData(MailListModel::SizeColumn, Qt::Horizontal, Qt::TextAlignmentRole),
              right);
    // No alignment is given for the title, which leaves the choice to the view.
    EXPECT_FALSE(m.index(0, MailListModel::TitleColumn).data(Qt::TextAlignmentRole).isValid());
}

TEST(MailList, RemovingManyRowsKeepsThePlaceOfTheRowsThatStay)
{
    QList<MailRecord> store;
    for (qint32 n = 1; n <= 40; ++n)
        store << Rec(n, PersonalType, "DL9MB");
    MailListModel m;
    m.Fill(store, MailFilter::All, {});
    // A persistent index follows its row only if the model announces the removal properly; a model
    // reset would make both of them invalid. Row r shows message 40 - r here.
    const QPersistentModelIndex kept = m.index(10, 0); // message 30
    const QPersistentModelIndex gone = m.index(11, 0); // message 29
    // The marks go by row, not by place in the store. Removing the odd rows leaves rows 0, 2, 4, 6
    // and 8 in front of row 10, which therefore becomes row 5.
    std::vector<bool> marks(40);
    for (int row = 1; row < 40; row += 2)
        marks[size_t(row)] = true;
    m.RemoveRows(marks);
    EXPECT_EQ(m.Count(), 20);
    ASSERT_TRUE(kept.isValid());
    EXPECT_EQ(kept.row(), 5);
    EXPECT_EQ(kept.data().toInt(), 30);
    EXPECT_FALSE(gone.isValid());
    EXPECT_EQ(m.Find(29), -1);
    EXPECT_EQ(m.Find(30), 5);
}
