#pragma once
// A temporary installation for tests, made by the same setup library as palmor-setup, with company
// 1 and its first financial year open on one connection per file, as the company selection opens
// them. The folder and its files go when the object goes.
//
//   testsupport::Installation inst;              // plain installation
//   testsupport::Installation demo({.demo = true}); // with the demo firm's masters
//   ASSERT_TRUE(inst.ok()) << inst.error();
//   inst.year.exec("INSERT INTO SF1 ...", {...});
//
// The first installation of a kind is made once per build (kept in the build's test-cache folder,
// which each ctest run empties first) and copied for every later one, so a fixture per test costs
// a file copy.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

class Installation {
public:
    struct Options {
        bool demo = false;
        QString superUserPassword = QStringLiteral("super");
        QDate yearFrom = QDate(2024, 4, 1);
        QDate yearTo = QDate(2025, 3, 31);
    };

    Installation() : Installation(Options{}) {}
    explicit Installation(const Options& options);
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    // The program folder, and a plain file name inside it.
    QString folder() const;
    QString path(const QString& fileName) const;

    int newId() const { return m_newId; }            // 1
    int oldId() const { return m_oldId; }            // 1
    QDate yearFrom() const { return m_options.yearFrom; }
    QDate yearTo() const { return m_options.yearTo; }
    QString yearFile() const { return m_yearFile; }  // OldMst.dbName of the year
    QString superUserPassword() const { return m_options.superUserPassword; }

    // The installation's company and year as the rules take them, on its own connections and
    // folder, logged in as the super user: two installations give two independent books.
    Books books() const;

    // Drops every connection and opens them again (for a test that replaced or damaged a file).
    bool reopen();
    void closeAll();

    db::Connection system;    // VTSYSDB.MDB
    db::Connection startup;   // Settings.mdb
    db::Connection docDef;    // VTDATSet1.mdb
    db::Connection work;      // DataWork.mdb
    db::Connection masters;   // M1.sdb
    db::Connection settings;  // X1.sdb
    db::Connection users;     // S1.sdb
    db::Connection fourth;    // F1.sdb
    db::Connection year;      // the year file

private:
    Options m_options;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_error;
    int m_newId = 0;
    int m_oldId = 0;
    QString m_yearFile;
};

// Each file of a folder and the hash of its bytes: equal fingerprints, unchanged files. Read through
// SQLite, so a folder whose files this process has open keeps their locks; an index (-shm) counts
// by its size, as opening it at all would drop them.
QMap<QString, QByteArray> fingerprint(const QString& dir);

// A file's bytes, read so that a database this process has open keeps its locks ("<none>" when it
// cannot be read).
QByteArray fileBytes(const QString& path);

// A byte copy of a database file as it stands (without its log), safe while this process has it open.
bool copyFileBytes(const QString& from, const QString& to);

} // namespace testsupport
