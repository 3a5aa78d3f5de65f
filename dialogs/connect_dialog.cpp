/*
 * Collects the calls, digipeaters and radio port for a connection and hands them to the core when
 * the box closes. Run prepares the own call and the port list, shows the box and passes the
 * outcome to ConnectDialogClosed. While it is open, the Connect button and the Enter key both lead
 * to connectClicked, which accepts only when ConnectFieldsFault returns no text. The rows of
 * callToBox mirror connectHistory.entries index by index, so adding or deleting a call is followed
 * by FillCallToCombo, and picking a row finds its digipeaters by that index.
 */
#include "dialogs/connect_dialog.h"

#include "core/core.h"
#include "dialogs/upper_case_field.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "terminal/connect_history.h"
#include "terminal/filters.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* HistoryButton(QWidget* parent, QStyle::StandardPixmap icon, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAccessibleName(QString::fromLatin1(name));
    // Not a stop of the Tab key: Tab and Space on the way from CallTo to the
    // digipeaters would change the history unasked. A click leaves the
    // keyboard in the field being typed.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

ConnectDialog::ConnectDialog(Core& core, platform::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), core_(core), dialogs_(dialogs)
{
    setWindowTitle(QStringLiteral("Connect"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    callFromField = new QLineEdit(this);
    KeepUpperCase(callFromField);
    callToBox = new QComboBox(this);
    callToBox->setEditable(true);
    // Typed text must not become a row by itself: a row without its entry in the history would
    // break the match of indexes.
    callToBox->setInsertPolicy(QComboBox::NoInsert);
    // An editable combo box brings its own completer, which would extend a half-typed call to one
    // from the list.
    callToBox->setCompleter(nullptr);
    KeepUpperCase(callToBox->lineEdit());
    addCallButton = HistoryButton(this, QStyle::SP_FileDialogNewFolder, "Add callsign");
    deleteCallButton = HistoryButton(this, QStyle::SP_TrashIcon, "Delete callsign");
    updateRecordButton = HistoryButton(this, QStyle::SP_DialogSaveButton, "Update record");
    digisField = new QLineEdit(this);
    KeepUpperCase(digisField);

    grid->addWidget(new QLabel(QStringLiteral("CallFrom:"), this), 0, 0);
    grid->addWidget(callFromField, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("CallTo:"), this), 1, 0);
    grid->addWidget(callToBox, 1, 1);
    auto* history = new QHBoxLayout;
    history->setSpacing(0);
    history->addWidget(addCallButton);
    history->addWidget(deleteCallButton);
    history->addWidget(updateRecordButton);
    grid->addLayout(history, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Digipeaters"), this), 2, 0);
    grid->addWidget(digisField, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("(Separate with comma)"), this), 3, 1);
    layout->addLayout(grid);

    portsGroup = new QGroupBox(QStringLiteral("Radio Ports"), this);
    auto* portsLayout = new QVBoxLayout(portsGroup);
    portList = new QListWidget(portsGroup);
    portList->setSelectionMode(QAbstractItemView::SingleSelection);
    portsLayout->addWidget(portList);
    layout->addWidget(portsGroup);

    auto* buttons = new QHBoxLayout;
    connectButton = new QPushButton(QStringLiteral("Connect"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter is taken by TakeEnterKey, never by a default button.
    for (QPushButton* b : {connectButton, cancelButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addStretch();
    buttons->addWidget(connectButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(callFromField, callToBox);
    setTabOrder(callToBox, digisField);
    setTabOrder(digisField, portList);
    setTabOrder(portList, connectButton);
    setTabOrder(connectButton, cancelButton);

    connect(connectButton, &QPushButton::clicked, this, [this] { connectClicked(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelClicked(); });
    connect(addCallButton, &QToolButton::clicked, this, [this] { addCallClicked(); });
    connect(deleteCallButton, &QToolButton::clicked, this, [this] { deleteCallClicked(); });
    connect(updateRecordButton, &QToolButton::clicked, this, [this] { updateRecordClicked(); });
    // Both signals are needed: activated also comes when the current row is picked again, which
    // brings back its digipeaters after an edit, while currentIndexChanged also covers changes
    // made without the user picking.
    connect(callToBox, &QComboBox::activated, this, [this] { callToChanged(); });
    connect(callToBox, &QComboBox::currentIndexChanged, this, [this] { callToChanged(); });

    // A key press goes first to the child that has the focus, so each child is watched. This has
    // to follow the creation of the widgets, as later ones would not be found.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // At creation: the history of earlier runs. A file that could not be read
    // whole leaves the list to the next change of the history.
    if (core_.terminal.connectHistory.LoadCallToList() &&
        !core_.terminal.connectHistory.entries.isEmpty())
        FillCallToCombo();
}

QByteArray ConnectDialog::CallFromText() const
{
    return platform::UnicodeToAnsi(callFromField->text());
}
QByteArray ConnectDialog::CallToText() const
{
    return platform::UnicodeToAnsi(callToBox->currentText());
}
QByteArray ConnectDialog::DigisText() const { return platform::UnicodeToAnsi(digisField->text()); }
ConnectFields ConnectDialog::Typed() const { return {CallFromText(), CallToText(), DigisText()}; }

std::optional<quint8> ConnectDialog::ChosenPort() const
{
    const QList<QListWidgetItem*> picked = portList->selectedItems();
    if (picked.isEmpty())
        return std::nullopt;
    // The row is the port number, counted from 0: picking the second port gives 1. This holds
    // because Run fills the list in the order of radioPorts.
    return quint8(portList->row(picked.first()));
}

void ConnectDialog::connectClicked()
{
    const QString fault = ConnectFieldsFault(Typed());
    if (!fault.isEmpty()) {
        // The box stays open after the warning, with the typed text still there to correct.
        dialogs_.Warning(fault);
        return;
    }
    accept();
}

void ConnectDialog::cancelClicked() { reject(); }

bool ConnectDialog::TakeEnterKey(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Enter means Connect wherever the focus is, even on the Cancel button.
    connectClicked();
    return true;
}

bool ConnectDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && TakeEnterKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void ConnectDialog::keyPressEvent(QKeyEvent* event)
{
    // Covers Enter when the dialog itself gets the key rather than one of the filtered children.
    if (TakeEnterKey(event->key()))
        return;
    QDialog::keyPressEvent(event);
}

void ConnectDialog::FillCallToCombo()
{
    // Clearing the box also clears its edit text, so the typed call is saved here and put back at
    // the end.
    const QString typed = callToBox->currentText();
    // Clearing and filling move the current index. Unblocked, that would run callToChanged and
    // overwrite the digipeaters being typed.
    const QSignalBlocker block(callToBox);
    callToBox->clear();
    for (const ConnectEntry& entry : core_.terminal.connectHistory.entries)
        callToBox->addItem(platform::AnsiToUnicode(entry.call));
    // No row is current after a refill, and this also empties the edit text, so it must come
    // before setEditText.
    callToBox->setCurrentIndex(-1);
    callToBox->setEditText(typed);
}

void ConnectDialog::addCallClicked()
{
    if (core_.terminal.connectHistory.AddToCallToHistory(CallToText(), DigisText()))
        FillCallToCombo();
}

void ConnectDialog::deleteCallClicked()
{
    const CallToDeletion deletion =
        core_.terminal.connectHistory.DeleteFromCallToHistory(CallToText());
    if (deletion == CallToDeletion::NothingDone)
        return;
    // The fields are emptied before the refill, because FillCallToCombo keeps whatever text it
    // finds and would otherwise put the deleted call back.
    if (deletion == CallToDeletion::Deleted) {
        callToBox->setEditText(QString());
        digisField->clear();
    }
    FillCallToCombo();
}

void ConnectDialog::updateRecordClicked()
{
    // The record is chosen by the current row, not by the typed call; the index is -1 when no row
    // is current.
    core_.terminal.connectHistory.UpdateCallToHistory(callToBox->currentIndex(), DigisText());
}

void ConnectDialog::callToChanged()
{
    const int i = callToBox->currentIndex();
    // An index of -1, as with a call typed freely, leaves the digipeaters as they are.
    if (i >= 0 && i < core_.terminal.connectHistory.entries.size())
        digisField->setText(
            platform::AnsiToUnicode(core_.terminal.connectHistory.entries[i].digipeaters));
}

bool ConnectDialog::Run()
{
    // Only the own call is set anew on each run; CallTo and the digipeaters keep what an earlier
    // run left in them.
    callFromField->setText(platform::AnsiToUnicode(TrimText(core_.terminal.settings.lastCallFrom)));

    const QList<QByteArray>& ports = core_.terminal.link.radioPorts;
    // An unchanged list is not rebuilt, so the port picked last time stays selected. If one of two
    // names differs, or a third port appears, the list is refilled and its first row selected.
    // Comparing the counts first keeps item(i) within the list.
    bool same = portList->count() == ports.size();
    for (int i = 0; same && i < ports.size(); ++i)
        same = portList->item(i)->text() == platform::AnsiToUnicode(ports[i]);
    if (ports.isEmpty()) {
        // With no ports nothing can be selected, so ChosenPort gives no value even when the box is
        // accepted.
        portList->clear();
    } else if (!same) {
        portList->clear();
        for (const QByteArray& p : ports)
            portList->addItem(platform::AnsiToUnicode(p));
        portList->setCurrentRow(0);
    }

    const bool ok = dialogs_.Exec(this) == QDialog::Accepted;
    // The typed fields are handed over after a cancel too. A missing port stands for both a cancel
    // and an accepted box with no port selected.
    return core_.terminal.ConnectDialogClosed(Typed(), ok ? ChosenPort() : std::nullopt);
}
