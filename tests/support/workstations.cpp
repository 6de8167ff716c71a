#include "support/workstations.h"

#include "core/saves.h"
#include "support/probe.h"

#include <QCoreApplication>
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

QSet<quint64> lockedInodes(qint64 pid)
{
    // "1: POSIX  ADVISORY  READ 4242 fe:01:131074 1073741826 1073742335"; a waiter's line has "->".
    QSet<quint64> out;
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> w = line.simplified().split(' ');
        if (w.size() < 6 || w[1] != "POSIX" || w.contains("->"))
            continue;
        if (w[4].toLongLong() == pid)
            out.insert(w[5].split(':').value(2).toULongLong());
    }
    return out;
}

quint64 inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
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
