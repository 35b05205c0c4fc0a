// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "terminationwatcher.h"

#include <QtCore/QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace KelvoSim {

namespace {
const int watchedSignals[] = {SIGINT, SIGTERM, SIGHUP};
int writeSocket = -1;
volatile sig_atomic_t requestCount = 0;

extern "C" void onTerminationSignal(int signalNumber)
{
    // A second request while the first is being carried out: whatever holds
    // the shutdown up, the user wants the process gone now. The signal's own
    // default action ends it once this handler returns.
    if (requestCount++ > 0) {
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signalNumber, &fallback, nullptr);
        raise(signalNumber);
        return;
    }
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Non-blocking: when the socket is full, a request is already waiting.
    const ssize_t written = ::write(writeSocket, &byte, 1);
    (void)written;
    errno = savedErrno;
}
} // namespace

TerminationWatcher::TerminationWatcher(QObject *parent) : QObject(parent), m_sockets{-1, -1}, m_notifier(nullptr)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_sockets) != 0)
        qFatal("kelvo-sim: socketpair: %s", strerror(errno));
    writeSocket = m_sockets[0];
    m_notifier = new QSocketNotifier(m_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatcher::readSignal);

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    requestCount = 0;
    for (int i = 0; i < SignalCount; ++i)
        sigaction(watchedSignals[i], &action, &m_previous[i]);
}

TerminationWatcher::~TerminationWatcher()
{
    for (int i = 0; i < SignalCount; ++i)
        sigaction(watchedSignals[i], &m_previous[i], nullptr);
    writeSocket = -1;
    delete m_notifier;
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
}

void TerminationWatcher::readSignal()
{
    unsigned char byte = 0;
    if (::read(m_sockets[1], &byte, 1) == 1)
        emit requested(byte);
}

} // namespace KelvoSim
