#pragma once

#include "app/zelk.h"
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

// A program body without windows and without a start, in a fresh temporary
// program directory: for the routines that need only the program's state.
class BareProgram : public ::testing::Test {
protected:
    BareProgram() { z.AppDir = dir.path() + QLatin1Char('/'); }

    QString Path(const QString& name) const { return z.AppDir + name; }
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

    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    Zelk z{dir.path(), dialogs};
};
