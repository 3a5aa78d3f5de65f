#include "remote/remote_settings.h"

#include "app/filters.h"
#include "app/zelk.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QFont PointFont(const QFont& base, int points)
{
    QFont font = base;
    font.setPointSize(points);
    return font;
}

} // namespace

TForm9::TForm9(Zelk& z) : QDialog(z.Form1.get()), z_(z)
{
    setWindowTitle(QStringLiteral("Remote Commands"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(PointFont(font(), 8));
    setFixedSize(336, 114);

    Label1 = new QLabel(QStringLiteral("MH-lines limit"), this);
    Label1->setFont(PointFont(font(), 10));
    Label1->setGeometry(8, 16, 79, 16);
    Edit1 = new QLineEdit(QStringLiteral("20"), this);
    Edit1->setGeometry(96, 13, 33, 21);
    CheckBox1 =
        new QCheckBox(QStringLiteral("Permit remote commands for outgoing connections"), this);
    CheckBox1->setFont(PointFont(font(), 10));
    CheckBox1->setGeometry(8, 48, 321, 17);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(96, 83, 75, 25);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setGeometry(176, 83, 75, 25);
    // Enter presses neither button.
    for (QPushButton* b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    setTabOrder(Button2, Button1);
    setTabOrder(Button1, CheckBox1);
    setTabOrder(CheckBox1, Edit1);
}

void TForm9::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString MHLinesFault(const QByteArray& typed, qint32* value)
{
    const QByteArray s = TrimText(typed);
    if (s != KeepDigits(s))
        return QStringLiteral("Invalid MH-lines value!");
    bool ok = false;
    const qint32 v = s.toInt(&ok);
    if (!ok)
        return QStringLiteral("'%1' is not a valid integer value!").arg(QString::fromLatin1(s));
    if (v < 1 || v > 100)
        return QStringLiteral("MH-lines value must be in range of [1..100] bytes!");
    if (value)
        *value = v;
    return {};
}

void TForm9::Button1Click()
{
    const QString fault = MHLinesFault(platform::UnicodeToAnsi(Edit1->text()));
    if (!fault.isEmpty()) {
        z_.Dlg.Warning(fault);
        return;
    }
    accept();
}

void TForm9::Button2Click() { reject(); }

void RemoteCommands1Click(Zelk& z)
{
    if (!z.Form9)
        return;
    TForm9& f = *z.Form9;
    f.Edit1->setText(QString::number(z.Cfg.MHLines));
    f.CheckBox1->setChecked(z.Cfg.RMTOutgoing);
    if (z.Dlg.Exec(&f) != QDialog::Accepted)
        return;
    // The value was checked when OK was pressed; what would not pass keeps
    // the setting as it was.
    qint32 lines = 0;
    if (!MHLinesFault(platform::UnicodeToAnsi(f.Edit1->text()), &lines).isEmpty())
        return;
    z.Cfg.MHLines = lines;
    z.Cfg.RMTOutgoing = f.CheckBox1->isChecked();
}
