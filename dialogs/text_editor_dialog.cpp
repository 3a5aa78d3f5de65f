/*
 * Builds a fixed-size editing window around textEdit, with Save and Cancel in a row below. The
 * class does no file work: both buttons just end the dialog with a result, and the caller fills
 * and reads textEdit.
 */
#include "dialogs/text_editor_dialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TextEditorDialog::TextEditorDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(467, 253);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    textEdit = new QPlainTextEdit(this);
    textEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The style hint asks for another typewriter face where Courier New is not installed.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    textEdit->setFont(font);
    // The stretch of 1 gives the text all height that the button row does not need.
    layout->addWidget(textEdit, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 6);
    saveButton = new QPushButton(QStringLiteral("Save"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : {saveButton, cancelButton})
        b->setAutoDefault(false);
    bar->addStretch();
    bar->addWidget(saveButton);
    bar->addWidget(cancelButton);
    layout->addLayout(bar);

    connect(saveButton, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelClicked(); });
}

// Accepted tells the caller to keep the text, which is still in textEdit.
void TextEditorDialog::saveClicked() { accept(); }
void TextEditorDialog::cancelClicked() { reject(); }
