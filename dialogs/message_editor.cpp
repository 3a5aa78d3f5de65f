#include "dialogs/message_editor.h"

#include "app/main_window.h"
#include "app/zelk.h"
#include "dialogs/mailbox_window.h"
#include "dialogs/upper_case_field.h"
#include "mailbox/mail_store.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/menu_bar_keys.h"
#include "terminal/filters.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QByteArray FieldText(const QLineEdit* edit)
{
    return FilterPlainText(TrimText(platform::UnicodeToAnsi(edit->text())));
}

QByteArray Fit(const QByteArray& value, int width)
{
    QByteArray out = value.left(width);
    if (out.size() < width)
        out.append(width - out.size(), ' ');
    return out;
}

} // namespace

MessageEditor::MessageEditor(Zelk& z) : MailboxWindowBase(z.MainWin.get()), z_(z)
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
    typeBox->addItems(
        {QStringLiteral("Personal"), QStringLiteral("Bulletin"), QStringLiteral("Traffic")});
    typeBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    typeBox->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("Personal Unread")) + 40);
    titleField = new QLineEdit(this);
    titleField->setMaxLength(TitleWidth);
    // Typing stops at the title's width; a longer title that the program set
    // loses what the operator deletes of it, and nothing can be typed on
    // until it is back within the width.
    connect(titleField, &QLineEdit::textEdited, this, [this](const QString& text) {
        titleField->setMaxLength(std::max<int>(TitleWidth, int(text.size())));
    });
    grid->addWidget(label("From", fromField), 0, 0);
    grid->addWidget(fromField, 0, 1);
    grid->addWidget(label("To", toField), 0, 2);
    grid->addWidget(toField, 0, 3);
    grid->addWidget(label("Type", typeBox), 0, 4);
    grid->addWidget(typeBox, 0, 5);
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

void MessageEditor::SetBody(const QByteArray& text)
{
    QString shown = platform::AnsiToUnicode(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    bodyEdit->setPlainText(shown);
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
    if (EditMode == EditReadOnly)
        return;
    if (toField->text().isEmpty()) {
        z_.Dlg.Warning(QStringLiteral("You must fill \"To\" field!"));
        return;
    }
    SaveMessage();
}

void MessageEditor::exitTriggered() { done(QDialog::Rejected); }

void MessageEditor::WindowClosed()
{
    Busy = 0;
    if (z_.MailboxWin)
        z_.MailboxWin->ShowOnTop();
}

QByteArray MessageType(const QByteArray& typeText)
{
    if (typeText == "Personal Read")
        return QByteArray(1, '\x04');
    if (typeText == "Bulletin")
        return QByteArray(1, '\x01');
    if (typeText == "Traffic")
        return QByteArray(1, '\x02');
    return QByteArray(1, '\0');
}

bool MessageEditor::SaveMessage()
{
    // The widget ends its lines with LF alone; stored lines end with CR.
    QByteArray typed = platform::UnicodeToAnsi(bodyEdit->toPlainText());
    typed.replace('\n', '\r');
    const QByteArray body = FilterPlainText(typed);
    const QByteArray size = RawNumber(qint32(body.size()));
    const QByteArray type =
        MessageType(typeBox->currentIndex() < 0 ? QByteArray()
                                                : platform::UnicodeToAnsi(typeBox->currentText()));
    const QByteArray title = FieldText(titleField);
    const QByteArray from = FieldText(fromField);
    const QByteArray to = FieldText(toField);
    const QString index = MailIndexPath(z_);
    // The body is written before the index names it: a message whose body
    // could not be written stays in the editor instead of being lost. So does
    // one whose index record could not be written, and its body goes again.
    const auto refuse = [&](const QByteArray& numberText) {
        z_.Dlg.Warning(
            QStringLiteral("Message #%1 could not be saved!").arg(QString::fromLatin1(numberText)));
        return false;
    };

    if (EditMode == EditNew) {
        const QByteArray number = NewMsgNumber(z_);
        const QByteArray numberText = QByteArray::number(NumberValue(number));
        if (!WriteMsgFile(z_, numberText, body) ||
            !AddMailRecord(z_, index, number, RawDate(z_.Clock.NowUtc().toLocalTime()), type, title,
                           from, to, QByteArray(), size)) {
            DeleteMsgFile(z_, numberText);
            return refuse(numberText);
        }
        if (z_.MailboxWin)
            z_.MailboxWin->UpdateRow(number, RowAdd);
    } else if (EditMode == EditInPlace) {
        TMailIndex& m = z_.Mbx.Store.MailIndex;
        const int record = m.Find(EditKey);
        if (record >= 0) {
            const QByteArray numberText = QByteArray::number(NumberValue(m.Number[record]));
            const bool hadBody = QFileInfo::exists(MsgFilePath(z_, numberText));
            const QByteArray oldBody = ReadMsgFile(z_, numberText);
            if (!WriteMsgFile(z_, numberText, body))
                return refuse(numberText);
            const TMailIndex before = m; // shares the lists until they change
            m.Size[record] = size;
            m.Type[record] = type.left(TypeWidth);
            m.From[record] = Fit(from, CallWidth);
            m.To[record] = Fit(to, CallWidth);
            m.Title[record] = Fit(title, TitleWidth);
            if (!SaveMailIndexOrRestore(z_, index, before)) {
                // The stored message stays as it was, record and body.
                if (hadBody)
                    WriteMsgFile(z_, numberText, oldBody);
                else
                    DeleteMsgFile(z_, numberText);
                return refuse(numberText);
            }
            // A message the operator has just set to unread stays unread,
            // although its row is selected and previewed again.
            if (z_.MailboxWin)
                z_.MailboxWin->UpdateRow(EditKey, RowRefresh, false);
        }
    }
    UpdateMailInfo(z_);
    done(QDialog::Accepted);
    return true;
}
