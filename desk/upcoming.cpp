// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "upcoming.h"

#include "forecastfolder.h"
#include "logreader.h"
#include "nametext.h"
#include "session.h"

#include <worldwriter.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <utility>

namespace KelvoDesk {

// The child: kelvo-sim following the session (--follow), in a folder of its
// own inside the desk's (see ForecastFolder), which goes only after the
// child has. It runs in a process group of its own, with the copies it
// makes of itself for each forecast, so that ending it ends them all.
class ForecastChild : public QProcess
{
public:
    ForecastChild(const QString &folder, QObject *parent)
        : QProcess(parent), dir(QDir(folder).filePath(QStringLiteral("run-XXXXXX")))
    {
    }
    ~ForecastChild() override
    {
        // A child killed on the way out has nobody left to tell: its owner
        // may be going too.
        disconnect();
        end();
    }

    void end()
    {
        if (state() == QProcess::NotRunning)
            return;
        if (processId() > 0)
            ::kill(-pid_t(processId()), SIGKILL);
        kill();
        waitForFinished();
    }

    QString worldPath(int run) const { return dir.filePath(QStringLiteral("world-%1.json").arg(run)); }

    QTemporaryDir dir;
    int sent = 0;      // the worlds sent so far, the number of the last
    int read = 0;      // the worlds the child has answered, whose files went
    QByteArray output; // taken as it comes, up to the last whole line
    QByteArray errors;
    int lines = 0;        // whole lines read
    QDateTime followedTo; // the session's time in the last world sent

protected:
    void setupChildProcess() override { ::setpgid(0, 0); }
};

namespace {

const char SimulatorPrefix[] = "kelvo-sim: ";
const char NextOne[] = "; the next date or change starts a new one";

QString value(const QJsonObject &event, const char *key)
{
    // A missing key or a value that is not a string gives an empty string.
    return event.value(QLatin1String(key)).toString();
}

QStandardItem *cell(const QString &text, const QString &drawn, const QString &toolTip = QString())
{
    QStandardItem *item = new QStandardItem(drawn);
    item->setEditable(false);
    // TextRole keeps the whole text while the item shows the drawn form; texts() reads the role,
    // so it does not depend on the drawing.
    item->setData(text, Upcoming::TextRole);
    item->setToolTip(toolTip.isNull() ? text : toolTip);
    return item;
}

QStandardItem *cell(const QString &text)
{
    return cell(text, drawnText(text));
}

QString dayText(const QDate &date)
{
    // The C locale gives English day names whatever the system's language, as in "2024-02-29,
    // Thursday".
    return date.toString(QStringLiteral("yyyy-MM-dd, ")) + QLocale::c().dayName(date.dayOfWeek());
}

// The last line the simulator wrote on standard error, without its name:
// the message of a failure.
QString lastMessage(const QByteArray &errors, int exitCode)
{
    if (errors.trimmed().isEmpty())
        return QStringLiteral("kelvo-sim ended with status %1").arg(exitCode);
    const QList<QByteArray> lines = errors.trimmed().split('\n');
    QString line = QString::fromUtf8(lines.last());
    // The size of the array counts its closing zero, hence the one less: 12 - 1 = 11 characters
    // go, and "kelvo-sim: no such file" becomes "no such file".
    if (line.startsWith(QLatin1String(SimulatorPrefix)))
        line.remove(0, int(sizeof SimulatorPrefix) - 1);
    return line;
}

// Why a child ended before its forecast was done, for the pane.
QString deathMessage(const QProcess &process)
{
    const int signal = process.exitCode();
    return QStringLiteral("kelvo-sim was ended by signal %1 (%2) before it finished")
        .arg(signal)
        .arg(QString::fromLocal8Bit(::strsignal(signal)));
}

int contactsOf(const KelvoSim::World &world)
{
    int contacts = 0;
    for (const KelvoSim::Account &account : world.accounts)
        contacts += account.contacts.size();
    return contacts;
}

} // namespace

qint64 Upcoming::silenceBound(int contacts, qint64 daysRun) const
{
    // A forecast walks the roster a few times a date, past and days ahead;
    // measured, that is about 10 microseconds a contact and a date over
    // 10,000 contacts with the log written. The bound takes ten times
    // that, on a floor that covers the child's start on a loaded machine.
    const qint64 contactDates = (qint64(contacts) + 1) * (qMax<qint64>(daysRun, 0) + Days + 1);
    return m_silenceFloor + contactDates / 10;
}

void Upcoming::setSilenceFloor(int milliseconds)
{
    m_silenceFloor = milliseconds;
}

Upcoming::Upcoming(Session *session, const QString &simulatorPath, QObject *parent, const QString &folderParent)
    : QObject(parent), m_session(session), m_simulatorPath(simulatorPath), m_folderParent(folderParent), m_model(0, 3)
{
    m_model.setHorizontalHeaderLabels({QStringLiteral("Date, time"), QStringLiteral("What"), QStringLiteral("Text")});
    m_delay.setSingleShot(true);
    m_delay.setInterval(DelayMilliseconds);
    connect(&m_delay, &QTimer::timeout, this, &Upcoming::launch);
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, &Upcoming::giveUp);
    connect(session, &Session::hostActed, this, &Upcoming::refresh);
    connect(session, &Session::finished, this, &Upcoming::refresh);
    // The steps within a date bring nothing the forecast did not know.
    connect(session, &Session::changed, this, [this]() {
        const QDate today = m_session->now().date();
        if (today != m_date) {
            m_date = today;
            goOnToNewDate();
        }
        dropPast();
    });
    m_date = session->now().date();
    refresh();
}

