#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the event-loop
// thread, so that a logout or a kill ends the program in order. The program
// body keeps it until its end is complete; from its destruction to the exit
// of the process the three signals are ignored, as there is nothing left to
// end (a signal repeated a few milliseconds after the first comes then).
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void Received();

private:
    QSocketNotifier* notifier_ = nullptr;
};
