#include "app/main_window.h"
#include "dialogs/about_dialog.h"
#include "dialogs/connect_dialog.h"
#include "dialogs/heard_list_window.h"
#include "dialogs/mailbox_window.h"
#include "dialogs/message_editor.h"
#include "dialogs/remote_settings_dialog.h"
#include "dialogs/station_setup_dialog.h"
#include "dialogs/text_editor_dialog.h"
#include "mailbox/mail_store.h"
#include "support/program_fixture.h"
#include "terminal/text_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>

#include <cmath>
#include <ostream>

namespace {

// The whole pixels a text covers in a font, its widest line for a text of
// several lines; the widgets lay text out in fractions of a pixel.
int TextWidth(const QFont& font, const QString& text)
{
    const QFontMetricsF fm(font);
    qreal widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return int(std::ceil(widest));
}

int Metric(const QWidget* w, QStyle::PixelMetric metric)
{
    return w->style()->pixelMetric(metric, nullptr, w);
}

// Collects every text of a window that its widget does not show whole.
class TextRoom {
public:
    QStringList faults;

    void Check(QWidget* window)
    {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* w : widgets) {
            if (!w->isVisibleTo(window) || w->window() != window)
                continue;
            if (auto* label = qobject_cast<QLabel*>(w))
                CheckLabel(label);
            else if (auto* box = qobject_cast<QCheckBox*>(w))
                CheckCheckBox(box);
            else if (auto* button = qobject_cast<QPushButton*>(w))
                CheckPushButton(button);
            else if (auto* tool = qobject_cast<QToolButton*>(w))
                CheckToolButton(tool);
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                CheckGroupBox(group);
            else if (auto* menu = qobject_cast<QMenuBar*>(w))
                CheckMenuBar(menu);
            if (auto* table = qobject_cast<QTableView*>(w))
                CheckColumns(table, table->horizontalHeader(), table->showGrid() ? 1 : 0);
            else if (auto* tree = qobject_cast<QTreeView*>(w))
                CheckColumns(tree, tree->header(), 0);
        }
        // Rows of the same text are cut alike.
        faults.removeDuplicates();
    }

private:
    void Need(const QWidget* w, const QString& text, int need, int room)
    {
        if (need > room)
            faults << QStringLiteral("%1 \"%2\" needs %3 pixels, has %4")
                          .arg(QLatin1String(w->metaObject()->className()), text)
                          .arg(need)
                          .arg(room);
    }

