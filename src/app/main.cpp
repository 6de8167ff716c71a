#include "core/MDIInv.h"
#include "core/globals.h"
#include "core/session.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(MainCaption());
    InitGlobals();
    MDIInv window;
    window.showMaximized();
    if (!window.startUp())
        return 1;
    return app.exec();
}
