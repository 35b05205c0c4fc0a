#ifndef KELVOSIM_TERMINATIONWATCHER_H
#define KELVOSIM_TERMINATIONWATCHER_H

#include <QtCore/QObject>

#include <signal.h>

class QSocketNotifier;

namespace KelvoSim {

// Turns SIGINT and SIGTERM into a Qt signal in the event loop, where the host
// can shut the plugin down in order. The handler only writes the signal's
// number to a socket; everything else happens in requested(). One watcher
// at a time; the previous handlers come back when it goes.
class TerminationWatcher : public QObject
{
    Q_OBJECT

public:
    explicit TerminationWatcher(QObject *parent = nullptr);
    ~TerminationWatcher();

signals:
    void requested(int signalNumber);

private:
    void readSignal();

    int m_sockets[2];
    QSocketNotifier *m_notifier;
    struct sigaction m_previousInt;
    struct sigaction m_previousTerm;
};

} // namespace KelvoSim

#endif // KELVOSIM_TERMINATIONWATCHER_H
