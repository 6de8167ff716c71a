#include "support/workstations.h"

#include "core/saves.h"
#include "platform/db/filebytes.h"
#include "support/probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace testsupport {

namespace {

// Waits for the probe's first line: it has read its record. False when it ended or never said so.
bool waitUntilReady(QProcess& p)
{
    while (!p.canReadLine()) {
        if (p.state() == QProcess::NotRunning || !p.waitForReadyRead(60000))
            return p.canReadLine() && p.readLine().trimmed() == kProbeReady;
    }
    return p.readLine().trimmed() == kProbeReady;
}

// The probes' outputs, for a failure's message.
std::string outputs(const QList<ProbeRun>& runs)
{
    QStringList out;
    for (const ProbeRun& r : runs)
        out << r.output;
    return out.join(QStringLiteral(" / ")).toStdString();
}

} // namespace

Workstation::Workstation(const Installation& inst)
{
    m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/palmor_workstation"), {inst.folder()});
    if (!m_process.waitForStarted())
        return;
    while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning && m_process.waitForReadyRead(60000)) {
    }
    m_startOutput = QString::fromUtf8(m_process.readLine()).trimmed();
    m_ready = m_startOutput == u"ready";
}

Workstation::~Workstation()
{
    if (m_process.state() != QProcess::NotRunning)
        exit();
}

QString Workstation::ask(const QString& command)
{
    const QString answer = send(command);
    if (m_process.state() == QProcess::Running && command != u"files") {
        const QStringList files = send(QStringLiteral("files")).split(u'|', Qt::SkipEmptyParts);
        for (const QString& f : filesWithoutLock(pid(), files))
            ADD_FAILURE() << "After \"" << command.toStdString() << "\" the workstation no longer holds SQLite's lock on "
                          << f.toStdString();
    }
    return answer;
}

QString Workstation::send(const QString& command)
{
    if (m_process.state() != QProcess::Running)
        return {};
    m_process.write((command + u'\n').toUtf8());
    m_process.waitForBytesWritten();
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running && m_process.waitForReadyRead(60000)) {
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

int Workstation::exit()
{
    if (m_process.state() == QProcess::Running) {
        m_process.write("exit\n");
        m_process.waitForBytesWritten();
        m_process.closeWriteChannel();
    }
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(60000)) {
        m_process.kill();
        m_process.waitForFinished();
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

OpenWorkstations::OpenWorkstations(const Installation& inst, int count)
{
    for (int i = 0; i < count; ++i) {
        m_open.push_back(std::make_unique<Workstation>(inst));
        EXPECT_TRUE(m_open.back()->ready()) << m_open.back()->startOutput().toStdString();
    }
}

OpenWorkstations::~OpenWorkstations()
{
    for (auto& w : m_open)
        EXPECT_EQ(w->exit(), 0) << "a workstation left open did not exit cleanly";
}

bool OpenWorkstations::ready() const
{
    for (const auto& w : m_open)
        if (!w->ready())
            return false;
    return true;
}

namespace {

// A file by what it is, not by its name.
struct FileKey {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileKey&) const = default;
};
size_t qHash(const FileKey& k, size_t seed = 0) { return qHashMulti(seed, k.device, k.inode); }

bool keyOf(const QByteArray& path, FileKey* key)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return false;
    *key = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
}

// The files the process holds a POSIX lock on, from its own descriptors. A descriptor's fdinfo lists
// the locks taken through it ("lock:\t1: POSIX  ADVISORY  READ 4242 fe:01:131074 1073741826 1073742335"),
// read from that file's lock list in one go: nothing another process does shifts or hides them, as
// it does the lines of /proc/locks. Every lock the process holds is on a file it still has open
// (closing any descriptor of a file drops them all), so looking through every descriptor finds it.
QSet<FileKey> lockedFiles(qint64 pid)
{
    QSet<FileKey> out;
    const QByteArray dir = "/proc/" + QByteArray::number(pid);
    const QDir fds(QString::fromLatin1(dir + "/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        FileKey key;
        // stat follows the descriptor to its file without opening it.
        if (!keyOf(dir + "/fd/" + fd.toLatin1(), &key))
            continue;
        QFile info(QString::fromLatin1(dir + "/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("lock:") && line.simplified().split(' ').value(2) == "POSIX")
                out.insert(key);
    }
    return out;
}

} // namespace

quint64 inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

QStringList filesWithoutLock(qint64 pid, const QStringList& files)
{
    const QSet<FileKey> locked = lockedFiles(pid);
    QStringList out;
    for (const QString& f : files) {
        FileKey key;
        if (!keyOf(QFile::encodeName(f), &key) || !locked.contains(key))
            out << f;
    }
    return out;
}

namespace {

// Reports each file once a test: its lock stays dropped for as long as the process has it open.
class LockGuard : public ::testing::EmptyTestEventListener {
public:
    LockGuard()
    {
        // A connection about to close still holds its locks: checked there too, as a test's
        // installation closes its files before the test ends.
        db::setClosingHook([this](const QStringList& files) { check(files, "closing it"); });
    }

private:
    void OnTestStart(const ::testing::TestInfo&) override { m_told.clear(); }
    void OnTestEnd(const ::testing::TestInfo&) override { check(db::lockedByThisProcess(), "at the test's end"); }

    void check(const QStringList& files, const char* when)
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("(between tests)");
        for (const QString& f : filesWithoutLock(QCoreApplication::applicationPid(), files)) {
            const quint64 inode = inodeOf(f);
            if (m_told.contains(inode))
                continue;
            m_told.insert(inode);
            ADD_FAILURE() << name << " left this process without SQLite's lock on " << f.toStdString() << " (seen " << when
                          << "): something opened and closed the file outside SQLite";
        }
    }
    QSet<quint64> m_told;
};

} // namespace

void guardDatabaseLocks()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new LockGuard);
}

