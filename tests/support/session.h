#pragma once
// An installation opened the way the program opens it after company selection and a login as the
// super user: the core's globals and connections point at the fixture's company and year.
//
//   testsupport::Session s;                 // plain installation
//   testsupport::Session d({.demo = true}); // with the demo firm
//   ASSERT_TRUE(s.ok()) << s.error();
//
// The globals are reset when the session goes.

#include "support/fixture.h"

#include <gtest/gtest.h>

namespace testsupport {

class Session : public Installation {
public:
    Session() : Session(Options{}) {}
    explicit Session(const Options& options);
    ~Session();
    // Points the globals at the fixture's connections again (after reopen()).
    void bindGlobals();
    // The books the session opened, as the shell hands them to every window it makes.
    Books windowBooks() const;
};

// A test over a session of the demo firm, checked before the test runs.
class DemoBooks : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(s.ok()) << s.error().toStdString(); }
    Session s{{.demo = true}};
};

} // namespace testsupport
