// How the mailbox's costs grow with its store: stores of 1,000, 10,000 and
// 100,000 messages, built and saved by the store's own routines, with the
// shape of a store that grew over years (a fifth of it one caller's personal
// mail, a recipient for every ten messages). For each size it prints the
// time per message of the start of the store (load and mail summary), the
// caller's "L", "LC", "KM" (also with the Mailbox window open), "RM" (also
// with the window open), "K n" and "R n", and of opening the Mailbox window;
// and what each costs at 100,000 ("R n" and "K n" rewrite the whole index).
// "KM" is timed up to its reply, its save and the window's rows; its body
// files are deleted over the following turns of the event loop, timed
// apart as "KM files gone" (from the command until the last file is gone,
// the event loop running), with the longest turn of the loop meanwhile.
// The one rewrite of the index is timed alone to show its share.
//
// Goals: at 100,000 messages the time per message of every operation is
// within twice its time at 1,000, and the start, "KM" and opening the window
// each take under half a second. The stores live under TMPDIR: run it with
// TMPDIR on the disk that is to be judged.

#include "app/program.h"
#include "dialogs/mailbox_window.h"
#include "mailbox/mail_store.h"
#include "mailbox/mailbox.h"
#include "mailbox/mailbox_dialogue.h"
#include "platform/dialogs.h"

#include <benchmark/benchmark.h>

#include "rate_reporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int Sizes[] = {1000, 10000, 100000};
const QByteArray Caller = "DL1ABC";
constexpr double GoalRatio = 2.0;
constexpr double GoalSeconds = 0.5;
constexpr int Repetitions = 5;

// A call sign made of the number, distinct for every number.
QByteArray CallOf(char first, int n)
{
    QByteArray call(1, first);
    for (int i = 0; i < 4; ++i, n /= 26)
        call += char('A' + n % 26);
    return call;
}

QByteArray Record(int number, quint8 type, const QByteArray& from, const QByteArray& to,
                  const QByteArray& date)
{
    return RawNumber(number) + RawNumber(5) + date + char(type) + from.leftJustified(6, ' ') +
           to.leftJustified(6, ' ') + QByteArray(6, ' ') +
           ("Title of message " + QByteArray::number(number)).leftJustified(30, ' ');
}

struct Store {
    explicit Store(int size) : n(size) { z.terminal.appDir = dir.path() + QLatin1Char('/'); }

    // Builds the store: the records through the store's own parser, one save,
    // and the bodies that "KM", "K n" and "R n" delete or read.
    void Build()
    {
        z.mailbox.MailboxInit();
        z.terminal.settings.mailboxCall = "DL9MB-8";
        const QByteArray date = RawDate(QDateTime(QDate(2026, 12, 20), QTime(8, 30)));
        const int recipients = n / 10;
        const int topics = n / 100;
        int personal = 0;
        int traffic = 0;
        int bulletins = 0;
        for (int i = 0; i < n; ++i) {
            const int number = i + 1;
            const QByteArray from = CallOf('F', i % 997);
            switch (i % 5) {
            case 0: // the caller's personal mail, unread
                z.mailbox.store.ParseIndexRecord(Record(number, 0, from, Caller, date));
                callersMail.append(number);
                break;
            case 1:
            case 2: // other stations' unread personal mail
                z.mailbox.store.ParseIndexRecord(
                    Record(number, 0, from, CallOf('R', personal++ % recipients), date));
                break;
            case 3:
                z.mailbox.store.ParseIndexRecord(
                    Record(number, 1, from, CallOf('T', bulletins++ % topics), date));
                break;
            default:
                z.mailbox.store.ParseIndexRecord(
                    Record(number, 2, from, CallOf('R', traffic++ % recipients), date));
                break;
            }
        }
        z.mailbox.store.SaveIndex();
        pristine = z.mailbox.store.Records();
        WriteBodies();
        OpenSession();
        program.mailboxWindow = std::make_unique<MailboxWindow>(z, dialogs, nullptr);
    }

    // The caller on session 0 (the start resets the sessions).
    void OpenSession()
    {
        z.mailbox.MbxReset(0);
        z.mailbox.MbxOpen(0, 0, z.terminal.settings.mailboxCall, Caller + "-3");
    }

    // The bodies are on the disk before they are timed going: written long
    // ago, as in a store in use, not still waiting to be written out.
    void WriteBodies()
    {
        bool wrote = false;
        for (const int number : callersMail) {
            const QByteArray text = QByteArray::number(number);
            if (!QFileInfo::exists(z.mailbox.store.MsgFilePath(text)))
                wrote = z.mailbox.store.WriteMsgFile(text, "Hello\r") || wrote;
        }
        if (wrote)
            ::sync();
    }

    // Puts the store back as it was built, untimed.
    void Restore()
    {
        // what a "KM" left to delete waits no longer
        z.mailbox.store.PendingDeletions().DeleteAll();
        // A copy of its own, so that the timed change pays no copy of the rows.
        z.mailbox.store.SetRecords(QList<MailRecord>(pristine.begin(), pristine.end()));
        z.mailbox.store.SaveIndex();
        WriteBodies();
    }

