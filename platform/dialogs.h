#pragma once

#include "platform/message_boxes.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QFont;
class QColor;
class QWidget;
class QWindow;

namespace platform {

// The message boxes, and every modal dialog and common dialog of the
// windows, so that a test can answer them instead of a person.
class Dialogs : public virtual MessageBoxes {
public:
    // Runs a dialog modally; returns its result (QDialog::Accepted or Rejected).
    virtual int Exec(QDialog* dialog) = 0;
    // Common dialogs; an empty name or false means cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                 const QString& filter) = 0;
    virtual bool ChooseFont(QWidget* parent, QFont& font) = 0;
    virtual bool ChooseColor(QWidget* parent, QColor& color) = 0;
};

// The real boxes and dialogs of Qt.
class QtDialogs : public Dialogs {
public:
    void Warning(const QString& text) override;
    void Information(const QString& text) override;
    bool Confirm(const QString& text) override;
    int Exec(QDialog* dialog) override;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& path,
                         const QString& filter) override;
    bool ChooseFont(QWidget* parent, QFont& font) override;
    bool ChooseColor(QWidget* parent, QColor& color) override;
    void DismissAll() override;

private:
    // The window a box goes over: the active one, else the one that was
    // active at the last box while it is still shown. Right after a box
    // closes the window system may not yet have handed the focus back, and
    // a box without a parent can open behind the window it belongs to.
    QWidget* Parent();

    // Opens one box or dialog. While any is up, the windows that stay on top
    // of the others are ordinary windows, or it could open under them, out of
    // sight yet holding the keyboard; once the last one has closed, they are
    // on top again. A box opened from inside another shares its lowering.
    template <typename Open> auto Modal(Open open);
    void LowerStayOnTop();
    void RaiseStayOnTop();

    bool dismissed_ = false;
    QPointer<QWidget> lastParent_;
    int modalDepth_ = 0;
    QList<QPointer<QWindow>> lowered_;
};

// Answers every box and dialog from a script and records what was shown.
// Nothing blocks.
class ScriptedDialogs : public Dialogs, public ScriptedBoxes {
public:
    int Exec(QDialog* dialog) override;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& path,
                         const QString& filter) override;
    bool ChooseFont(QWidget* parent, QFont& font) override;
    bool ChooseColor(QWidget* parent, QColor& color) override;

    // Called for each modal dialog with the dialog, before it would be shown:
    // fill fields, press buttons, and return the dialog result (without it,
    // Rejected).
    std::function<int(QDialog*)> onExec;
    // File names, taken in order; when none is left the dialog is cancelled.
    QStringList fileAnswers;
    // Called for each font or colour dialog (without them, cancelled).
    std::function<bool(QFont&)> onFont;
    std::function<bool(QColor&)> onColor;
};

} // namespace platform
