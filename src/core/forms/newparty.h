#pragma once
// The account window a form opens for a party name the masters lack. The masters' forms library
// hands it here when registered, so the document forms open it without linking the masters' windows.

#include "core/books.h"

#include <QString>
#include <functional>

// Opens the account master in add mode with the name preset and locked, in the group; shown
// without waiting.
using NewPartyWindow = std::function<void(const Books& books, const QString& partyName, qint64 actGrpId)>;
void setNewPartyWindow(NewPartyWindow open);
// False when no forms library has handed a window (nothing opens).
bool OpenNewPartyWindow(const Books& books, const QString& partyName, qint64 actGrpId);
