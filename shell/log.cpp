// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "log.h"

#include <QtCore/QByteArray>

#include <string.h>

namespace Bonavo {
namespace Internal {

namespace {

// What a line takes in the file: on Windows a newline is stored as CR LF,
// as a file written in text mode has it (the plugin writes the CRs itself).
qint64 storedLength(const char *line, int length)
{
    qint64 stored = length;
#if defined(Q_OS_WIN)
    for (const char *c = line; *c; ++c) {
        if (*c == '\n')
            ++stored;
    }
#else
    Q_UNUSED(line);
#endif
    return stored;
}

const char logName[] = "bvp_log.txt";

} // namespace

Log::Log() : m_open(false), m_file(NativeFile()), m_fileSize(0), m_pendingSize(0) {}

Log::~Log()
{
    close();
}

void Log::open()
{
    // A second load without an unload between starts a new log as well.
    close();
    restart();
    // Every block, and the rest at the end of a call, goes straight to the
    // system, where a crash of the messenger cannot lose it.
    m_open = openOwnFile(logName, &m_file);
}

void Log::close()
{
    if (m_open) {
        handOver();
        closeOwnFile(m_file);
    }
    m_open = false;
}

void Log::restart()
{
    m_pendingSize = 0;
    m_fileSize = 0;
}

void Log::writeOpen(const char *line)
{
    const int length = int(qstrlen(line));
    const qint64 stored = storedLength(line, length);
    if (m_fileSize + stored > MaxLogSize) {
        // Rather than fill the user's disk: start the file again. What has
        // not reached the file yet would be cut off with the rest.
        restart();
        restartOwnFile(m_file);
    }
    append(line, length, stored);
}

void Log::append(const char *line, int length, qint64 stored)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(length);
    for (const char *c = line; *c; ++c) {
        if (m_pendingSize + 2 > BlockSize)
            handOver();
        if (*c == '\n')
            m_pending[m_pendingSize++] = '\r';
        m_pending[m_pendingSize++] = *c;
    }
#else
    if (m_pendingSize + length > BlockSize)
        handOver();
    if (length > BlockSize) {
        writeOwnFile(m_file, line, static_cast<unsigned long>(length));
    } else {
        memcpy(m_pending + m_pendingSize, line, size_t(length));
        m_pendingSize += length;
    }
#endif
    m_fileSize += stored;
}

void Log::handOver()
{
    if (m_pendingSize > 0)
        writeOwnFile(m_file, m_pending, static_cast<unsigned long>(m_pendingSize));
    m_pendingSize = 0;
}

} // namespace Internal
} // namespace Bonavo
