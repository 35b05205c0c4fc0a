// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "cp1250.h"
#include "texts.h"
#include "watchtexts.h"

#include <qtcompat.h>

#include <QtCore/QTextCodec>
#include <QtTest/QtTest>

using namespace Bonavo::Internal;

// The plugin's own Windows-1250 table, for a Qt without the codec, against
// the codec of the Qt the tests run on.
class tst_Cp1250 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyByteDecodesAsTheCodecDoes();
    void textsDecodeAsTheCodecDoes_data();
    void textsDecodeAsTheCodecDoes();
    void codecIsUsedWhereThereIsOne();

private:
    QTextCodec *m_codec;
};

void tst_Cp1250::initTestCase()
{
    m_codec = QTextCodec::codecForName(codecName);
    QVERIFY(m_codec);
}

void tst_Cp1250::everyByteDecodesAsTheCodecDoes()
{
    QStringList differences;
    for (int byte = 0; byte < 256; ++byte) {
        const char text[] = {char(byte), 0};
        const QString own = fromCp1250(0, text);
        const QString qts = m_codec->toUnicode(text);
        // The five bytes the code page leaves undefined: Qt's own table, as
        // Qt 4 and Qt on Windows have it, gives U+FFFD; a Qt on ICU gives
        // the C1 control of the byte's number. The plugin follows Qt 4.
        const bool undefined = byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98;
        const bool same = undefined ? own == QString(QChar(0xFFFD)) && (qts == own || qts == QString(QChar(byte)))
                                    : own == qts;
        if (!same) {
            differences << QString("0x%1: U+%2, the codec's U+%3")
                               .arg(byte, 2, 16, QChar('0'))
                               .arg(own.isEmpty() ? 0 : own.at(0).unicode(), 4, 16, QChar('0'))
                               .arg(qts.isEmpty() ? 0 : qts.at(0).unicode(), 4, 16, QChar('0'));
        }
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join("; ")));
}

void tst_Cp1250::textsDecodeAsTheCodecDoes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("author") << QByteArray(Cp1250::author);
    QTest::newRow("description") << QByteArray(Cp1250::description);
    QTest::newRow("label of chkb_grupa") << QByteArray(Cp1250::labelGroups);
    QTest::newRow("label of chkb_bday") << QByteArray(Cp1250::labelMarks);
    QTest::newRow("label of auto_send_wish") << QByteArray(Cp1250::labelAutoSend);
    QTest::newRow("label of msg_wish") << QByteArray(Cp1250::labelWish);
    QTest::newRow("label of min_age") << QByteArray(Cp1250::labelMinAge);
    QTest::newRow("group, 14 days") << QByteArray(Cp1250::group14Name);
    QTest::newRow("group, 7 days") << QByteArray(Cp1250::group7Name);
    QTest::newRow("group, today") << QByteArray(Cp1250::groupTodayName);
    QTest::newRow("notification, today") << QByteArray(Cp1250::todayTail);
    QTest::newRow("notification, wishes sent") << QByteArray(Cp1250::wishesSentHead);
    QTest::newRow("mark, today") << QByteArray(Cp1250::todayMark);
    QTest::newRow("empty") << QByteArray("");
}

void tst_Cp1250::textsDecodeAsTheCodecDoes()
{
    QFETCH(QByteArray, text);
    QCOMPARE(fromCp1250(0, text.constData()), m_codec->toUnicode(text.constData()));
}

// Where the codec exists, it decodes: a codec of another code page shows it.
void tst_Cp1250::codecIsUsedWhereThereIsOne()
{
    QTextCodec *latin1 = QTextCodec::codecForName("ISO-8859-1");
    QVERIFY(latin1);
    QCOMPARE(fromCp1250(latin1, Cp1250::author), QString::fromLatin1(Cp1250::author));
}

QTEST_GUILESS_MAIN(tst_Cp1250)
#include "tst_cp1250.moc"
