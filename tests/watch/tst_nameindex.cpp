// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "nameindex.h"
#include "qtcompat.h"

#include <QtCore/QStringList>
#include <QtTest/QtTest>

using Bonavo::Internal::NameIndex;

// The register's index: the names put in, exactly, and nothing else.
class tst_NameIndex : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test
    // of the same name, which then runs once for each row.
    void holdsExactlyItsNames_data();
    void holdsExactlyItsNames();
    void clearForgetsEverything();
    void lookupWorkDoesNotGrowWithTheIndex_data();
    void lookupWorkDoesNotGrowWithTheIndex();
};

// Each row pairs the names put in with names that must not be found. The absent ones are mostly
// near misses, so a loose comparison or a shortcut in it would show as a false hit.
void tst_NameIndex::holdsExactlyItsNames_data()
{
    QTest::addColumn<QStringList>("inserted");
    QTest::addColumn<QStringList>("absent");

    // An index that was never filled must answer lookups too, the empty and the null string among
    // them.
    QTest::newRow("nothing yet") << QStringList()
                                 << (QStringList() << "Ania"
                                                   << "" << QString());
    QTest::newRow("case and blanks count") << (QStringList() << "Ania")
                                           << (QStringList() << "ania"
                                                             << "ANIA"
                                                             << "Ania "
                                                             << " Ania");
    // Once inserted, the empty string is a name like any other, and holding it must not make a
    // blank or a letter match.
    QTest::newRow("empty name") << (QStringList() << "")
                                << (QStringList() << "a"
                                                  << " ");
    // QString holds 16-bit units, so four characters fill 64 bits and eight fill 128. The lengths
    // 4, 5, 8 and 9 sit on and just past those borders, and the absent names differ in the last
    // character or run one longer.
    QTest::newRow("names of every length up to a few words") << (QStringList() << "a"
                                                                               << "ab"
                                                                               << "abc"
                                                                               << "abcd"
                                                                               << "abcde"
                                                                               << "abcdefgh"
                                                                               << "abcdefghi")
                                                             << (QStringList() << "b"
                                                                               << "abd"
                                                                               << "abce"
                                                                               << "abcdf"
                                                                               << "abcdefgi"
                                                                               << "abcdefghj"
                                                                               << "abcdefghij");
    // Kontakt 0000 is the start of both held names and Kontakt 000010 continues the first one, so
    // neither a prefix nor an extension may count as a match.
    QTest::newRow("same start, other end") << (QStringList() << "Kontakt 00001"
                                                             << "Kontakt 00002")
                                           << (QStringList() << "Kontakt 00003"
                                                             << "Kontakt 0000"
                                                             << "Kontakt 000010");
    QTest::newRow("non-Latin") << (QStringList() << QString::fromUtf8("Аня") << QString::fromUtf8("Łucja ☺"))
                               << (QStringList() << QString::fromUtf8("аня") << QString::fromUtf8("Lucja ☺"));
    QStringList many;
    QStringList others;
    // Held names run from Kontakt 0 to Kontakt 4999 and absent ones from Kontakt 5000 to Kontakt
    // 9999, so the two lists cannot overlap.
    for (int i = 0; i < 5000; ++i) {
        many << QString("Kontakt %1").arg(i);
        others << QString("Kontakt %1").arg(i + 5000);
    }
    QTest::newRow("a busy day's register, through several growths") << many << others;
    QTest::newRow("the same name again") << (QStringList() << "Ania"
                                                           << "Ania"
                                                           << "Basia")
                                         << (QStringList() << "Celina");
}

void tst_NameIndex::holdsExactlyItsNames()
{
    QFETCH(QStringList, inserted);
    QFETCH(QStringList, absent);
    NameIndex index;
    // The whole list goes in before the first check, so names inserted early are looked up after
    // whatever the later insertions did to the index.
    for (const QString &name : inserted)
        index.insert(name);
    for (const QString &name : inserted)
        QVERIFY2(index.contains(name), qPrintable(name));
    for (const QString &name : absent)
        QVERIFY2(!index.contains(name), qPrintable(name));
}

void tst_NameIndex::clearForgetsEverything()
{
    // Clearing must forget the old names and leave the index usable. The name 2 is asked for after
    // the new insertion, so an insertion that brought old contents back would show.
    NameIndex index;
    for (int i = 0; i < 100; ++i)
        index.insert(QString::number(i));
    index.clear();
    QVERIFY(!index.contains("1"));
    index.insert("Ania");
    QVERIFY(index.contains("Ania"));
    QVERIFY(!index.contains("2"));
}

void tst_NameIndex::lookupWorkDoesNotGrowWithTheIndex_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("a few names") << 10 << "Kontakt %1";
    QTest::newRow("a busy day's register") << 4000 << "Kontakt %1";
    // 2049 is one more than 2048, a power of two.
    QTest::newRow("just past a growth") << 2049 << "Kontakt %1";
    // These names share their first 201 characters and differ in the number at the end, so a hash
    // that read just the beginning would put them together.
    QTest::newRow("long names alike but for the end") << 4000 << QString(200, QLatin1Char('x')) + " %1";
    QTest::newRow("short names") << 4000 << "%1";
}

// Linear probing at most half full reads two or three slots on average and
// compares a name only where the whole hash is the same. A register that
// walked its names, or a hash that let the names crowd, reads thousands.
void tst_NameIndex::lookupWorkDoesNotGrowWithTheIndex()
{
    QFETCH(int, held);
    QFETCH(QString, pattern);
    NameIndex index;
    for (int i = 0; i < held; ++i)
        index.insert(pattern.arg(i));

    const int lookups = 2000;
    int absentProbes = 0;
    int absentComparisons = 0;
    int presentProbes = 0;
    int presentComparisons = 0;
    // Numbers from held upwards were never inserted, so the first lookup of each round misses. The
    // second wraps round with the remainder: with 10 names held, each is looked up 200 times.
    for (int i = 0; i < lookups; ++i) {
        const NameIndex::Cost absent = index.lookupCost(pattern.arg(held + i));
        absentProbes += absent.probes;
        absentComparisons += absent.comparisons;
        const NameIndex::Cost present = index.lookupCost(pattern.arg(i % held));
        presentProbes += present.probes;
        presentComparisons += present.comparisons;
        // A name that is present has to be compared at least once, as an equal hash alone does not
        // prove it is the same name.
        QVERIFY(present.comparisons >= 1);
    }
    const QString report = QString("%1 lookups: absent names read %2 slots and compare %3 names, "
                                   "present names read %4 slots and compare %5 names")
                               .arg(lookups)
                               .arg(absentProbes)
                               .arg(absentComparisons)
                               .arg(presentProbes)
                               .arg(presentComparisons);
    // The bounds are on totals: 10000 slots over 2000 lookups, or five a lookup on average. Absent
    // names may cost 20 comparisons in all, and present ones 2020, one for each hit plus the same
    // 20 for equal hashes.
    QVERIFY2(absentProbes <= 5 * lookups, qPrintable(report));
    QVERIFY2(presentProbes <= 5 * lookups, qPrintable(report));
    QVERIFY2(absentComparisons <= lookups / 100, qPrintable(report));
    QVERIFY2(presentComparisons <= lookups + lookups / 100, qPrintable(report));
}

QTEST_GUILESS_MAIN(tst_NameIndex)
#include "tst_nameindex.moc"
