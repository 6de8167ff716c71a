// palmor-bench-generate DIR [PRODUCTS LINES]: makes the benchmarks' installation.

#include "generate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as an argument, so 2 means DIR alone (the default Size) and 4 adds
    // PRODUCTS and LINES; any other count prints usage and exits with 2.
    if (args.size() != 2 && args.size() != 4) {
        std::fprintf(stderr, "usage: palmor-bench-generate DIR [PRODUCTS LINES]\n");
        return 2;
    }
    benchdata::Size size;
    if (args.size() == 4) {
        size.products = args[2].toInt();
        size.lines = args[3].toLongLong();
    }
    // Times only the generation; elapsed() gives milliseconds, shown as seconds, e.g. 12345 ms
    // prints 12.3 s.
    QElapsedTimer t;
    t.start();
    QString error;
    if (!benchdata::generate(args[1], size, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Reports the sizes that were asked for.
    std::printf("%d products, %lld stock lines in %s (%.1f s)\n", size.products, static_cast<long long>(size.lines),
                qPrintable(args[1]), t.elapsed() / 1000.0);
    return 0;
}
