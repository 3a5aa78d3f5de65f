// How the mailbox's costs grow with its store: stores of 1,000, 10,000 and
// 100,000 messages, built and saved by the store's own routines, with the
// shape of a store that grew over years (a fifth of it one caller's personal
// mail, a recipient for every ten messages). For each size it prints the
// time per message of the start of the store (load and mail summary), the
// caller's "L", "LC", "KM" (also with the Mailbox window open), "K n" and
// "R n", and of opening the Mailbox window; and what each costs at 100,000
// ("R n" and "K n" rewrite the whole index). Two parts of "KM" are timed
// alone to show where its time goes: deleting the body files and the one
// rewrite of the index.
//
// Goals: at 100,000 messages the time per message of every operation is
// within twice its time at 1,000, and the start, "KM" and opening the window
// each take under half a second. The stores live under TMPDIR: run it with
// TMPDIR on the disk that is to be judged.

#include "app/zelk.h"
#include "mailbox/mail_store.h"
#include "mailbox/mbx_dialogue.h"
#include "mailbox/mbx_view.h"
#include "mailbox/mbx_win.h"
#include "mailbox/p_mailbox.h"
#include "platform/dialogs.h"

#include <benchmark/benchmark.h>

#include "rate_reporter.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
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
    explicit Store(int size) : n(size) { z.AppDir = dir.path() + QLatin1Char('/'); }

    // Builds the store: the records through the store's own parser, one save,
    // and the bodies that "KM", "K n" and "R n" delete or read.
    void Build()
    {
        MailboxInit(z);
        z.Cfg.MbxCall = "DL9MB-8";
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
                ParseIndexRecord(z, Record(number, 0, from, Caller, date));
                callersMail.append(number);
                break;
            case 1:
            case 2: // other stations' unread personal mail
                ParseIndexRecord(
                    z, Record(number, 0, from, CallOf('R', personal++ % recipients), date));
                break;
            case 3:
                ParseIndexRecord(z,
                                 Record(number, 1, from, CallOf('T', bulletins++ % topics), date));
                break;
            default:
                ParseIndexRecord(
                    z, Record(number, 2, from, CallOf('R', traffic++ % recipients), date));
                break;
            }
        }
        SaveMailIndex(z, MailIndexPath(z));
        pristine = z.Mbx.Store.MailIndex;
        WriteBodies();
        OpenSession();
        z.Form7 = std::make_unique<TForm7>(z);
    }

    // The caller on session 0 (the start resets the sessions).
    void OpenSession()
    {
        MbxReset(z, 0);
        MbxOpen(z, 0, 0, z.Cfg.MbxCall, Caller + "-3");
    }

    // The bodies are on the disk before they are timed going: written long
    // ago, as in a store in use, not still waiting to be written out.
    void WriteBodies()
    {
        bool wrote = false;
        for (const int number : callersMail) {
            const QByteArray text = QByteArray::number(number);
            if (!QFileInfo::exists(MsgFilePath(z, text)))
                wrote = WriteMsgFile(z, text, "Hello\r") || wrote;
        }
        if (wrote)
            ::sync();
    }

    // Puts the store back as it was built, untimed.
    void Restore()
    {
        z.Mbx.Store.MailIndex = pristine;
        for (QList<QByteArray>* l : {&z.Mbx.Store.MailIndex.Number, &z.Mbx.Store.MailIndex.Date,
                                     &z.Mbx.Store.MailIndex.Type, &z.Mbx.Store.MailIndex.Title,
                                     &z.Mbx.Store.MailIndex.From, &z.Mbx.Store.MailIndex.To,
                                     &z.Mbx.Store.MailIndex.Reserved, &z.Mbx.Store.MailIndex.Size})
            l->detach();
        SaveMailIndex(z, MailIndexPath(z));
        WriteBodies();
    }

    // A command line of the caller; the reply stays unsent and is dropped.
    void Say(const QByteArray& line)
    {
        TMailBox& b = z.Mbx.MailBoxes[0];
        b.Outstanding = 20; // as many frames out as the engine takes: nothing is sent
        MbxReceive(z, 0, line + "\r");
        benchmark::DoNotOptimize(b.TxBuffer.size());
        b.TxBuffer.clear();
    }

    const int n;
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    Zelk z{dir.path(), dialogs};
    TMailIndex pristine;
    QList<int> callersMail;
};

