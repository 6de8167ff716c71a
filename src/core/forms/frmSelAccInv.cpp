/*
 * Chooses a company and year. fillTree lists each company (key N plus NewId) with its accounting
 * years beneath it (key O plus OldId). The tree's click, current-item and collapse signals keep
 * m_key on the last item touched. SessionOpen accepts only a year key. It opens that company year,
 * updates the main frame's panels, loads the company information, logs out any user, locks the
 * menus and hands over to the login window.
 */
#include "core/forms/frmSelAccInv.h"

#include "core/forms/appframe.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/session.h"
#include "platform/text/values.h"

frmSelAccInv::frmSelAccInv(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmSelAccInv"));
    setNotCompanyWindow(this);
    setWindowTitle(QStringLiteral("Select Company"));
    TvwNewOld->setHeaderHidden(true);
    using namespace ui::layout;
    Column{TvwNewOld, Row{Stretch{}, cmdOk, cmdCancel}}.attachTo(this);

    setDefaultButton(cmdOk);
    setCancelButton(cmdCancel);
    placeTwips(2500, 1300, 7590, 4920);

    // Collapsing a company also takes that company's key, so pressing OK then asks for a year.
    connect(TvwNewOld, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { m_key = TvwNewOld->key(item); });
    connect(TvwNewOld, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            m_key = TvwNewOld->key(item);
    });
    connect(TvwNewOld, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { m_key = TvwNewOld->key(item); });
    connect(cmdOk, &QPushButton::clicked, this, &frmSelAccInv::SessionOpen);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { unload(); });

    m_cn = db::Connection::openExisting(strSysDb);
    fillTree();
    // In case filling the tree set m_key through currentItemChanged, it is cleared, so nothing
    // counts as chosen until the user picks an item.
    m_key.clear();
}

void frmSelAccInv::fillTree()
{
    TvwNewOld->clearNodes();
    db::Error e;
    // One error object serves both queries: a failed year query stops the loop, and any error is
    // shown once after it.
    const QList<db::Row> companies = m_cn.all(QStringLiteral("SELECT * FROM NewMst ORDER BY NewName"), {}, &e);
    for (const db::Row& c : companies) {
        const QString nkey = QStringLiteral("N") + c.text(QStringLiteral("NewId"));
        TvwNewOld->addNode(QString(), nkey, c.text(QStringLiteral("NewName")));
        const QList<db::Row> years = m_cn.all(QStringLiteral("SELECT * FROM OldMst WHERE NewId = ? ORDER BY OldFrDt"),
                                              {c.value(QStringLiteral("NewId"))}, &e);
        if (e)
            break;
        for (const db::Row& y : years) {
            // Each year is shown by its start and end dates in dd/MMM/yyyy form.
            const QString text = QStringLiteral("From   ")
                               + text::formatDate(text::fromIso(y.text(QStringLiteral("OldFrDt"))), QStringLiteral("dd/MMM/yyyy"))
                               + QStringLiteral("  To  ")
                               + text::formatDate(text::fromIso(y.text(QStringLiteral("OldToDt"))), QStringLiteral("dd/MMM/yyyy"));
            TvwNewOld->addNode(nkey, QStringLiteral("O") + y.text(QStringLiteral("OldId")), text);
        }
        // Companies are shown expanded so their years are visible.
        if (QTreeWidgetItem* n = TvwNewOld->node(nkey))
            n->setExpanded(true);
    }
    if (e)
        ShowReadError(strSysDb, e);
}

void frmSelAccInv::SessionOpen()
{
    // An empty key or a company key (N prefix) is not a year.
    if (m_key.isEmpty() || m_key.startsWith(u'N')) {
        ShowMessage(QStringLiteral("Please select year."), MsgInformation, QStringLiteral("Validation Message"));
        return;
    }
    QTreeWidgetItem* node = TvwNewOld->node(m_key);
    if (!node || !node->parent())
        return;
    // A company window opened while this one was open would stay with the old company.
    AppFrame* main = AppFrame::instance();
    // While company forms are open, the request is ignored without a message.
    if (main && main->companyFormsOpen())
        return;
    // Keys carry a one-letter prefix: a parent key N12 gives newId 12, and a year key O5 gives
    // oldId 5.
    const int newId = TvwNewOld->key(node->parent()).mid(1).toInt();
    const int oldId = m_key.mid(1).toInt();
    // The earlier ids are restored on failure, so a failed open leaves gNewId and gOldId as they
    // were.
    const int earlierNew = gNewId, earlierOld = gOldId;
    if (!OpenCompanyYear(newId, oldId, m_cn)) {
        gNewId = earlierNew;
        gOldId = earlierOld;
        return;
    }
    if (main)
        main->setCompanyPanels(node->parent()->text(0),
                               text::formatDate(gFrDt, QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(" - ")
                                   + text::formatDate(gToDt, QStringLiteral("dd-MMM-yyyy")));
    LoadCompanyInfo(newId, m_cn);
    if (main) {
        // Users and rights belong to the company: nobody stays logged in across companies.
        gLoggedIn = false;
        gUserId = 0;
        main->LockAllMenus();
    }
    // The selector closes before the login window is shown.
    unload();
    if (main)
        main->showLogin();
}