    // A command line of the caller; the reply stays unsent and is dropped.
    void Say(const QByteArray& line)
    {
        MailboxSession& b = z.mailbox.sessions[0];
        b.outstanding = 20; // as many frames out as the engine takes: nothing is sent
        z.mailbox.MbxReceive(0, line + "\r");
        benchmark::DoNotOptimize(b.txBuffer.size());
        b.txBuffer.clear();
    }

    // Runs the event loop until the last body file that a deletion left is
    // gone; the longest time between two turns of the loop, in milliseconds.
    double RunUntilDeleted()
    {
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        // A timer of its own turns with every turn of the loop: the gaps
        // between its runs are the stretches in which nothing else ran.
        QTimer beat;
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
            if (z.mailbox.store.PendingDeletions().Count() == 0)
                loop.quit();
        });
        beat.start();
        loop.exec();
        return double(longest) / 1e6;
    }

    // Refills the open window, untimed, as the caller's change finds it.
    void OpenWindow(bool open)
    {
        z.mailbox.view.SetWindowOpen(open);
        if (open)
            program.mailboxWindow->FillList(MailFilter::All);
    }

    const int n;
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    Program program{dir.path(), dialogs};
    Core& z = program.core;
    QList<MailRecord> pristine;
    QList<int> callersMail;
    double longestStretch = 0; // ms, while the body files of a "KM" went
};

