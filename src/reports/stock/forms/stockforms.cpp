/*
 * Two stock movement dialogs gather their options into a choice value, and the list window shows a
 * finished run on screen. On OK, each dialog checks the dates, builds its choice and template
 * name, and passes a fill function to runAndShow. For "&Screen", runAndShow starts the run and
 * opens MovementListView modally with the run's id. The list window reads that run's lines and
 * shows them grouped with totals. For the other destinations it hands the template to the report
 * runner, either as a preview window or as a text file. registerStockReportForms adds both dialogs
 * to the form table by name.
 */
#include "reports/stock/forms/stockforms.h"

#include "core/dates.h"
#include "core/forms/FrmTransOpt.h"
#include "core/handover.h"
#include "core/messages.h"
#include "core/queries.h"
#include "masters/forms/frmSrchMultiPrd.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "reports/common/forms/groupedlistview.h"

#include <QButtonGroup>
#include <QDir>

using namespace ui::layout;

namespace {

// Every quantity and value the list prints goes through here, with no decimal places.
QString num(double v)
{
    return FormatDecimal(v, 0);
}

} // namespace

MovementListView::MovementListView(bool simple, const Books& books, const MovementListCaller& caller, QWidget* parent)
    : FormDialog(parent)
{
    // The simple and detail lists differ only by object name and columns; the title and position
    // are the same.
    setObjectName(simple ? QStringLiteral("LVWStkMntSmpl") : QStringLiteral("LVWStkMnt"));
    setWindowTitle(QStringLiteral("Stock Movement"));
    placeTwips(10, 1000, 11880, 7200);
    setCancelButton(CmdClose);
    connect(CmdClose, &QPushButton::clicked, this, [this] { unload(); });
    lvwLedger->setGridLines(true);
    // A zero width hides a column without removing it, so the column count stays 7 or 14 and the
    // cell lists below stay aligned.
    const int value = caller.withValue ? 1200 : 0;
    const int sales = caller.salesColumns ? 1300 : 0;
    const int excess = caller.excessColumns ? 1300 : 0;
    // Widths are given in twips and converted here; the alignment defaults to left.
    const auto col = [this](const char* header, int width, Qt::Alignment align = Qt::AlignLeft) {
        lvwLedger->addColumn(QString::fromLatin1(header), ui::twips(width), align);
    };
    if (simple) {
        col("Products", 5000);
        col("Prod Code", 1200);
        col("Unit", 700);
        col("Location", 1500, Qt::AlignRight);
        col("Closng Stk", 1100, Qt::AlignRight);
        col("Value", value, Qt::AlignRight);
        // PrdId is always added at width 0, so the id travels with each row without being seen.
        col("PrdId", 0);
    } else {
        col("Products", 4500);
        col("Prod Code", 1200);
        col("Unit", 700);
        col("Openig Stock", 1300, Qt::AlignRight);
        col("Prodn Qty", 1300, Qt::AlignRight);
        col("Total Receipt", 1300, Qt::AlignRight);
        col("Total Issued", 1300, Qt::AlignRight);
        col("Closing Stock", 1500, Qt::AlignRight);
        col("Value", value, Qt::AlignRight);
        col("Sales Qty", sales, Qt::AlignRight);
        col("Sales Value", sales, Qt::AlignRight);
        col("PrdId", 0);
        // Excess and shortage are shown only when the caller asked for them; otherwise they have
        // zero width.
        col("Excess Qty", excess);
        col("Short Qty", excess);
    }
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    lblHdng->setText(QStringLiteral(" Stock Movement  From : ") + caller.from.toString(fmt) + QStringLiteral(" To : ")
                     + caller.to.toString(fmt) + QStringLiteral("  "));
    Column{lblHdng, lvwLedger, Row{Stretch{}, CmdClose}}.attachTo(this);

    // A failed read is only reported; the list is still built from whatever lines came back,
    // possibly none.
    db::Error e;
    m_lines = stockreport::MovementLines(books.work, caller.runId, &e);
    if (e)
        ShowMessage(e.description, MsgExclamation, QStringLiteral("Informative message"));
    using stockreport::MovementRow;
    if (simple) {
        // The simple layout uses 7 columns. {4, 5} names the closing and value columns of the
        // product row.
        grouped::Show<MovementRow>(
            lvwLedger, m_lines, 7,
            [](const MovementRow& m) {
                // The product name is indented under its group headings, and the text cells get a
                // trailing space.
                return QStringList{QStringLiteral("    ") + m.name, m.code + u' ', m.unit + u' ', m.location + u' ',
                                   num(m.closing),  num(m.value),   QString::number(m.prdId)};
            },
            [](const MovementRow& t) {
                return QStringList{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), num(t.closing), num(t.value),
                                   QStringLiteral(" ")};
            },
            {4, 5});
        // Without this return the detail list would also be built into the same view.
        return;
    }
    // Receipts and issues of 0 show blank, and are added up all the same.
    grouped::Show<MovementRow>(
        lvwLedger, m_lines, 14,
        [](const MovementRow& m) {
            // Excess and shortage use QString::number, not num, so they keep their decimals.
            return QStringList{QStringLiteral("    ") + m.name,
                               m.code,
                               m.unit,
                               num(m.opening),
                               num(m.production),
                               m.receipts > 0 ? num(m.receipts) : QStringLiteral(" "),
                               m.issues > 0 ? num(m.issues) : QStringLiteral(" "),
                               num(m.closing),
                               num(m.value),
                               num(m.salesQty),
                               num(m.salesValue),
                               QString::number(m.prdId),
                               QString::number(m.excess),
                               QString::number(m.shortage)};
        },
        [](const MovementRow& t) {
            // The two blank cells sit before the eight summed figures, which follow in the same
            // order as the product row's numeric columns.
            QStringList cells{QStringLiteral(" "), QStringLiteral(" ")};
            for (double v : {t.opening, t.production, t.receipts, t.issues, t.closing, t.value, t.salesQty, t.salesValue})
                cells << num(v);
            return cells << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" ");
        },
        {3, 4, 5, 6, 7, 8, 9});
}