// The children go before their folder does, the one ended last too.
Upcoming::~Upcoming()
{
    cancel();
    qDeleteAll(findChildren<ForecastChild *>(QString(), Qt::FindDirectChildrenOnly));
}

QString Upcoming::defaultFolderParent()
{
    return ForecastFolder::defaultParent();
}

QStandardItemModel *Upcoming::model()
{
    return &m_model;
}

QString Upcoming::status() const
{
    return m_status;
}

bool Upcoming::isWorking() const
{
    return m_delay.isActive() || m_run != 0;
}

QStringList Upcoming::texts(const QDate &date, int column) const
{
    QStringList result;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const QStandardItem *day = m_model.item(row);
        if (day->data(Qt::UserRole).toDate() != date)
            continue;
        for (int child = 0; child < day->rowCount(); ++child)
            result.append(day->child(child, column)->data(TextRole).toString());
    }
    return result;
}

void Upcoming::refresh()
{
    cancel();
    m_again = false;
    // The first change starts the wait, and the ones during it come along:
    // changes that never stop coming still get a forecast.
    if (!m_delay.isActive())
        m_delay.start();
    setStatus(QStringLiteral("Working out the next %1 days…").arg(Days));
}

// A new date with nothing else changed: a forecast from an earlier time of
// this date's state holds for every date it reaches, and only the last date
// is missing. A run under way is left to end and show what it found; the
// next one, for the new date, starts after it.
void Upcoming::goOnToNewDate()
{
    if (m_run)
        m_again = true;
    else if (!m_delay.isActive())
        m_delay.start();
}

void Upcoming::launch()
{
    cancel();
    m_again = false;
    if (!m_session->isRunning() || m_session->isLive()) {
        endChild();
        m_model.removeRows(0, m_model.rowCount());
        setStatus(m_session->isLive()
                      ? QStringLiteral("No forecast on the system clock: it runs ahead on the simulated one only.")
                      : QStringLiteral("The run has ended: the plugin library is unloaded."));
        return;
    }
    m_launchedAt = m_session->now();
    m_date = m_launchedAt.date();
    const auto fail = [this](const QString &message) {
        endChild();
        showFailure(message);
    };
    // Made at the first run, and tried again after a failure.
    if (!m_folder || !m_folder->isValid())
        m_folder.reset(new ForecastFolder(m_folderParent));
    if (!m_folder->isValid())
        return fail(QStringLiteral("cannot make a folder to run it in: ") + m_folder->errorString());
    const bool starting = !m_child;
    if (starting)
        m_child = new ForecastChild(m_folder->path(), this);
    ForecastChild *child = m_child;
    if (!child->dir.isValid())
        return fail(QStringLiteral("cannot make a folder to run it in: ") + child->dir.errorString());
    const int run = child->sent + 1;
    QFile world(child->worldPath(run));
    if (!world.open(QIODevice::WriteOnly) || world.write(KelvoSim::worldJson(m_session->present())) < 0
        || !world.flush()) {
        return fail(QStringLiteral("cannot write ") + world.fileName() + QStringLiteral(": ") + world.errorString());
    }
    world.close();
    child->sent = run;
    m_run = run;
    // What the child has to run before it can answer: the session's dates
    // since the last world it was given, or all of them.
    const QDateTime since = starting ? m_session->world().start : child->followedTo;
    child->followedTo = m_launchedAt;
    m_silenceBound = silenceBound(contactsOf(m_session->world()), since.daysTo(m_launchedAt));
    m_silence.setInterval(int(qMin<qint64>(m_silenceBound, std::numeric_limits<int>::max())));
    m_silence.start();
    if (starting && !startChild(child, world.fileName()))
        return;
    if (!starting)
        child->write(QFile::encodeName(world.fileName()) + '\n');
    emit forecastStarted();
}

