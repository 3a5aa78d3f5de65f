#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

TEST(ScriptedDialogs, RecordsAndAnswersInOrder)
{
    platform::ScriptedDialogs d;
    d.confirmAnswers = {false};
    d.Warning("w");
    EXPECT_FALSE(d.Confirm("q1"));
    EXPECT_TRUE(d.Confirm("q2"));
    EXPECT_EQ(d.Texts(platform::ScriptedDialogs::Kind::Warning), QStringList{"w"});
    EXPECT_EQ(d.Texts(platform::ScriptedDialogs::Kind::Confirm), (QStringList{"q1", "q2"}));
}

TEST(QtDialogs, DismissingClosesTheWaitingBoxesAndAnswersLaterOnesAtOnce)
{
    platform::QtDialogs d;
    // Should a box stay, this closes it after a while, so that the test
    // fails instead of waiting for ever.
    int rescued = 0;
    QTimer watchdog;
    watchdog.start(5000);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible()) {
                box->done(QDialog::Accepted);
                ++rescued;
            }
    });
    // The dismissal comes from inside the boxes' own event loops, as a
    // signal does; the question waits inside the warning.
    bool confirmed = true;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(50, [&] { d.DismissAll(); });
        confirmed = d.Confirm("Still there?");
    });
    d.Warning("Waiting");
    EXPECT_EQ(rescued, 0);
    EXPECT_FALSE(confirmed);

    d.Warning("Not shown");
    EXPECT_FALSE(d.Confirm("Not asked"));
    QDialog dialog;
    EXPECT_EQ(d.Exec(&dialog), QDialog::Rejected);
    EXPECT_EQ(rescued, 0);
}

// Right after one box closes the window system may not have handed the focus
// back yet: the next box still goes over the window the first one did, not
// behind it as a box without a parent can.
TEST(QtDialogs, ABoxWhileNoWindowIsActiveGoesOverTheWindowOfTheLastBox)
{
    platform::QtDialogs d;
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    QList<QWidget*> parents;
    const auto answerNextBox = [&] {
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            parents.append(box ? box->parentWidget() : nullptr);
            if (auto* dialog = qobject_cast<QDialog*>(box))
                dialog->done(QDialog::Accepted);
        });
    };
    answerNextBox();
    d.Confirm("Delete?");
    QApplication::setActiveWindow(nullptr);
    answerNextBox();
    d.Warning("Could not");
    window.hide();
    answerNextBox();
    d.Warning("Alone");
    EXPECT_EQ(parents, (QList<QWidget*>{&window, &window, nullptr}));
}
