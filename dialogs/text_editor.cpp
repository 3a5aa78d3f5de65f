/*
 * Builds a plain text window of fixed size with Save and Cancel below it. It neither loads nor
 * stores text: whoever opens it works through Memo1 and learns the choice from the dialog's
 * result.
 */
#include "dialogs/text_editor.h"

#include "app/zelk.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TextEditorDialog::TextEditorDialog(Zelk& z) : QDialog(z.MainWin.get()), z_(z)
{
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(467, 253);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    // Long lines stay on one line and are reached with the horizontal scroll bar.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    Memo1->setFont(font);
    layout->addWidget(Memo1, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 6);
    Button1 = new QPushButton(QStringLiteral("Save"), this);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    // Push buttons in a QDialog are auto-default from the start; with that off, Enter does not
    // press them.
    for (QPushButton* b : {Button1, Button2})
        b->setAutoDefault(false);
    bar->addStretch();
    bar->addWidget(Button1);
    bar->addWidget(Button2);
    layout->addLayout(bar);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// Ends the dialog with Accepted; the text stays in Memo1.
void TextEditorDialog::Button1Click() { accept(); }
void TextEditorDialog::Button2Click() { reject(); }
