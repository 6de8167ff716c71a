#include "reports/stock/forms/positionforms.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/queries.h"
#include "masters/lookup.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "reports/common/forms/groupedlistview.h"

#include <QButtonGroup>
#include <QDir>

using namespace ui::layout;
using namespace stockreport;

namespace {

QString num(double v)
{
    return FormatDecimal(v, 0);
}

// A figure above 0 formatted, else a blank; the balance shows whenever it is not 0.
QString positive(double v)
{
    return v > 0 ? num(v) : QStringLiteral(" ");
}

template <class T>
void exclusive(QObject* owner, const ui::ControlArray<T>& array)
{
    auto* group = new QButtonGroup(owner);
    for (T* o : array.elements())
        group->addButton(o);
}

template <class T>
int checkedIndex(const ui::ControlArray<T>& array)
{
    const auto elements = array.elements();
    for (int i = 0; i < elements.size(); ++i)
        if (elements[i]->isChecked())
            return i;
    return -1;
}

RateBasis basisOf(int index)
{
    return index < 0 ? RateBasis::LastPurchase : RateBasis(index);
}

} // namespace

// ---- LVWStkPos --------------------------------------------------------------------------------

PositionListView::PositionListView(const Books& books, qint64 runId, const QDate& date, QWidget* parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("LVWStkPos"));
    setWindowTitle(QStringLiteral("Stock Position"));
    placeTwips(10, 1000, 11880, 7200);
    setCancelButton(cmdClose);
    connect(cmdClose, &QPushButton::clicked, this, [this] { unload(); });
    lvwLedger->setGridLines(true);
    const auto col = [this](const char* header, int width, Qt::Alignment align = Qt::AlignLeft) {
        lvwLedger->addColumn(QString::fromLatin1(header), ui::twips(width), align);
    };
    col("Product", 5300);
    col("Unit", 800);
    col("Bal Stock", 1100, Qt::AlignRight);
    col("Min level", 900, Qt::AlignRight);
    col("Dificit", 1000, Qt::AlignRight);
    col("Max level", 900, Qt::AlignRight);
    col("Over stock", 1000, Qt::AlignRight);
    col("PrdId", 0);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    lblHdng->setFont(bold);
    lblHdng->setText(QStringLiteral(" Stock position ") + QStringLiteral(" As On Date : ") + date.toString(QStringLiteral("dd/MM/yyyy")));
    Column{lblHdng, lvwLedger, Row{Stretch{}, cmdClose}}.attachTo(this);

    db::Error e;
    m_lines = PositionLines(books.work, runId, &e);
    if (e)
        ShowMessage(e.description, MsgExclamation, QStringLiteral("Informative message"));
    grouped::Show<PositionRow>(
        lvwLedger, m_lines, 8,
        [](const PositionRow& m) {
            return QStringList{QStringLiteral("    ") + m.name,
                               m.unit,
                               m.balance != 0 ? num(m.balance) : QStringLiteral(" "),
                               positive(m.minLevel),
                               positive(m.dificit),
                               positive(m.maxLevel),
                               positive(m.overStock),
                               QString::number(m.prdId)};
        },
        [](const PositionRow& t) {
            return QStringList{QStringLiteral(" "), num(t.balance),     QStringLiteral(" "), num(t.dificit),
                               QStringLiteral(" "), num(t.overStock), QStringLiteral(" ")};
        },
        {2, 3, 4, 5, 6});
}

// ---- RptStkPosTree ----------------------------------------------------------------------------

RptStkPosTree::RptStkPosTree(const Books& books)
    : RunReportDialog(books, QStringLiteral("RptStkPosTree"), QStringLiteral("Stock Position Report"), QStringLiteral("Destination"),
                      StkPosTables(), reportrun::RunsPerOpening::One, QStringLiteral("File Name :"))
{
    setProgressText(QStringLiteral("Generating Report, please Wait."));
    placeTwips(1100, 100, 10125, 6825);
    cmdClose->setText(QStringLiteral("C&lose"));
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    DTPFrDt->hide();
    dtpDate->setValue(DefaultEndDate(m_books, QDate::currentDate()));
    clampDatesOnLeaving();
    // "&Screen" is the list window, the second choice a preview.
    output.optPrinter->setText(QStringLiteral("&Print Preview"));

    exclusive(this, optStk);
    tree.wireQuantityFilter(optStk, 3, 2, TxtQty);
    Row{Column{Field(QStringLiteral("Stock Position As On Date :"), dtpDate), tree.TvwPrd, tree.chSel,
               Row{tree.lblSource, tree.cmbSource}},
        Column{optStk(0), optStk(1), optStk(2), Row{optStk(3), tree.CboComp, TxtQty}, optStk(4), optStk(5), Stretch{}}}
        .attachTo(body);
}

