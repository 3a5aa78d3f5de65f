/*
 * Puts up Qt's modal boxes and dialogs, or answers such requests from a script. Each real one runs
 * inside Modal, which takes the stay-on-top hint off the program's windows before the dialog opens
 * and gives it back after the outermost one returns. DismissAll sets a flag that nothing here
 * clears, and from then on each real request returns its cancelled answer at once. The scripted
 * versions check a flag of their own, note the request in shown, and then consult a callback or
 * the list of file answers.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QWindow>

#include <utility>

namespace platform {

// open returns only when its dialog is over, so the result is held in a local while the windows
// are raised again, before the caller acts on it.
template <typename Open> auto QtDialogs::Modal(Open open)
{
    LowerStayOnTop();
    auto result = open();
    RaiseStayOnTop();
    return result;
}

// The window system keeps a window that stays on top above every other one,
// a box of the same program included.
void QtDialogs::LowerStayOnTop()
{
    // Only the outermost box lowers windows: a box opened inside another takes the depth from 1 to
    // 2 and leaves lowered_ alone.
    if (modalDepth_++ > 0)
        return;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->flags().testFlag(Qt::WindowStaysOnTopHint))
            continue;
        // On the window, not on its widget: a widget given new flags is
        // hidden, and shown again it would take the focus from the box.
        window->setFlag(Qt::WindowStaysOnTopHint, false);
        // Only windows that had the hint are remembered, so the raise gives it to no others.
        lowered_.append(window);
    }
}

void QtDialogs::RaiseStayOnTop()
{
    // The end of a nested box takes the depth from 2 to 1, and the windows stay lowered for the
    // box still open.
    if (--modalDepth_ > 0)
        return;
    // The exchange empties the list, so the next outermost box starts afresh. A window destroyed
    // in the meantime reads as null through its QPointer and is skipped.
    for (const QPointer<QWindow>& window : std::exchange(lowered_, {}))
        if (window)
            window->setFlag(Qt::WindowStaysOnTopHint, true);
}

QWidget* QtDialogs::Parent()
{
    if (QWidget* active = QApplication::activeWindow())
        lastParent_ = active;
    // A remembered widget that was deleted since also reads as null here, and the box then opens
    // without a parent.
    return lastParent_ && lastParent_->isVisible() ? lastParent_.data() : nullptr;
}

void QtDialogs::Warning(const QString& text)
{
    if (dismissed_)
        return;
    Modal([&] {
        return QMessageBox::warning(Parent(), QApplication::applicationDisplayName(), text,
                                    QMessageBox::Ok);
    });
}

void QtDialogs::Information(const QString& text)
{
    if (dismissed_)
        return;
    Modal([&] {
        return QMessageBox::information(Parent(), QApplication::applicationDisplayName(), text,
                                        QMessageBox::Ok);
    });
}

bool QtDialogs::Confirm(const QString& text)
{
    if (dismissed_)
        return false;
    return Modal([&] {
               return QMessageBox::question(Parent(), QApplication::applicationDisplayName(), text,
                                            QMessageBox::Yes | QMessageBox::No);
           }) == QMessageBox::Yes;
}

int QtDialogs::Exec(QDialog* dialog)
{
    if (dismissed_)
        return QDialog::Rejected;
    return Modal([dialog] { return dialog->exec(); });
}

QString QtDialogs::OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter)
{
    if (dismissed_)
        return {};
    return Modal([&] { return QFileDialog::getOpenFileName(parent, caption, dir, filter); });
}

QString QtDialogs::SaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                const QString& filter)
{
    if (dismissed_)
        return {};
    return Modal([&] { return QFileDialog::getSaveFileName(parent, caption, path, filter); });
}

bool QtDialogs::ChooseFont(QWidget* parent, QFont& font)
{
    if (dismissed_)
        return false;
    bool ok = false;
    const QFont chosen = Modal([&] { return QFontDialog::getFont(&ok, font, parent); });
    // A cancelled font dialog still returns a font, so ok tells the outcome and the caller's font
    // changes only when it is true.
    if (ok)
        font = chosen;
    return ok;
}

bool QtDialogs::ChooseColor(QWidget* parent, QColor& color)
{
    if (dismissed_)
        return false;
    const QColor chosen = Modal([&] { return QColorDialog::getColor(color, parent); });
    // The colour dialog has no such flag: an invalid colour is its sign of cancelling, and the
    // caller's colour is then left as it was.
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

void QtDialogs::DismissAll()
{
    // Set before the dialogs are rejected, so that code resuming after one box and asking for
    // another gets the cancelled answer instead of waiting again.
    dismissed_ = true;
    // Each waiting box runs an event loop of its own that ends once its
    // dialog is done; the boxes then return to their callers in turn.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal())
            d->reject();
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
    // While dismissed is set, the request is not recorded and no file answer is used up.
    if (dismissed)
        return {};
    shown.append({Kind::OpenFile, caption});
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
    // Font and colour requests carry no caption, so they are recorded with an empty text and told
    // apart by their kind.
    shown.append({Kind::Font, QString()});
    return onFont ? onFont(font) : false;
}

bool ScriptedDialogs::ChooseColor(QWidget*, QColor& color)
{
    if (dismissed)
        return false;
    shown.append({Kind::Color, QString()});
    return onColor ? onColor(color) : false;
}

} // namespace platform
