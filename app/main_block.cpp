#include "app/main_block.h"

#include "app/main_window.h"
#include "app/program.h"
#include "platform/dialogs.h"
#include "platform/termination.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

void NameApplication()
{
    // No display name of its own: the window system would append one to the
    // caption of every window. The boxes take this name as their title.
    QApplication::setApplicationName(QStringLiteral("Marvolin"));
}

int MainBlock(int argc, char** argv)
{
    QApplication app(argc, argv);
    NameApplication();
    // The mailbox windows may stay open; the program ends with the main window.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Packet-radio terminal for an AGW TNC server"));
    parser.addHelpOption();
    QCommandLineOption dirOption(QStringLiteral("dir"),
                                 QStringLiteral("Program directory holding the data files."),
                                 QStringLiteral("DIR"));
    parser.addOption(dirOption);
    parser.process(app);
    const QString dir =
        parser.isSet(dirOption) ? parser.value(dirOption) : QApplication::applicationDirPath();
    // A program directory named on the command line may be a new one.
    if (parser.isSet(dirOption))
        QDir().mkpath(dir);

    platform::QtDialogs dialogs;
    Program program(dir, dialogs);
    program.onClosed = [&program] { QCoreApplication::exit(program.exitStatus); };
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::Received, &app,
                     [&program] { program.Terminate(); });

    program.CreateWindows();
    // A signal while a warning of the start waited has ended the program.
    if (program.core.closing)
        return 0;
    program.mainWindow->show();
    return app.exec();
}
