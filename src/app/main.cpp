#include "app/wiring.h"
#include "shell/MDIInv.h"
#include "core/globals.h"
#include "core/session.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(MainCaption());
    InitGlobals();
    wireApplication();
    MDIInv window;
    // Without a window manager "maximised" is only a wish: fill the screen ourselves.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    if (!window.startUp())
        return 1;
    return app.exec();
}
