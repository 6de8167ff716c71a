#include "core/forms/messagebox.h"
#include "support/modal.h"
#include "support/testprocess.h"
#include "support/workstations.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::prepareTestEnvironment();
    QApplication app(argc, argv);
    testsupport::startTestProcess(argc, argv);
    installMessageBoxSink();
    // A modal window that no test answers fails its test after a few seconds instead of hanging.
    const int timeout = qEnvironmentVariableIsSet("PALMOR_MODAL_TIMEOUT_MS")
        ? qEnvironmentVariableIntValue("PALMOR_MODAL_TIMEOUT_MS") : 4000;
    startModalWatchdog(timeout);
    testsupport::guardDatabaseLocks();
    return RUN_ALL_TESTS();
}
