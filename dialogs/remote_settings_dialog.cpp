/*
 * Edits two of the terminal's settings in one modal dialog of fixed size. Run fills the controls
 * from core_.terminal.settings, waits in Exec, and passes the text and the tick to
 * ApplyRemoteSettings when the result is Accepted. okClicked is the gate before that: the dialog
 * closes as Accepted once MHLinesFault returns an empty text. Both steps convert the field with
 * UnicodeToAnsi, so they see the same bytes.
 */
#include "dialogs/remote_settings_dialog.h"

#include "core/core.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/text_fit.h"
#include "remote/remote_settings.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Works on a copy, so family and style stay those of base.
QFont PointFont(const QFont& base, int points)
{
    QFont font = base;
    font.setPointSize(points);
    return font;
}

} // namespace

RemoteSettingsDialog::RemoteSettingsDialog(Core& core, platform::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), core_(core), dialogs_(dialogs)
{
    setWindowTitle(QStringLiteral("Remote Commands"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Set before the controls are made: the 10-point fonts below derive from it, and the field and
    // buttons inherit its 8 points.
    setFont(PointFont(font(), 8));

    mhLinesLabel = new QLabel(QStringLiteral("MH-lines limit"), this);
    mhLinesLabel->setFont(PointFont(font(), 10));
    mhLinesField = new QLineEdit(QStringLiteral("20"), this);
    outgoingCommandsBox =
        new QCheckBox(QStringLiteral("Permit remote commands for outgoing connections"), this);
    outgoingCommandsBox->setFont(PointFont(font(), 10));
    okButton = new QPushButton(QStringLiteral("OK"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);

    // Enter presses neither button.
    for (QPushButton* b : {okButton, cancelButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // The design's positions and sizes; where this platform's fonts need more
    // room a control grows, and what lies right of or below it moves on by
    // the design's gaps. The buttons stay in the middle of a wider dialog.
    using platform::PlaceGrown;
    // At design size the label ends at 8 + 79 = 87, and 87 + 9 gives the field's 96; a label
    // ending at 100 moves the field to 109.
    const platform::Edges label = PlaceGrown(mhLinesLabel, 8, 16, 79, 16);
    const platform::Edges edit =
        PlaceGrown(mhLinesField, std::max(96, label.right + 9), 13, 33, 21);
    const platform::Edges check = PlaceGrown(
        outgoingCommandsBox, 8, std::max({48, label.bottom + 16, edit.bottom + 14}), 321, 17);
    // A check box of design size ends at 329, and 329 + 7 gives 336. If it ends at 353, the width
    // is 360 and OK moves right by (360 - 336) / 2 = 12.
    const int width = std::max({336, edit.right + 7, check.right + 7});
    const int buttonsTop = std::max(83, check.bottom + 18);
    const platform::Edges ok = PlaceGrown(okButton, 96 + (width - 336) / 2, buttonsTop, 75, 25);
    const platform::Edges cancel = PlaceGrown(
        cancelButton, std::max(176 + (width - 336) / 2, ok.right + 5), buttonsTop, 75, 25);
    setFixedSize(std::max(width, cancel.right + 7),
                 std::max({114, ok.bottom + 6, cancel.bottom + 6}));

    connect(okButton, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelClicked(); });

    // The Tab chain runs against the order in which the controls were created.
    setTabOrder(cancelButton, okButton);
    setTabOrder(okButton, outgoingCommandsBox);
    setTabOrder(outgoingCommandsBox, mhLinesField);
}

void RemoteSettingsDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Escape; returning before the base call keeps the dialog open.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RemoteSettingsDialog::okClicked()
{
    const QString fault = MHLinesFault(platform::UnicodeToAnsi(mhLinesField->text()));
    if (!fault.isEmpty()) {
        dialogs_.Warning(fault);
        return;
    }
    accept();
}

void RemoteSettingsDialog::cancelClicked() { reject(); }

void RemoteSettingsDialog::Run()
{
    // Filled anew on each run, so edits left from a cancelled run disappear.
    mhLinesField->setText(QString::number(core_.terminal.settings.heardReplyLines));
    outgoingCommandsBox->setChecked(core_.terminal.settings.remoteCommandsOnOutgoing);
    if (dialogs_.Exec(this) != QDialog::Accepted)
        return;
    // The value was checked when OK was pressed; what would not pass keeps
    // the settings as they were.
    core_.remote.ApplyRemoteSettings(platform::UnicodeToAnsi(mhLinesField->text()),
                                     outgoingCommandsBox->isChecked());
}
