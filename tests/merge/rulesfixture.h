#pragma once
// The merge fixture for the widget-free tests: the messages the rules report are collected, and
// texts read in failures.

#include "mergefixture.h"

#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class MergeRulesTest : public MergeFixture {
protected:
    MessageCollector messages;
};
