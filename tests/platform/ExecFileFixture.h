#pragma once
// Stand-in programs on PATH for the launcher's tests: each appends its name and arguments to a
// log file, one line per start.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

class ExecFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid());
        oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        log = bin.filePath("calls.log");
    }
    void TearDown() override { qputenv("PATH", oldPath); }

    // A stand-in program that appends its name and arguments to the log, one per line.
    void WriteStandIn(const QString& name, int exitCode = 0, int sleepSeconds = 0)
    {
        QFile script(bin.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QString("#!/bin/sh\n%1echo \"%2 $*\" >> '%3'\nexit %4\n")
                         .arg(sleepSeconds ? QString("/bin/sleep %1\n").arg(sleepSeconds) : QString(), name, log)
                         .arg(exitCode)
                         .toLocal8Bit());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Waits (up to a few seconds) for a detached stand-in to write its line.
    QString WaitForLog()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000) {
            QFile f(log);
            if (f.open(QIODevice::ReadOnly)) {
                QByteArray text = f.readAll();
                if (text.endsWith('\n')) return QString::fromLocal8Bit(text).trimmed();
            }
            QThread::msleep(20);
        }
        return {};
    }

    QTemporaryDir bin;
    QByteArray oldPath;
    QString log;
};

