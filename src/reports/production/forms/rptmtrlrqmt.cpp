/*
 * Builds and runs the material requirement dialog. Choosing a link name is checked against the
 * links table, and that check sets the link id every later step needs. Show then fills the run's
 * order work tables for that link and period, and lists the orders that still have something
 * pending. Ok collects the ticked orders and rewrites only the requirement table by exploding
 * their bills. It then passes the layout, grouping and stock choices on to the report request.
 */
#include "reports/production/forms/rptmtrlrqmt.h"

#include "core/dates.h"
#include "core/messages.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>

using namespace ui::layout;

namespace {
// Indices into LVWDoc's columns, in the order the constructor adds them; cmdOk_Click reads the
// order number, party and order key by them.
enum ListColumn { ColNo, ColDate, ColParty, ColOrder, ColAscDate, ColRun };
}

RptMtrlRqmt::RptMtrlRqmt(const Books& books)
    : RunReportDialog(books, QStringLiteral("RptMtrlRqmt"), QStringLiteral("Material Requirement Report"), QStringLiteral("Out Put"),
                      mtrlrqmt::MtrlRqmtTables())
{
    placeTwips(1500, 500, 8805, 6585);
    DTPDate->setObjectName(QStringLiteral("DTPDate"));
    DTPDate->setValue(DefaultEndDate(m_books, QDate::currentDate()));
    output.txtFileName->setObjectName(QStringLiteral("TxtFilename"));
    // The preview choice goes first in the output frame, but only when that frame's layout is a
    // box layout; otherwise the button is not placed.
    if (auto* box = qobject_cast<QBoxLayout*>(output.frame->layout()))
        box->insertWidget(0, OptPrintView);

    CboLink->setEditable(true);
    FillDocKinds();
    ui::dropApostrophe(CboLink);
    ui::onGotFocus(CboLink, [] { ui::sendKey(Qt::Key_F4); });
    // The link id is set only here. An empty name, a lookup error or a name with no link cancels
    // leaving the box and keeps any earlier m_linkId. A found id is kept both in m_linkId and as
    // the box's tag.
    ui::onValidate(CboLink, [this](bool& cancel) {
        const QString name = CboLink->text();
        if (name.isEmpty()) {
            ShowMessage(QStringLiteral("Select Link Name."), MsgInformation, QStringLiteral("Validation Message"));
            cancel = true;
            return;
        }
        db::Error e;
        const qint64 id = mtrlrqmt::LinkIdByName(m_books, name, &e);
        if (e) {
            ShowMessage(e.description, MsgExclamation, QStringLiteral("Informative message"));
            cancel = true;
            return;
        }
        if (id == 0) {
            ShowMessage(QStringLiteral("Link Name not found."), MsgInformation, QStringLiteral("Validation Message"));
            cancel = true;
            return;
        }
        m_linkId = id;
        ui::setTag(CboLink, QString::number(id));
    });

    LVWDoc->setCheckBoxes(true);
    LVWDoc->setGridLines(true);
    LVWDoc->setSortOnHeaderClick(false);
    LVWDoc->addColumn(QStringLiteral("No"), ui::twips(2000));
    LVWDoc->addColumn(QStringLiteral("Date"), ui::twips(1200));
    LVWDoc->addColumn(QStringLiteral("Party"), ui::twips(2500));
    // The three zero-width columns hold the order's TrnTmp key, its date as yyyyMMdd and the run
    // id, so rows can be read back without showing these values.
    LVWDoc->addColumn(QStringLiteral("SPOrdId"), 0);
    LVWDoc->addColumn(QStringLiteral("AscDate"), 0);
    LVWDoc->addColumn(QStringLiteral("TmpId"), 0);

    // The stock is offered only while every order is ticked.
    ChkStock->setEnabled(false);
    // Select All ticks or clears every row and turns the stock option on or off with it; ticking
    // rows one by one leaves the stock option as it is.
    connect(ChkSelAll, &QCheckBox::clicked, this, [this](bool all) {
        ChkStock->setEnabled(all);
        ChkStock->setChecked(all);
        for (int r = 0; r < LVWDoc->rowCount(); ++r)
            LVWDoc->setChecked(r, all);
    });
    connect(CmdShow, &QPushButton::clicked, this, [this] { CmdShow_Click(); });

    auto* report = new QButtonGroup(this);
    for (QRadioButton* o : {OptGenSum, OptDet, OptSum})
        report->addButton(o);
    OptDet->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(OptParty);
    group->addButton(OptPrd);
    OptPrd->setChecked(true);
    output.optScreen->setChecked(true);

    auto* fraReport = ui::make<QGroupBox>(body, QStringLiteral("fraReport"));
    fraReport->setTitle(QStringLiteral("Report"));
    Row{OptGenSum, OptDet, OptSum, Stretch{}}.attachTo(fraReport);
    auto* fraGroup = ui::make<QGroupBox>(body, QStringLiteral("fraGroupBy"));
    fraGroup->setTitle(QStringLiteral("Group By"));
    Row{OptParty, OptPrd, Stretch{}}.attachTo(fraGroup);
    Column{Field(QStringLiteral("Link Name"), CboLink),
           Row{Field(QStringLiteral("From Date :"), DTPFrDt), Field(QStringLiteral("To Date :"), DTPDate), CmdShow, Stretch{}},
           LVWDoc, Row{ChkSelAll, ChkStock, Stretch{}}, Row{fraReport, fraGroup}}
        .attachTo(body);
}

