// The main of a benchmark program that needs widgets: one application object, headless unless
// a display platform was chosen.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

// Expands to a whole main, so it is used once per program, at file scope. The platform variable is
// set before QApplication is constructed, since Qt picks its platform plugin there; an empty value
// counts as unset. The application object exists before any benchmark runs and outlives them all,
// as widgets need. QApplication and then Initialize each take their own options out of argc and
// argv.
#define FORMSMITH_QT_BENCHMARK_MAIN()                                                                        \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                  \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        QApplication app(argc, argv);                                                                        \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
