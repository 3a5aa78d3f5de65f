#include "platform/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace platform {

namespace {
QWidget* ActiveParent() { return QApplication::activeWindow(); }
} // namespace

void QtDialogs::Warning(const QString& text)
{
    QMessageBox::warning(ActiveParent(), QApplication::applicationDisplayName(), text,
                         QMessageBox::Ok);
}

void QtDialogs::Information(const QString& text)
{
    QMessageBox::information(ActiveParent(), QApplication::applicationDisplayName(), text,
                             QMessageBox::Ok);
}

bool QtDialogs::Confirm(const QString& text)
{
    return QMessageBox::question(ActiveParent(), QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

int QtDialogs::Exec(QDialog* dialog) { return dialog->exec(); }

QString QtDialogs::OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtDialogs::SaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, path, filter);
}

bool QtDialogs::ChooseFont(QWidget* parent, QFont& font)
{
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, font, parent);
    if (ok)
        font = chosen;
    return ok;
}

bool QtDialogs::ChooseColor(QWidget* parent, QColor& color)
{
    QColor chosen = QColorDialog::getColor(color, parent);
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

void ScriptedDialogs::Warning(const QString& text)
{
    shown.append({Kind::Warning, text});
    if (onWarning)
        onWarning(text);
}

void ScriptedDialogs::Information(const QString& text) { shown.append({Kind::Information, text}); }

bool ScriptedDialogs::Confirm(const QString& text)
{
    shown.append({Kind::Confirm, text});
    return confirmAnswers.isEmpty() ? true : confirmAnswers.takeFirst();
}

int ScriptedDialogs::Exec(QDialog* dialog)
{
    shown.append({Kind::Dialog, dialog->windowTitle()});
    return onExec ? onExec(dialog) : QDialog::Rejected;
}

QString ScriptedDialogs::OpenFileName(QWidget*, const QString& caption, const QString&,
                                      const QString&)
{
    shown.append({Kind::OpenFile, caption});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString ScriptedDialogs::SaveFileName(QWidget*, const QString& caption, const QString&,
                                      const QString&)
{
    shown.append({Kind::SaveFile, caption});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

bool ScriptedDialogs::ChooseFont(QWidget*, QFont& font)
{
    shown.append({Kind::Font, QString()});
    return onFont ? onFont(font) : false;
}

bool ScriptedDialogs::ChooseColor(QWidget*, QColor& color)
{
    shown.append({Kind::Color, QString()});
    return onColor ? onColor(color) : false;
}

QStringList ScriptedDialogs::Texts(Kind kind) const
{
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == kind)
            out << s.text;
    return out;
}

} // namespace platform
