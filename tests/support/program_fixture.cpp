#include "support/program_fixture.h"

#include <QFile>

void ProgramTest::SetUp() { ASSERT_TRUE(dir.isValid()); }

void ProgramTest::TearDown() { Stop(); }

void ProgramTest::Start()
{
    if (!QFile::exists(Path("zelk.ini")) || !ini_.isEmpty()) {
        QByteArray text = "[TNC setup]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(TncPort()) +
                          "\r\n" + ini_;
        WriteFile("zelk.ini", text);
    }
    program = std::make_unique<Program>(dir.path(), dialogs);
    program->CreateWindows();
}

void ProgramTest::StartConnected()
{
    Start();
    ASSERT_TRUE(server.WaitForClient());
    const int expected = Z().Cfg.MbxCall.isEmpty() ? 3 : 4;
    ASSERT_TRUE(server.WaitForFrames(expected));
    ASSERT_TRUE(WaitUntil([this] { return Z().Link.TncState == TncActive; }));
}

void ProgramTest::CloseMainWindow()
{
    if (program && program->mainWindow)
        program->mainWindow->close();
}

void ProgramTest::Stop()
{
    if (!program)
        return;
    program->Terminate();
    program.reset();
    PumpEvents(5);
}

QByteArray ProgramTest::ReadFile(const QString& name) const
{
    QFile f(Path(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void ProgramTest::WriteFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(Path(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}
