/*
 * Makes throwaway installations for tests by copying a pristine installation made once for each
 * set of options. pristine() keeps one Pristine for each options key for the life of the process.
 * It first takes one from the build's shared cache folder, and otherwise makes its own in a
 * temporary folder. The Installation constructor copies that folder's files, makes them writable,
 * then opens one connection per database through reopen(). books() gathers those connections into
 * a Books value, and the free functions read file bytes through the database layer.
 */
#include "support/fixture.h"

#include "setup/demo.h"
#include "setup/installation.h"
#include "platform/db/filebytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>

#include <map>

namespace testsupport {

namespace {

// dir is set only when the installation was made locally rather than taken from the cache; an
// empty error means it can be used.
struct Pristine {
    std::unique_ptr<QTemporaryDir> dir; // when made for this program alone
    setup::Result result;
    QString error;
};

// What a pristine installation depends on besides its options: the schema and templates built into
// the setup library. A cached installation made from others is never used.
QString schemaHash()
{
    // The hash covers each resource's name and its bytes, so any change to a schema script or
    // template, or a rename of one, gives a new cache key.
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Everything an installation is made from: the schema scripts and the templates copied into it.
    QStringList names;
    for (const QString& root : {QStringLiteral(":/setup"), QStringLiteral(":/templates")}) {
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << it.next();
    }
    // Sorting makes the hash independent of the order the iterator visits resources in.
    names.sort();
    for (const QString& name : names) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly)) {
            h.addData(name.toUtf8());
            h.addData(f.readAll());
        }
    }
    return QString::fromLatin1(h.result().toHex().left(16));
}

// Maps the fixture's options to the setup library's; the demo company is set only for a demo
// installation, and any setup failure lands in p->error.
bool make(const Installation::Options& o, const QString& folder, Pristine* p)
{
    setup::Options options;
    options.demo = o.demo;
    if (o.demo)
        options.company = setup::demoCompany();
    options.superUserPassword = o.superUserPassword;
    options.yearFrom = o.yearFrom;
    options.yearTo = o.yearTo;
    return setup::createInstallation(folder, options, &p->error, &p->result);
}

// The build's cache of pristine installations, shared by every test process of a ctest run (which
// empties it first): made once by whichever process needs it first, in a folder of its own that is
// renamed into place when complete, so a process never sees half of one.
bool fromCache(const QString& key, const Installation::Options& o, Pristine* p)
{
#ifdef PALMOR_TEST_CACHE_DIR
    const QDir root(QStringLiteral(PALMOR_TEST_CACHE_DIR));
    if (!QDir().mkpath(root.path()))
        return false;
    // The cache folder's name is the first 24 hex digits of SHA-256 over the options key, a bar
    // and the schema hash.
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash((key + u'|' + schemaHash()).toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
    const QString ready = root.filePath(name);
    // A folder whose made.ini has no yearFile counts as unusable; load then returns false, and
    // pristine() makes its own copy instead.
    auto load = [&] {
        QSettings about(QDir(ready).filePath(QStringLiteral("made.ini")), QSettings::IniFormat);
        if (about.value(QStringLiteral("yearFile")).toString().isEmpty())
            return false;
        p->result.folder = QDir(ready).filePath(QStringLiteral("inst"));
        p->result.newId = about.value(QStringLiteral("newId")).toInt();
        p->result.oldId = about.value(QStringLiteral("oldId")).toInt();
        p->result.yearFile = about.value(QStringLiteral("yearFile")).toString();
        return true;
    };
    if (QFileInfo::exists(ready))
        return load();
    // The work folder lies inside the cache root so that the finished folder can be renamed into
    // place and never has to be copied.
    QTemporaryDir work(root.filePath(QStringLiteral("making-XXXXXX")));
    if (!work.isValid() || !make(o, work.filePath(QStringLiteral("inst")), p))
        return false;
    {
        QSettings about(work.filePath(QStringLiteral("made.ini")), QSettings::IniFormat);
        about.setValue(QStringLiteral("newId"), p->result.newId);
        about.setValue(QStringLiteral("oldId"), p->result.oldId);
        about.setValue(QStringLiteral("yearFile"), p->result.yearFile);
        // Written out before the rename, so a process that finds the folder also finds its
        // made.ini.
        about.sync();
    }
    // Another process may have put its copy in place first; either is as good.
    if (QDir().rename(work.path(), ready))
        work.setAutoRemove(false);
    return load();
#else
    // Without a cache folder configured, every process makes its own pristine installations.
    Q_UNUSED(key);
    Q_UNUSED(o);
    Q_UNUSED(p);
    return false;
#endif
}

// One pristine installation per kind of options, made on first use and kept for the whole run.
const Pristine& pristine(const Installation::Options& o)
{
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<Pristine>> made; // removed when the test program ends
    // Joins the demo flag, the password and both dates with bars; the default options end in
    // "|super|2024-04-01|2025-03-31".
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(o.demo)
                            .arg(o.superUserPassword, o.yearFrom.toString(Qt::ISODate), o.yearTo.toString(Qt::ISODate));
    // The lock is held while an installation is made, so a second caller with the same options
    // waits and then shares it.
    QMutexLocker lock(&mutex);
    if (auto it = made.find(key); it != made.end())
        return *it->second;
    // The entry is stored before the making starts, so a failed make also stays cached: later
    // fixtures with the same options get the same error without trying again.
    auto& p = made[key];
    p = std::make_unique<Pristine>();
    if (fromCache(key, o, p.get()))
        return *p;
    // A failed attempt at the cache may have left a message; it is cleared before the local
    // attempt, so only that attempt's error counts.
    p->error.clear();
    p->dir = std::make_unique<QTemporaryDir>();
    if (!p->dir->isValid())
        p->error = QStringLiteral("Cannot make a temporary folder.");
    else
        make(o, p->dir->filePath(QStringLiteral("inst")), p.get());
    return *p;
}

} // namespace

