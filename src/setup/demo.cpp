#include "setup/demo.h"

namespace setup {

Company demoCompany()
{
    Company c;
    c.name = QStringLiteral("Kesarwani Precision Engineering Pvt. Ltd.");
    return c;
}

bool addDemoData(const QString&, int, int, QString*)
{
    return true;
}

} // namespace setup