    // A label draws inside its frame and margin, and a framed label without
    // an indent of its own keeps half an "x" free on its aligned side.
    void CheckLabel(const QLabel* label)
    {
        if (label->text().isEmpty())
            return;
        int room = label->contentsRect().width() - 2 * label->margin();
        int indent = label->indent();
        if (indent < 0 && label->frameWidth() > 0)
            indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label->margin();
        if (indent > 0 && (label->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
            room -= indent;
        Need(label, label->text(), TextWidth(label->font(), label->text()), room);
    }

    // The indicator and the gap after it come before the text.
    void CheckCheckBox(const QCheckBox* box)
    {
        const int room = box->width() - Metric(box, QStyle::PM_IndicatorWidth) -
                         Metric(box, QStyle::PM_CheckBoxLabelSpacing);
        Need(box, box->text(), TextWidth(box->font(), box->text()), room);
    }

    // The text sits inside the button's frame (and default indicator) with
    // the style's button margin around it.
    void CheckPushButton(const QPushButton* button)
    {
        int frame = Metric(button, QStyle::PM_DefaultFrameWidth);
        if (button->autoDefault())
            frame += Metric(button, QStyle::PM_ButtonDefaultIndicator);
        Need(button, button->text(),
             TextWidth(button->font(), button->text()) + Metric(button, QStyle::PM_ButtonMargin),
             button->width() - 2 * frame);
    }

    // Inside the frame; an icon beside the text takes its width and 4 pixels.
    void CheckToolButton(const QToolButton* button)
    {
        // A button without an icon shows its text whatever its style says.
        const bool icon = !button->icon().isNull();
        if (button->text().isEmpty() ||
            (icon && button->toolButtonStyle() == Qt::ToolButtonIconOnly))
            return;
        int room = button->width() - 2 * Metric(button, QStyle::PM_DefaultFrameWidth);
        if (icon && button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            room -= button->icon().actualSize(button->iconSize()).width() + 4;
        Need(button, button->text(), TextWidth(button->font(), button->text()), room);
    }

    void CheckGroupBox(const QGroupBox* group)
    {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        const QRect shown = label.intersected(group->rect());
        Need(group, group->title(), TextWidth(group->font(), group->title()), shown.width());
    }

    // No menu is pushed into the bar's overflow.
    void CheckMenuBar(const QMenuBar* bar)
    {
        for (QAction* a : bar->actions())
            if (!bar->rect().contains(bar->actionGeometry(a)))
                faults << QStringLiteral("QMenuBar \"%1\" lies outside the bar").arg(a->text());
    }

    // Every heading and every cell of the shown rows, and every column inside
    // the view: nothing scrolls sideways.
    void CheckColumns(const QAbstractItemView* view, const QHeaderView* header, int grid)
    {
        const QAbstractItemModel* model = view->model();
        const int headingMargin = Metric(header, QStyle::PM_HeaderMargin);
        const int cellMargin = Metric(view, QStyle::PM_FocusFrameHMargin) + 1;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const int width = header->sectionSize(c);
            if (header->isVisible()) {
                const QString heading = model->headerData(c, Qt::Horizontal).toString();
                Need(header, heading, TextWidth(header->font(), heading) + 2 * headingMargin,
                     width);
            }
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString cell = model->index(r, c).data().toString();
                if (!cell.isEmpty())
                    Need(view, cell, TextWidth(view->font(), cell) + 2 * cellMargin + grid, width);
            }
        }
        Need(header, QStringLiteral("all columns"), header->length(), header->viewport()->width());
        if (view->horizontalScrollBar()->isVisible())
            faults << QStringLiteral("%1 scrolls sideways")
                          .arg(QLatin1String(view->metaObject()->className()));
    }
};

} // namespace

// The application's font for a run: the platform's own, or larger by the
// factor that 120 dots per inch in place of 96 gives every text.
struct FontCase {
    const char* name;
    qreal scale;
    // The main window is made room for nine calls such as DL0ABC-15, and its
    // design width holds the widest calls in the platform's font.
    const char* channelCall;
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

// Every window and dialog opened at its starting size, filled with the values
// it typically shows: a call of nine characters, a full date and time, a
// path of three digipeaters, a title of 30 characters, in capitals too, and
// more messages than the list shows at once.
class WindowTexts : public ProgramTest, public ::testing::WithParamInterface<FontCase> {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The windows take the application's font when the program creates them.
        if (GetParam().scale != 1) {
            QFont larger = platformFont_;
            larger.setPointSizeF(larger.pointSizeF() * GetParam().scale);
            QApplication::setFont(larger);
        }
        SetIni("[Station setup]\r\nIncomingCall=WW0WWW-15\r\nMbxIncomingCall=WW0WWW-8\r\n");
        WriteFile("mheard.lst",
                  "1;WW0WWW-15;26.12.2026 23:59:59;WIDE1-1*,WIDE2-1;26.12 23:59;*;1;0;0;\r\n"
                  "10;OE1XYZ-7;01.01.2026 00:00:00;;01.01 00:00;;12;345;6;\r\n"
                  "2;WW0WWW-14;26.12.2026 23:59:58;" +
                      QByteArray(ThreeDigipeaters) + ";26.12 23:59;*;1;0;0;\r\n");
        WriteFile("callto.lst", "WW0WWW-15;RELAY1,RELAY2;\r\n");
        // The link is up before the windows open, so that its messages do
        // not overwrite the texts put on the status bar.
        StartConnected();
        Z().terminal.link.radioPorts = {"Port1 144.800 MHz 1200 baud AFSK",
                                        "Port2 430.675 MHz 9600 baud"};
        // The newest message, last in the store, is the first row and the
        // one previewed; the list scrolls up and down.
        const QByteArray titles[] = {Title, "ADDRESS CHANGE WB9WWW KD2MMM Q", CapitalsTitle};
        for (int i = 0; i < 24; ++i) {
            const QByteArray& title = titles[std::min<size_t>(i, std::size(titles) - 1)];
            Z().mailbox.store.AddRecord(
                MakeMailRecord(999976 + i, MailDate(QDateTime(QDate(2026, 12, 26), QTime(23, 59))),
                               PersonalType, title, "WW0WWW", "OE1XYZ", 99999));
        }
        Z().mailbox.store.WriteMsgFile("999999", "Body\r");
        Z().mailbox.store.SetLastMsgNumber(999999);
    }

