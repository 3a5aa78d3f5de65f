/*
 * Puts questions and notices to the user through Qt's modal boxes, or answers them from prepared
 * replies while keeping a record. In both classes each request tests the dismissal flag first, so
 * once DismissAll has run, callers get the cancelling answer at once. A real box blocks its caller
 * in a nested event loop, and DismissAll is meant to run from inside such a loop. The scripted
 * class records a request first and then takes its answer from a queue, a callback or a default.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace platform {

QWidget* QtDialogs::Parent()
{
    // The active window is remembered at each box. lastParent_ is a QPointer and turns null when
    // its window is deleted, and a hidden window is passed over, so the box may end up without a
    // parent.
    if (QWidget* active = QApplication::activeWindow())
        lastParent_ = active;
    return lastParent_ && lastParent_->isVisible() ? lastParent_.data() : nullptr;
}

void QtDialogs::Warning(const QString& text)
{
    if (dismissed_)
        return;
    QMessageBox::warning(Parent(), QApplication::applicationDisplayName(), text, QMessageBox::Ok);
}

void QtDialogs::Information(const QString& text)
{
    if (dismissed_)
        return;
    QMessageBox::information(Parent(), QApplication::applicationDisplayName(), text,
                             QMessageBox::Ok);
}

bool QtDialogs::Confirm(const QString& text)
{
    if (dismissed_)
        return false;
    return QMessageBox::question(Parent(), QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// The result is Rejected without running the dialog, so callers must treat that as a cancel and
// not read its fields as confirmed input.
int QtDialogs::Exec(QDialog* dialog) { return dismissed_ ? QDialog::Rejected : dialog->exec(); }

QString QtDialogs::OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter)
{
    if (dismissed_)
        return {};
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtDialogs::SaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                const QString& filter)
{
    if (dismissed_)
        return {};
    return QFileDialog::getSaveFileName(parent, caption, path, filter);
}

bool QtDialogs::ChooseFont(QWidget* parent, QFont& font)
{
    if (dismissed_)
        return false;
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, font, parent);
    // The caller's font is changed only on OK; after a cancel it keeps its value.
    if (ok)
        font = chosen;
    return ok;
}

bool QtDialogs::ChooseColor(QWidget* parent, QColor& color)
{
    if (dismissed_)
        return false;
    QColor chosen = QColorDialog::getColor(color, parent);
    // A cancelled colour dialog returns an invalid QColor, which must not overwrite the caller's
    // colour.
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

void QtDialogs::DismissAll()
{
    // Set before any box is rejected: a caller that resumes may ask its next question straight
    // away, and that one must not open.
    dismissed_ = true;
    // Each waiting box runs an event loop of its own that ends once its
    // dialog is done; the boxes then return to their callers in turn.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal())
            d->reject();
}

void ScriptedDialogs::Warning(const QString& text)
{
    if (dismissed)
        return;
    // Recorded before the callback runs, so onWarning already finds this entry in shown, and any
    // boxes raised inside it are listed after it.
    shown.append({Kind::Warning, text});
    if (onWarning)
        onWarning(text);
}

void ScriptedDialogs::Information(const QString& text)
{
    if (!dismissed)
        shown.append({Kind::Information, text});
}

bool ScriptedDialogs::Confirm(const QString& text)
{
    if (dismissed)
        return false;
    shown.append({Kind::Confirm, text});
    // With confirmAnswers holding just false, the first question gets No and the second gets Yes,
    // as the queue is then empty.
    return confirmAnswers.isEmpty() ? true : confirmAnswers.takeFirst();
}

int ScriptedDialogs::Exec(QDialog* dialog)
{
    if (dismissed)
        return QDialog::Rejected;
    shown.append({Kind::Dialog, dialog->windowTitle()});
    return onExec ? onExec(dialog) : QDialog::Rejected;
}

QString ScriptedDialogs::OpenFileName(QWidget*, const QString& caption, const QString&,
                                      const QString&)
{
    if (dismissed)
        return {};
    shown.append({Kind::OpenFile, caption});
    // The open and save dialogs draw on the same queue, so a script must list its names in the
    // order in which both kinds are asked for.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString ScriptedDialogs::SaveFileName(QWidget*, const QString& caption, const QString&,
                                      const QString&)
{
    if (dismissed)
        return {};
    shown.append({Kind::SaveFile, caption});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

bool ScriptedDialogs::ChooseFont(QWidget*, QFont& font)
{
    if (dismissed)
        return false;
    shown.append({Kind::Font, QString()});
    // The entry is kept even if the callback is unset or returns false; the callback edits the
    // caller's font directly.
    return onFont ? onFont(font) : false;
}

bool ScriptedDialogs::ChooseColor(QWidget*, QColor& color)
{
    if (dismissed)
        return false;
    shown.append({Kind::Color, QString()});
    return onColor ? onColor(color) : false;
}

void ScriptedDialogs::DismissAll() { dismissed = true; }

QStringList ScriptedDialogs::Texts(Kind kind) const
{
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == kind)
            out << s.text;
    return out;
}

} // namespace platform
