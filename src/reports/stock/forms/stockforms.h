#pragma once
// The stock movement dialogs: rptStkMntTree (the products of ticked groups) and rptStkMntTreeSel
// (groups, or products picked through "Advance ..."), and the list window that shows a run on the
// screen with group headings and totals (LVWStkMnt, detail; LVWStkMntSmpl, simple).

#include "core/forms/appframe.h"
#include "reports/common/forms/grouptree.h"
#include "reports/common/forms/rundialog.h"
#include "reports/stock/stockreports.h"
#include "platform/ui/layout.h"
#include "platform/ui/listview.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// What a movement list reads of the dialog that ran: the run, its dates and its options.
struct MovementListCaller {
    qint64 runId = 0;
    QDate from, to;
    bool withValue = false;
    bool salesColumns = false;  // "Sales Qty" and "Sales Value" shown
    bool excessColumns = false; // "Excess Qty" and "Short Qty" shown
};

// The run of StkMnt as a list: a bold blue heading per main group, a bold magenta heading per sub
// group, the products, a total after each sub group and main group, and the grand total. The
// detail list has 14 columns, the simple list 7; hidden columns have width 0.
class MovementListView : public ui::FormDialog {
    Q_OBJECT
public:
    MovementListView(bool simple, const Books& books, const MovementListCaller& caller, QWidget* parent = nullptr);

    QLabel* lblHdng = ui::make<QLabel>(this, QStringLiteral("lblHdng"));
    ui::ListView* lvwLedger = ui::make<ui::ListView>(this, QStringLiteral("lvwLedger"));
    QPushButton* CmdClose = ui::make<QPushButton>(this, QStringLiteral("CmdClose"), QStringLiteral("C&lose"));

    const QList<stockreport::MovementLine>& lines() const { return m_lines; }

private:
    QList<stockreport::MovementLine> m_lines;
};

// The options both movement dialogs share: the closing-stock filter, detail or simple, the value
// with its rate basis, and the destination.
class StockMovementDialog : public RunReportDialog {
public:
    StockMovementDialog(const Books& books, const QString& name);

    GroupTreePick tree{body, m_books};
    ui::ControlArray<QRadioButton> optStk{body, QStringLiteral("optStk"),
                                          {QStringLiteral("Show Products with &Zero Closing Stock"),
                                           QStringLiteral("Show &Non - Zero Closing Stock Products"),
                                           QStringLiteral("Show &All Selected Produtcs"), QStringLiteral("Filter Quantity")}};
    QLineEdit* TxtQty = ui::make<QLineEdit>(body, QStringLiteral("TxtQty"));
    QRadioButton* OptDetail = ui::make<QRadioButton>(body, QStringLiteral("OptDetail"), QStringLiteral("&Detail Report"));
    QRadioButton* OptSimple = ui::make<QRadioButton>(body, QStringLiteral("OptSimple"), QStringLiteral("&Simple Report"));
    QCheckBox* chRate = ui::make<QCheckBox>(body, QStringLiteral("chRate"), QStringLiteral("Print with &Value"));
    QGroupBox* FrVal = ui::make<QGroupBox>(body, QStringLiteral("FrVal"));
    ui::ControlArray<QRadioButton> OptVal{FrVal, QStringLiteral("OptVal"),
                                          {QStringLiteral("Last Purchase Rate"), QStringLiteral("Last Sales Rate"),
                                           QStringLiteral("As Per Master Purchase Rate"), QStringLiteral("As Per Master Sales Rate"),
                                           QStringLiteral("Last Revised Purchase Rate")}};
    QGroupBox* fraDest = ui::make<QGroupBox>(body, QStringLiteral("fraDest"));
    ui::ControlArray<QRadioButton> OptDest{fraDest, QStringLiteral("OptDest"),
                                           {QStringLiteral("&Screen"), QStringLiteral("&Print Preview"), QStringLiteral("&File")}};

    qint64 lngStkMntId() const { return run().id(); }

protected:
    stockreport::ClosingFilter closingFilter() const;
    stockreport::RateBasis rateBasis() const;
    // The run, then the list window for "&Screen" or the template to the preview or "StockMVRpt.txt".
    void runAndShow(const reportrun::Fill& fill, const QString& templateName, const MovementListCaller& caller,
                    int callerId);
};

class rptStkMntTree : public StockMovementDialog {
public:
    explicit rptStkMntTree(const Books& books);
    void cmdOk_Click() override;

    QRadioButton* OptAll = ui::make<QRadioButton>(body, QStringLiteral("OptAll"), QStringLiteral("Show All Products"));
    QRadioButton* OptNonMov =
        ui::make<QRadioButton>(body, QStringLiteral("OptNonMov"), QStringLiteral("Show Only Non-Moving Products"));
    QRadioButton* OptMov = ui::make<QRadioButton>(body, QStringLiteral("OptMov"), QStringLiteral("Show Only Moved Products"));
    QCheckBox* ChkSalQty = ui::make<QCheckBox>(body, QStringLiteral("ChkSalQty"), QStringLiteral("Sales &Quantity"));
    QCheckBox* chkExSh = ui::make<QCheckBox>(body, QStringLiteral("chkExSh"), QStringLiteral("Show Excess / Shortage Col"));
    // Has no effect here: the physical stock column is the selection report's.
    QCheckBox* chkPhyStk = ui::make<QCheckBox>(body, QStringLiteral("chkPhyStk"), QStringLiteral("Physicl stock"));
    QPushButton* CmdTransOpt = ui::make<QPushButton>(body, QStringLiteral("CmdTransOpt"), QStringLiteral("Transaction Options"));

    // What the controls choose, with the document types in force.
    stockreport::StkMntChoice choice() const;
};

class rptStkMntTreeSel : public StockMovementDialog {
public:
    explicit rptStkMntTreeSel(const Books& books);
    void cmdOk_Click() override;

    QPushButton* CmdAdv = ui::make<QPushButton>(body, QStringLiteral("CmdAdv"), QStringLiteral("Advance ..."));
    QCheckBox* chkPhyStk = ui::make<QCheckBox>(body, QStringLiteral("chkPhyStk"), QStringLiteral("Physical stock"));

    // "Advance ...": the ids the multiple-product search handed back ("" when cancelled).
    void addPicked(const QString& list);
    stockreport::StkMntSelChoice choice() const;

    QString strPrdList; // the picked products, in the order picked
    bool blnTreeSel = false;
};

void registerStockReportForms(const AddForm& add);
