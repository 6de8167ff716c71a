#include "masters/forms/frmPrdRate.h"

#include "core/forms/controlhelpers.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/queries.h"
#include "masters/forms/datesearchdialog.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/events.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/grideditors.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

enum Col { ColSr, ColCode, ColName, ColPur, ColSal, ColActId };

QString twoDecimals(double v)
{
    return FormatDecimal(v, 2);
}

QLineEdit* rateBox(QWidget* parent, const char* name)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setAlignment(Qt::AlignRight);
    SelectAllText(t);
    ui::onKeyPress(t, [](int& ascii) {
        if (!((ascii >= 46 && ascii <= 57) || ascii == 13 || ascii == 8))
            ascii = 0;
    });
    ui::onLostFocus(t, [t] { t->setText(twoDecimals(text::val(t->text()))); });
    return t;
}

} // namespace

frmPrdRate::frmPrdRate(qint64 intId, QWidget* parent)
    : DatedSetForm(intId,
                   {kRateTable, QStringLiteral("Do you want to add rate entries for this date?"),
                    QStringLiteral("Are you sure to Delete the Rate Entries?"), QStringLiteral("(Saving rates) ")},
                   parent)
{
    setObjectName(QStringLiteral("frmPrdRate"));
    setWindowTitle(QStringLiteral("Product Rate"));
    txtPurRate = rateBox(this, "txtPurRate");
    txtSalRate = rateBox(this, "txtSalRate");
    cmbAct = new ui::GridComboEditor(Fg, this);
    cmbAct->setObjectName(QStringLiteral("cmbAct"));
    cmbAct->hide();
    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Purchase Rate :"), this), 0, 0);
    boxes->addWidget(txtPurRate, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Sales Rate :"), this), 0, 2);
    boxes->addWidget(txtSalRate, 0, 3);
    boxes->setColumnStretch(4, 1);
    SetupGrid();
    LoadLists();
    resize(ui::twips(8400), ui::twips(6000));
    finishLayout(boxes);
}

void frmPrdRate::SetupGrid()
{
    Fg->setFormatString(QStringLiteral("Sr. |Party Code     |Party Name                         |>Purchase rate|>Sales Rate  |"));
    Fg->setColWidth(ColActId, 0);
    Fg->setRows(2);
    Fg->setTextMatrix(1, ColSr, QStringLiteral("1"));
    Fg->setRowHeightMin(cmbAct->sizeHint().height());
    txtGrid->setCommitRule([this](int col) { return CommitGridCell(col); });
    txtGrid->setCellText([](int, int col, const QString& t) {
        return col == ColPur || col == ColSal ? twoDecimals(text::val(t)) : t;
    });
    txtGrid->setLastEntryColumn(ColSal);
    cmbAct->setSelectedData([this] { return Fg->textMatrix(Fg->row(), ColActId).toLongLong(); });
    cmbAct->setCommitRule([this] { return commitPartyName(false); });
    cmbAct->setLeaveRule([this](bool enterCommitted, bool& cancel) {
        if (!enterCommitted)
            cancel = !commitPartyName(true);
    });
    ui::onKeyPress(Fg, [this](int& ascii) { gridKeyPress(ascii); });
}

void frmPrdRate::LoadLists()
{
    db::Error e;
    const QList<db::Row> rows = cnMaster.all(
        QStringLiteral("SELECT ActName, ActId FROM ActMst WHERE NewID = ? ORDER BY ActName"), {gNewId}, &e);
    if (e)
        showError(QStringLiteral("(Reading parties) "), e);
    for (const db::Row& r : rows)
        cmbAct->addItem(r.text(QStringLiteral("ActName")), r.toInt(QStringLiteral("ActId")));
}

void frmPrdRate::clearGrid()
{
    Fg->discardEditors();
    Fg->setRows(1);
    Fg->setRows(2);
    Fg->setTextMatrix(1, ColSr, QStringLiteral("1"));
}

void frmPrdRate::setEntryControls(bool on)
{
    txtPurRate->setEnabled(on);
    txtSalRate->setEnabled(on);
    Fg->setEnabled(on);
}

QWidget* frmPrdRate::firstEntryControl() const
{
    return txtPurRate;
}

void frmPrdRate::ResetForm()
{
    clearGrid();
    db::Error e;
    const QDate latest = LatestRateDate(cnMaster, productId(), &e);
    if (e)
        showError(QStringLiteral("(Reading rates) "), e);
    if (!latest.isValid()) {
        txtPurRate->clear();
        txtSalRate->clear();
        setViewMode(false);
        return;
    }
    setDateShown(latest);
    showSetOfDate();
}

void frmPrdRate::showSetOfDate()
{
    setDateShown(dtpDate->value());
    db::Error e;
    const RateSet set = LoadRatesOfDate(cnMaster, productId(), dateShown(), &e);
    if (e)
        showError(QStringLiteral("(Reading rates) "), e);
    txtPurRate->setText(set.hasGeneral ? twoDecimals(set.purRate) : QString());
    txtSalRate->setText(set.hasGeneral ? twoDecimals(set.salRate) : QString());
    clearGrid();
    Fg->setRows(set.parties.size() + 2);
    int r = 0;
    for (const PartyRateLine& p : set.parties) {
        ++r;
        Fg->setTextMatrix(r, ColSr, QString::number(r));
        Fg->setTextMatrix(r, ColActId, QString::number(p.actId));
        Fg->setTextMatrix(r, ColPur, twoDecimals(p.purRate));
        Fg->setTextMatrix(r, ColSal, twoDecimals(p.salRate));
        Fg->setTextMatrix(r, ColCode, p.actCode);
        Fg->setTextMatrix(r, ColName, p.actName);
    }
    Fg->setTextMatrix(r + 1, ColSr, QString::number(r + 1));
    setViewMode(true);
}

void frmPrdRate::showEmptySet()
{
    txtPurRate->clear();
    txtSalRate->clear();
    clearGrid();
}

bool frmPrdRate::saveSet(const QDate& day, db::Error* error)
{
    RateSet set;
    set.purRate = text::val(txtPurRate->text());
    set.salRate = text::val(txtSalRate->text());
    for (int r = 1; r <= Fg->rows() - 2; ++r)
        set.parties << PartyRateLine{qint64(text::val(Fg->textMatrix(r, ColActId))), text::val(Fg->textMatrix(r, ColPur)),
                                     text::val(Fg->textMatrix(r, ColSal)), {}, {}};
    return SaveRates(cnMaster, productId(), day, set, error);
}

void frmPrdRate::runSearch()
{
    frmSearchRate search(dtpDate, this);
    search.PopListView(productId());
    search.exec();
}

void frmPrdRate::gridKeyPress(int& ascii)
{
    const int col = Fg->col();
    if (ascii == 13) {
        ui::sendKey(Qt::Key_Right);
        if (col == ColSal)
            ui::sendKey(Qt::Key_Home);
        return;
    }
    if (col == ColActId || col == ColSr)
        return;
    if ((col == ColPur || col == ColSal) && Fg->textMatrix(Fg->row(), ColActId).isEmpty()) {
        ShowMessage(QStringLiteral("Please select the party first."), MsgOkOnly, QStringLiteral("Validation message"));
        return;
    }
    const int key = ascii == 39 ? 0 : ascii; // an apostrophe opens the editor empty
    if (col == ColName)
        cmbAct->open(key);
    else if (col == ColCode)
        txtGrid->open(key, ui::EditorKeys::Text);
    else
        txtGrid->open(key, ui::EditorKeys::Number, Qt::AlignRight);
}

bool frmPrdRate::CommitGridCell(int col)
{
    if (col == ColCode)
        return CommitPartyCode();
    return true; // a rate: the cell takes it with two decimals
}

bool frmPrdRate::CommitPartyCode()
{
    const QString code = text::upTrim(txtGrid->text());
    if (code.isEmpty()) {
        removeParty(true);
        return true;
    }
    db::Error e;
    const auto row = cnMaster.one(QStringLiteral("SELECT ActId, ActName FROM ActMst WHERE NewID = ? "
                                                 "AND UPPER(TRIM(ActUsrCode1)) = ? ORDER BY ActId LIMIT 1"),
                                  {gNewId, code}, &e);
    if (e) {
        showError(QStringLiteral("(Reading the party) "), e);
        return false;
    }
    if (!row || row->toInt(QStringLiteral("ActId")) < 1) {
        ShowMessage(QStringLiteral("There is no party with this code!"), MsgOkOnly, QStringLiteral("Validation message"));
        return false;
    }
    Fg->setTextMatrix(Fg->row(), ColActId, row->text(QStringLiteral("ActId")));
    Fg->setTextMatrix(Fg->row(), ColName, row->text(QStringLiteral("ActName")));
    addEntryLineWhenNeeded();
    return true;
}

bool frmPrdRate::commitPartyName(bool leaving)
{
    const int r = Fg->row();
    const QString typed = cmbAct->text();
    if (typed.trimmed().isEmpty()) {
        Fg->setTextMatrix(r, ColActId, QString());
        Fg->setTextMatrix(r, ColName, QString());
        if (leaving)
            removeParty(true);
        else
            Fg->setTextMatrix(r, ColCode, QString());
        return true;
    }
    db::Error e;
    const auto row = cnMaster.one(QStringLiteral("SELECT ActId, ActUsrCode1 FROM ActMst WHERE NewID = ? "
                                                 "AND UPPER(TRIM(ActName)) = ? ORDER BY ActId LIMIT 1"),
                                  {gNewId, text::upTrim(typed)}, &e);
    if (e) {
        showError(QStringLiteral("(Reading the party) "), e);
        return false;
    }
    if (!row) {
        ShowMessage(QStringLiteral("The following party not found in master.") + QLatin1Char('\n') + typed, MsgOkOnly,
                    QStringLiteral("Informative message"));
        return false;
    }
    Fg->setTextMatrix(r, ColName, typed);
    Fg->setTextMatrix(r, ColActId, row->text(QStringLiteral("ActId")));
    Fg->setTextMatrix(r, ColCode, row->text(QStringLiteral("ActUsrCode1")));
    addEntryLineWhenNeeded();
    if (!leaving)
        Fg->setCol(ColPur);
    return true;
}

void frmPrdRate::removeParty(bool deleteLine)
{
    const int r = Fg->row();
    Fg->setTextMatrix(r, ColCode, QString());
    Fg->setTextMatrix(r, ColName, QString());
    Fg->setTextMatrix(r, ColActId, QString());
    if (deleteLine && r < Fg->rows() - 1)
        DeleteGridRow(r, Fg->rows() - 2, Fg->cols() - 1);
}

void frmPrdRate::addEntryLineWhenNeeded()
{
    const int last = Fg->rows() - 1;
    if (Fg->textMatrix(last, ColActId).isEmpty())
        return;
    Fg->setRows(last + 2);
    Fg->setTextMatrix(last + 1, ColSr, QString::number(last + 1));
}
