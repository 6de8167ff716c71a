// palmor-sourcecheck-bench [--data=DIR] [--runs=N]
//
// The merge's check of its source before the run writes anything (a runner of its own): the
// benchmarks' installation (DIR, bench-data when not given; made first when it holds none) opened
// as the merge opens a source (merge::OpenSource, SourceYearFile, OpenSourceFile), and each of its
// three files read by the run's check (merge::SourceFileDamage: every page, and every index
// matched against its table, with a 16 MB page cache), by the same check at SQLite's default cache,
// and by the check before (PRAGMA quick_check: every page alone); first, the copy a file in a
// folder this user may not write is read from (db::copyDatabaseFile into a scratch folder, under
// the file's shared lock). Each figure is a run on a connection opened for it, the file in the
// system's cache (an untimed run reads it there first): N runs (5), the median and range of the
// wall and processor times. The run's check is timed as the run calls it, telling the window it is
// working; below the table, per file, the longest the window went without being told.

#include "generate.h"
#include "merge/source.h"
#include "platform/db/filebytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

struct Times {
    std::vector<double> wall, cpu; // seconds
};

QString figure(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return QStringLiteral("%1 s (%2 to %3)").arg(v[v.size() / 2], 0, 'f', 2).arg(v.front(), 0, 'f', 2).arg(v.back(), 0, 'f', 2);
}

// One untimed run, then `runs` timed; false when a run fails.
bool timed(int runs, Times* t, const std::function<bool()>& run)
{
    if (!run())
        return false;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer wall;
        wall.start();
        const std::clock_t cpu = std::clock();
        if (!run())
            return false;
        t->cpu.push_back(double(std::clock() - cpu) / CLOCKS_PER_SEC);
        t->wall.push_back(wall.nsecsElapsed() / 1e9);
    }
    return true;
}

// A read of the file on a connection of its own, opened as the run opens it; false unless the file
// reads well.
bool read(const QString& path, const std::function<bool(const db::Connection&)>& check)
{
    QString message;
    db::Connection cn = merge::OpenSourceFile(path, &message);
    const bool ok = cn.isOpen() && check(cn);
    cn.close();
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", qPrintable(QFileInfo(path).fileName()), qPrintable(message));
    return ok;
}

bool pragmaOk(const db::Connection& cn, const char* pragma)
{
    db::Error e;
    const QString answer = cn.scalar(QString::fromLatin1(pragma), {}, &e).toString();
    if (answer != u"ok")
        std::fprintf(stderr, "%s: %s\n", pragma, qPrintable(e.description + answer));
    return answer == u"ok";
}

// The empty log and its index a read-only connection leaves beside a file, removed while nobody has
// it open: a file only read is copied when nothing lies beside it.
void removeEmptyLog(const QString& path)
{
    if (QFileInfo::exists(path + QStringLiteral("-wal")) && QFileInfo(path + QStringLiteral("-wal")).size() == 0) {
        QFile::remove(path + QStringLiteral("-shm"));
        QFile::remove(path + QStringLiteral("-wal"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchdata::Arguments args = benchdata::parseArguments(argc, argv);
    int runs = 5;
    for (char* a : args.rest)
        if (qstrncmp(a, "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(a + 7));
    int restCount = int(args.rest.size());
    QCoreApplication app(restCount, args.rest.data());
    const QString dir = QDir(args.dir).absolutePath();
    QString error;
    if (!QFileInfo::exists(merge::SourceSystemFile(dir))) {
        std::fprintf(stderr, "making the benchmark installation in %s ...\n", qPrintable(dir));
        if (!benchdata::generate(dir, benchdata::Size(), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    QStringList files;
    {
        const std::optional<merge::Source> source = merge::OpenSource(dir, 1, 1, &error);
        if (!source) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const QString year = merge::SourceYearFile(*source, &error);
        if (year.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        files = {merge::SourceSystemFile(dir), source->masterFile, year};
        db::Connection cn = merge::OpenSourceFile(year, &error);
        std::printf("%s: %lld stock lines\n", qPrintable(QFileInfo(year).fileName()),
                    cn.scalar(QStringLiteral("SELECT COUNT(*) FROM SF2")).toLongLong());
    }
    std::printf("| file | size | read | runs | wall, median (range) | processor, median (range) |\n|---|---|---|---|---|---|\n");
    int status = 0;
    QStringList gaps;
    auto row = [&](const QString& path, const char* what, const Times& t) {
        std::printf("| %s | %.1f MB | %s | %d | %s | %s |\n", qPrintable(QFileInfo(path).fileName()), QFileInfo(path).size() / 1e6,
                    what, runs, qPrintable(figure(t.wall)), qPrintable(figure(t.cpu)));
        std::fflush(stdout);
    };
    for (const QString& path : files) {
        removeEmptyLog(path);
        Times copy;
        if (timed(runs, &copy, [&] {
                QTemporaryDir scratch;
                bool stoodStill = false;
                db::Error e;
                const bool ok = scratch.isValid()
                                && db::copyDatabaseFile(path, scratch.filePath(QFileInfo(path).fileName()), false, 5000,
                                                        &stoodStill, &e)
                                && stoodStill;
                if (!ok)
                    std::fprintf(stderr, "copy of %s: %s\n", qPrintable(QFileInfo(path).fileName()), qPrintable(e.description));
                return ok;
            }))
            row(path, "copy under its lock (a folder this user may not write)", copy);
        else
            status = 1;
        double gap = 0; // seconds, the longest from the start, a call of `working` or the end to the next
        const struct {
            const char* what;
            std::function<bool(const db::Connection&)> check;
        } reads[] = {
            {"`PRAGMA quick_check` (the check before)", [](const db::Connection& cn) { return pragmaOk(cn, "PRAGMA quick_check"); }},
            {"`PRAGMA integrity_check(1)`, SQLite's 2 MB cache",
             [](const db::Connection& cn) { return pragmaOk(cn, "PRAGMA integrity_check(1)"); }},
            {"`SourceFileDamage` (the check now: the same with a 16 MB cache)",
             [&](const db::Connection& cn) {
                 QElapsedTimer since;
                 since.start();
                 const bool ok = !merge::SourceFileDamage(cn, path, [&] { gap = std::max(gap, since.restart() / 1000.0); });
                 gap = std::max(gap, since.elapsed() / 1000.0);
                 return ok;
             }},
        };
        for (const auto& r : reads) {
            Times t;
            if (timed(runs, &t, [&] { return read(path, r.check); }))
                row(path, r.what, t);
            else
                status = 1;
        }
        gaps << QStringLiteral("%1: %2 s").arg(QFileInfo(path).fileName()).arg(gap, 0, 'f', 2);
    }
    std::printf("\nThe run's check, the longest without telling the window it works: %s\n", qPrintable(gaps.join(QStringLiteral(", "))));
    db::Connection::closeAll();
    return status;
}