bool Upcoming::startChild(ForecastChild *child, const QString &world)
{
    // The plugin writes its log only into a file of its own: with a folder
    // at its name it writes nothing, and nothing here would read it.
    const QString work = child->dir.filePath(QStringLiteral("work"));
    if (!QDir().mkpath(QDir(work).filePath(QLatin1String(LogReader::FileName)))) {
        endChild();
        showFailure(QStringLiteral("cannot make ") + work);
        return false;
    }
    connect(child, &QProcess::readyReadStandardOutput, this, [this, child]() {
        child->output += child->readAllStandardOutput();
        takeLines(child);
    });
    connect(child, &QProcess::readyReadStandardError, this, [this, child]() {
        child->errors += child->readAllStandardError();
        if (m_run != 0)
            m_silence.start();
    });
    connect(child, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, child]() { childEnded(child); });
    connect(child, &QProcess::errorOccurred, this, [this, child](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            childEnded(child);
    });
    child->start(m_simulatorPath, {QStringLiteral("--upcoming"), QString::number(Days), QStringLiteral("--json"),
                                   QStringLiteral("--follow"), QStringLiteral("--plugin"), m_session->pluginPath(),
                                   QStringLiteral("--workdir"), work, world});
    return true;
}

// The child and its copies end, and nothing they said reaches the model.
void Upcoming::endChild()
{
    ForecastChild *child = m_child;
    m_child = nullptr;
    if (!child)
        return;
    child->disconnect(this);
    child->end();
    child->deleteLater();
}

// What the child is working on is no longer wanted: the pane waits for it
// no more. The child ends that forecast when it is given the next world.
void Upcoming::cancel()
{
    m_run = 0;
    m_inRun = false;
    m_pending.clear();
    m_silence.stop();
}

void Upcoming::takeLines(ForecastChild *child)
{
    if (child != m_child)
        return;
    if (m_run != 0)
        m_silence.start();
    int start = 0;
    for (int newline; (newline = child->output.indexOf('\n', start)) >= 0; start = newline + 1) {
        ++child->lines;
        if (!takeLine(child, child->output.mid(start, newline - start)))
            return; // the child has gone
    }
    child->output.remove(0, start);
}

// The --follow lines: each forecast a heading ("upcoming") with its number,
// its events, then "upcoming-end"; or "upcoming-failed" with the message.
// What comes of a forecast no longer waited for is passed over, and so is
// the rest of a line a killed copy left unfinished.
bool Upcoming::takeLine(ForecastChild *child, const QByteArray &line)
{
    if (line.isEmpty())
        return true;
    const QJsonObject event = QJsonDocument::fromJson(line).object();
    const QString ev = value(event, "ev");
    const int run = event.value(QStringLiteral("run")).toInt();
    if (ev.isEmpty()) {
        if (!m_inRun)
            return true;
        return failed(QStringLiteral("kelvo-sim gave a line that is not an event (line %1)").arg(child->lines));
    }
    if (run > 0) {
        // The worlds up to this one have been read.
        for (; child->read < qMin(run, child->sent); ++child->read)
            QFile::remove(child->worldPath(child->read + 1));
    }
    if (m_run == 0 || (run != m_run && (!m_inRun || run != 0)))
        return true;
    if (ev == QLatin1String("upcoming")) {
        m_inRun = true;
        m_pending.clear();
        m_pending.append(event);
    } else if (ev == QLatin1String("upcoming-failed")) {
        return failed(value(event, "message"));
    } else if (ev == QLatin1String("upcoming-end") && m_inRun) {
        const QList<QJsonObject> events = std::exchange(m_pending, {});
        cancel();
        if (m_again)
            m_delay.start();
        QString error;
        if (!take(events, &error))
            return failed(error);
        // The session may have gone on while the child ran.
        dropPast();
        emit forecastReady();
    } else if (m_inRun) {
        m_pending.append(event);
    }
    return true;
}

