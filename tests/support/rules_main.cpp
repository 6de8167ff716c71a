// The main of the tests of widget-free libraries. It links no widgets, so a rule that reaches for a
// window fails to link here. The report engine draws PDF pages with QtGui, hence QGuiApplication.
#include "core/messages.h"
#include "support/testprocess.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::prepareTestEnvironment();
    QGuiApplication app(argc, argv);
    testsupport::startTestProcess(argc, argv);
    // Where the program would show a box: a test expecting a message collects it.
    setMessageSink([](const QString& prompt, int flags, const QString&) {
        ADD_FAILURE() << "A message no test collected: " << prompt.toStdString();
        return DefaultAnswer(flags);
    });
    return RUN_ALL_TESTS();
}
