/*
 * Builds a fixed-size box around one centred label, which the constructor fills through
 * ShowVersion, so Run only has to show it.
 */
#include "dialogs/about_dialog.h"

#include "platform/dialogs.h"
#include "terminal/version.h"

#include <QLabel>
#include <QVBoxLayout>

AboutDialog::AboutDialog(platform::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs)
{
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(311, 121);
    auto* layout = new QVBoxLayout(this);
    versionLabel = new QLabel(this);
    versionLabel->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // The size is in pixels, not points, so the text keeps its proportion to the 311 by 121 box
    // whatever the screen's font scaling.
    font.setPixelSize(16);
    font.setBold(true);
    versionLabel->setFont(font);
    layout->addWidget(versionLabel);
    ShowVersion();
}

void AboutDialog::ShowVersion()
{
    versionLabel->setText(QStringLiteral("Marvolin by Dravik\nVer ") +
                          QLatin1String(MarvolinVersion));
}

void AboutDialog::Run() { dialogs_.Exec(this); }
