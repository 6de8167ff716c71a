#pragma once
// The two dialogs of Load From Link: "Select Link" picks a link definition whose target is the
// form's kind (handed back in gSelId), "Product Selection" lists the party's offers under it and
// the products still pending on each, and hands the ticked products to the form that asked.

#include "core/books.h"
#include "documents/form/picklistdialog.h"
#include "documents/store/linkrules.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QDate>

class QCheckBox;
class QLabel;
class QPushButton;
namespace ui {
class ListView;
}

// Every document form that draws from links: Done hands it the ticked products.
class LinkReceiver {
public:
    virtual ~LinkReceiver() = default;
    // Replaces the form's lines by the ticked products (none: an empty grid).
    virtual void ShowGrid(const LinkPick& pick) = 0;
};

class frmSearchLink : public PickListDialog {
    Q_OBJECT
public:
    explicit frmSearchLink(const Books& books, QWidget* parent = nullptr);

    // Lists the company's link definitions whose target is (docType, docId); the first is chosen.
    void PopLinks(int docType, int docId);

private:
    Books m_books;
    int m_docType = 0;
    int m_docId = 0;
};

class frmPrdOrdSel : public ui::FormDialog {
    Q_OBJECT
public:
    explicit frmPrdOrdSel(const Books& books, QWidget* parent = nullptr);

    QLabel* lblCust = nullptr;
    QLabel* lblCustName = nullptr; // its tag: the party's ActId, set before PopListView
    ui::ListView* LvwLnkNew1 = nullptr;
    ui::ListView* LvwLnkNew2 = nullptr;
    QCheckBox* ChSelAll = nullptr;
    QPushButton* CmdReset = nullptr;
    QPushButton* CmdDone = nullptr;
    QPushButton* CmdClose = nullptr;

    // Lists the party's offers of the link dated up to `date`; Done hands back to `caller`.
    void PopListView(qint64 agQDefId, int newId, int oldId, const QDate& date, LinkReceiver* caller);

    // ArrSelPrd: the products ticked so far over all offers visited.
    const LinkSelection& ArrSelPrd() const { return m_selection; }
    // The offer whose products are shown; 0 for none.
    qint64 shownOffer() const { return m_shown; }

    void CmdReset_Click();
    void CmdDone_Click();

private:
    void pickOffer();
    void ShowPendingLines(qint64 lnkNew1Id);
    void synchronise();
    void ChSelAll_Click();

    LinkSelection m_selection;
    QList<PendingProduct> m_products; // the rows of LvwLnkNew2
    LinkReceiver* m_caller = nullptr;
    qint64 m_agQDefId = 0;
    int m_newId = 0;
    Books m_books;
    qint64 m_shown = 0;
};
