/*
 * Builds the window in which a message is written, changed or read, and hands the result to the
 * mail store. The Mailbox window's actions fill the fields and set busy, editMode and editKey
 * beforehand; on Save, editMode decides whether a record is added or the one under editKey is
 * updated. The store is written first, then the Mailbox window's row, and only then does the
 * window close. A refused write leaves the window open with its text. Closing by any route ends in
 * WindowClosed, which frees the editor for the next task.
 */
#include "dialogs/message_editor.h"

#include "core/core.h"
#include "dialogs/mailbox_window.h"
#include "dialogs/upper_case_field.h"
#include "mailbox/mail_store.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/menu_bar_keys.h"
#include "terminal/filters.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A one-line field as it is stored: in the ANSI code page, trimmed and filtered. The body is
// filtered too but not trimmed, so its leading spaces and blank lines are not removed here.
QByteArray FieldText(const QLineEdit* edit)
{
    return FilterPlainText(TrimText(platform::UnicodeToAnsi(edit->text())));
}

} // namespace

MessageEditor::MessageEditor(Core& core, platform::Dialogs& dialogs, QWidget* parent)
    : MailboxWindowBase(parent), core_(core), dialogs_(dialogs)
{
    setWindowTitle(QStringLiteral("Message Editor"));
    resize(696, 480);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(6);
    mainMenu = new QMenuBar(this);
    QMenu* file = mainMenu->addMenu(QStringLiteral("File"));
    exitAction = file->addAction(QStringLiteral("Exit"));
    saveAction = mainMenu->addAction(QStringLiteral("Save"));
    layout->setMenuBar(mainMenu);
    platform::EnableMenuBarKeys(mainMenu);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    const auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QLatin1String(text), this);
        l->setBuddy(buddy);
        return l;
    };
    const QFontMetrics fm(font());
    // Seven wide letters plus a margin, one more than the six characters the call fields accept,
    // so the widest entry fits without scrolling.
    const int callWidth = fm.horizontalAdvance(QStringLiteral("WWWWWWW")) + 12;
    fromField = new QLineEdit(this);
    fromField->setMaxLength(6);
    fromField->setFixedWidth(callWidth);
    KeepUpperCase(fromField);
    toField = new QLineEdit(this);
    toField->setMaxLength(6);
    toField->setFixedWidth(callWidth);
    KeepUpperCase(toField);
    typeBox = new QComboBox(this);
    typeBox->setEditable(false);
    // The first compose relies on these items, because it passes no list and only selects item 0.
    typeBox->addItems(
        {QStringLiteral("Personal"), QStringLiteral("Bulletin"), QStringLiteral("Traffic")});
    typeBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Room for the longest item of the edit list, so that swapping the lists doesn't squeeze the
    // box.
    typeBox->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("Personal Unread")) + 40);
    titleField = new QLineEdit(this);
    titleField->setMaxLength(TitleWidth);
    // Typing stops at the title's width; a longer title that the program set
    // loses what the operator deletes of it, and nothing can be typed on
    // until it is back within the width.
    connect(titleField, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited fires for the operator's edits but not for setText, which is why SetTitle
        // sets the limit itself. The limit never drops below the present length, as setMaxLength
        // would cut the text: a title three over TitleWidth that loses one character gets a limit
        // two over.
        titleField->setMaxLength(std::max<int>(TitleWidth, int(text.size())));
    });
    grid->addWidget(label("From", fromField), 0, 0);
    grid->addWidget(fromField, 0, 1);
    grid->addWidget(label("To", toField), 0, 2);
    grid->addWidget(toField, 0, 3);
    grid->addWidget(label("Type", typeBox), 0, 4);
    grid->addWidget(typeBox, 0, 5);
    // The empty space right of Type takes all the extra width. Title spans columns 1 to 6 and so
    // grows with the window, while the call fields keep their size.
    grid->setColumnStretch(6, 1);
    grid->addWidget(label("Title", titleField), 1, 0);
    grid->addWidget(titleField, 1, 1, 1, 6);
    layout->addLayout(grid);

    bodyEdit = new QPlainTextEdit(this);
    bodyEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    bodyEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSize(10);
    bodyEdit->setFont(fixed);
    layout->addWidget(bodyEdit, 1);

    connect(exitAction, &QAction::triggered, this, [this] { exitTriggered(); });
    connect(saveAction, &QAction::triggered, this, [this] { saveTriggered(); });
}

