// The list widget with many items: a burst of AddItem calls and its delayed refresh, one
// repaint, sorting, the memory the items take, and expanding a large folder of the file tree.
#include "controls/listbox/RichListBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>
#include <random>

namespace {

// The process's peak resident memory so far, in bytes (run the memory case on its own, with
// --benchmark_filter, for a figure of its own).
double peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    return 0;
}

QStringList accountTexts(int count)
{
    static const char *names[] = {"SALARY",    "RENT RECEIVED", "interest", "Dividends", "consulting fees",
                                  "Groceries", "electricity",   "Water",    "fuel",      "Insurance"};
    std::mt19937 random(12345);
    QStringList texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i) {
        const unsigned value = random();
        texts << QString::number(100000 + value % 900000) + QStringLiteral(" - ") +
                     QString::fromLatin1(names[value % 10]);
    }
    return texts;
}

struct ShownList
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    RichListBox *list = new RichListBox(window.get());
    ShownList()
    {
        list->resize(260, 400);
        window->resize(260, 400);
        window->show();
        QCoreApplication::processEvents();
    }
    void fill(const QStringList &texts)
    {
        list->setAutoRefresh(false);
        for (const QString &text : texts)
            list->AddItem(text);
        list->setAutoRefresh(true);
    }
};

// AddItem once per text, then wait for the one refresh the burst schedules.
void BM_AddItemBurstAndDelayedRefresh(benchmark::State &state)
{
    const QStringList texts = accountTexts(int(state.range(0)));
    ShownList shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.list->Clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (const QString &text : texts)
            shown.list->AddItem(text);
        QScrollBar *bar = shown.list->verticalScrollBar();
        while (bar->maximum() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One Redraw and the paint it causes, in the middle of the list.
void BM_Redraw(benchmark::State &state)
{
    ShownList shown;
    shown.fill(accountTexts(int(state.range(0))));
    shown.list->setGridLines(true);
    shown.list->setBackGradient(5);
    shown.list->setSelGradient(5);
    shown.list->verticalScrollBar()->setValue(int(state.range(0) / 2));
    shown.list->setListIndex(int(state.range(0) / 2) + 3);
    for (auto _ : state) {
        shown.list->Redraw();
        shown.list->viewport()->repaint();
    }
}

// Setting SortOrder: a full stable sort, alternately ascending and descending.
void BM_SetSortOrder(benchmark::State &state)
{
    ShownList shown;
    shown.fill(accountTexts(int(state.range(0))));
    int order = -1;
    for (auto _ : state) {
        shown.list->setSortOrder(order);
        order = -order;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Heap the list takes for its items (each text built on its own, as a host builds them), and
// the process's peak resident memory after a sort of them.
void BM_MemoryOfItems(benchmark::State &state)
{
    static const char *names[] = {"SALARY", "RENT RECEIVED", "interest", "Dividends", "consulting fees"};
    for (auto _ : state) {
        malloc_trim(0);
        const double before = double(mallinfo2().uordblks + mallinfo2().hblkhd);
        ShownList shown;
        shown.list->setAutoRefresh(false);
        std::mt19937 random(7);
        for (int i = 0; i < state.range(0); ++i) {
            const unsigned value = random();
            shown.list->AddItem(QString::number(100000 + value % 900000) + QStringLiteral(" - ") +
                                QString::fromLatin1(names[value % 5]));
        }
        shown.list->Refresh();
        QCoreApplication::processEvents();
        state.counters["items_MB"] = (double(mallinfo2().uordblks + mallinfo2().hblkhd) - before) / 1e6;
        shown.list->setSortOrder(-1);
        state.counters["peak_RSS_MB"] = peakResidentBytes() / 1e6;
    }
}

// Double clicking a folder of the file tree that holds N entries (a tenth of them folders):
// the listing, the inserted rows and the refresh. Collapsing again is not timed.
void BM_ExpandFolder(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    QDir folder(root);
    for (int i = 0; i < state.range(0); ++i) {
        const QString name = QStringLiteral("entry%1").arg(i, 6, 10, QLatin1Char('0'));
        if (i % 10 == 0) {
            folder.mkdir(name);
        } else {
            QFile file(folder.filePath(name + QStringLiteral(".txt")));
            file.open(QIODevice::WriteOnly);
        }
    }
    ShownList shown;
    RichListBox *list = shown.list;
    list->setMode(RichListBox::FileTree);
    list->setShowIcon(true);

    // Walk down the tree to the folder's row.
    // The listed mount point nearest to the folder.
    QString drive;
    for (int i = 0; i < list->ListCount(); ++i) {
        const QString text = list->List(i);
        if ((text == QStringLiteral("/") || root.startsWith(text + QLatin1Char('/'))) &&
            text.size() > drive.size())
            drive = text;
    }
    QString treeText = drive;
    auto doubleClick = [&](const QString &text) {
        for (int i = 0; i < list->ListCount(); ++i) {
            if (list->List(i) == text) {
                list->setListIndex(i);
                const int row = i - list->verticalScrollBar()->value();
                const double pitch = double(list->viewport()->height()) / list->RowsPerPage();
                const QPoint at(20, int((row + 0.5) * pitch));
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                return true;
            }
        }
        return false;
    };
    for (const QString &level : root.mid(drive.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        doubleClick(treeText);
        treeText += QStringLiteral("\\") + level;
    }
    const int before = list->ListCount();
    for (auto _ : state) {
        doubleClick(treeText);
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (list->ListCount() != before + state.range(0))
            state.SkipWithError("the folder did not expand");
        doubleClick(treeText);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ExpandFolder)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddItemBurstAndDelayedRefresh)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetSortOrder)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryOfItems)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