// The base dialog is given the work tables listed by StkMntTables for the run.
StockMovementDialog::StockMovementDialog(const Books& books, const QString& name)
    : RunReportDialog(books, name, QStringLiteral("Stock Movement Report"), QStringLiteral("Destination"), stockreport::StkMntTables())
{
    cmdClose->setText(QStringLiteral("C&lose"));
    DTPFrDt->setObjectName(QStringLiteral("dtpStartDate"));
    DTPToDt->setObjectName(QStringLiteral("dtpEndDate"));
    // The end date defaults from the books and today's date.
    DTPToDt->setValue(DefaultEndDate(m_books, QDate::currentDate()));
    clampDatesOnLeaving();
    // The destination is this dialog's own: the screen is the list window.
    output.frame->hide();
    output.txtFileName->hide();
    fraDest->setTitle(QStringLiteral("Destination"));
    // Three destinations in order: 0 screen, 1 print preview, 2 file. runAndShow tests 0 and 2 and
    // treats anything else as the window.
    Row{OptDest(0), OptDest(1), OptDest(2)}.attachTo(fraDest);
    OptDest(0)->setChecked(true);

    // The group makes the four closing-stock options exclusive, so closingFilter finds at most one
    // ticked.
    auto* filter = new QButtonGroup(this);
    for (QRadioButton* o : optStk.elements())
        filter->addButton(o);
    // Indexes 3 and 2 are "Filter Quantity" and "Show All Selected" in optStk.
    tree.wireQuantityFilter(optStk, 3, 2, TxtQty);

    auto* kind = new QButtonGroup(this);
    kind->addButton(OptDetail);
    kind->addButton(OptSimple);
    OptDetail->setChecked(true);

    FrVal->setTitle(QStringLiteral("Calculate Value By"));
    Column{OptVal(0), OptVal(1), OptVal(2), OptVal(3), OptVal(4)}.attachTo(FrVal);
    OptVal(0)->setChecked(true);
    // The rate frame stays disabled until a subclass's chRate handler enables it.
    FrVal->setEnabled(false);
}

// The index of the ticked option is cast straight to the enum, so the enum's order must match
// optStk's order. With none ticked the result is All.
stockreport::ClosingFilter StockMovementDialog::closingFilter() const
{
    for (int i = 0; i < 4; ++i)
        if (optStk(i)->isChecked())
            return stockreport::ClosingFilter(i);
    return stockreport::ClosingFilter::All;
}

// Same mapping for the five rate options in OptVal order; with none ticked the result is
// LastPurchase.
stockreport::RateBasis StockMovementDialog::rateBasis() const
{
    for (int i = 0; i < 5; ++i)
        if (OptVal(i)->isChecked())
            return stockreport::RateBasis(i);
    return stockreport::RateBasis::LastPurchase;
}

