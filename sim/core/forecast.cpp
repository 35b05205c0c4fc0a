// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "forecast.h"

#include "jsonstream.h"
#include "quoting.h"

namespace KelvoSim {

namespace {
// Extends a world past its end and words what happens in the added time, as text or as the first
// line of a JSON stream. Forecast works out the last instant and which events count. ForecastText
// remembers the date it last headed, so events must come in time order, and finish() must follow
// the last one to write the remaining dates.
QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

// Goes to the midnight after the last date and back one second: an end on 10 March with 2 days
// gives 12 March, 23:59:59.
Forecast::Forecast(const World &world, int days)
    : m_world(world), m_days(days), m_until(localTime(world.end.date().addDays(days + 1), QTime(0, 0)).addSecs(-1))
{
}

World Forecast::runWorld() const
{
    World world = m_world;
    // Only the end moves; the actions stay, so the run first replays the past.
    world.end = m_until;
    return world;
}

QDateTime Forecast::from() const
{
    return m_world.end;
}

QDateTime Forecast::until() const
{
    return m_until;
}

int Forecast::days() const
{
    return m_days;
}

bool Forecast::isWritable(QString *error) const
{
    const QDate lastWritable(9999, 12, 31);
    if (m_until.date() <= lastWritable)
        return true;
    // With the end on 9999-12-30 one date is left; on 9999-12-31 it is 0 and the other message is
    // used.
    const qint64 left = m_world.end.date().daysTo(lastWritable);
    *error = QStringLiteral("--upcoming: %1 date(s) after the world's end (%2) reach the year %3, past the last date "
                            "a time can be written for (9999-12-31); ")
                 .arg(m_days)
                 .arg(dateText(m_world.end.date()))
                 .arg(m_until.date().year())
             + (left > 0 ? QStringLiteral("this world allows at most %1").arg(left)
                         : QStringLiteral("this world leaves no date to forecast"));
    return false;
}

bool Forecast::isShown(const Event &event)
{
    static const QStringList shown = {
        QStringLiteral("notify"),    QStringLiteral("rename"),       QStringLiteral("addGroup"),
        QStringLiteral("addCustom"), QStringLiteral("removeCustom"), QStringLiteral("sendMessage"),
    };
    return shown.contains(event.ev);
}

// Only a reference is kept, so the Forecast must outlive this object.
ForecastText::ForecastText(const Forecast &forecast) : m_forecast(forecast) {}

QString ForecastText::heading(const QString &fileName, bool pluginLoaded) const
{
    QString text = QStringLiteral("Upcoming in %1: from %2, the world's end, to the end of %3, %4 date(s) later; "
                                  "the roster, the settings and the plugin as the world leaves them, no more "
                                  "actions\n")
                       .arg(quoted(fileName), timeText(m_forecast.from()), dateText(m_forecast.until().date()))
                       .arg(m_forecast.days());
    if (!pluginLoaded)
        text += QStringLiteral("Note: the plugin is not loaded at the world's end, so it does nothing\n");
    return text;
}

QString ForecastText::format(const Event &event)
{
    // Must come before the flag is set: datesUpTo() reads it for the date being closed and clears
    // it for each new one.
    const QString dates = datesUpTo(event.time.date());
    m_dayHasEvents = true;
    return dates + m_timeline.format(event);
}

QString ForecastText::finish()
{
    const QString dates = datesUpTo(m_forecast.until().date());
    // The last date has no later heading to close it, so its "(nothing)" is added here.
    return m_dayHasEvents ? dates : dates + QStringLiteral("(nothing)\n");
}

// Every date gets its heading, those the plugin leaves alone too.
QString ForecastText::datesUpTo(const QDate &day)
{
    QString out;
    if (!m_day.isValid()) {
        // The first heading takes the present time and not midnight, as the forecast begins
        // partway through that date.
        out += m_timeline.dayHeading(m_forecast.from());
        m_day = m_forecast.from().date();
    }
    // From the 10th to the 12th without events this writes "(nothing)", the 11th, "(nothing)", the
    // 12th, and leaves the 12th open. A date already headed adds nothing.
    while (m_day < day) {
        if (!m_dayHasEvents)
            out += QStringLiteral("(nothing)\n");
        m_day = m_day.addDays(1);
        m_dayHasEvents = false;
        out += m_timeline.dayHeading(localTime(m_day, QTime(0, 0)));
    }
    return out;
}

QByteArray forecastJsonHeading(const Forecast &forecast, bool pluginLoaded, int run)
{
    Event heading(forecast.from(), QStringLiteral("upcoming"),
                  {
                      qMakePair(QStringLiteral("from"), QVariant(timeWithOffset(forecast.from()))),
                      qMakePair(QStringLiteral("until"), QVariant(timeWithOffset(forecast.until()))),
                      qMakePair(QStringLiteral("days"), QVariant(forecast.days())),
                      qMakePair(QStringLiteral("pluginLoaded"), QVariant(pluginLoaded)),
                  });
    if (run > 0)
        heading.fields.append(qMakePair(QStringLiteral("run"), QVariant(run)));
    return jsonLine(heading);
}

} // namespace KelvoSim
