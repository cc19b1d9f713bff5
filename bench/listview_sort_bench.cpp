// Sorting a list view of 100,000 rows by a numeric and by a text column against std::stable_sort
// of the same cell texts with the same comparison, both from a fresh random order.
#include <algorithm>
#include <random>
#include <vector>

#include <QCollator>
#include <QLocale>

#include "QtBenchMain.h"
#include "ui/StListView.h"

namespace {

constexpr int Rows = 100000;

// Gives 4 to 11 letters, as the remainder of 8 is 0 to 7. sizeof also counts the closing null
// character, so one is taken off to keep the index within the 52 letters.
QString Word(std::mt19937& random)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString word;
    const int length = 4 + static_cast<int>(random() % 8);
    for (int i = 0; i < length; ++i)
        word += QLatin1Char(letters[random() % (sizeof letters - 1)]);
    return word;
}

// Column 0 holds a word, column 1 a number below 1,000,000. The fixed seed gives both benchmarks
// the same cells on every run.
struct TData {
    std::vector<QStringList> Cells;
    TData()
    {
        std::mt19937 random(7);
        for (int i = 0; i < Rows; ++i)
            Cells.push_back({ Word(random), QString::number(random() % 1000000) });
    }
};

const TData& Data()
{
    static const TData data;
    return data;
}

void Shuffle(TStListView& list, std::mt19937& random)
{
    // takeChildren detaches the rows without deleting them, so until addChildren hands them back
    // only this list holds them.
    QList<QTreeWidgetItem*> rows = list.invisibleRootItem()->takeChildren();
    std::shuffle(rows.begin(), rows.end(), random);
    list.invisibleRootItem()->addChildren(rows);
}

void ListViewSort(benchmark::State& state, int column)
{
    TStListView list;
    list.setColumnCount(2);
    for (const QStringList& row : Data().Cells)
        list.AddItem(row);
    std::mt19937 random(11);
    for (auto _ : state) {
        // Untimed, but needed: without a new shuffle, later passes would start from rows the
        // previous click had sorted.
        state.PauseTiming();
        Shuffle(list, random);
        state.ResumeTiming();
        list.ColumnClick(column);
    }
}

void StableSortBaseline(benchmark::State& state, int column)
{
    std::vector<QString> keys;
    for (const QStringList& row : Data().Cells)
        keys.push_back(row[column]);
    // Built once and captured by reference below, so no pass pays for setting up the collation.
    QCollator collator { QLocale() };
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::mt19937 random(11);
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(keys.begin(), keys.end(), random);
        state.ResumeTiming();
        // Column 1 must compare by value: 9 comes before 10, while as text "10" would come first.
        // The digits are parsed anew in every comparison, and that cost belongs to the baseline.
        if (column == 1)
            std::stable_sort(keys.begin(), keys.end(),
                [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
        else
            std::stable_sort(keys.begin(), keys.end(),
                [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        benchmark::DoNotOptimize(keys.data());
    }
}

} // namespace

BENCHMARK_CAPTURE(ListViewSort, numeric, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StableSortBaseline, numeric, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ListViewSort, text, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StableSortBaseline, text, 0)->Unit(benchmark::kMillisecond);

FORMSMITH_QT_BENCHMARK_MAIN()
