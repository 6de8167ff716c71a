#pragma once
// The printers installed on this machine, for the print-settings rules.

#include <QStringList>

// Their names in the system's order.
QStringList InstalledPrinterNames();
