#pragma once

#include "core/core.h"
#include "support/file_bytes.h"
#include "terminal/settings.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A file of the test data below tests/data/ini.
inline QByteArray IniFixture(const char* name)
{
    return ReadAll(QStringLiteral(MARVOLIN_TEST_DATA "/ini/") + name);
}

// The settings read and written on their own, without the rest of the start,
// by a fresh core (Fresh: FreshCore) or a fresh program with its main window
// (FreshProgram) in a temporary program directory.
template <typename Fresh> class SettingsOf : public Fresh {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(this->dir.isValid());
        this->Fresh();
    }

    QString IniPath() const { return this->dir.path() + "/zelk.ini"; }

    void WriteIni(const QByteArray& text)
    {
        QFile f(IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
    }

    void Load(const QByteArray& text)
    {
        WriteIni(text);
        this->Z().terminal.LoadSettings();
    }

    QByteArray Saved()
    {
        QString error;
        EXPECT_TRUE(this->Z().terminal.SaveSettings(&error)) << error.toStdString();
        return ReadAll(IniPath());
    }
};