StkPosChoice RptStkPosTree::choice() const
{
    StkPosChoice c;
    c.date = dtpDate->value();
    c.products = tree.productSet();
    const int option = checkedIndex(optStk);
    c.filter = option < 0 ? PositionFilter::All : PositionFilter(option);
    c.compare = Compare(tree.comparison());
    c.quantity = TxtQty->text().trimmed().toDouble();
    return c;
}

void RptStkPosTree::cmdOk_Click()
{
    const QDate d = dtpDate->value();
    if (d < m_books.yearFrom || d > m_books.yearTo) {
        ShowMessage(QStringLiteral("Out of financial year."), MsgInformation, QStringLiteral("Validation Message"));
        dtpDate->setFocus();
        return;
    }
    const StkPosChoice c = choice();
    const reportrun::Fill fill = [c](reportrun::RunWriter& w) { return FillStkPos(w, c); };
    if (output.optScreen->isChecked()) {
        if (!startRun(fill))
            return;
        PositionListView view(m_books, run().id(), c.date, this);
        if (onList)
            onList(view);
        view.exec();
        return;
    }
    if (output.optPrinter->isChecked())
        Cr.setDestination(report::Destination::Window);
    else if (!output.applyDestination(Cr))
        return;
    const auto source = tree.source();
    runReport(fill, [&] { return StkPosReport(m_books, run(), c.date, source); });
}

// ---- The group frame --------------------------------------------------------------------------

GroupPick::GroupPick(QWidget* form, const Books& books)
    : frame(ui::make<QGroupBox>(form, QStringLiteral("fraPrdGrp"))),
      OptPrd(frame, QStringLiteral("OptPrd"), {QStringLiteral("All"), QStringLiteral("Selected")}),
      cmbPrdGrp(ui::make<ui::ComboBox>(frame, QStringLiteral("cmbPrdGrp")))
{
    frame->setTitle(QStringLiteral("Product Group"));
    Row{OptPrd(0), OptPrd(1), cmbPrdGrp}.attachTo(frame);
    cmbPrdGrp->setEditable(true);
    for (const MasterRecord& r : ProductGroups(books.masters, books.newId))
        cmbPrdGrp->addItem(r.name, r.id);
    QObject::connect(OptPrd(0), &QRadioButton::toggled, frame, [this](bool all) { cmbPrdGrp->setEnabled(!all); });
    OptPrd(0)->setChecked(true);
    cmbPrdGrp->setEnabled(false);
    ui::dropApostrophe(cmbPrdGrp);
    ui::onGotFocus(cmbPrdGrp, [] { ui::sendKey(Qt::Key_F4); });
    const db::Connection masters = books.masters;
    const int newId = books.newId;
    ui::onValidate(cmbPrdGrp, [this, masters, newId](bool& cancel) {
        const QString typed = cmbPrdGrp->currentText().trimmed().toUpper();
        if (typed.isEmpty()) {
            m_groupId = 0;
            return;
        }
        db::Error e;
        const auto group = ProductGroupByName(masters, newId, typed, &e);
        if (e) {
            ShowMessage(e.description, MsgExclamation, QStringLiteral("Informative message"));
            cancel = true;
            return;
        }
        const qint64 id = group ? group->id : 0;
        if (id > 0) {
            m_groupId = id;
            return;
        }
        ShowMessage(QStringLiteral("Product Group Name not found."), MsgInformation, QStringLiteral("validation Message"));
        m_groupId = 0;
        cancel = true;
    });
}

// ---- RptStkVal --------------------------------------------------------------------------------

RptStkVal::RptStkVal(const Books& books)
    : RunReportDialog(books, QStringLiteral("RptStkVal"), QStringLiteral("Stock Valuation Report"), QStringLiteral("Destination"),
                      TempTbl1Tables(), reportrun::RunsPerOpening::One, QStringLiteral("File Name :"))
{
    placeTwips(1500, 2000, 8370, 4320);
    cmdClose->setText(QStringLiteral("C&lose"));
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    DTPFrDt->hide();
    dtpDate->setValue(DefaultEndDate(m_books, QDate::currentDate()));
    clampDatesOnLeaving();
    output.optScreen->setText(QStringLiteral("Screen"));
    output.optPrinter->setText(QStringLiteral("Printer"));
    output.optFile->setText(QStringLiteral("File"));
    FrVal->setTitle(QStringLiteral("Calculate Value By"));
    Column{OptVal(0), OptVal(1), OptVal(2), OptVal(3), OptVal(4)}.attachTo(FrVal);
    OptVal(0)->setChecked(true);
    Row{Column{Field(QStringLiteral("Stock Value As On Date :"), dtpDate), group.frame, Stretch{}}, FrVal}.attachTo(body);
}

