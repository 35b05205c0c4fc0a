// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef KELVODESK_UPCOMING_H
#define KELVODESK_UPCOMING_H

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QStandardItemModel>

#include <memory>

namespace KelvoDesk {

class ForecastFolder;
class ForecastChild;
class Session;

// What the plugin will do in the days ahead, as the real library does it:
// kelvo-sim runs a copy of the session's world as it stands now (its
// roster, settings and logins, and the plugin's own state, which the copy
// reaches by running the same past) in a process and a folder of its own,
// and goes on from there for the rest of today and the Days dates after it.
// The window waits for nothing: the child runs beside it. A change to the
// host (a setting, a login, a rename, any action) starts it again, a moment
// later, so that a burst of changes costs one run; a new date starts a run
// once the one under way, which still holds, has ended.
//
// The model has a row per date (its date in Qt::UserRole, and ": nothing"
// after it on a date the plugin leaves alone), and under it a row per thing
// the user will see: the time in column 0, what it is in column 1, its text
// in column 2; what the session has done since goes from it as it happens.
// The forecast holds the settings, the roster and the logins as they are
// now: the world's later actions are not in it. TextRole holds each cell's
// whole text, the display role what is drawn of it (see nametext.h).
class Upcoming : public QObject
{
    Q_OBJECT

public:
    static const int Days = 30;
    static const int DelayMilliseconds = 250; // from a change to the run
    enum Column { TimeColumn, WhatColumn, TextColumn };
    static const int TextRole = Qt::UserRole + 1;

    // The runs go in a folder of this desk's own under folderParent (see
    // ForecastFolder).
    Upcoming(Session *session, const QString &simulatorPath, QObject *parent = nullptr,
             const QString &folderParent = defaultFolderParent());
    ~Upcoming();

    static QString defaultFolderParent();

    QStandardItemModel *model();
    // One line on where the forecast stands, for the pane's heading.
    QString status() const;
    bool isWorking() const; // a run is due or going

    // How long a run over this many contacts, after a session of daysRun
    // dates, may stay silent before it counts as stuck, in milliseconds.
    qint64 silenceBound(int contacts, qint64 daysRun) const;
    // The part of it that does not grow with the run (10 s); tests shorten it.
    void setSilenceFloor(int milliseconds);

    // The whole texts of column under the row of date, in order; "nothing"
    // is no row.
    QStringList texts(const QDate &date, int column) const;

public slots:
    // Starts again shortly: what is shown is out of date.
    void refresh();

signals:
    void forecastStarted(); // a child is on its way
    void forecastReady();
    void forecastFailed(const QString &message);
    void statusChanged(const QString &status);

private:
    void goOnToNewDate();
    void launch();
    bool startChild(ForecastChild *child, const QString &world);
    void endChild();
    void cancel();
    void takeLines(ForecastChild *child);
    bool takeLine(ForecastChild *child, const QByteArray &line);
    bool failed(const QString &message, bool childGoes = false);
    void childEnded(ForecastChild *child);
    void giveUp();
    void showFailure(const QString &message);
    bool take(const QList<QJsonObject> &events, QString *error);
    void addEvent(const QJsonObject &event);
    void addDays(const QDate &first, const QDate &last);
    void dropPast();
    static void sayNothing(QStandardItem *day);
    QStandardItem *dayRow(const QDate &date) const; // null outside the forecast
    void setStatus(const QString &status);

    Session *m_session;
    QString m_simulatorPath;
    QString m_folderParent;
    std::unique_ptr<ForecastFolder> m_folder;
    QStandardItemModel m_model;
    QTimer m_delay;
    QPointer<ForecastChild> m_child;
    int m_run = 0;                // the forecast waited for, by its number; 0: none
    bool m_inRun = false;         // its heading has come
    QList<QJsonObject> m_pending; // its lines so far
    QTimer m_silence;             // runs out when the child says nothing for too long
    qint64 m_silenceBound = 0;
    QDateTime m_launchedAt; // the session's time when the last run started
    QDate m_date;           // and its date, or a newer one already asked for
    QDate m_firstDate;      // the model's first row
    bool m_again = false;   // a run for a newer date is due once this one ends
    int m_silenceFloor = 10000;
    QString m_status;
};

} // namespace KelvoDesk

#endif // KELVODESK_UPCOMING_H
