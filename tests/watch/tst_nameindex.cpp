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
    void holdsExactlyItsNames_data();
    void holdsExactlyItsNames();
    void clearForgetsEverything();
};

void tst_NameIndex::holdsExactlyItsNames_data()
{
    QTest::addColumn<QStringList>("inserted");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("nothing yet") << QStringList() << QStringList{"Ania", "", QString()};
    QTest::newRow("case and blanks count") << QStringList{"Ania"} << QStringList{"ania", "ANIA", "Ania ", " Ania"};
    QTest::newRow("empty name") << QStringList{""} << QStringList{"a", " "};
    QTest::newRow("names of every length up to a few words")
        << QStringList{"a", "ab", "abc", "abcd", "abcde", "abcdefgh", "abcdefghi"}
        << QStringList{"b", "abd", "abce", "abcdf", "abcdefgi", "abcdefghj", "abcdefghij"};
    QTest::newRow("same start, other end") << QStringList{"Kontakt 00001", "Kontakt 00002"}
                                           << QStringList{"Kontakt 00003", "Kontakt 0000", "Kontakt 000010"};
    QTest::newRow("non-Latin") << QStringList{QString::fromUtf8("Аня"), QString::fromUtf8("Łucja ☺")}
                               << QStringList{QString::fromUtf8("аня"), QString::fromUtf8("Lucja ☺")};
    QStringList many;
    QStringList others;
    for (int i = 0; i < 5000; ++i) {
        many << QString("Kontakt %1").arg(i);
        others << QString("Kontakt %1").arg(i + 5000);
    }
    QTest::newRow("a busy day's register, through several growths") << many << others;
    QTest::newRow("the same name again") << QStringList{"Ania", "Ania", "Basia"} << QStringList{"Celina"};
}

void tst_NameIndex::holdsExactlyItsNames()
{
    QFETCH(QStringList, inserted);
    QFETCH(QStringList, absent);
    NameIndex index;
    for (const QString &name : inserted)
        index.insert(name);
    for (const QString &name : inserted)
        QVERIFY2(index.contains(name), qPrintable(name));
    for (const QString &name : absent)
        QVERIFY2(!index.contains(name), qPrintable(name));
}

void tst_NameIndex::clearForgetsEverything()
{
    NameIndex index;
    for (int i = 0; i < 100; ++i)
        index.insert(QString::number(i));
    index.clear();
    QVERIFY(!index.contains("1"));
    index.insert("Ania");
    QVERIFY(index.contains("Ania"));
    QVERIFY(!index.contains("2"));
}

QTEST_GUILESS_MAIN(tst_NameIndex)
#include "tst_nameindex.moc"
