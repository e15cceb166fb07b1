// A two-file comparison printed to PDF as File ▸ Save as PDF… prints it:
// generated pairs of 1,000 and 10,000 lines (a changed line every fourth
// line) opened once in the application on the offscreen platform, then laid
// out, paginated and written on A4 each iteration. Reports pages per second;
// bench/run_print_beside_enscript.sh puts it beside enscript and ps2pdf.

#include "TSBenchOpenedComparisons.h"
#include "TSLTextScopePrintView.h"

#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

void exportComparisonToPDF(benchmark::State &state)
{
    const int lines = int(state.range(0));
    TSTextScopeViewController *scope = TSBenchOpenedComparisons::harness().scopeWithChanges(lines / 4);
    if (!scope) {
        state.SkipWithError("the comparison never showed its changes");
        return;
    }
    const QString path = TSBenchOpenedComparisons::harness().home.filePath(QStringLiteral("comparison.pdf"));
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        TSLTextScopePrintView view(*scope, {{TSLTextScopePrintView::FontSizeOptionKey, 8}}, QUrl());
        if (!view.print(writer)) {
            state.SkipWithError("the PDF could not be written");
            return;
        }
        pages = view.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(exportComparisonToPDF)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return TSBenchOpenedComparisons::runInApplication(argc, argv);
}
