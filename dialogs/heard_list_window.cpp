#include "dialogs/heard_list_window.h"

#include "core/core.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/menu_bar_keys.h"
#include "platform/text_fit.h"
#include "terminal/connect_request.h"
#include "terminal/heard_list.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The first three columns: their design widths, and the widest texts they
// show whole: a two-digit port, a call sign of nine characters with the
// mark of a station heard through digipeaters, a full date and time.
struct FixedColumn {
    int width;
    const char* widest;
};
constexpr FixedColumn FixedColumns[3] = {
    {29, "99"},
    {85, "WW0WWW-15*"},
    {121, "00.00.0000 00:00:00"},
};
// The window is made room for a path of three digipeaters, each a call of
// nine characters that has repeated the frame; a longer path is cut.
constexpr const char* WidestPath = "WW0WWW-15*,WW0WWW-15*,WW0WWW-15*";

constexpr int DesignWidth = 534;
constexpr int DesignHeight = 212;

QByteArray CellText(const QTableWidget* grid, int row, int column)
{
    // A cell has no item until FillGrid sets one, and clearContents takes it away again; such a
    // cell reads as empty text.
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? platform::UnicodeToAnsi(item->text()) : QByteArray();
}

} // namespace

HeardListWindow::HeardListWindow(Core& core, platform::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), core_(core), dialogs_(dialogs)
{
    setWindowTitle(QStringLiteral("MHeard list"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* menu = new QMenuBar(this);
    copyAction = menu->addAction(QStringLiteral("Copy to Clipboard"));
    clearListAction = menu->addAction(QStringLiteral("Clear list"));
    layout->setMenuBar(menu);
    platform::EnableMenuBarKeys(menu);

    heardGrid = new QTableWidget(1, 4, this);
    heardGrid->setHorizontalHeaderLabels({QStringLiteral("Port"), QStringLiteral("Callsign"),
                                          QStringLiteral("Date/Time (UTC)"),
                                          QStringLiteral("Digipeaters")});
    heardGrid->verticalHeader()->hide();
    heardGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    heardGrid->verticalHeader()->setDefaultSectionSize(18);
    heardGrid->setShowGrid(true);
    heardGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    heardGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    heardGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    heardGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    heardGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int width = platform::FrameAndScrollBarWidth(heardGrid) +
                platform::ColumnWidthFor(heardGrid, heardGrid->horizontalHeaderItem(3)->text(),
                                         QLatin1String(WidestPath), 1);
    for (int c = 0; c < 3; ++c) {
        heardGrid->setColumnWidth(
            c,
            platform::ColumnWidthFor(heardGrid, heardGrid->horizontalHeaderItem(c)->text(),
                                     QLatin1String(FixedColumns[c].widest), FixedColumns[c].width));
        width += heardGrid->columnWidth(c);
    }
    layout->addWidget(heardGrid);
    // At its design size, wider where the columns need more room in this
    // platform's fonts; the operator may still make it narrower.
    resize(std::max(DesignWidth, width), DesignHeight);

    connectAction = new QAction(QStringLiteral("Connect to station"), heardGrid);
    heardGrid->addAction(connectAction);
    heardGrid->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(copyAction, &QAction::triggered, this, [this] { copyTriggered(); });
    connect(clearListAction, &QAction::triggered, this, [this] { clearListTriggered(); });
    connect(connectAction, &QAction::triggered, this, [this] { connectTriggered(); });
    FitLastColumn();
}

void HeardListWindow::FitLastColumn()
{
    // The vertical scroll bar is always there.
    const int shown = heardGrid->width() - platform::FrameAndScrollBarWidth(heardGrid);
    int rest = shown;
    for (int c = 0; c < 3; ++c)
        rest -= heardGrid->columnWidth(c);
    heardGrid->setColumnWidth(3, qMax(rest, 1));
}

void HeardListWindow::resizeEvent(QResizeEvent* event)
{
    // The grid follows the size of the window, so the last column has to be fitted again after
    // each resize.
    QDialog::resizeEvent(event);
    FitLastColumn();
}

void HeardListWindow::EmptyGrid()
{
    // clearContents removes the items but keeps the header; the single row left has no items, so
    // its cells read as empty.
    heardGrid->clearContents();
    heardGrid->setRowCount(1);
}

void HeardListWindow::FillGrid()
{
    const QList<HeardStation>& rows = core_.terminal.heardList.rows;
    if (rows.isEmpty())
        return;
    heardGrid->clearContents();
    heardGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const HeardStation& row = rows[r];
        const QByteArray cells[4] = {row.PortText(), row.call + row.DigiFlagText(), row.TimeText(),
                                     row.via};
        for (int c = 0; c < 4; ++c)
            heardGrid->setItem(r, c, new QTableWidgetItem(platform::AnsiToUnicode(cells[c])));
    }
}

void HeardListWindow::connectTriggered()
{
    const int row = qMax(heardGrid->currentRow(), 0);
    // A port cell that is no number (a hand-edited file) keeps the window
    // open after its error, so that another row can be chosen.
    if (!core_.terminal.ConnectToHeardStation(CellText(heardGrid, row, 0),
                                              CellText(heardGrid, row, 1)))
        return;
    accept();
}

void HeardListWindow::copyTriggered()
{
    QGuiApplication::clipboard()->setText(
        platform::AnsiToUnicode(HeardListClipboardText(core_.terminal.heardList.rows)));
}

void HeardListWindow::clearListTriggered()
{
    if (!dialogs_.Confirm(QStringLiteral("Do you want to delete all entries?")))
        return;
    core_.terminal.heardList.ClearHeardList();
    EmptyGrid();
    setWindowTitle(QStringLiteral("MHeard List (0 stns)"));
}

int HeardListWindow::Run()
{
    setWindowTitle(QStringLiteral("MHeard List (%1 stns)").arg(core_.terminal.heardList.Count()));
    FillGrid();
    return dialogs_.Exec(this);
}
