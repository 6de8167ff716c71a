#include "support/testprocess.h"

#include "platform/db/password.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace testsupport {

void prepareTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void startTestProcess(int& argc, char** argv)
{
    // Boxes and messages without a title of their own show the program's title.
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel PALMOR-ERP (Inventory) 2.1"));
    ::testing::InitGoogleTest(&argc, argv);
    // New password hashes at a low work factor; stored ones are still checked with their own count.
    db::password::setIterationsForTests(1000);
}

} // namespace testsupport
