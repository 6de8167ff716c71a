#include "support/fixture.h"

#include "setup/demo.h"
#include "setup/installation.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <map>

namespace testsupport {

namespace {

struct Pristine {
    std::unique_ptr<QTemporaryDir> dir;
    setup::Result result;
    QString error;
};

// One pristine installation per kind of options, made on first use and kept for the whole run.
const Pristine& pristine(const Installation::Options& o)
{
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<Pristine>> made; // removed when the test program ends
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(o.demo)
                            .arg(o.superUserPassword, o.yearFrom.toString(Qt::ISODate), o.yearTo.toString(Qt::ISODate));
    QMutexLocker lock(&mutex);
    if (auto it = made.find(key); it != made.end())
        return *it->second;
    auto& p = made[key];
    p = std::make_unique<Pristine>();
    p->dir = std::make_unique<QTemporaryDir>();
    setup::Options options;
    options.demo = o.demo;
    if (o.demo)
        options.company = setup::demoCompany();
    options.superUserPassword = o.superUserPassword;
    options.yearFrom = o.yearFrom;
    options.yearTo = o.yearTo;
    const QString folder = p->dir->filePath(QStringLiteral("inst"));
    if (!p->dir->isValid())
        p->error = QStringLiteral("Cannot make a temporary folder.");
    else
        setup::createInstallation(folder, options, &p->error, &p->result);
    return *p;
}

} // namespace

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
    reopen();
}

Installation::~Installation()
{
    closeAll();
}

QString Installation::folder() const
{
    return m_dir ? m_dir->path() : QString();
}

QString Installation::path(const QString& fileName) const
{
    return QDir(folder()).filePath(fileName);
}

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

} // namespace testsupport
