#pragma once
// Small routines over windows that nothing calls: the status label's colour, the rights tree's
// ticks, the company boxes, and the account master opened for a new party on a connection of the
// module's own.

#include "core/books.h"

#include <QString>

class QTreeWidgetItem;
class QWidget;
class UserMngInv;
class frmCompInfo;
class frmActMst;

// For index 1, 2, 5, 6, 26 or 27: the index's flag (kept for the program's life) turns green on the
// first call, red on the second, and so on, and paints the window's label lblStts; other indexes do
// nothing.
void ToggleStatusColour(QWidget* window, int index);

// Unticks every node of the rights tree with the node's tag and an index (from 1) of at least
// fromIndex.
void UncheckNodesFrom(UserMngInv& rights, const QTreeWidgetItem* node, int fromIndex);

// Empties the company window's detail boxes.
void ClearCompanyBoxes(frmCompInfo& company);

// Opens the module's connection to the company's masters file anew.
void OpenMasterConnection(const Books& books);
// The account master for a party the masters lack: the name in upper case and locked, the group
// read by its id on the module's connection (empty, after the error box, when it was never
// opened), in add mode, shown.
frmActMst* AddNewParty(const Books& books, const QString& partyName, qint64 actGrpId);
