// palmor-setup DIR [--demo] [--company NAME] [--password PASS | --password -]
// Makes a new installation in DIR. The super user's password is taken from the command line (or
// from standard input with "-"), or made at random and printed once; only its hash is stored.

#include "setup/demo.h"
#include "setup/installation.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments().mid(1);

    auto usage = [&] {
        err << "usage: palmor-setup DIR [--demo] [--company NAME] [--password PASS | --password -]\n";
        return 2;
    };
    QString dir;
    setup::Options options;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--demo")) {
            options.demo = true;
        } else if (a == QLatin1String("--company") && i + 1 < args.size()) {
            options.company.name = args[++i];
        } else if (a == QLatin1String("--password") && i + 1 < args.size()) {
            options.superUserPassword = args[++i];
            if (options.superUserPassword == QLatin1String("-")) {
                QTextStream in(stdin);
                options.superUserPassword = in.readLine();
            }
            if (options.superUserPassword.isEmpty()) {
                err << "palmor-setup: the password may not be empty\n";
                return 2;
            }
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
    if (options.demo && options.company.name == QLatin1String("My Company"))
        options.company = setup::demoCompany();

    QString error;
    setup::Result result;
    if (!setup::createInstallation(dir, options, &error, &result)) {
        err << "palmor-setup: " << error << "\n";
        return 1;
    }
    out << "Made an installation in " << result.folder << ": company " << result.newId << " \""
        << options.company.name << "\", financial year file " << result.yearFile << ".\n";
    if (!result.generatedPassword.isEmpty())
        out << "Super user's password (shown only now): " << result.generatedPassword << "\n";
    return 0;
}
