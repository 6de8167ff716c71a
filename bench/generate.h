#pragma once

#include <vector>
// A large installation for the stock benchmarks: one company, the year 2024-25, products, parties,
// opening stock, orders and a year of stock documents of a realistic mix of kinds.

#include <QDate>
#include <QString>

namespace benchdata {

struct Size {
    int products = 20000;
    qint64 lines = 1000000;
    int parties = 400;
    quint32 seed = 20240401;
};

inline QDate firstDay() { return QDate(2024, 4, 1); }
inline QDate lastDay() { return QDate(2025, 3, 31); }

// Makes the installation in `dir` (which must not hold one) and fills it.
bool generate(const QString& dir, const Size& size, QString* error);

// Opens the installation's files and sets the login state of company 1 and its year, as the
// program does at company selection.
bool open(const QString& dir, QString* error);

// open(), the installation made first (with Size()) when `make` and `dir` holds none; the making
// and its time are written to standard error.
bool makeAndOpen(const QString& dir, bool make, QString* error);

// A benchmark program's arguments: --data=DIR (default bench-data) is ours, the rest go to the
// benchmark library; listing is set when it is asked only for the list of benchmarks.
struct Arguments {
    QString dir = QStringLiteral("bench-data");
    bool listing = false;
    std::vector<char*> rest;
};
Arguments parseArguments(int argc, char** argv);

} // namespace benchdata
