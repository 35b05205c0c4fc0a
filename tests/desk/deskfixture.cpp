// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "deskfixture.h"

#include <worldreader.h>

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {
const char BaseWorld[] = R"({
    "start": "2026-12-20T08:00:00",
    "end": "2026-12-22T08:00:00",
    "protocols": ["gg"],
    "accounts": [{"id": "gg/1", "protocol": "gg", "contacts": []}],
    "actions": [{"at": "2026-12-20T08:00:00", "do": "load"}]
})";

// A call without a "text" field adds an empty string, so positions match those in calls.
QStringList texts(const QList<StandIn::Call> &calls)
{
    QStringList list;
    for (const StandIn::Call &call : calls)
        list << call.value("text").toString();
    return list;
}
} // namespace

// On failure m_session stays null and m_error holds the reason, so check isStarted() before using
// session().
DeskFixture::DeskFixture(const QByteArray &world, bool live) : m_dir(new QTemporaryDir), m_current(m_dir->path())
{
    QJsonObject object = QJsonDocument::fromJson(BaseWorld).object();
    const QJsonObject overrides = QJsonDocument::fromJson(world).object();
    // Replaces whole top-level values without merging: an "accounts" key drops the base's account
    // list entirely, while "start" and "end" stay unless given.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        object.insert(it.key(), it.value());

    KelvoSim::World parsed;
    if (!KelvoSim::parseWorld(QJsonDocument(object).toJson(), "fixture.json", &parsed, &m_error))
        return;
    m_session.reset(new KelvoDesk::Session(parsed));
    if (!m_session->start(BONAVO_PLUGIN_PATH, live)) {
        // The message is copied out first, because reset() destroys the session that supplies it.
        m_error = m_session->errorString();
        m_session.reset();
        return;
    }
    // The engine keeps nothing in the record; the tests read it whole.
    StandIn::Record::instance().setKept(StandIn::Record::KeepAll);
}

// The session goes first, while the temporary directory still exists and is current; m_current and
// then m_dir follow in reverse order of declaration.
DeskFixture::~DeskFixture()
{
    m_session.reset();
}

bool DeskFixture::isStarted() const
{
    return m_session;
}

QString DeskFixture::error() const
{
    return m_error;
}

KelvoDesk::Session &DeskFixture::session()
{
    return *m_session;
}

QString DeskFixture::directory() const
{
    return m_dir->path();
}

// Reads the process-wide Record, not a log of this fixture's own.
QList<StandIn::Call> DeskFixture::calls(const QString &ev) const
{
    return StandIn::Record::instance().callsOf(ev);
}

QStringList DeskFixture::notified() const
{
    return texts(calls("notify"));
}

QStringList DeskFixture::sent() const
{
    return texts(calls("sendMessage"));
}

// Pieces are joined as raw text, so contacts must be a complete JSON array, "[]" for none, and
// more must come without a leading comma.
QByteArray world(const QByteArray &contacts, const QByteArray &more)
{
    return R"({"accounts": [{"id": "gg/1", "protocol": "gg", "contacts": )" + contacts + "}]"
           + (more.isEmpty() ? QByteArray() : ", " + more) + "}";
}
