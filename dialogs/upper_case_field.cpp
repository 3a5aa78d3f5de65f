/*
 * Rewrites a line edit's text whenever it changes.
 */
#include "dialogs/upper_case_field.h"

#include <QLineEdit>

void KeepUpperCase(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        QString upper = text;
        for (QChar& ch : upper)
            if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
                ch = QChar(ch.unicode() - 'a' + 'A');
        // setText below signals textChanged again; that second call ends here.
        if (upper == text)
            return;
        // setText moves the cursor to the end.
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(pos);
    });
}
