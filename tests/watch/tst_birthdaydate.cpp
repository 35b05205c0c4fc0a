// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "birthdaydate.h"

#include <qtcompat.h>

#include <QtCore/QObject>
#include <QtTest/QtTest>

#include <limits>

using Bonavo::Internal::BirthdayCalendar;
using Bonavo::Internal::NextBirthday;

// Checks the birthday arithmetic in two ways: against expected values written out by hand, and
// against QDate's own results over long runs of dates. Qt Test calls the private slots, and a slot
// whose name ends in _data fills the table for the slot it is named after, which then runs once
// per row. The sweep in agreesWithDateArithmetic needs no table and works out its own expected
// values. The slots share no state, so they do not depend on running in a particular order.
class tst_BirthdayDate : public QObject
{
    Q_OBJECT

private slots:
    void nextBirthday_data();
    void nextBirthday();
    void agreesWithDateArithmetic();
    void datePartsAgreeWithQDate_data();
    void datePartsAgreeWithQDate();
};

void tst_BirthdayDate::nextBirthday_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("birth");
    // Qt Test matches a column's type exactly, both when a row is filled and when QFETCH reads it,
    // so the plain numbers below are wrapped in qint64. The width is needed by the last rows,
    // whose ages do not fit in an int.
    QTest::addColumn<qint64>("days");
    QTest::addColumn<qint64>("age");

    // The age is the one reached on the birthday found, not the age today: its year minus the
    // birth year. The row for yesterday's birthday finds 31 May 2027, hence 2027 - 1990 = 37.
    QTest::newRow("birthday today") << QDate(2026, 6, 1) << QDate(1990, 6, 1) << qint64(0) << qint64(36);
    QTest::newRow("birthday tomorrow") << QDate(2026, 6, 1) << QDate(1990, 6, 2) << qint64(1) << qint64(36);
    QTest::newRow("birthday yesterday: next year's")
        << QDate(2026, 6, 1) << QDate(1990, 5, 31) << qint64(364) << qint64(37);
    QTest::newRow("14 days across a month end") << QDate(2026, 5, 25) << QDate(2000, 6, 8) << qint64(14) << qint64(26);
    QTest::newRow("7 days across the year end") << QDate(2026, 12, 25) << QDate(2000, 1, 1) << qint64(7) << qint64(27);
    QTest::newRow("31 December seen on 1 January")
        << QDate(2026, 1, 1) << QDate(2016, 12, 31) << qint64(364) << qint64(10);
    QTest::newRow("1 January seen on 31 December")
        << QDate(2026, 12, 31) << QDate(2016, 1, 1) << qint64(1) << qint64(11);
    QTest::newRow("29 February in a leap year") << QDate(2028, 2, 15) << QDate(2000, 2, 29) << qint64(14) << qint64(28);
    // 2027 has no 29 February, so the birthday falls on the 28th, 7 days after the 21st. The next
    // row guards the opposite case: in 2028 the 28th is still one day early.
    QTest::newRow("29 February kept on 28 February")
        << QDate(2027, 2, 21) << QDate(2000, 2, 29) << qint64(7) << qint64(27);
    QTest::newRow("29 February seen on 28 February of a leap year")
        << QDate(2028, 2, 28) << QDate(1996, 2, 29) << qint64(1) << qint64(32);
    QTest::newRow("29 February on the day") << QDate(2028, 2, 29) << QDate(1996, 2, 29) << qint64(0) << qint64(32);
    // From 1 March 2027 the next birthday is 29 February 2028, a real date again, one day short of
    // the 366 days to 1 March 2028.
    QTest::newRow("29 February seen on 1 March before a leap year")
        << QDate(2027, 3, 1) << QDate(2000, 2, 29) << qint64(365) << qint64(28);
    QTest::newRow("28 February seen on 29 February")
        << QDate(2028, 2, 29) << QDate(1990, 2, 28) << qint64(365) << qint64(39);
    QTest::newRow("1 March seen on 29 February") << QDate(2028, 2, 29) << QDate(1990, 3, 1) << qint64(1) << qint64(38);
    QTest::newRow("March in a leap year counts the leap day")
        << QDate(2028, 2, 1) << QDate(1990, 3, 1) << qint64(29) << qint64(38);
    QTest::newRow("born later this year") << QDate(2026, 6, 1) << QDate(2026, 8, 1) << qint64(61) << qint64(0);
    QTest::newRow("born today") << QDate(2026, 6, 1) << QDate(2026, 6, 1) << qint64(0) << qint64(0);

