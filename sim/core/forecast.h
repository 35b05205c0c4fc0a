// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVOSIM_FORECAST_H
#define KELVOSIM_FORECAST_H

#include "event.h"
#include "timeline.h"
#include "world.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace KelvoSim {

// What the plugin will do next: a world is run to its end as the past, in
// silence, and then goes on for the rest of the end's date and a number of
// dates after it, with no more actions, the host as the world leaves it.
// What the user sees in that time (notifications, the names the plugin
// changes, its group entries, the messages it sends) is the forecast.
class Forecast
{
public:
    static const int MinDays = 1;
    static const int MaxDays = 366;

    Forecast(const World &world, int days);

    // The world with its end moved to until(): the engine runs this one.
    World runWorld() const;
    QDateTime from() const;  // the world's end: the present
    QDateTime until() const; // the last second of the last date
    int days() const;
    // False, with *error set, when the last date lies past 9999-12-31: the
    // times of the output have four-digit years (ISO 8601).
    bool isWritable(QString *error) const;

    // Whether the user sees the event: the plugin's calls that change what
    // the window shows or reach a contact.
    static bool isShown(const Event &event);

private:
    World m_world;
    int m_days;
    QDateTime m_until;
};

// The forecast as text, for a person: a heading, then each date with a
// heading as the timeline has it and the lines of what happens on it, or
// "(nothing)".
class ForecastText
{
public:
    explicit ForecastText(const Forecast &forecast);

    QString heading(const QString &fileName, bool pluginLoaded) const;
    // Lines for a shown event, after the headings of the dates up to it.
    QString format(const Event &event);
    // The dates after the last event's.
    QString finish();

private:
    QString datesUpTo(const QDate &day);

    const Forecast &m_forecast;
    Timeline m_timeline;
    QDate m_day; // the date last headed
    bool m_dayHasEvents = false;
};

// The forecast's first line in the --json stream:
// {"t":…,"ev":"upcoming","from":…,"until":…,"days":N,"pluginLoaded":…},
// and with --follow the number of the forecast after it ("run":N).
QByteArray forecastJsonHeading(const Forecast &forecast, bool pluginLoaded, int run = 0);

} // namespace KelvoSim

#endif // KELVOSIM_FORECAST_H
