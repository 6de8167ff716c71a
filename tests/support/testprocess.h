#pragma once
// What both test mains do around making their application object.

namespace testsupport {

// Before the application object: tests run without a display unless one is asked for.
void prepareTestEnvironment();
// After it: the program's title, GoogleTest's flags, quick password hashes.
void startTestProcess(int& argc, char** argv);

} // namespace testsupport