// Copies only the plain, non-hidden files of the pristine folder, so no -wal or -shm left beside
// it is carried over. Each copy gets owner write permission, so tests can change the files.
Installation::Installation(const Options& options) : m_options(options), m_dir(std::make_unique<QTemporaryDir>())
{
    const Pristine& source = pristine(options);
    if (!source.error.isEmpty()) {
        m_error = source.error;
        return;
    }
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("Cannot make a temporary folder.");
        return;
    }
    const QDir from(source.result.folder);
    for (const QString& name : from.entryList(QDir::Files)) {
        if (!QFile::copy(from.filePath(name), path(name))) {
            m_error = QStringLiteral("Cannot copy %1 into %2.").arg(name, folder());
            return;
        }
        QFile::setPermissions(path(name), QFile::permissions(path(name)) | QFileDevice::WriteOwner);
    }
    m_newId = source.result.newId;
    m_oldId = source.result.oldId;
    m_yearFile = source.result.yearFile;
    // The result is not checked here: a failure writes m_error, which ok() then reports.
    reopen();
}

Installation::~Installation()
{
    closeAll();
}

// Empty when there is no temporary folder.
QString Installation::folder() const
{
    return m_dir ? m_dir->path() : QString();
}

QString Installation::path(const QString& fileName) const
{
    return QDir(folder()).filePath(fileName);
}

// Each of the nine connections is closed and then replaced by a default one, so none stays open or
// half-used.
void Installation::closeAll()
{
    for (db::Connection* c : {&system, &startup, &docDef, &work, &masters, &settings, &users, &fourth, &year}) {
        c->close();
        *c = db::Connection();
    }
}

bool Installation::reopen()
{
    closeAll();
    // Opened in this order, and the first failure stops the loop: the files before it stay open,
    // the rest stay closed, and m_error names the file.
    const std::pair<db::Connection*, QString> files[] = {
        {&system, setup::systemFile()},           {&startup, setup::startupFile()},
        {&docDef, setup::docDefFile()},           {&work, setup::workFile()},
        {&masters, setup::mastersFile(m_newId)},  {&settings, setup::settingsFile(m_newId)},
        {&users, setup::usersFile(m_newId)},      {&fourth, setup::fourthFile(m_newId)},
        {&year, m_yearFile},
    };
    for (const auto& [connection, name] : files) {
        db::Error e;
        *connection = db::Connection::openExisting(path(name), &e);
        if (!connection->isOpen()) {
            m_error = QStringLiteral("Cannot open %1: %2").arg(name, e.description);
            return false;
        }
    }
    return true;
}

// Hidden files count too. A -shm index is hashed from its size written as decimal text, not from
// its bytes.
QMap<QString, QByteArray> fingerprint(const QString& dir)
{
    QMap<QString, QByteArray> out;
    const QDir d(dir);
    for (const QString& name : d.entryList(QDir::Files | QDir::Hidden)) {
        const QByteArray bytes = name.endsWith(QStringLiteral("-shm"))
                                     ? QByteArray::number(QFileInfo(d.filePath(name)).size())
                                     : fileBytes(d.filePath(name));
        out[name] = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    }
    return out;
}

QByteArray fileBytes(const QString& path)
{
    QByteArray bytes;
    return db::readFileBytes(path, &bytes) ? bytes : QByteArray("<none>");
}

bool copyFileBytes(const QString& from, const QString& to)
{
    return db::copyFileBytes(from, to);
}

// Unlike companyBooks, today is the real current date. The paths of the work, masters and users
// files are built here from fixed names and newId.
Books Installation::books() const
{
    Books b;
    b.year = year;
    b.masters = masters;
    b.system = system;
    b.docDef = docDef;
    b.settings = settings;
    b.secure = users;
    b.fourth = fourth;
    b.work = work;
    b.newId = m_newId;
    b.oldId = m_oldId;
    b.userId = -1;
    b.engnDat = QStringLiteral("FY042003.MDB");
    b.yearFrom = m_options.yearFrom;
    b.yearTo = m_options.yearTo;
    b.today = QDate::currentDate();
    b.appPath = folder();
    b.workFile = path(QStringLiteral("DataWork.mdb"));
    b.yearFile = path(m_yearFile);
    b.masterFile = path(QStringLiteral("M%1.sdb").arg(m_newId));
    b.secureFile = path(QStringLiteral("S%1.sdb").arg(m_newId));
    return b;
}

} // namespace testsupport