void StockMovementDialog::runAndShow(const reportrun::Fill& fill, const QString& templateName,
                                     const MovementListCaller& caller, int callerId)
{
    if (OptDest(0)->isChecked()) {
        // If the run fails to start, no list opens.
        if (!startRun(fill))
            return;
        // The global is set to 1 for the tree dialog and 2 for the selection dialog before the
        // list opens.
        gRptDocId = callerId;
        MovementListCaller c = caller;
        // The caller's runId is 0 until now; the id exists only once startRun has succeeded.
        c.runId = run().id();
        MovementListView view(OptSimple->isChecked(), m_books, c, this);
        view.exec();
        return;
    }
    if (OptDest(2)->isChecked()) {
        Cr.setDestination(report::Destination::File);
        // Into the program folder, over an earlier file of the name.
        Cr.setPrintFileName(QDir(m_books.appPath).absoluteFilePath(QStringLiteral("StockMVRpt.txt")));
        Cr.setPrintFileType(report::PrintFileType::Text);
    } else {
        Cr.setDestination(report::Destination::Window);
    }
    // The source is read once, before the run, and captured by reference in the request builder.
    const auto source = tree.source();
    runReport(fill, [&] { return stockreport::StkMntReport(m_books, run(), templateName, caller.from, caller.to, source); });
}

rptStkMntTree::rptStkMntTree(const Books& books) : StockMovementDialog(books, QStringLiteral("rptStkMntTree"))
{
    placeTwips(700, 0, 10710, 7260);
    auto* movement = new QButtonGroup(this);
    for (QRadioButton* o : {OptAll, OptNonMov, OptMov})
        movement->addButton(o);
    // "Show All Products" is the default movement choice.
    OptAll->setChecked(true);
    // "Print with &Value" enables the rate frame and its five choices.
    connect(chRate, &QCheckBox::toggled, this, [this](bool on) {
        FrVal->setEnabled(on);
        for (QRadioButton* o : OptVal.elements())
            o->setEnabled(on);
    });
    // Starts disabled to match chRate being unticked.
    for (QRadioButton* o : OptVal.elements())
        o->setEnabled(false);
    // The options window opens modally; the document types it leaves in the globals are read by
    // choice().
    connect(CmdTransOpt, &QPushButton::clicked, this, [this] {
        FrmTransOpt options(this);
        options.exec();
    });

    auto* fraMove = ui::make<QGroupBox>(body, QStringLiteral("fraMove"));
    fraMove->setTitle(QStringLiteral("Movement Options"));
    // fraMove is created here instead of as a member, because only this dialog has the movement
    // options.
    Column{OptAll, OptNonMov, OptMov}.attachTo(fraMove);
    // The extra columns and the transaction options stand under the tree: the dialog fits a 1280 x 800 screen.
    Row{Column{Row{Field(QStringLiteral("Start Date :"), DTPFrDt), Field(QStringLiteral("End Date :"), DTPToDt)}, tree.TvwPrd,
               tree.chSel, Row{tree.lblSource, tree.cmbSource}, Row{ChkSalQty, chkExSh}, Row{chkPhyStk, CmdTransOpt}},
        Column{optStk(0), optStk(1), optStk(2), Row{optStk(3), tree.CboComp, TxtQty}, fraMove, Row{OptDetail, OptSimple},
               chRate, FrVal, fraDest, Stretch{}}}
        .attachTo(body);
}

stockreport::StkMntChoice rptStkMntTree::choice() const
{
    stockreport::StkMntChoice c;
    c.from = DTPFrDt->value();
    c.to = DTPToDt->value();
    c.products = tree.productSet();
    c.closing = closingFilter();
    c.compare = stockreport::Compare(tree.comparison());
    // Text that is not a number reads as 0.
    c.quantity = TxtQty->text().trimmed().toDouble();
    // Non-moving is tested before moved; with neither ticked the filter is All.
    c.movement = OptNonMov->isChecked() ? stockreport::MovementFilter::NonMoving
        : OptMov->isChecked()           ? stockreport::MovementFilter::Moved
                                        : stockreport::MovementFilter::All;
    c.simple = OptSimple->isChecked();
    c.withValue = chRate->isChecked();
    c.rate = rateBasis();
    c.salesQty = ChkSalQty->isChecked();
    c.excessShortage = chkExSh->isChecked();
    c.inDocTypes = gInDocTypes;
    c.outDocTypes = gOutDocTypes;
    return c;
}

void rptStkMntTree::cmdOk_Click()
{
    // The document-type globals are filled before choice() copies them, even if the date check
    // then fails.
    stockreport::DefaultDocTypes(gInDocTypes, gOutDocTypes);
    if (!checkStartBeforeEnd())
        return;
    const stockreport::StkMntChoice c = choice();
    const QString templateName = stockreport::StkMntTemplate(c.simple, c.withValue, c.salesQty, c.excessShortage);
    // The fill lambda captures c by value, so the run uses these options even if the controls
    // change afterwards. runId 0 is replaced in runAndShow.
    runAndShow([c](reportrun::RunWriter& w) { return stockreport::FillStkMnt(w, c); }, templateName,
               {0, c.from, c.to, c.withValue, c.salesQty, c.excessShortage}, 1);
}

