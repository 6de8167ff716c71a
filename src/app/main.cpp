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
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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
            status = 1;
        } else {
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
