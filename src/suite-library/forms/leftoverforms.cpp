/*
 * Small window helpers that share one function-local connection: OpenMasterConnection replaces it
 * with the company's masters file and AddNewParty reads the party group's name on it, so the group
 * is found only after that call.
 */
#include "suite-library/forms/leftoverforms.h"

#include "core/forms/UserMngInv.h"
#include "core/forms/frmCompInfo.h"
#include "core/queries.h"
#include "masters/forms/frmActMst.h"

#include <QLabel>
#include <QMap>

namespace {

db::Connection& moduleConnection()
{
    static db::Connection cn;
    return cn;
}

} // namespace

void ToggleStatusColour(QWidget* window, int index)
{
    // Each listed index keeps its own flag from 0: the first call sets 1 (green), the next 2
    // (red), then back to 1.
    static QMap<int, int> flags{{1, 0}, {2, 0}, {5, 0}, {6, 0}, {26, 0}, {27, 0}};
    if (!flags.contains(index))
        return;
    int& flag = flags[index];
    // The flag turns even when the window or its label lblStts is missing, so the next call paints
    // the other colour.
    flag = flag == 1 ? 2 : 1;
    auto* label = window ? window->findChild<QLabel*>(QStringLiteral("lblStts")) : nullptr;
    if (!label)
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::Window, flag == 2 ? QColor(255, 0, 0) : QColor(0, 255, 0));
    label->setPalette(p);
    // Auto-fill makes the label paint its Window colour as its background.
    label->setAutoFillBackground(true);
}

void UncheckNodesFrom(UserMngInv& rights, const QTreeWidgetItem* node, int fromIndex)
{
    const QString tag = rights.TreeView1->nodeTag(node);
    const QList<QTreeWidgetItem*>& nodes = rights.TreeView1->nodes();
    // fromIndex counts from 1: 0 or less starts at the first node, and 3 starts at nodes[2].
    for (int i = std::max(fromIndex, 1) - 1; i < nodes.size(); ++i)
        if (rights.TreeView1->nodeTag(nodes[i]) == tag)
            rights.TreeView1->setChecked(nodes[i], false);
}

void ClearCompanyBoxes(frmCompInfo& company)
{
    company.clear();
}

void OpenMasterConnection(const Books& books)
{
    moduleConnection() = db::Connection::openExisting(books.masterFile);
}

frmActMst* AddNewParty(const Books& books, const QString& partyName, qint64 actGrpId)
{
    const QString group =
        GetValue(moduleConnection(), QStringLiteral("SELECT ActGrpName FROM ActGrpMst WHERE ActGrpId = ?"), {actGrpId}).toString();
    return frmActMst::AddNewParty(books, partyName, group);
}
