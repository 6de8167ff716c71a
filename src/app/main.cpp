// palmor-inventory [--quit-after-start]
// Started in the program folder. --quit-after-start closes the main window once start-up is done,
// as a user would, so that a test can check how the program ends.

#include "app/wiring.h"
#include "shell/MDIInv.h"
#include "core/globals.h"
#include "core/session.h"
#include "platform/db/connection.h"

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[0], &byte, 1);
}

// A desktop session that ends, or Ctrl+C in a terminal, closes the program as Exit would, so its
// files are closed and their journals folded back in. The handlers go in before anything slow: a
// signal that comes while the program starts waits in the pipe until the event loop reads it.
void catchTerminate()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t handled;
    sigemptyset(&handled);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(sig, &action, nullptr);
        sigaddset(&handled, sig);
    }
    // A parent that started us with them blocked would leave the session's end unheard.
    ::sigprocmask(SIG_UNBLOCK, &handled, nullptr);
}

// Once there is an application: the first signal ends its event loops.
void quitOnTerminate(bool& terminated)
{
    if (signalPipe[1] < 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier, &terminated] {
        char byte;
        [[maybe_unused]] const auto n = ::read(signalPipe[1], &byte, 1);
        notifier->setEnabled(false);
        terminated = true;
        QCoreApplication::exit(0);
    });
}

} // namespace

int main(int argc, char** argv)
{
    catchTerminate();
    QApplication app(argc, argv);
    bool terminated = false;
    quitOnTerminate(terminated);
    QApplication::setApplicationName(MainCaption());
    const bool quitAfterStart = app.arguments().contains(QStringLiteral("--quit-after-start"));
    InitGlobals();
    wireApplication();
    int status = 0;
    {
        MDIInv window;
        // Without a window manager "maximised" is only a wish: fill the screen ourselves.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window.setGeometry(screen->availableGeometry());
        window.showMaximized();
        if (!window.startUp()) {
            status = terminated ? 0 : 1;
        } else if (!terminated) {
            if (quitAfterStart)
                QTimer::singleShot(200, &window, [&window] { window.close(); });
            status = app.exec();
        }
    }
    // The global connections go while Qt's SQL registry still exists; closing them checkpoints
    // and removes the journal files.
    ResetGlobals();
    db::Connection::closeAll();
    return status;
}
