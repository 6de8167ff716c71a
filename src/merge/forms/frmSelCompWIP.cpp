/*
 * Shows the companies and financial years found in another installation's system file and turns
 * the year the user confirms into a source company and year id. OpenConnection must open that file
 * before the window is shown, because the first show fills the tree from that connection. The
 * tree's signals keep strSelKey on the node last chosen. OK accepts only a year node, reads both
 * ids back from the node keys into the members and the gSrcNewId/gSrcOldId globals, and makes sure
 * the open books hold account 29.
 */
#include "merge/forms/frmSelCompWIP.h"

#include "core/handover.h"
#include "core/messages.h"
#include "merge/masters.h"
#include "merge/source.h"

frmSelCompWIP::frmSelCompWIP(const Books& books, QWidget* parent) : ui::FormDialog(parent), m_books(books)
{
    setObjectName(QStringLiteral("frmSelCompWIP"));
    setWindowTitle(QStringLiteral("Select Company"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Image1->setFrameShape(QFrame::Box);
    Image1->setMinimumWidth(ui::twips(1650));
    TvwNewOld->setHeaderHidden(true);
    using namespace ui::layout;
    Column{Row{Image1, TvwNewOld}, Row{Stretch{}, cmdOk, cmdCancel}}.attachTo(this);
    setDefaultButton(cmdOk);
    setCancelButton(cmdCancel);
    placeTwips(2500, 1300, 7590, 4920);

    // A click records the node's key, whether it is a company or a year; only OK checks which kind
    // it is.
    connect(TvwNewOld, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { strSelKey = TvwNewOld->key(item); });
    // Changes of the current item count only after filling, so an item made current while nodes go
    // in is not taken as a choice.
    connect(TvwNewOld, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && m_filled)
            strSelKey = TvwNewOld->key(item);
    });
    // Collapsing a company records that company's key, so a year picked inside it no longer stands
    // and OK asks for a year again.
    connect(TvwNewOld, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { strSelKey = TvwNewOld->key(item); });
    connect(cmdOk, &QPushButton::clicked, this, &frmSelCompWIP::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmSelCompWIP::OpenConnection(const QString& StrPath)
{
    QString message;
    m_path = merge::SourceSystemFile(StrPath);
    cnSelSys = merge::OpenSourceFile(m_path, &message);
    if (!cnSelSys.isOpen())
        ShowMessage(message, MsgCritical, QStringLiteral("Validation Message"));
    return cnSelSys.isOpen();
}

void frmSelCompWIP::showEvent(QShowEvent* event)
{
    ui::FormDialog::showEvent(event);
    // The tree is filled once: later shows keep its nodes and the key already chosen.
    if (!m_filled)
        FillCompanyTree();
}

void frmSelCompWIP::FillCompanyTree()
{
    // Filled first: a key set while the nodes go in is not a choice.
    m_filled = false;
    TvwNewOld->clearNodes();
    db::Error e;
    const std::optional<QList<merge::SourceCompany>> companies = merge::ListSourceCompanies(cnSelSys, &e);
    if (companies) {
        for (const merge::SourceCompany& c : *companies) {
            // Company nodes are keyed "N" plus the company id and year nodes "O" plus the year id;
            // cmdOk_Click reads the ids back from these keys.
            const QString nkey = QStringLiteral("N%1").arg(c.newId);
            TvwNewOld->addNode(QString(), nkey, c.name);
            for (const merge::SourceYear& y : c.years)
                TvwNewOld->addNode(nkey, QStringLiteral("O%1").arg(y.oldId), merge::YearNodeText(y.from, y.to));
        }
    } else {
        // When the list cannot be read, the tree stays empty and the message names the source
        // file.
        ShowMessage(db::namingDamagedFile(e, m_path).description, MsgCritical, QStringLiteral("Validation Message"));
    }
    strSelKey.clear();
    m_filled = true;
    // Account 29 is checked at every fill, even when reading the list failed.
    ensureTds();
}

void frmSelCompWIP::ensureTds()
{
    db::Error e;
    if (!merge::EnsureTdsAccount(m_books, &e))
        ShowMessage(QStringLiteral("(Account 29) ") + e.description, MsgCritical, QStringLiteral("Critical message"));
}

void frmSelCompWIP::cmdOk_Click()
{
    QTreeWidgetItem* node = TvwNewOld->node(strSelKey);
    // For example, the key "N3" is refused, while "O7" under the node "N3" gives source company 3
    // and year 7.
    if (strSelKey.isEmpty() || strSelKey.startsWith(u'N') || !node || !node->parent()) {
        ShowMessage(QStringLiteral("Please select year."), MsgInformation, QStringLiteral("Validation Message"));
        return;
    }
    // The ids come from the node last clicked, a year, and its company.
    m_srcNewId = TvwNewOld->key(node->parent()).mid(1).toInt();
    m_srcOldId = strSelKey.mid(1).toInt();
    // The choice is also kept in the globals for code outside this window.
    gSrcNewId = m_srcNewId;
    gSrcOldId = m_srcOldId;
    // A failure here is only reported: the dialog is still accepted.
    ensureTds();
    accept();
}