void RptMtrlRqmt::FillDocKinds()
{
    CboLink->clear();
    db::Error e;
    for (const mtrlrqmt::LinkChoice& l : mtrlrqmt::SalesOrderLinks(m_books, &e))
        CboLink->addItem(l.linkName, l.agQDefId);
    if (e)
        ShowMessage(e.description, MsgExclamation, QStringLiteral("Informative message"));
    // No link shows as picked after filling, so the validation must find one by its typed or
    // chosen name.
    CboLink->setListIndex(-1);
}

void RptMtrlRqmt::CmdShow_Click()
{
    // The list is cleared only once the run has started, so a refused run leaves the earlier list
    // showing.
    const mtrlrqmt::OrderChoice c{m_linkId, DTPFrDt->value(), DTPDate->value()};
    if (!startRun([c](reportrun::RunWriter& w) { return mtrlrqmt::FillOrders(w, c); }))
        return;
    LVWDoc->clearRows();
    db::Error e;
    // Only orders with at least one pending line come back, in TrnTmp key order.
    const QList<mtrlrqmt::PendingOrder> orders = mtrlrqmt::PendingOrders(m_books, run().id(), &e);
    if (e) {
        ShowMessage(reportrun::RunFailedMessage(e), MsgExclamation, QStringLiteral("Informative message"));
        return;
    }
    for (const mtrlrqmt::PendingOrder& o : orders)
        LVWDoc->addRow({o.ordNo, o.docDate.toString(QStringLiteral("dd-MMM-yyyy")), o.party, QString::number(o.trnId),
                        o.docDate.toString(QStringLiteral("yyyyMMdd")), QString::number(run().id())});
}

void RptMtrlRqmt::cmdOk_Click()
{
    // A link name typed but never validated leaves m_linkId at 0 and is refused here.
    if (m_linkId == 0) {
        ShowMessage(QStringLiteral("Select Link Name."), MsgInformation, QStringLiteral("Validation Message"));
        CboLink->setFocus();
        return;
    }
    if (!output.applyDestination(Cr))
        return;
    QList<qint64> orders;
    int ticked = 0;
    for (int r = 0; r < LVWDoc->rowCount(); ++r)
        if (LVWDoc->isChecked(r)) {
            ++ticked;
            // Each ticked row overwrites the heading, so it names the last ticked order; with
            // nothing ticked the earlier heading stays.
            m_heading = LVWDoc->text(r, ColNo) + QStringLiteral(" Party: ") + LVWDoc->text(r, ColParty);
            orders << LVWDoc->text(r, ColOrder).toLongLong();
        }
    m_ticked = ticked;
    mtrlrqmt::RequestChoice choice;
    choice.layout = OptGenSum->isChecked() ? mtrlrqmt::Layout::GeneralSummary
        : OptSum->isChecked()              ? mtrlrqmt::Layout::Summary
                                           : mtrlrqmt::Layout::Detail;
    choice.byParty = OptParty->isChecked();
    choice.asOn = DTPDate->value();
    choice.showStock = ChkStock->isChecked();
    choice.ticked = m_ticked;
    choice.heading = m_heading;
    QList<mtrlrqmt::BomCycle> cycles;
    const QDate asOn = choice.asOn;
    // Only TrnDet2 is rewritten, so the Show run's orders and pending lines stay for the report to
    // join. The filler empties the cycle list first so a repeated fill reports only its own
    // circles, and they are shown before the request is built.
    rewriteAndReport(
        mtrlrqmt::RequirementTables(),
        [&orders, &cycles, asOn](reportrun::RunWriter& w) {
            cycles.clear();
            return mtrlrqmt::FillRequirements(w, orders, asOn, &cycles);
        },
        [&] {
            if (!cycles.isEmpty())
                ShowMessage(mtrlrqmt::CycleMessage(m_books, cycles), MsgExclamation, QStringLiteral("Informative message"));
            return mtrlrqmt::MtrlRqmtReport(m_books, run(), choice);
        });
}

void registerMaterialRequirementForms(const AddForm& add)
{
    // The int the register passes is not used.
    add(QStringLiteral("RptMtrlRqmt"), [](const Books& books, int) { return new RptMtrlRqmt(books); });
}