void PerMessage(benchmark::State& state, const Store& s)
{
    state.counters["msgs"] = benchmark::Counter(s.n, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Start(benchmark::State& state, Store* s)
{
    for (auto _ : state) {
        s->z.mailbox.MailboxInit();
        s->z.mailbox.UpdateMailInfo();
    }
    PerMessage(state, *s);
    s->Restore();
    s->OpenSession();
}

void BM_List(benchmark::State& state, Store* s, const char* line)
{
    for (auto _ : state)
        s->Say(line);
    PerMessage(state, *s);
}

// A command of the caller on the store as built, the Mailbox window open or
// not. "KM" is timed up to its reply, its save and the window's rows; its
// body files go afterwards, untimed.
void BM_Command(benchmark::State& state, Store* s, const QByteArray& line, bool windowOpen)
{
    for (auto _ : state) {
        state.PauseTiming();
        s->Restore();
        s->OpenWindow(windowOpen);
        state.ResumeTiming();
        s->Say(line);
    }
    s->OpenWindow(false);
    PerMessage(state, *s);
    s->Restore();
}

// "KM" until its last body file is gone, the event loop running.
void BM_KillMineFilesGone(benchmark::State& state, Store* s)
{
    for (auto _ : state) {
        state.PauseTiming();
        s->Restore();
        state.ResumeTiming();
        s->Say("KM");
        s->longestStretch = std::max(s->longestStretch, s->RunUntilDeleted());
    }
    PerMessage(state, *s);
    s->Restore();
}

// One of the caller's messages, from the middle of the store.
QByteArray MiddleOfCallersMail(const Store& s)
{
    return QByteArray::number(s.callersMail[s.callersMail.size() / 2]);
}

void BM_ReadOne(benchmark::State& state, Store* s)
{
    const QByteArray number = MiddleOfCallersMail(*s);
    const QByteArray line = "R " + number;
    MailStore& store = s->z.mailbox.store;
    for (auto _ : state) {
        state.PauseTiming();
        {
            QList<MailRecord> rows = store.Records();
            rows[store.Find(number.toInt())].type = PersonalType; // unread again
            store.SetRecords(rows);
        }
        state.ResumeTiming();
        s->Say(line); // marks it read and saves
    }
    PerMessage(state, *s);
    s->Restore();
}

void BM_OpenWindow(benchmark::State& state, Store* s)
{
    MailboxWindow& w = *s->program.mailboxWindow;
    for (auto _ : state) {
        state.PauseTiming();
        w.exitTriggered();
        w.messageRows.Fill({}, MailFilter::All, {});
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w.OpenWindow();
        QCoreApplication::processEvents(); // the window painted once
    }
    w.exitTriggered();
    PerMessage(state, *s);
}

// The one rewrite of the index that "KM", "RM", "R n" and "K n" make.
void BM_Save(benchmark::State& state, Store* s)
{
    for (auto _ : state)
        s->z.mailbox.store.SaveIndex();
    PerMessage(state, *s);
}

enum class Goal {
    None,        // a part of the operation above, shown to explain it
    Growth,      // per message at the largest size within twice the smallest
    GrowthTotal, // and under half a second at the largest size
};

struct Operation {
    const char* name;
    std::function<void(benchmark::State&, Store*)> run;
    Goal goal;
};

std::string Key(const char* op, int n) { return std::string(op) + "/" + std::to_string(n); }

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const std::vector<Operation> ops = {
        {"start", BM_Start, Goal::GrowthTotal},
        {"L", [](benchmark::State& st, Store* s) { BM_List(st, s, "L"); }, Goal::Growth},
        {"LC", [](benchmark::State& st, Store* s) { BM_List(st, s, "LC"); }, Goal::Growth},
        {"KM", [](benchmark::State& st, Store* s) { BM_Command(st, s, "KM", false); },
         Goal::GrowthTotal},
        {"  index save", BM_Save, Goal::None},
        {"KM window open", [](benchmark::State& st, Store* s) { BM_Command(st, s, "KM", true); },
         Goal::GrowthTotal},
        {"KM files gone", BM_KillMineFilesGone, Goal::Growth},
        {"RM", [](benchmark::State& st, Store* s) { BM_Command(st, s, "RM", false); },
         Goal::Growth},
        {"RM window open", [](benchmark::State& st, Store* s) { BM_Command(st, s, "RM", true); },
         Goal::Growth},
        {"K n",
         [](benchmark::State& st, Store* s) {
             BM_Command(st, s, "K " + MiddleOfCallersMail(*s), false);
         },
         Goal::Growth},
        {"R n", BM_ReadOne, Goal::Growth},
        {"open window", BM_OpenWindow, Goal::GrowthTotal},
    };

    std::vector<std::unique_ptr<Store>> stores;
    for (const int n : Sizes) {
        stores.push_back(std::make_unique<Store>(n));
        stores.back()->Build();
        const int iterations = std::max(3, 10000 / n);
        for (const Operation& op : ops) {
            Store* s = stores.back().get();
            const auto run = op.run;
            benchmark::RegisterBenchmark(Key(op.name, n).c_str(),
                                         [run, s](benchmark::State& st) { run(st, s); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(iterations)
                ->Repetitions(Repetitions);
        }
    }

    RateReporter reporter("msgs");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // What a --benchmark_filter left out was not measured: it is neither shown
    // as a figure nor judged against a goal.
    const auto perMessage = [&](const char* op, int n) -> std::optional<double> {
        const auto r = reporter.rates.find(Key(op, n));
        if (r == reporter.rates.end() || r->second <= 0)
            return std::nullopt;
        return 1e6 / r->second;
    };
    const auto ran = [&](const Operation& op, int n) { return perMessage(op.name, n).has_value(); };
    std::vector<int> sizes;
    for (const int n : Sizes)
        if (std::any_of(ops.begin(), ops.end(), [&](const Operation& op) { return ran(op, n); }))
            sizes.push_back(n);
    if (sizes.empty()) {
        stores.clear();
        return 0;
    }
    const int small = Sizes[0];
    const int large = Sizes[std::size(Sizes) - 1];
    const auto judged = [](bool measured, bool met) {
        return !measured ? "not measured" : met ? "met" : "MISSED";
    };
    std::printf("\nTime per message (microseconds), best of %d runs\n%-16s", Repetitions,
                "operation");
    for (const int n : sizes)
        std::printf(" %10d", n);
    std::printf(" %9s %12s %9s  %s\n", "ratio", "at 100,000", "(median)", "goals");
    for (const Operation& op : ops) {
        if (std::none_of(sizes.begin(), sizes.end(), [&](int n) { return ran(op, n); }))
            continue;
        std::printf("%-16s", op.name);
        for (const int n : sizes) {
            if (const auto t = perMessage(op.name, n))
                std::printf(" %10.3f", *t);
            else
                std::printf(" %10s", "-");
        }
        const auto atSmall = perMessage(op.name, small);
        const auto atLarge = perMessage(op.name, large);
        const bool growthMeasured = atSmall && atLarge;
        const double ratio = growthMeasured ? *atLarge / *atSmall : 0;
        const double total = atLarge ? *atLarge * large / 1e6 : 0;
        if (growthMeasured)
            std::printf(" %9.2f", ratio);
        else
            std::printf(" %9s", "-");
        if (atLarge)
            std::printf(" %9.1f ms %6.1f ms", total * 1e3,
                        large / reporter.Median(Key(op.name, large)) * 1e3);
        else
            std::printf(" %12s %9s", "-", "-");
        if (op.goal != Goal::None)
            std::printf("  growth %s", judged(growthMeasured, ratio <= GoalRatio));
        if (op.goal == Goal::GrowthTotal)
            std::printf(", under 0.5 s %s", judged(atLarge.has_value(), total < GoalSeconds));
        std::printf("\n");
    }
    bool heading = false;
    for (const auto& s : stores) {
        if (!perMessage("KM files gone", s->n))
            continue;
        if (!heading)
            std::printf(
                "\nLongest turn of the event loop while the body files of \"KM\" went (ms):");
        heading = true;
        std::printf(" %.1f at %d", s->longestStretch, s->n);
    }
    if (heading)
        std::printf("\n");
    stores.clear();
    return 0;
}