// The forecast waited for is not coming. The child goes when it can no
// longer be trusted to answer; the next date or change starts a new one.
bool Upcoming::failed(const QString &message, bool childGoes)
{
    cancel();
    if (m_again)
        m_delay.start();
    if (childGoes)
        endChild();
    showFailure(message);
    return !childGoes;
}

void Upcoming::childEnded(ForecastChild *child)
{
    if (child != m_child)
        return;
    child->output += child->readAllStandardOutput();
    child->errors += child->readAllStandardError();
    takeLines(child);
    if (child != m_child)
        return;
    QString error;
    if (child->error() == QProcess::FailedToStart)
        error = QStringLiteral("cannot start ") + m_simulatorPath + QStringLiteral(": ") + child->errorString();
    else if (child->exitStatus() == QProcess::CrashExit)
        error = deathMessage(*child) + NextOne;
    else if (child->exitCode() != 0)
        error = lastMessage(child->errors, child->exitCode());
    else
        error = QStringLiteral("kelvo-sim gave no forecast");
    const bool waited = m_run != 0;
    endChild();
    // Between forecasts it is only replaced at the next one.
    if (waited)
        failed(error);
}

// A child that says nothing for longer than its run can need is stuck (or
// stopped): it is ended, and the pane says that no forecast is coming. The
// next date or change starts a new one.
void Upcoming::giveUp()
{
    failed(QStringLiteral("kelvo-sim gave no word for %1 s, longer than a forecast of this session takes, "
                          "and was ended")
                   .arg(QLocale::c().toString(m_silenceBound / 1000.0, 'f', m_silenceBound < 10000 ? 1 : 0))
               + NextOne,
           true);
}

void Upcoming::showFailure(const QString &message)
{
    m_model.removeRows(0, m_model.rowCount());
    setStatus(QStringLiteral("No forecast: ") + message);
    emit forecastFailed(message);
}

// One forecast's lines: the heading, then the events.
bool Upcoming::take(const QList<QJsonObject> &events, QString *error)
{
    m_model.removeRows(0, m_model.rowCount());
    const QJsonObject &heading = events.first();
    const QDateTime from = QDateTime::fromString(value(heading, "from"), Qt::ISODate);
    const QDateTime until = QDateTime::fromString(value(heading, "until"), Qt::ISODate);
    // At most a leap year's dates, as the simulator allows.
    if (from.isValid() && until.isValid() && from.daysTo(until) <= 367)
        addDays(from.date(), until.date());
    if (m_model.rowCount() == 0) {
        *error = QStringLiteral("kelvo-sim gave no forecast");
        return false;
    }
    for (int i = 1; i < events.size(); ++i)
        addEvent(events.at(i));
    for (int row = 0; row < m_model.rowCount(); ++row) {
        QStandardItem *day = m_model.item(row);
        if (day->rowCount() == 0)
            sayNothing(day);
    }
    setStatus(QStringLiteral("From %1 to the end of %2, if the host does nothing more.")
                  .arg(m_launchedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       until.toString(QStringLiteral("yyyy-MM-dd"))));
    return true;
}

