#pragma once

#include "core/core.h"
#include "platform/message_boxes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>

// Runs the writer as on a disk that fills up after the given number of
// bytes: the file size limit stops a write in the middle, for root too.
inline void WithFullDiskAfter(rlim_t bytes, const std::function<void()>& writer)
{
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    writer();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
}

// A fresh temporary program directory with the file helpers of a test.
class ProgramDirectory : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QByteArray ReadFile(const QString& name) const
    {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteFile(const QString& name, const QByteArray& bytes) const
    {
        QFile f(Path(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
    // A file of the test data, by its path below tests/data.
    static QByteArray Fixture(const QString& name)
    {
        QFile f(QStringLiteral(MARVOLIN_TEST_DATA "/") + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// A core without a start in a fresh program directory: for the routines
// that need only the program's state.
class BareCore : public ProgramDirectory {
protected:
    BareCore() { z.AppDir = dir.path() + QLatin1Char('/'); }

    platform::ScriptedBoxes boxes;
    Core z{dir.path(), boxes};
};
