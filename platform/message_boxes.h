#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Every message box of the program goes through this interface, so that a
// test can answer it instead of a person. The core shows its warnings and
// asks its questions through it; the windows' dialogs extend it
// (platform::Dialogs).
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // A warning with one OK button.
    virtual void Warning(const QString& text) = 0;
    // An information box with one OK button.
    virtual void Information(const QString& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool Confirm(const QString& text) = 0;

    // The program is ending and nobody may be there to answer: closes every
    // box that waits (as No or Cancel would) and answers each later one the
    // same way at once, without showing it.
    virtual void DismissAll() = 0;
};

// Answers every box from a script and records what was shown. Nothing blocks.
class ScriptedBoxes : public virtual MessageBoxes {
public:
    // The dialogs of the windows (platform::ScriptedDialogs) are recorded in
    // the same list, so that a test sees the boxes and dialogs in their order.
    enum class Kind { Warning, Information, Confirm, Dialog, OpenFile, SaveFile, Font, Color };
    struct Shown {
        Kind kind;
        QString text; // message text, dialog title, or file dialog caption
    };

    void Warning(const QString& text) override;
    void Information(const QString& text) override;
    bool Confirm(const QString& text) override;
    // Records the dismissal; boxes after it are answered as No or Cancel
    // and not recorded, as none is shown.
    void DismissAll() override;
    bool dismissed = false;

    // Answers, taken in order; when the queue is empty the answer is Yes.
    QList<bool> confirmAnswers;
    // Called for each warning after it is recorded (a test may run the event
    // loop inside it, as a real box does).
    std::function<void(const QString&)> onWarning;

    QList<Shown> shown;
    QStringList Texts(Kind kind) const;
    void Clear() { shown.clear(); }
};

} // namespace platform