void MessageEditor::SetTitle(const QString& title)
{
    // "RE:" or "FW:" before a full title is longer than the field's width:
    // the operator sees it whole, and the store cuts it when it is saved.
    titleField->setMaxLength(std::max<int>(TitleWidth, int(title.size())));
    titleField->setText(title);
}

void MessageEditor::saveTriggered()
{
    if (editMode == EditorMode::ReadOnly)
        return;
    if (toField->text().isEmpty()) {
        dialogs_.Warning(QStringLiteral("You must fill \"To\" field!"));
        return;
    }
    SaveMessage();
}

// Leaves without saving or asking. Going through done makes WindowClosed run, as it does after a
// save.
void MessageEditor::exitTriggered() { done(QDialog::Rejected); }

// Runs from done before the dialog is hidden. Clearing busy is what lets CheckAction accept the
// next task; without it the operator would be told to finish a message that is no longer open.
void MessageEditor::WindowClosed()
{
    busy = false;
    if (mailboxWindow_)
        mailboxWindow_->ShowOnTop();
}

// Turns the text of a Type item into the stored type. "Personal", "Personal Unread" and an empty
// text have no case and all give PersonalType, so an unknown text is saved as an unread personal
// message.
quint8 MessageType(const QByteArray& typeText)
{
    if (typeText == "Personal Read")
        return ReadPersonalType;
    if (typeText == "Bulletin")
        return BulletinType;
    if (typeText == "Traffic")
        return TrafficType;
    return PersonalType;
}

// Returns true once the message has been dealt with and the window closed, false when the store
// refused it and the window stays open.
bool MessageEditor::SaveMessage()
{
    // The widget ends its lines with LF alone; stored lines end with CR.
    QByteArray typed = platform::UnicodeToAnsi(bodyEdit->toPlainText());
    typed.replace('\n', '\r');
    const QByteArray body = FilterPlainText(typed);
    // With no item selected the text is empty, which MessageType takes as PersonalType.
    const quint8 type =
        MessageType(typeBox->currentIndex() < 0 ? QByteArray()
                                                : platform::UnicodeToAnsi(typeBox->currentText()));
    const QByteArray title = FieldText(titleField);
    const QByteArray from = FieldText(fromField);
    const QByteArray to = FieldText(toField);
    // A message whose body or index record could not be written stays in
    // the editor instead of being lost.
    const auto refuse = [&](qint32 number) {
        dialogs_.Warning(
            QStringLiteral("Message #%1 could not be saved!").arg(QString::number(number)));
        return false;
    };

    MailStore& store = core_.mailbox.store;
    if (editMode == EditorMode::New) {
        const qint32 number = store.NewMsgNumber();
        // The record is dated in the station's local time, converted from the program's UTC clock.
        const double date = MailDate(core_.terminal.clock.NowUtc().toLocalTime());
        if (!store.AddMessage(MakeMailRecord(number, date, type, title, from, to), body))
            return refuse(number);
        if (mailboxWindow_)
            mailboxWindow_->UpdateRow(number, RowUpdate::Add);
    } else if (editMode == EditorMode::InPlace) {
        // editKey is a message number, while UpdateMessage wants the position in the index. It is
        // looked up only now, since positions may have changed while the operator was typing.
        const int record = store.Find(editKey);
        if (record >= 0) {
            if (!store.UpdateMessage(record, type, title, from, to, body))
                return refuse(editKey);
            // A message the operator has just set to unread stays unread,
            // although its row is selected and previewed again.
            if (mailboxWindow_)
                mailboxWindow_->UpdateRow(editKey, RowUpdate::Refresh, false);
        }
    }
    core_.mailbox.UpdateMailInfo();
    // Comes last, after the fields have been read and the row updated, because closing clears busy
    // and brings the Mailbox window to the front.
    done(QDialog::Accepted);
    return true;
}