void PerMessage(benchmark::State& state, const Store& s)
{
    state.counters["msgs"] = benchmark::Counter(s.n, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Start(benchmark::State& state, Store* s)
{
    for (auto _ : state) {
        MailboxInit(s->z);
        UpdateMailInfo(s->z);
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

void BM_KillMine(benchmark::State& state, Store* s, bool windowOpen)
{
    for (auto _ : state) {
        state.PauseTiming();
        s->Restore();
        if (windowOpen) {
            s->z.Form7->Shown = 1;
            s->z.Form7->FillList(FilterAll);
        }
        state.ResumeTiming();
        s->Say("KM");
    }
    s->z.Form7->Shown = 0;
    PerMessage(state, *s);
    s->Restore();
}

void BM_KillOne(benchmark::State& state, Store* s)
{
    const QByteArray line = "K " + QByteArray::number(s->callersMail[s->callersMail.size() / 2]);
    for (auto _ : state) {
        state.PauseTiming();
        s->Restore();
        state.ResumeTiming();
        s->Say(line);
    }
    PerMessage(state, *s);
    s->Restore();
}

void BM_ReadOne(benchmark::State& state, Store* s)
{
    const int number = s->callersMail[s->callersMail.size() / 2];
    const QByteArray line = "R " + QByteArray::number(number);
    TMailIndex& m = s->z.Mbx.Store.MailIndex;
    for (auto _ : state) {
        state.PauseTiming();
        m.Type[m.Find(RawNumber(number))] = QByteArray(1, '\0'); // unread again
        state.ResumeTiming();
        s->Say(line); // marks it read and saves
    }
    PerMessage(state, *s);
    s->Restore();
}

void BM_OpenWindow(benchmark::State& state, Store* s)
{
    TForm7& w = *s->z.Form7;
    for (auto _ : state) {
        state.PauseTiming();
        w.Exit1Click();
        w.MailView.Clear();
        w.ListView1->clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        RxSpeedButton16Click(s->z);
        QCoreApplication::processEvents(); // the window painted once
    }
    w.Exit1Click();
    PerMessage(state, *s);
}

// Parts of "KM": deleting the caller's body files, and (below) the one
// rewrite of the index.
void BM_KillFiles(benchmark::State& state, Store* s)
{
    for (auto _ : state) {
        state.PauseTiming();
        s->WriteBodies();
        state.ResumeTiming();
        for (const int number : s->callersMail)
            DeleteMsgFile(s->z, QByteArray::number(number));
    }
    PerMessage(state, *s);
}

void BM_Save(benchmark::State& state, Store* s)
{
    for (auto _ : state)
        SaveMailIndex(s->z, MailIndexPath(s->z));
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
        {"KM", [](benchmark::State& st, Store* s) { BM_KillMine(st, s, false); },
         Goal::GrowthTotal},
        {"  body files", BM_KillFiles, Goal::None},
        {"  index save", BM_Save, Goal::None},
        {"KM window open", [](benchmark::State& st, Store* s) { BM_KillMine(st, s, true); },
         Goal::GrowthTotal},
        {"K n", BM_KillOne, Goal::Growth},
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

    const auto perMessage = [&](const char* op, int n) {
        const auto r = reporter.rates.find(Key(op, n));
        return r == reporter.rates.end() || r->second <= 0 ? -1.0 : 1e6 / r->second;
    };
    const int small = Sizes[0];
    const int large = Sizes[std::size(Sizes) - 1];
    std::printf("\nTime per message (microseconds), best of %d runs\n%-16s", Repetitions,
                "operation");
    for (const int n : Sizes)
        std::printf(" %10d", n);
    std::printf(" %9s %12s  %s\n", "ratio", "at 100,000", "goals");
    for (const Operation& op : ops) {
        std::printf("%-16s", op.name);
        for (const int n : Sizes)
            std::printf(" %10.3f", perMessage(op.name, n));
        const double ratio = perMessage(op.name, large) / perMessage(op.name, small);
        const double total = perMessage(op.name, large) * large / 1e6;
        std::printf(" %9.2f %9.1f ms", ratio, total * 1e3);
        if (op.goal != Goal::None)
            std::printf("  growth %s", ratio <= GoalRatio ? "met" : "MISSED");
        if (op.goal == Goal::GrowthTotal)
            std::printf(", under 0.5 s %s", total < GoalSeconds ? "met" : "MISSED");
        std::printf("\n");
    }
    stores.clear();
    return 0;
}