void Upcoming::addEvent(const QJsonObject &event)
{
    // The wall clock as the simulator gave it, whatever the zone here.
    const QString time = value(event, "t");
    // From "2024-03-05T14:30:00" the first 10 characters give the date and the 8 from position 11
    // give "14:30:00". Cutting the text avoids any conversion between time zones.
    const QDate date = QDate::fromString(time.left(10), Qt::ISODate);
    const QString ev = value(event, "ev");
    const QString display = value(event, "display");
    const QString account = value(event, "account");
    QStandardItem *what = nullptr;
    QStandardItem *text = nullptr;
    if (ev == QLatin1String("notify")) {
        const QString notification = value(event, "text");
        what = cell(QStringLiteral("notification"));
        text = cell(notification, drawnAroundName(notification, m_session->roster()->hostNameIn(notification)));
    } else if (ev == QLatin1String("rename")) {
        const QString contact = value(event, "contact");
        const bool done = event.value(QStringLiteral("result")).toBool();
        what = cell(done ? QStringLiteral("name") : QStringLiteral("name (refused by the host)"));
        text = cell(display, isolatedName(display, m_session->roster()->hostName(account, contact)),
                    display + QStringLiteral("\ncontact %1 of account %2").arg(contact, account));
    } else if (ev == QLatin1String("addGroup")) {
        what = cell(QStringLiteral("group added"));
        text = cell(value(event, "name"));
    } else if (ev == QLatin1String("addCustom") || ev == QLatin1String("removeCustom")) {
        const QString group = value(event, "group");
        const bool added = ev == QLatin1String("addCustom");
        what = cell(added ? QStringLiteral("into group") : QStringLiteral("out of group"));
        text = cell(display, isolatedName(display), display + QStringLiteral("\ngroup ") + group);
    } else if (ev == QLatin1String("sendMessage")) {
        const QString to = value(event, "to");
        // The host's name is null for a contact it does not know; the id then stands in for it.
        const QString name = m_session->roster()->hostName(account, to);
        what = cell(QStringLiteral("wish to ") + (name.isNull() ? to : name),
                    QStringLiteral("wish to ") + isolatedName(name.isNull() ? to : name),
                    QStringLiteral("to contact %1 of account %2").arg(to, account));
        text = cell(value(event, "text"));
    } else {
        // Other events make no row. No item has been created at this point, so there is nothing to
        // free.
        return;
    }
    // The model owns the items only once they are appended. An event outside the forecast's days
    // has no row to go to, so its items are deleted here.
    QStandardItem *day = dayRow(date);
    if (day)
        day->appendRow({cell(time.mid(11, 8)), what, text});
    else
        qDeleteAll(QList<QStandardItem *>{what, text});
}

// Rows for the dates from `first` to `last`, each with its date in UserRole.
void Upcoming::addDays(const QDate &first, const QDate &last)
{
    // The rows are consecutive dates from m_firstDate on, which lets dayRow() work out a row
    // without a search: with 2024-03-05 first, 2024-03-08 is row 3.
    m_firstDate = first;
    for (QDate date = first; date <= last; date = date.addDays(1)) {
        QStandardItem *day = cell(dayText(date) + (date == m_date ? QStringLiteral(" (today)") : QString()));
        day->setData(date, Qt::UserRole);
        m_model.appendRow({day, cell(QString()), cell(QString())});
    }
}

QStandardItem *Upcoming::dayRow(const QDate &date) const
{
    const qint64 row = m_firstDate.daysTo(date);
    return row >= 0 && row < m_model.rowCount() ? m_model.item(int(row)) : nullptr;
}

// What the session has done since the run is no longer to come. The rows
// are in time order, so that this costs what it removes.
void Upcoming::dropPast()
{
    // After the end of the run the rows are left to the refresh that finished() brings.
    if (!m_session->isRunning() || m_model.rowCount() == 0)
        return;
    const QDateTime now = m_session->now();
    int days = 0;
    while (days < m_model.rowCount() && m_model.item(days)->data(Qt::UserRole).toDate() < now.date())
        ++days;
    if (days > 0) {
        m_model.removeRows(0, days);
        // Moves along with the removed rows; otherwise dayRow() would point that many days too far
        // down.
        m_firstDate = m_firstDate.addDays(days);
    }
    QStandardItem *today = dayRow(now.date());
    if (!today)
        return;
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    int done = 0;
    // Times in this fixed form sort as text. At 14:30:00 the rows 09:00:00 and 14:30:00 go and
    // 18:00:00 stays: an event at this very second counts as done.
    while (done < today->rowCount() && today->child(done, TimeColumn)->text() <= time)
        ++done;
    if (done > 0) {
        today->removeRows(0, done);
        if (today->rowCount() == 0)
            sayNothing(today);
    }
}

void Upcoming::sayNothing(QStandardItem *day)
{
    // Adds to the text already there, so it may run only once per day. Both callers see to that:
    // take() goes over fresh rows, and dropPast() calls it only when it has just removed the last
    // event.
    const QString text = day->data(TextRole).toString() + QStringLiteral(": nothing");
    day->setText(text);
    day->setData(text, TextRole);
    day->setToolTip(text);
}

void Upcoming::setStatus(const QString &status)
{
    // Repeated calls of refresh() set the same text again; listeners hear of it once.
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(status);
}

} // namespace KelvoDesk
