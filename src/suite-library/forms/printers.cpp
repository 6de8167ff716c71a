/*
 * Lists the names of the printers Qt finds on this machine.
 */
#include "suite-library/forms/printers.h"

#include <QPrinterInfo>

QStringList InstalledPrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}
