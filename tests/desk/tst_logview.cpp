// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include <logview.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QTextBlock>
#include <QtTest/QtTest>
#include <QtWidgets/QScrollBar>

using KelvoDesk::LogReader;
using KelvoDesk::LogView;

namespace {
enum Reader { Nobody, ScrollsUp, ScrollsUpAndBack, ScrollsUpAndPressesCtrlEnd };

const QByteArray line("Timer Event - Scan Started\n");

// The pane in a window, on a log that grows as the plugin writes.
struct Pane
{
    enum Showing { Shown, NotShownYet };

    explicit Pane(Showing showing = Shown) : path(dir.filePath("bvp_log.txt")), reader(path)
    {
        view.resize(400, 200);
        if (showing == Shown)
            view.show();
    }

    void write(int lines, QIODevice::OpenMode mode = QIODevice::Append)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | mode));
        file.write(line.repeated(lines));
    }

    // A look, as the desk takes one after each step.
    void look() { view.take(reader, reader.refresh()); }

    QScrollBar *bar() { return view.verticalScrollBar(); }
    bool atEnd() { return bar()->value() == bar()->maximum(); }
    QString firstLineInView() { return view.cursorForPosition(QPoint(1, 1)).block().text(); }

    QTemporaryDir dir;
    QString path;
    LogReader reader;
    LogView view;
};
// Three looks at a growing log, what the reader does, and one look more.
void playAndRead(Pane &pane, Reader reader, bool following)
{
    QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
    for (int look = 1; look <= 3; ++look) {
        pane.write(40);
        pane.look();
        QVERIFY2(pane.atEnd(), qPrintable(QString::number(look)));
    }

    if (reader != Nobody)
        pane.bar()->setValue(pane.bar()->maximum() / 2);
    if (reader == ScrollsUpAndBack)
        pane.bar()->setValue(pane.bar()->maximum());
    if (reader == ScrollsUpAndPressesCtrlEnd)
        QTest::keyClick(&pane.view, Qt::Key_End, Qt::ControlModifier);
    const int before = pane.bar()->value();

    pane.write(40);
    pane.look();
    QCOMPARE(pane.view.isFollowing(), following);
    QCOMPARE(pane.atEnd(), following);
    if (!following)
        QCOMPARE(pane.bar()->value(), before);
    QCOMPARE(pane.view.toPlainText(), pane.reader.text());
}
} // namespace
Q_DECLARE_METATYPE(Reader)

// The log pane follows the log's end from its first line on, until the user
// scrolls up, and again once they are back at the bottom.
class tst_LogView : public QObject
{
    Q_OBJECT

private slots:
    void followsTheEnd_data();
    void followsTheEnd();
    void followsWhatItHeldBeforeItWasShown_data();
    void followsWhatItHeldBeforeItWasShown();
    void keepsWhatTheUserReadsInPlace();
};

void tst_LogView::followsTheEnd_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<bool>("following");
    QTest::newRow("left alone, from the first line on") << Nobody << true;
    QTest::newRow("scrolled up, stays") << ScrollsUp << false;
    QTest::newRow("scrolled back to the bottom, follows again") << ScrollsUpAndBack << true;
    QTest::newRow("Ctrl+End, follows again") << ScrollsUpAndPressesCtrlEnd << true;
}

void tst_LogView::followsTheEnd()
{
    QFETCH(Reader, reader);
    QFETCH(bool, following);

    // Whether the last line fits the pane whole or in part makes a
    // difference to how far Qt's own keys scroll.
    for (int height = 200; height < 200 + 2 * QFontMetrics(QFont()).lineSpacing(); height += 3) {
        Pane pane;
        pane.view.resize(400, height);
        playAndRead(pane, reader, following);
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_LogView::followsWhatItHeldBeforeItWasShown_data()
{
    QTest::addColumn<int>("linesBeforeShow");
    QTest::addColumn<bool>("emptied"); // before 40 lines more are written
    // The window reads the log before it is shown: the last run's, which
    // the plugin empties when it is loaded.
    QTest::newRow("a long log, then emptied and written again") << 300 << true;
    QTest::newRow("a long log, growing") << 300 << false;
    QTest::newRow("a log that fits the pane, growing") << 3 << false;
}

void tst_LogView::followsWhatItHeldBeforeItWasShown()
{
    QFETCH(int, linesBeforeShow);
    QFETCH(bool, emptied);

    Pane pane(Pane::NotShownYet);
    pane.write(linesBeforeShow);
    pane.look();
    pane.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
    QVERIFY(pane.atEnd());
    QVERIFY(pane.view.isFollowing());

    pane.write(40, emptied ? QIODevice::Truncate : QIODevice::Append);
    pane.look();
    QVERIFY(pane.bar()->maximum() > 0);
    QVERIFY(pane.atEnd());
    QVERIFY(pane.view.isFollowing());
}

void tst_LogView::keepsWhatTheUserReadsInPlace()
{
    Pane pane;
    QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
    // Numbered lines, so that where the pane stands shows.
    QFile file(pane.path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const int lines = LogReader::MaxBytes / 16;
    for (int i = 0; i < lines; ++i)
        file.write(QByteArray::number(i).rightJustified(15, '0') + '\n');
    file.flush();
    pane.look();
    QVERIFY(pane.atEnd());

    pane.bar()->setValue(pane.bar()->maximum() - 100);
    const QString reading = pane.firstLineInView();
    // The front of the text goes as the end grows past the bound.
    for (int i = lines; i < lines + 500; ++i)
        file.write(QByteArray::number(i).rightJustified(15, '0') + '\n');
    file.flush();
    pane.look();
    QCOMPARE(pane.reader.trimmed(), 500 * 16);
    QCOMPARE(pane.view.toPlainText(), pane.reader.text());
    QCOMPARE(pane.firstLineInView(), reading);
    QVERIFY(!pane.view.isFollowing());
}

QTEST_MAIN(tst_LogView)
#include "tst_logview.moc"