rptStkMntTreeSel::rptStkMntTreeSel(const Books& books) : StockMovementDialog(books, QStringLiteral("rptStkMntTreeSel"))
{
    placeTwips(700, 100, 10710, 6825);
    // Only the frame follows chRate here; the rate options themselves are switched by chkPhyStk.
    connect(chRate, &QCheckBox::toggled, this, [this](bool on) { FrVal->setEnabled(on); });
    // The physical stock layout: the filter, source and value controls rest (their choice still holds).
    connect(chkPhyStk, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{tree.lblSource, tree.cmbSource, tree.CboComp, TxtQty, FrVal, chRate})
            w->setEnabled(!on);
        for (QRadioButton* o : optStk.elements())
            o->setEnabled(!on);
        for (QRadioButton* o : OptVal.elements())
            o->setEnabled(!on);
    });
    connect(CmdAdv, &QPushButton::clicked, this, [this] {
        // The list is cleared first, so a cancelled search leaves it empty and addPicked does
        // nothing.
        gSelPrdList.clear();
        frmSrchMultiPrd search(m_books, this);
        search.exec();
        addPicked(gSelPrdList);
    });
    // A tick in the tree drops the picked products: the next run is by groups.
    tree.onNodeCheck = [this](bool ticked) {
        // Unticking a node leaves the picked list and the flag unchanged.
        if (!ticked)
            return;
        blnTreeSel = true;
        strPrdList.clear();
    };
    Row{Column{Row{Field(QStringLiteral("Start Date :"), DTPFrDt), Field(QStringLiteral("End Date :"), DTPToDt)}, tree.TvwPrd,
               Row{tree.chSel, Stretch{}, CmdAdv}, Row{tree.lblSource, tree.cmbSource}},
        Column{optStk(0), optStk(1), optStk(2), Row{optStk(3), tree.CboComp, TxtQty}, Row{OptDetail, OptSimple}, chkPhyStk,
               chRate, FrVal, fraDest, Stretch{}}}
        .attachTo(body);
}

void rptStkMntTreeSel::addPicked(const QString& list)
{
    if (list.isEmpty())
        return;
    // Later picks are appended without touching the tree, e.g. "12,15" then "20" gives "12,15,20".
    if (!strPrdList.trimmed().isEmpty()) {
        strPrdList += u',' + list;
        return;
    }
    strPrdList = list;
    // Only a first non-blank pick unticks the tree; a blank list is stored but changes nothing
    // else.
    if (!list.trimmed().isEmpty()) {
        tree.untickAll();
        blnTreeSel = false;
    }
}

stockreport::StkMntSelChoice rptStkMntTreeSel::choice() const
{
    stockreport::StkMntSelChoice c;
    c.from = DTPFrDt->value();
    c.to = DTPToDt->value();
    c.products = tree.productSet();
    // Picked products take effect only while no tree node has been ticked since the pick.
    c.byPicked = !strPrdList.trimmed().isEmpty() && !blnTreeSel;
    // The ids are parsed even when the run goes by groups and byPicked is false.
    c.picked = stockreport::ParseIdList(strPrdList);
    c.closing = closingFilter();
    c.compare = stockreport::Compare(tree.comparison());
    c.quantity = TxtQty->text().trimmed().toDouble();
    c.simple = OptSimple->isChecked();
    c.withValue = chRate->isChecked();
    c.rate = rateBasis();
    return c;
}

void rptStkMntTreeSel::cmdOk_Click()
{
    if (!checkStartBeforeEnd())
        return;
    const stockreport::StkMntSelChoice c = choice();
    // The physical stock box chooses only the template; it is not part of the choice.
    const QString templateName = stockreport::StkMntSelTemplate(c.simple, c.withValue, chkPhyStk->isChecked());
    // This report never shows the sales or excess columns, and it sets 2 as its caller id.
    runAndShow([c](reportrun::RunWriter& w) { return stockreport::FillStkMntSel(w, c); }, templateName,
               {0, c.from, c.to, c.withValue, false, false}, 2);
}

void registerStockReportForms(const AddForm& add)
{
    // Both factories ignore the integer argument.
    add(QStringLiteral("rptStkMntTree"), [](const Books& books, int) { return new rptStkMntTree(books); });
    add(QStringLiteral("rptStkMntTreeSel"), [](const Books& books, int) { return new rptStkMntTreeSel(books); });
}
