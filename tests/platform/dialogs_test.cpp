#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>

namespace {

// Once a box or dialog other than the one given is up, runs the answer while
// it is up and then closes it.
void AnswerNextBox(const std::function<void()>& answer, QWidget* other = nullptr)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || box == other)
            return;
        poll->stop();
        answer();
        box->done(QDialog::Rejected);
        poll->deleteLater();
    });
    poll->start(5);
}

} // namespace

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

// A window kept on top of the others would hide every box and dialog opened
// under it, which then holds the keyboard out of sight. While one is up (and
// a box opened from inside it) such a window is an ordinary one; once it has
// closed, the window is on top again, shown where it was.
TEST(QtDialogs, TheWindowsKeptOnTopGiveWayToEveryBoxAndDialogUntilItCloses)
{
    platform::QtDialogs d;
    QWidget main;
    main.show();
    QWidget onTop(&main, Qt::Window | Qt::WindowStaysOnTopHint);
    onTop.setGeometry(200, 150, 300, 200);
    onTop.show();
    QApplication::setActiveWindow(&main);
    const QRect where = onTop.geometry();
    const auto keptOnTop = [](QWidget& w) {
        return w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    };

    QDialog dialog(&main);
    QFont font;
    QColor color(Qt::red);
    const struct {
        const char* what;
        std::function<void()> open;
    } openings[] = {
        {"warning", [&] { d.Warning("Warning"); }},
        {"information", [&] { d.Information("Information"); }},
        {"question", [&] { d.Confirm("Question?"); }},
        {"dialog", [&] { d.Exec(&dialog); }},
        {"open file", [&] { d.OpenFileName(&main, "Open", QString(), QString()); }},
        {"save file", [&] { d.SaveFileName(&main, "Save", QString(), QString()); }},
        {"font", [&] { d.ChooseFont(&main, font); }},
        {"colour", [&] { d.ChooseColor(&main, color); }},
    };
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.what);
        std::optional<bool> whileUp, insideInnerBox, afterInnerBox;
        AnswerNextBox([&] {
            whileUp = keptOnTop(onTop);
            AnswerNextBox([&] { insideInnerBox = keptOnTop(onTop); },
                          QApplication::activeModalWidget());
            d.Warning("Inner");
            afterInnerBox = keptOnTop(onTop);
        });
        opening.open();
        EXPECT_EQ(whileUp, false);
        EXPECT_EQ(insideInnerBox, false);
        EXPECT_EQ(afterInnerBox, false);
        EXPECT_TRUE(keptOnTop(onTop));
        EXPECT_TRUE(onTop.isVisible());
        EXPECT_EQ(onTop.geometry(), where);
        EXPECT_FALSE(keptOnTop(main));
    }
}