#if QT_VERSION >= 0x050000
    // Qt 5's QDate spans every int year, and more years than an int counts
    // lie between them; Qt 4's stops short of that.
    const int earliest = std::numeric_limits<int>::min();
    const int latest = std::numeric_limits<int>::max();
    // The age is a plain difference of year numbers: 2026 + 2147483648 = 2147485674. It takes no
    // account of QDate having no year 0.
    QTest::newRow("born in the earliest year, birthday today")
        << QDate(2026, 6, 1) << QDate(earliest, 6, 1) << qint64(0) << Q_INT64_C(2147485674);
    // Subtracting in this order stays within int: the birth year is -2147481622, and 2026 +
    // 2147481622 is 2147483648, one more than an int holds.
    QTest::newRow("an age one past the int's reach, 7 days")
        << QDate(2026, 6, 1) << QDate(2026 - latest - 1, 6, 8) << qint64(7) << Q_INT64_C(2147483648);
    QTest::newRow("today in the latest year, birthday this year")
        << QDate(latest, 6, 1) << QDate(1990, 6, 15) << qint64(14) << qint64(latest - 1990);
    // The birthday lies in year 2147483648, which neither an int nor a QDate can hold, so the
    // answer cannot be reached by building that date. The age is 2147483648 - 2000.
    QTest::newRow("today in the latest year, birthday in the year after")
        << QDate(latest, 12, 25) << QDate(2000, 1, 1) << qint64(7) << Q_INT64_C(2147481648);
    // 2147483648 divides by 4 and not by 100, so its February has 29 days: 7 days to 1 January,
    // then 31 and 29, make 67.
    QTest::newRow("the year after the latest is a leap year")
        << QDate(latest, 12, 25) << QDate(2000, 3, 1) << qint64(67) << Q_INT64_C(2147481648);
    QTest::newRow("29 February on the 29th in the year after the latest")
        << QDate(latest, 12, 25) << QDate(2000, 2, 29) << qint64(66) << Q_INT64_C(2147481648);
    QTest::newRow("born in the earliest year, seen in the latest")
        << QDate(latest, 12, 31) << QDate(earliest, 1, 1) << qint64(1) << Q_INT64_C(4294967296);
#endif
}

void tst_BirthdayDate::nextBirthday()
{
    QFETCH(QDate, today);
    QFETCH(QDate, birth);
    QFETCH(qint64, days);
    QFETCH(qint64, age);

    // The calendar is built for one today and then asked about a birth date, so a single calendar
    // can serve many births, as the sweep below uses it.
    const NextBirthday next = BirthdayCalendar(today).next(birth);
    QCOMPARE(next.days, days);
    QCOMPARE(next.age, age);
}

// The calendar counts from a table of month lengths; QDate counts from day
// numbers. Over seven years of todays, one of them leap, and every birthday
// of a leap year, both must tell the same distance and age.
void tst_BirthdayDate::agreesWithDateArithmetic()
{
    // The todays run through 2032, so 29 February comes up as today in both 2028 and 2032.
    for (QDate today(2026, 1, 1); today < QDate(2033, 1, 1); today = today.addDays(1)) {
        const BirthdayCalendar calendar(today);
        for (QDate birth(1988, 1, 1); birth.year() == 1988; birth = birth.addDays(1)) {
            QDate next;
            // The null date forces the first pass, and a second follows only if this year's
            // birthday is already past. For 29 February seen on 1 March 2026, the first pass gives
            // 28 February 2026, the second 28 February 2027: 364 days, age 39.
            for (int year = today.year(); !next.isValid() || next < today; ++year) {
                next = QDate(year, birth.month(), birth.day());
                // Births are taken from 1988, a leap year, so the only day that can be missing
                // from another year is 29 February.
                if (!next.isValid())
                    next = QDate(year, 2, 28);
            }
            const NextBirthday answer = calendar.next(birth);
            // QFAIL returns from the slot, so the sweep stops at the first mismatch and reports
            // that pair alone.
            if (answer.days != today.daysTo(next) || answer.age != next.year() - birth.year())
                QFAIL(qPrintable(QString("%1 seen on %2: %3 days, age %4; expected %5 days, age %6")
                                     .arg(birth.toString(Qt::ISODate), today.toString(Qt::ISODate))
                                     .arg(answer.days)
                                     .arg(answer.age)
                                     .arg(today.daysTo(next))
                                     .arg(next.year() - birth.year())));
        }
    }
}

void tst_BirthdayDate::datePartsAgreeWithQDate_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("days");
    // 146097 is the number of days in 400 Gregorian years, 400 * 365 + 97 leap days, after which
    // the leap pattern repeats. The row from 1896 thus takes in 2000, a leap year, as well as
    // 1900, 2100 and 2200, which are not.
    QTest::newRow("around year 1, no year 0") << QDate(-802, 1, 1) << 2 * 146097 * 2;
    QTest::newRow("the 20th and 21st centuries") << QDate(1896, 1, 1) << 146097;
    QTest::newRow("up to 9999 and past") << QDate(9600, 1, 1) << 146097 * 2;
    // Both far rows start on 27 February, so the end of that month is crossed within the first
    // days, and again in each of the following eight years.
    QTest::newRow("far back") << QDate(-2000000, 2, 27) << 3000;
    QTest::newRow("far ahead") << QDate(2000000, 2, 27) << 3000;
}

void tst_BirthdayDate::datePartsAgreeWithQDate()
{
    QFETCH(QDate, first);
    QFETCH(int, days);
    QDate date = first;
    // The first date is itself checked, and the last one is first plus days - 1. Stepping with
    // addDays leaves the passage from year -1 to year 1 to QDate.
    for (int i = 0; i < days; ++i, date = date.addDays(1)) {
        int year, month, day, qYear, qMonth, qDay;
        Bonavo::Internal::dateParts(date, &year, &month, &day);
        date.getDate(&qYear, &qMonth, &qDay);
        if (year != qYear || month != qMonth || day != qDay)
            QFAIL(qPrintable(QString("day %1: %2-%3-%4, QDate says %5-%6-%7")
                                 .arg(date.toJulianDay())
                                 .arg(year)
                                 .arg(month)
                                 .arg(day)
                                 .arg(qYear)
                                 .arg(qMonth)
                                 .arg(qDay)));
    }
}

// Supplies a main() with a QCoreApplication, so the test needs no display. The moc output is
// included after it because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_GUILESS_MAIN(tst_BirthdayDate)
#include "tst_birthdaydate.moc"
