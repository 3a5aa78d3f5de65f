/*
 * Answers boxes from preset state: until the dismissal each call is logged before it is answered,
 * and afterwards calls return at once and leave the log untouched.
 */
#include "platform/message_boxes.h"

namespace platform {

void ScriptedBoxes::Warning(const QString& text)
{
    if (dismissed)
        return;
    shown.append({Kind::Warning, text});
    if (onWarning)
        onWarning(text);
}

void ScriptedBoxes::Information(const QString& text)
{
    if (!dismissed)
        shown.append({Kind::Information, text});
}

bool ScriptedBoxes::Confirm(const QString& text)
{
    if (dismissed)
        return false;
    shown.append({Kind::Confirm, text});
    // takeFirst uses an answer up: with only false queued, the first question gets No and the next
    // Yes.
    return confirmAnswers.isEmpty() ? true : confirmAnswers.takeFirst();
}

void ScriptedBoxes::DismissAll() { dismissed = true; }

QStringList ScriptedBoxes::Texts(Kind kind) const
{
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == kind)
            out << s.text;
    return out;
}

} // namespace platform