QList<ProbeRun> raceProbes(const Installation& inst, const QString& program, const QList<QStringList>& arguments)
{
    // The race runs with two other workstations open on the installation throughout.
    OpenWorkstations open(inst);
    std::vector<std::unique_ptr<QProcess>> probes;
    for (const QStringList& args : arguments) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationDirPath() + u'/' + program, args);
        EXPECT_TRUE(p->waitForStarted()) << p->errorString().toStdString();
        probes.push_back(std::move(p));
    }
    for (auto& p : probes)
        EXPECT_TRUE(waitUntilReady(*p)) << program.toStdString() << " did not read its record";
    for (auto& p : probes) {
        p->write("go\n");
        EXPECT_TRUE(p->waitForBytesWritten());
        p->closeWriteChannel();
    }
    QList<ProbeRun> runs;
    for (auto& p : probes) {
        EXPECT_TRUE(p->waitForFinished(60000));
        runs.append({p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                     QString::fromUtf8(p->readAllStandardOutput()).trimmed()});
    }
    return runs;
}

QList<ProbeRun> raceValues(const Installation& inst, const QString& program, const QStringList& leading,
                           const QStringList& values)
{
    QList<QStringList> arguments;
    for (const QString& v : values)
        arguments.append(leading + QStringList{v});
    return raceProbes(inst, program, arguments);
}

void expectSavedOnce(const QList<ProbeRun>& runs, const QString& refusal)
{
    int saved = 0;
    for (const ProbeRun& r : runs)
        saved += int(r.status == SaveResult::Saved);
    EXPECT_EQ(saved, 1) << outputs(runs);
    for (const ProbeRun& r : runs)
        if (r.status != SaveResult::Saved) {
            EXPECT_EQ(r.status, SaveResult::Refused);
            EXPECT_EQ(r.output, refusal);
        }
}

int expectOneEditWins(const QList<ProbeRun>& runs)
{
    int winner = -1;
    for (int i = 0; i < runs.size(); ++i)
        if (runs[i].status == SaveResult::Saved)
            winner = i;
    EXPECT_GE(winner, 0) << outputs(runs);
    EXPECT_EQ(runs.size(), 2);
    if (winner < 0 || runs.size() != 2)
        return -1;
    const ProbeRun& loser = runs[1 - winner];
    EXPECT_EQ(loser.status, SaveResult::RowChanged) << loser.output.toStdString();
    EXPECT_TRUE(loser.output.startsWith(QStringLiteral("This record has been changed by another user")))
        << loser.output.toStdString();
    return winner;
}

} // namespace testsupport
