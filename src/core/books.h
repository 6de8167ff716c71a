#pragma once
// The open books: one company's year as the rules work on it. Its connections, ids, dates and
// files travel as this one value, never through globals, so a program may hold two at once (a
// merge reads one installation while it writes another). The company selection makes it; a form
// keeps the copy it was made with; every rule that touches the company or year takes it.

#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <memory>

// What belongs to the open books but changes while they are open, shared by every copy.
struct BooksState {
    // Run id of the last weighted-rate replay; its rows stay in the work table until the next.
    qint64 weightedRateRun = 0;
};

// The company's printed name and address, as its NewMst row holds them at selection.
struct CompanyLetterhead {
    QString name, add1, add2, city, pin, state, phone, phone2, country, cstNo, sstNo;
};

struct Books {
    db::Connection year;     // the year file: documents, stock lines, the weighted-average ledger
    db::Connection masters;  // M<company>: parties, products, links, extra-field definitions
    db::Connection system;   // the system file: companies, their year files, the super user
    db::Connection docDef;   // document-kind definitions
    db::Connection settings; // X<company>: per-kind and per-company settings
    db::Connection secure;   // S<company>: users and rights
    db::Connection fourth;   // F<company>
    db::Connection work;     // the work file: report runs and replay tables

    int newId = 0;  // the company
    int oldId = 0;  // its financial year
    int userId = 0; // -1 the super user
    int locId = 0;
    QString stockStatus = QStringLiteral("1"); // written on every stock header
    QString engnDat;                           // written on the engine tie
    QDate yearFrom, yearTo;
    QDate today;

    QString appPath;    // the program folder; year files named in rows lie in it
    QString workFile;   // full paths of the files a report attaches
    QString yearFile;
    QString masterFile;
    QString secureFile;
    CompanyLetterhead company;

    std::shared_ptr<BooksState> state = std::make_shared<BooksState>();

    // Full path of a plain file name inside the program folder.
    QString file(const QString& name) const;
    // Whether the day lies in the year, both ends included.
    bool inYear(const QDate& date) const { return date.isValid() && yearFrom <= date && date <= yearTo; }
};
