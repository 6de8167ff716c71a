// palmor-setup DIR [--demo] [--company NAME] [--password PASS|-] [--edit-password PASS|-]
// Makes a new installation in DIR. The super user's password and the company's edit/delete
// password are taken from the command line (or from standard input with "-"), or made at random
// and printed once; only their hashes are stored.
// palmor-setup DIR --reset-edit-password N
// Sets company N's edit/delete password of an existing installation from standard input.
// palmor-setup DIR --reset-password NAME
// Sets a login password from standard input: NAME "su" is the super user, else a company's user
// ("N:NAME" when several companies have one of that name).

#include "setup/demo.h"
#include "setup/installation.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace {

// One line of standard input; typed at a terminal, it is not echoed.
QString readSecret(QTextStream& in)
{
    termios saved{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const QString line = in.readLine();
    if (tty)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments().mid(1);

    auto usage = [&] {
        err << "usage: palmor-setup DIR [--demo] [--company NAME] [--password PASS|-] [--edit-password PASS|-]\n"
               "       palmor-setup DIR --reset-edit-password COMPANY-ID   (the password is read from standard input)\n"
               "       palmor-setup DIR --reset-password su|NAME|COMPANY-ID:NAME   (the same)\n";
        return 2;
    };
    QString dir;
    setup::Options options;
    int resetCompany = 0;
    QString resetUser;
    QTextStream in(stdin);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--demo")) {
            options.demo = true;
            options.demoShowcase = true;
        } else if (a == QLatin1String("--company") && i + 1 < args.size()) {
            options.company.name = args[++i];
        } else if (a == QLatin1String("--password") && i + 1 < args.size()) {
            options.superUserPassword = args[++i];
            if (options.superUserPassword == QLatin1String("-"))
                options.superUserPassword = readSecret(in);
            if (options.superUserPassword.isEmpty()) {
                err << "palmor-setup: the password may not be empty\n";
                return 2;
            }
        } else if (a == QLatin1String("--edit-password") && i + 1 < args.size()) {
            options.editDeletePassword = args[++i];
            if (options.editDeletePassword == QLatin1String("-"))
                options.editDeletePassword = readSecret(in);
            if (options.editDeletePassword.trimmed().isEmpty()) {
                err << "palmor-setup: the edit/delete password may not be empty\n";
                return 2;
            }
        } else if (a == QLatin1String("--reset-edit-password") && i + 1 < args.size()) {
            resetCompany = args[++i].toInt();
            if (resetCompany <= 0)
                return usage();
        } else if (a == QLatin1String("--reset-password") && i + 1 < args.size()) {
            resetUser = args[++i];
            if (resetUser.isEmpty())
                return usage();
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            usage();
            return 0;
        } else if (a.startsWith(QLatin1Char('-')) || !dir.isEmpty()) {
            return usage();
        } else {
            dir = a;
        }
    }
    if (dir.isEmpty())
        return usage();
    if (resetCompany > 0 && !resetUser.isEmpty())
        return usage();
    if ((resetCompany > 0 || !resetUser.isEmpty()) && !setup::holdsInstallation(dir)) {
        err << "palmor-setup: " << dir << " holds no installation\n";
        return 1;
    }
    if (!resetUser.isEmpty()) {
        QString error, who;
        if (!setup::setLoginPassword(dir, resetUser, readSecret(in), &error, &who)) {
            err << "palmor-setup: " << error << "\n";
            return 1;
        }
        out << "The password of " << who << " is set.\n";
        return 0;
    }
    if (resetCompany > 0) {
        QString error;
        if (!setup::setEditDeletePassword(dir, resetCompany, readSecret(in), &error)) {
            err << "palmor-setup: " << error << "\n";
            return 1;
        }
        out << "The edit/delete password of company " << resetCompany << " is set.\n";
        return 0;
    }
    if (options.demo && options.company.name == QLatin1String("My Company"))
        options.company = setup::demoCompany();

    // Ctrl-C or a polite kill waits until the installation is whole or gone; a hard kill leaves
    // only the hidden build folder, which the next run clears.
    sigset_t stops;
    sigemptyset(&stops);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&stops, s);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    QString error;
    setup::Result result;
    const bool made = setup::createInstallation(dir, options, &error, &result);
    if (!made) {
        err << "palmor-setup: " << error << "\n";
        return 1;
    }
    const bool several = result.companies.size() > 1;
    out << "Made an installation in " << result.folder << (several ? ":\n" : ": ");
    for (const setup::CompanyMade& c : result.companies)
        out << (several ? "  " : "") << "company " << c.newId << " \"" << c.name << "\", financial year file "
            << c.yearFile << (several ? "\n" : ".\n");
    if (!result.generatedPassword.isEmpty())
        out << "Super user's password (shown only now): " << result.generatedPassword << "\n";
    if (!result.generatedEditDeletePassword.isEmpty())
        out << (several ? "Edit/delete password of the companies" : "Edit/delete password of the company")
            << " (shown only now): " << result.generatedEditDeletePassword << "\n";
    out.flush();
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
    return 0;
}
