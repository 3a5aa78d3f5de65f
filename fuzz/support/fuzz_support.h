#pragma once

// What every fuzz target shares: one QCoreApplication for the process, a
// fresh program directory and core per input, a reader of the input's
// bytes and the check that stops the run when an invariant breaks.

#include "core/core.h"
#include "platform/message_boxes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// Stops the run when cond does not hold: libFuzzer keeps the input as a
// crash and prints the stack, and the message says which invariant broke.
#define FUZZ_CHECK(cond, what)                                                                     \
    do {                                                                                           \
        if (!(cond))                                                                               \
            FuzzFail(__FILE__, __LINE__, #cond, (what));                                           \
    } while (0)

[[noreturn]] void FuzzFail(const char* file, int line, const char* cond, const QByteArray& what);

// Hands out the input's bytes in order; past the end every read is empty.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size)
        : bytes_(reinterpret_cast<const char*>(data), qsizetype(size))
    {
    }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    quint8 Byte();
    // Two bytes, little-endian.
    quint16 Word();
    // Up to n bytes.
    QByteArray Take(qsizetype n);
    // A length byte and that many bytes.
    QByteArray Piece() { return Take(Byte()); }
    // Up to the next separator (which is dropped), or the rest.
    QByteArray Line(char separator = '\n');
    QByteArray Rest() { return Take(bytes_.size() - pos_); }

private:
    QByteArray bytes_;
    qsizetype pos_ = 0;
};

// A fresh temporary program directory, removed with everything in it.
class ProgramDir {
public:
    ProgramDir();
    QString Path() const { return dir_.path() + QLatin1Char('/'); }
    QString Path(const QString& name) const { return Path() + name; }
    void Write(const QString& name, const QByteArray& bytes) const;
    QByteArray Read(const QString& name) const;
    // Every file and directory below it, by path relative to it.
    QStringList Entries() const;

private:
    QTemporaryDir dir_;
};

// Fails unless every file below the program directory is one the program
// keeps there (the data files, channel logs, message bodies under their
// numbers), a file received directly into "YAPP", or one of alsoThere.
void CheckOwnFilesOnly(const ProgramDir& dir, const QStringList& alsoThere = {});

// Fails unless the channel's line buffers keep within their limits and its
// mode follows its transfer state.
void CheckChannel(const Channel& ch);
// Fails unless every row of the heard list is one line of "mheard.lst" of
// nine fields.
void CheckHeardRows(const HeardList& h);

// A core without a start, for the routines that need only the program's
// state.
struct BareCore {
    BareCore();

    ProgramDir dir;
    platform::ScriptedBoxes boxes;
    Core z;
};

// A file of the program loaded and saved twice: the input, as the file of
// this name, is loaded into a fresh program and saved (loadAndSave returns
// what the save wrote); that is loaded into a second program and saved again,
// which must write the same. Both programs stay for the checks of what they
// loaded.
struct Reloaded {
    std::unique_ptr<BareCore> first, second;
};
Reloaded LoadSaveLoad(const QString& name, const uint8_t* data, size_t size,
                      const std::function<QByteArray(BareCore&)>& loadAndSave);

// The call signs of the whole core below.
extern const QByteArray FuzzTerminalCall;
extern const QByteArray FuzzMailboxCall;

// The whole core after its start, in a fresh directory, with its link to
// the TNC server taken up without a server: the attempt that the start makes
// is dropped and the link's connected event runs, so the program registers
// and resets as on a real connection. Frames it sends go nowhere, as when no
// socket is up.
class WholeCore {
public:
    // Extra lines for the "Station setup" section of "zelk.ini"; prepare
    // writes what else the directory holds before the start.
    explicit WholeCore(const QByteArray& stationLines = {},
                       const std::function<void(const ProgramDir&)>& prepare = {});
    ~WholeCore();
    WholeCore(const WholeCore&) = delete;
    WholeCore& operator=(const WholeCore&) = delete;

    Core& Z() { return *z; }
    // Received bytes from the engine, through the link's stream cutter and
    // dispatch; then what the program posted to its event loop runs.
    void Receive(const QByteArray& bytes);
    // Fails unless the socket is still down and holds nothing to send.
    void CheckNothingSent() const;
    // Fails unless the index in memory is the one in "mailbox.idx".
    void CheckIndexOnDisk() const;
    // The length of each mailbox session's reply queue.
    std::array<qsizetype, MailboxSessionCount> SessionQueues() const;
    // Fails unless the mailbox sessions' line, message and reply buffers
    // keep within their limits; txBefore is SessionQueues() before the
    // last frame.
    void CheckSessionBuffers(const std::array<qsizetype, MailboxSessionCount>& txBefore) const;
    // Ends the program as a logout does, then checks the files it left.
    void End();

    ProgramDir dir;
    platform::ScriptedBoxes boxes;

private:
    std::unique_ptr<Core> z;
};
