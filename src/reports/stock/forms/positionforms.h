#pragma once
// The stock position dialog (RptStkPosTree) and its list window (LVWStkPos), the stock valuation
// dialog (RptStkVal), the fast, slow and non-moving items dialogs (RptFstMovItm, RptSlwMovItm,
// RptNonMovItm: one design, three settings) and the bank stock statement (rptBnkStkSt).

#include "core/forms/appframe.h"
#include "reports/common/forms/grouptree.h"
#include "reports/common/forms/rundialog.h"
#include "reports/stock/position.h"
#include "platform/ui/layout.h"
#include "platform/ui/listview.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The run of StkPos as a list: group headings, products, sub group, main group and grand totals
// of the balance, the shortfall and the excess.
class PositionListView : public ui::FormDialog {
    Q_OBJECT
public:
    PositionListView(const Books& books, qint64 runId, const QDate& date, QWidget* parent = nullptr);

    QLabel* lblHdng = ui::make<QLabel>(this, QStringLiteral("lblHdng"));
    ui::ListView* lvwLedger = ui::make<ui::ListView>(this, QStringLiteral("lvwLedger"));
    QPushButton* cmdClose = ui::make<QPushButton>(this, QStringLiteral("cmdClose"), QStringLiteral("C&lose"));

    const QList<stockreport::PositionLine>& lines() const { return m_lines; }

private:
    QList<stockreport::PositionLine> m_lines;
};

class RptStkPosTree : public RunReportDialog {
public:
    explicit RptStkPosTree(const Books& books);
    void cmdOk_Click() override;

    ui::DatePicker* dtpDate = DTPToDt;
    GroupTreePick tree{body, m_books};
    ui::ControlArray<QRadioButton> optStk{body, QStringLiteral("optStk"),
                                          {QStringLiteral("Show Products with &Zero Stock"),
                                           QStringLiteral("Show &Non - Zero Stock Products"),
                                           QStringLiteral("Show &All Selected Produtcs"), QStringLiteral("Filter Quantity"),
                                           QStringLiteral("Show Minimum Stock Only"), QStringLiteral("Show Excess Stock Only")}};
    QLineEdit* TxtQty = ui::make<QLineEdit>(body, QStringLiteral("TxtQty"));

    qint64 lngStkPosId() const { return run().id(); }
    stockreport::StkPosChoice choice() const;
    // Set when "&Screen" showed the list (for a test to look at before it closes).
    std::function<void(PositionListView&)> onList;
};

// The product group frame of the valuation and moving-items dialogs: "All" or "Selected" with a
// group name, its id kept while the name is one of the company's groups.
class GroupPick {
public:
    GroupPick(QWidget* form, const Books& books);
    QGroupBox* frame;
    ui::ControlArray<QRadioButton> OptPrd;
    ui::ComboBox* cmbPrdGrp;
    // The group held: 0 with "All" or an empty box.
    qint64 groupId() const { return OptPrd(1)->isChecked() ? m_groupId : 0; }
    qint64 heldId() const { return m_groupId; }

private:
    qint64 m_groupId = 0;
};

class RptStkVal : public RunReportDialog {
public:
    explicit RptStkVal(const Books& books);
    void cmdOk_Click() override;

    ui::DatePicker* dtpDate = DTPToDt;
    GroupPick group{body, m_books};
    QGroupBox* FrVal = ui::make<QGroupBox>(body, QStringLiteral("FrVal"));
    ui::ControlArray<QRadioButton> OptVal{FrVal, QStringLiteral("OptVal"),
                                          {QStringLiteral("Last Purchase Rate"), QStringLiteral("Last Sales Rate"),
                                           QStringLiteral("As Per Master Purchase Rate"), QStringLiteral("As Per Master Sales Rate"),
                                           QStringLiteral("Last Revised Purchase Rate")}};
    stockreport::StkValChoice choice() const;
};

class MovingItemsDialog : public RunReportDialog {
public:
    MovingItemsDialog(const Books& books, stockreport::MovingKind kind);
    void cmdOk_Click() override;

    GroupPick group{body, m_books};
    QGroupBox* FrVal = ui::make<QGroupBox>(body, QStringLiteral("FrVal"));
    ui::ControlArray<QRadioButton> OptVal{FrVal, QStringLiteral("OptVal"),
                                          {QStringLiteral("Last Purchase Rate"), QStringLiteral("Last Sales Rate"),
                                           QStringLiteral("As Per Master Purchase Rate"), QStringLiteral("As Per Master Sales Rate")}};
    stockreport::MovingChoice choice() const;

private:
    stockreport::MovingKind m_kind;
};

class rptBnkStkSt : public RunReportDialog {
public:
    explicit rptBnkStkSt(const Books& books);
    void cmdOk_Click() override;

    GroupTreePick tree{body, m_books};
    ui::ControlArray<QRadioButton> optStk{body, QStringLiteral("optStk"),
                                          {QStringLiteral("Show Products with &Zero Closing Stock"),
                                           QStringLiteral("Show &Non - Zero Closing Stock Products"),
                                           QStringLiteral("Show &All Selected Produtcs")}};
    QCheckBox* chRate = ui::make<QCheckBox>(body, QStringLiteral("chRate"), QStringLiteral("Print with &Rate"));
    QGroupBox* FrVal = ui::make<QGroupBox>(body, QStringLiteral("FrVal"));
    ui::ControlArray<QRadioButton> OptVal{FrVal, QStringLiteral("OptVal"),
                                          {QStringLiteral("Last Purchase Rate"), QStringLiteral("Last Sales Rate"),
                                           QStringLiteral("As Per Master Purchase Rate"), QStringLiteral("As Per Master Sales Rate"),
                                           QStringLiteral("Last Revised Purchase Rate")}};
    QLineEdit* txtRate = ui::make<QLineEdit>(body, QStringLiteral("txtRate"));
    stockreport::BankStockChoice choice() const;
};

void registerStockPositionForms(const AddForm& add);