    void TearDown() override
    {
        ProgramTest::TearDown();
        QApplication::setFont(platformFont_);
    }

    static constexpr const char* Title = "Meeting on the 2m net tomorrow";
    // A title of full length in the widest capital.
    static constexpr const char* CapitalsTitle = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    static constexpr const char* ThreeDigipeaters = "WW0WWW-15*,WW0WWW-15*,WW0WWW-15*";

private:
    const QFont platformFont_ = QApplication::font();
};

namespace {

template <auto Window> QWidget* WindowOf(Program& p) { return (p.*Window).get(); }
// Opens a window as its menu item or button of the main window does.
template <auto Handler> void Through(Program& p) { (p.mainWindow.get()->*Handler)(); }

// The main window with a call of nine characters on every channel button and
// the longest texts of the status bar.
void ShowMainWindow(Program& p)
{
    for (int c = 0; c < 8; ++c)
        p.mainWindow->ChannelButton(c)->setText(QLatin1String(WindowTexts::GetParam().channelCall));
    p.mainWindow->SetStatusField(StatusField::LinkState, QStringLiteral("TNC Inactive"));
    p.mainWindow->SetStatusField(StatusField::Buffer, QStringLiteral("Buffer: 20"));
    p.mainWindow->SetStatusField(StatusField::ChannelStatus,
                                 QStringLiteral("Disconnecting from 10:WW0WWW-15"));
    p.mainWindow->SetStatusField(StatusField::Mode, QStringLiteral("YAPP: DT"));
    p.mainWindow->show();
}

// The Mailbox window with its first message previewed, for the preview header.
void ShowMailbox(Program& p)
{
    p.mainWindow->mailboxButtonClicked();
    p.mailboxWindow->SelectRow(0);
}

} // namespace

TEST_P(WindowTexts, EveryWindowShowsItsTextsWholeAtItsStartingSize)
{
    struct Window {
        const char* name;
        QSize design; // its size at design; empty for a dialog that its layout sizes
        // Then it starts at its design size, wider only where its texts need
        // it; else at least at its design size.
        bool resizable;
        void (*open)(Program&);
        QWidget* (*widget)(Program&);
    };
    const Window windows[] = {
        {"main window", {879, 532}, true, ShowMainWindow, WindowOf<&Program::mainWindow>},
        {"Station Setup",
         {269, 344},
         false,
         Through<&MainWindow::stationSetupTriggered>,
         WindowOf<&Program::stationSetupDialog>},
        {"Connect",
         {},
         false,
         Through<&MainWindow::connectButtonClicked>,
         WindowOf<&Program::connectDialog>},
        {"MHeard list",
         {534, 212},
         true,
         Through<&MainWindow::heardListTriggered>,
         WindowOf<&Program::heardListWindow>},
        {"About",
         {311, 121},
         false,
         Through<&MainWindow::aboutTriggered>,
         WindowOf<&Program::aboutDialog>},
        {"text editor",
         {467, 253},
         false,
         Through<&MainWindow::editWelcomeTriggered>,
         WindowOf<&Program::textEditorDialog>},
        {"Mailbox", {777, 525}, true, ShowMailbox, WindowOf<&Program::mailboxWindow>},
        {"Message Editor",
         {696, 480},
         true,
         [](Program& p) { p.mailboxWindow->composeTriggered(); },
         WindowOf<&Program::messageEditor>},
        {"Remote Commands",
         {336, 114},
         false,
         Through<&MainWindow::remoteCommandsTriggered>,
         WindowOf<&Program::remoteSettingsDialog>},
    };
    bool mailboxScrolls = false;
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        QWidget* window = w.widget(P());
        bool checked = false;
        const auto check = [&] {
            PumpEvents();
            if (w.resizable) {
                EXPECT_EQ(window->height(), w.design.height());
                EXPECT_GE(window->width(), w.design.width());
            } else if (!w.design.isEmpty()) {
                EXPECT_EQ(window->size().expandedTo(w.design), window->size());
            }
            TextRoom room;
            room.Check(window);
            EXPECT_EQ(room.faults.join(QLatin1Char('\n')).toStdString(), "");
            if (window == P().mailboxWindow.get())
                mailboxScrolls = P().mailboxWindow->messageList->verticalScrollBar()->isVisible();
            // A window that starts wider than its design would cut a text at
            // its design size, where it may be made that small.
            const QSize start = window->size();
            if (w.resizable && start != w.design) {
                window->resize(w.design);
                PumpEvents();
                TextRoom design;
                design.Check(window);
                EXPECT_TRUE(window->size() != w.design || !design.faults.isEmpty());
                window->resize(start);
                PumpEvents();
            }
            checked = true;
        };
        // A modal dialog is looked at while it is open.
        dialogs.onExec = [&](QDialog* dialog) {
            dialog->show();
            check();
            dialog->hide();
            return int(QDialog::Rejected);
        };
        w.open(P());
        if (!checked)
            check();
        window->hide();
        EXPECT_TRUE(checked);
    }

    // The rows that were measured hold the values in question.
    const QTableWidget* heard = P().heardListWindow->heardGrid;
    EXPECT_EQ(heard->item(0, 1)->text(), "WW0WWW-15*");
    EXPECT_EQ(heard->item(0, 2)->text(), "26.12.2026 23:59:59");
    EXPECT_EQ(heard->item(2, 3)->text(), ThreeDigipeaters);
    const QAbstractItemModel* list = P().mailboxWindow->messageList->model();
    EXPECT_EQ(list->index(0, 4).data().toString(), "26-12-26 23:59");
    EXPECT_EQ(list->index(0, 6).data().toString(), CapitalsTitle);
    EXPECT_EQ(list->index(22, 6).data().toString(), "ADDRESS CHANGE WB9WWW KD2MMM Q");
    EXPECT_EQ(list->index(23, 6).data().toString(), Title);
    EXPECT_TRUE(mailboxScrolls);
}

