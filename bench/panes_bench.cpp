// How fast monitor lines reach a live main window, with the monitor pane
// nearly empty and with it full at its limit: an append should cost the same
// whatever the pane already holds, since the pane is only added to at its end
// and cut at its start, never refilled.

#include "app/main_window.h"
#include "app/program.h"
#include "platform/dialogs.h"
#include "terminal/panes.h"

#include <benchmark/benchmark.h>

#include "rate_reporter.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int LinesPerRun = 100000;
// The "empty" pane is cleared this often, so it never holds more than a few
// kilobytes.
constexpr int LinesBetweenClears = 50;
// The window is painted now and then, as the event loop would.
constexpr int LinesBetweenPaints = 1000;

struct Bench {
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<Program> program;
};

QList<QByteArray> MakeLines()
{
    QList<QByteArray> lines;
    lines.reserve(LinesPerRun);
    for (int i = 0; i < LinesPerRun; ++i) {
        lines << "1:Fm AB1CD-" + QByteArray::number(i % 16) +
                     " To CQ <UI pid=F0 Len=28> [12:34:56]\rThe quick brown fox " +
                     QByteArray::number(i) + "\r";
    }
    return lines;
}

void BM_MonitorEmptyPane(benchmark::State& state, Bench* p, const QList<QByteArray>* lines)
{
    Core& z = p->program->core;
    MainWindow& window = *p->program->mainWindow;
    for (auto _ : state) {
        for (int i = 0; i < LinesPerRun; ++i) {
            if (i % LinesBetweenClears == 0) {
                state.PauseTiming();
                window.clearMonitorTriggered();
                state.ResumeTiming();
            }
            z.terminal.panes.AddMonitorText((*lines)[i]);
            if (i % LinesBetweenPaints == 0)
                QCoreApplication::processEvents();
        }
    }
    state.SetItemsProcessed(state.iterations() * LinesPerRun);
}

void BM_MonitorFullPane(benchmark::State& state, Bench* p, const QList<QByteArray>* lines)
{
    Core& z = p->program->core;
    MainWindow& window = *p->program->mainWindow;
    window.clearMonitorTriggered();
    for (int i = 0; z.terminal.panes.monitorText.size() < PaneTextLimit - 100; ++i)
        z.terminal.panes.AddMonitorText((*lines)[i % LinesPerRun]);
    for (auto _ : state) {
        for (int i = 0; i < LinesPerRun; ++i) {
            z.terminal.panes.AddMonitorText((*lines)[i]);
            if (i % LinesBetweenPaints == 0)
                QCoreApplication::processEvents();
        }
    }
    state.SetItemsProcessed(state.iterations() * LinesPerRun);
    state.counters["pane_chars"] = double(window.MonitorPane()->document()->characterCount());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Bench p;
    p.program = std::make_unique<Program>(p.dir.path(), p.dialogs);
    p.program->CreateWindows();
    p.program->mainWindow->show();
    QCoreApplication::processEvents();
    const QList<QByteArray> lines = MakeLines();

    benchmark::RegisterBenchmark("BM_MonitorEmptyPane", BM_MonitorEmptyPane, &p, &lines)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("BM_MonitorFullPane", BM_MonitorFullPane, &p, &lines)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);

    RateReporter reporter("items_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto empty = reporter.rates.find("BM_MonitorEmptyPane");
    const auto full = reporter.rates.find("BM_MonitorFullPane");
    if (empty != reporter.rates.end() && full != reporter.rates.end() && empty->second > 0) {
        std::printf("Monitor lines per second: empty pane %.0f, full pane %.0f (full/empty %.2f)\n",
                    empty->second, full->second, full->second / empty->second);
    }
    p.program->Terminate();
    p.program.reset();
    return 0;
}