StkValChoice RptStkVal::choice() const
{
    return {dtpDate->value(), group.groupId(), basisOf(checkedIndex(OptVal))};
}

void RptStkVal::cmdOk_Click()
{
    dtpDate->setValue(ClampToYear(m_books.yearFrom, m_books.yearTo, dtpDate->value()));
    if (dtpDate->value() > QDate::currentDate()) {
        ShowMessage(QStringLiteral("As on Date is greater than currrent date"));
        return;
    }
    if (!output.applyDestination(Cr))
        return;
    const StkValChoice c = choice();
    runReport([c](reportrun::RunWriter& w) { return FillStkVal(w, c); },
              [&] { return StkValReport(m_books, run(), StkValHeading(c.date)); });
}

// ---- RptFstMovItm, RptSlwMovItm, RptNonMovItm ---------------------------------------------------

namespace {

QString movingName(MovingKind k)
{
    return k == MovingKind::Fast ? QStringLiteral("RptFstMovItm") : k == MovingKind::Slow ? QStringLiteral("RptSlwMovItm")
                                                                                          : QStringLiteral("RptNonMovItm");
}

QString movingCaption(MovingKind k)
{
    return k == MovingKind::Fast ? QStringLiteral("Fast Moving Items Report")
        : k == MovingKind::Slow  ? QStringLiteral("Slow Moving Items Report")
                                 : QStringLiteral("Non Moving Items Report");
}

} // namespace

MovingItemsDialog::MovingItemsDialog(const Books& books, MovingKind kind)
    : RunReportDialog(books, movingName(kind), movingCaption(kind), QStringLiteral("Destination"), TempTbl1Tables(),
                      reportrun::RunsPerOpening::One, QStringLiteral("File Name :")),
      m_kind(kind)
{
    placeTwips(1500, 2000, 8370, 4320);
    cmdClose->setText(QStringLiteral("C&lose"));
    DTPFrDt->setObjectName(QStringLiteral("dtpFrDt"));
    DTPToDt->setObjectName(QStringLiteral("dtpToDt"));
    DTPToDt->setValue(DefaultEndDate(m_books, QDate::currentDate()));
    clampDatesOnLeaving();
    output.optScreen->setText(QStringLiteral("Screen"));
    output.optPrinter->setText(QStringLiteral("Printer"));
    output.optFile->setText(QStringLiteral("File"));
    FrVal->setTitle(QStringLiteral("Calculate Value By"));
    Column{OptVal(0), OptVal(1), OptVal(2), OptVal(3)}.attachTo(FrVal);
    OptVal(0)->setChecked(true);
    Row{Column{Field(QStringLiteral("From Date :"), DTPFrDt), Field(QStringLiteral("To Date :"), DTPToDt), group.frame, Stretch{}},
        FrVal}
        .attachTo(body);
}

MovingChoice MovingItemsDialog::choice() const
{
    return {m_kind, DTPFrDt->value(), DTPToDt->value(), group.groupId(), basisOf(checkedIndex(OptVal))};
}

void MovingItemsDialog::cmdOk_Click()
{
    for (ui::DatePicker* p : {DTPFrDt, DTPToDt})
        p->setValue(ClampToYear(m_books.yearFrom, m_books.yearTo, p->value()));
    if (DTPFrDt->value() > DTPToDt->value()) {
        ShowMessage(QStringLiteral("From Date Should not be Greater than To Date"));
        return;
    }
    if (m_kind == MovingKind::Fast && group.OptPrd(1)->isChecked() && group.heldId() == 0) {
        ShowMessage(QStringLiteral("Please select the product group name."), MsgInformation, QStringLiteral("Validation Message"));
        return;
    }
    if (!output.applyDestination(Cr))
        return;
    const MovingChoice c = choice();
    runReport([c](reportrun::RunWriter& w) { return FillMoving(w, c); }, [&] { return MovingReport(m_books, run(), c); });
}

// ---- rptBnkStkSt ------------------------------------------------------------------------------