INSTANTIATE_TEST_SUITE_P(Fonts, WindowTexts,
                         ::testing::Values(FontCase{"PlatformFont", 1.0, "WW0WWW-15"},
                                           FontCase{"LargerFont", 1.25, "DL0ABC-15"}),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                             return std::string(info.param.name);
                         });

// What the window tests measure is what an operator sees only while the
// offscreen platform draws with the system's own fonts, found through
// fontconfig as an X session finds them, at X's 96 dots per inch.
TEST(WindowFonts, OffscreenTheSystemFontsAreUsedAsInAnXSession)
{
    const QFont font = QApplication::font();
    const QString family = QFontInfo(font).family();
    EXPECT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
    EXPECT_GT(QFontMetrics(font).horizontalAdvance(QStringLiteral("W")), 0);
    EXPECT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96);
    QFont pane(QStringLiteral("Courier New"));
    pane.setStyleHint(QFont::TypeWriter);
    // Monospaced as drawn: fontconfig does not mark every monospaced font
    // (Noto Sans Mono, for one) as of fixed pitch.
    const QFontMetrics paneMetrics(pane);
    EXPECT_EQ(paneMetrics.horizontalAdvance(QLatin1Char('i')),
              paneMetrics.horizontalAdvance(QLatin1Char('W')))
        << QFontInfo(pane).family().toStdString();

    // Both come from the fonts fontconfig knows, where the X platform finds
    // them too. Which of several candidates wins depends on what is
    // installed (Qt and fc-match can rank them differently), so that choice
    // is not compared.
    const QString list = QStandardPaths::findExecutable(QStringLiteral("fc-list"));
    if (list.isEmpty())
        return;
    QProcess fc;
    fc.start(list, {QStringLiteral(":"), QStringLiteral("family")});
    ASSERT_TRUE(fc.waitForFinished(10000));
    QSet<QString> known;
    for (const QString& line : QString::fromUtf8(fc.readAllStandardOutput()).split(u'\n'))
        for (const QString& name : line.split(u','))
            known.insert(name.trimmed());
    for (const QFont& f : {font, pane})
        EXPECT_TRUE(known.contains(QFontInfo(f).family())) << QFontInfo(f).family().toStdString();
}
