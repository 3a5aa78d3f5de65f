#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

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
