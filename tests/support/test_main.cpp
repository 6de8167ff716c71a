#include "core/forms/messagebox.h"
#include "platform/db/password.h"
#include "support/modal.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Widget tests run without a display unless one is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Boxes without a title of their own show the program's title.
    QApplication::setApplicationName(QStringLiteral("Vantrel PALMOR-ERP (Inventory) 2.1"));
    ::testing::InitGoogleTest(&argc, argv);
    installMessageBoxSink();
    // New password hashes at a low work factor; stored ones are still checked with their own count.
    db::password::setIterationsForTests(1000);
    // A modal window that no test answers fails its test after a few seconds instead of hanging.
    const int timeout = qEnvironmentVariableIsSet("PALMOR_MODAL_TIMEOUT_MS")
        ? qEnvironmentVariableIntValue("PALMOR_MODAL_TIMEOUT_MS") : 4000;
    startModalWatchdog(timeout);
    return RUN_ALL_TESTS();
}