rptBnkStkSt::rptBnkStkSt(const Books& books)
    : RunReportDialog(books, QStringLiteral("rptBnkStkSt"), QStringLiteral("Bank Stock Statement"), QStringLiteral("Destination"),
                      StkMntTables(), reportrun::RunsPerOpening::One)
{
    setProgressText(QStringLiteral("Generating Report. Please Wait ..."));
    placeTwips(1100, 100, 10125, 6825);
    cmdClose->setText(QStringLiteral("C&lose"));
    DTPFrDt->setObjectName(QStringLiteral("dtpStartDate"));
    DTPToDt->setObjectName(QStringLiteral("dtpEndDate"));
    DTPToDt->setValue(DefaultEndDate(m_books, QDate::currentDate()));
    clampDatesOnLeaving();
    output.frame->setObjectName(QStringLiteral("FrDest"));
    tree.CboComp->hide();
    exclusive(this, optStk);
    optStk(2)->setChecked(true);
    FrVal->setTitle(QStringLiteral("Calculate Value By"));
    Column{OptVal(0), OptVal(1), OptVal(2), OptVal(3), OptVal(4)}.attachTo(FrVal);
    OptVal(0)->setChecked(true);
    const auto follow = [this](bool on) {
        FrVal->setEnabled(on);
        txtRate->setEnabled(on);
    };
    connect(chRate, &QCheckBox::toggled, this, follow);
    follow(false);
    ui::selectOnFocus(txtRate);
    ui::onKeyPress(txtRate, [](int& ascii) {
        if (!(ascii >= 43 && ascii <= 57) && ascii != 8 && ascii != 13)
            ascii = 0;
    });
    Row{Column{Row{Field(QStringLiteral("Start Date :"), DTPFrDt), Field(QStringLiteral("End Date :"), DTPToDt)}, tree.TvwPrd,
               tree.chSel, Row{tree.lblSource, tree.cmbSource}},
        Column{optStk(0), optStk(1), optStk(2), chRate, FrVal, txtRate, Stretch{}}}
        .attachTo(body);
}

BankStockChoice rptBnkStkSt::choice() const
{
    BankStockChoice c;
    c.from = DTPFrDt->value();
    c.to = DTPToDt->value();
    c.products = tree.productSet();
    const int option = checkedIndex(optStk);
    c.closing = option < 0 ? ClosingFilter::All : ClosingFilter(option);
    c.withRate = chRate->isChecked();
    c.rate = basisOf(checkedIndex(OptVal));
    c.percent = LeadingNumber(txtRate->text());
    return c;
}

void rptBnkStkSt::cmdOk_Click()
{
    const QDate from = DTPFrDt->value(), to = DTPToDt->value();
    const auto refuse = [](const QString& message, ui::DatePicker* focus) {
        ShowMessage(message, MsgInformation, QStringLiteral("Validation Message"));
        if (focus)
            focus->setFocus();
    };
    const QString out = QStringLiteral("Out of financial year.");
    if (from < m_books.yearFrom || from > m_books.yearTo)
        return refuse(out, DTPFrDt);
    if (to > m_books.yearTo)
        return refuse(out, DTPToDt);
    if (to < m_books.yearFrom)
        return refuse(out, DTPFrDt);
    if (from > to)
        return refuse(QStringLiteral("Start Date can not be greater than End Date"), nullptr);
    if (output.optFile->isChecked()) {
        // The movement report's file, in the program folder.
        Cr.setDestination(report::Destination::File);
        Cr.setPrintFileName(QDir(m_books.appPath).absoluteFilePath(QStringLiteral("StockMVRpt.txt")));
        Cr.setPrintFileType(report::PrintFileType::Text);
    } else {
        Cr.setDestination(output.optPrinter->isChecked() ? report::Destination::Printer : report::Destination::Window);
    }
    const BankStockChoice c = choice();
    const auto source = tree.source();
    runReport([c](reportrun::RunWriter& w) { return FillBnkStk(w, c); },
              [&] { return StkMntReport(m_books, run(), BankStockTemplate(c.withRate), c.from, c.to, source); });
}

void registerStockPositionForms(const AddForm& add)
{
    add(QStringLiteral("RptStkPosTree"), [](const Books& books, int) { return new RptStkPosTree(books); });
    add(QStringLiteral("RptStkVal"), [](const Books& books, int) { return new RptStkVal(books); });
    add(QStringLiteral("RptFstMovItm"), [](const Books& books, int) { return new MovingItemsDialog(books, MovingKind::Fast); });
    add(QStringLiteral("RptSlwMovItm"), [](const Books& books, int) { return new MovingItemsDialog(books, MovingKind::Slow); });
    add(QStringLiteral("RptNonMovItm"), [](const Books& books, int) { return new MovingItemsDialog(books, MovingKind::NonMoving); });
    add(QStringLiteral("rptBnkStkSt"), [](const Books& books, int) { return new rptBnkStkSt(books); });
}
