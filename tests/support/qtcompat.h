// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef QTCOMPAT_H
#define QTCOMPAT_H

// The few things the plugin's tests take from Qt 5 that Qt 4 lacks (down to
// Qt 4.6, the oldest the plugin supports). Built against Qt 5 this header
// only includes Qt's own; against Qt 4 it supplies small equivalents under
// Qt 5's names. Where every Qt offers a way, the tests use that one instead.

#include <QtCore/qglobal.h>

#if QT_VERSION >= 0x050000

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#else

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtTest/QTest>

#include <stdlib.h>

#if QT_VERSION >= 0x040700
#include <QtCore/QElapsedTimer>
#else
#include <QtCore/QTime>

// Qt 4.7's QElapsedTimer, as far as the tests use it: the milliseconds since
// start(), on the time of day (a run across midnight still counts right).
class QElapsedTimer
{
public:
    void start() { m_time.start(); }
    qint64 elapsed() const { return m_time.elapsed(); }

private:
    QTime m_time;
};

// Qt 4.7 and later know QVariant as a type of their own.
Q_DECLARE_METATYPE(QVariant)
#endif

#define QStringLiteral(text) QString::fromUtf8(text)

#define QTEST_GUILESS_MAIN(TestObject)                                                                                 \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject tc;                                                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

// Qt 5 knows this type as QByteArrayList.
Q_DECLARE_METATYPE(QList<QByteArray>)

// Qt 4's QStringList::mid() returns a QList<QString>; compared as the
// QStringList it is, a failure shows the lists line by line.
namespace QTest {
template <>
inline bool qCompare<QList<QString>, QStringList>(const QList<QString> &t1, const QStringList &t2, const char *actual,
                                                  const char *expected, const char *file, int line)
{
    return qCompare(QStringList(t1), t2, actual, expected, file, line);
}
template <>
inline bool qCompare<QStringList, QList<QString> >(const QStringList &t1, const QList<QString> &t2, const char *actual,
                                                   const char *expected, const char *file, int line)
{
    return qCompare(t1, QStringList(t2), actual, expected, file, line);
}
} // namespace QTest

// A new directory under the system's temporary directory, removed with
// everything in it when the object goes. Links in it are removed, never
// followed.
class QTemporaryDir
{
public:
    QTemporaryDir()
    {
#if defined(Q_OS_WIN)
        // Windows has no mkdtemp(); making the directory fails when the name
        // is taken, so a name is tried until one is made.
        static int serial = 0;
        for (int attempt = 0; attempt < 1000 && m_path.isEmpty(); ++attempt) {
            const QString name = QDir::tempPath()
                                 + QString::fromLatin1("/bonavo-%1-%2-%3")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(++serial)
                                       .arg(qrand());
            if (QDir().mkdir(name))
                m_path = name;
        }
#else
        QByteArray name = QFile::encodeName(QDir::tempPath() + QLatin1String("/bonavo-XXXXXX"));
        if (mkdtemp(name.data()))
            m_path = QFile::decodeName(name);
#endif
    }
    ~QTemporaryDir()
    {
        if (isValid())
            removeTree(m_path);
    }

    bool isValid() const
    {
        return !m_path.isEmpty();
    }
    QString path() const
    {
        return m_path;
    }
    QString filePath(const QString &name) const
    {
        return m_path + QLatin1Char('/') + name;
    }

private:
    QTemporaryDir(const QTemporaryDir &);
    QTemporaryDir &operator=(const QTemporaryDir &);

    static void removeTree(const QString &path)
    {
        const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                               | QDir::System);
        for (int i = 0; i < entries.size(); ++i) {
            const QFileInfo &entry = entries.at(i);
            if (entry.isDir() && !entry.isSymLink())
                removeTree(entry.filePath());
            else
                QFile::remove(entry.filePath());
        }
        QDir().rmdir(path);
    }

    QString m_path;
};

// Qt 5's message handler over Qt 4's: the text as a QString, no context.
// Installing none gives Qt back the handler that was in place before.
struct QMessageLogContext
{
};
typedef void (*QtMessageHandler)(QtMsgType, const QMessageLogContext &, const QString &);

namespace QtCompat {
inline QtMessageHandler &installedHandler()
{
    static QtMessageHandler handler = 0;
    return handler;
}
inline QtMsgHandler &outerHandler()
{
    static QtMsgHandler handler = 0;
    return handler;
}
inline void forwardMessage(QtMsgType type, const char *text)
{
    installedHandler()(type, QMessageLogContext(), QString::fromLocal8Bit(text));
}
} // namespace QtCompat

inline QtMessageHandler qInstallMessageHandler(QtMessageHandler handler)
{
    const QtMessageHandler previous = QtCompat::installedHandler();
    QtCompat::installedHandler() = handler;
    if (handler && !previous)
        QtCompat::outerHandler() = qInstallMsgHandler(&QtCompat::forwardMessage);
    else if (!handler && previous)
        qInstallMsgHandler(QtCompat::outerHandler());
    return previous;
}

#endif // QT_VERSION

#endif // QTCOMPAT_H
