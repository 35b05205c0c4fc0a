// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_TERMINATIONWATCHER_H
#define KELVOSIM_TERMINATIONWATCHER_H

#include <QtCore/QObject>

#include <signal.h>

class QSocketNotifier;

namespace KelvoSim {

// Turns SIGINT, SIGTERM and SIGHUP (the terminal went away) into a Qt signal
// in the event loop, where the host can shut the plugin down in order. The
// handler only writes the signal's number to a socket; everything else
// happens in requested(). A second of these signals, while the first is
// still being handled, ends the process at once by the signal's default
// action. SIGQUIT keeps its default, a core dump: it is the way to look
// into a host that hangs. One watcher at a time; the previous handlers come
// back when it goes.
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
    static const int SignalCount = 3;
    struct sigaction m_previous[SignalCount];
};

} // namespace KelvoSim

#endif // KELVOSIM_TERMINATIONWATCHER_H
