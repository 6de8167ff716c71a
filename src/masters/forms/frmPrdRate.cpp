/*
 * Runs the product rate form on DatedSetForm with kRateTable and its add and delete prompts. A
 * dated set holds a general purchase and sales rate plus one grid line per party, and after those
 * lines comes an empty entry line. ResetForm shows the latest dated set and showSetOfDate loads
 * the picker's day, while saveSet reads the boxes and the party lines back into a RateSet.
 * Committing a party code or a party name looks the account up in ActMst and fills the other
 * column and the hidden id.
 */
#include "masters/forms/frmPrdRate.h"

#include "core/forms/controlhelpers.h"
#include "core/messages.h"
#include "core/queries.h"
#include "masters/forms/datesearchdialog.h"
#include "platform/text/keys.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/events.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/items.h"
#include "platform/ui/layout.h"

#include <QLineEdit>

namespace {

// Grid columns in order; ColActId is the hidden column that holds the party's ActId.
enum Col { ColSr, ColCode, ColName, ColPur, ColSal, ColActId };

QString twoDecimals(double v)
{
    return FormatDecimal(v, 2);
}

// A right-aligned rate box. Only characters from '.' to '9' in character-code order, Enter and
// Backspace get through, and all other keys are zeroed. On leaving, the text is rewritten with two
// decimals, so "12.5" becomes "12.50".
QLineEdit* rateBox(QWidget* parent, const char* name)
{
    auto* t = ui::make<QLineEdit>(parent, QLatin1String(name));
    t->setAlignment(Qt::AlignRight);
    SelectAllText(t);
    ui::onKeyPress(t, [](int& ascii) {
        if (!((ascii >= '.' && ascii <= '9') || ascii == text::key::Enter || ascii == text::key::Backspace))
            ascii = 0;
    });
    ui::onLostFocus(t, [t] { t->setText(twoDecimals(text::val(t->text()))); });
    return t;
}

// A party line of the grid and its row.
const ui::RowBinding<PartyRateLine>& lineBinding()
{
    // Built once on the first call and shared by showSetOfDate and saveSet, so rows are written
    // and read through the same column mapping.
    static const ui::RowBinding<PartyRateLine> b = [] {
        ui::RowBinding<PartyRateLine> r;
        r.text(ColCode, &PartyRateLine::actCode)
            .text(ColName, &PartyRateLine::actName)
            .number(ColPur, &PartyRateLine::purRate)
            .number(ColSal, &PartyRateLine::salRate)
            .id(ColActId, &PartyRateLine::actId);
        return r;
    }();
    return b;
}

} // namespace

frmPrdRate::frmPrdRate(const Books& books, qint64 intId, QWidget* parent)
    : DatedSetForm(books, intId,
                   {kRateTable, QStringLiteral("Do you want to add rate entries for this date?"),
                    QStringLiteral("Are you sure to Delete the Rate Entries?")},
                   parent)
{
    setObjectName(QStringLiteral("frmPrdRate"));
    setWindowTitle(QStringLiteral("Product Rate"));
    txtPurRate = rateBox(this, "txtPurRate");
    txtSalRate = rateBox(this, "txtSalRate");
    // The grid's combo editor for the party name column stays hidden until the grid uses it.
    cmbAct = new ui::GridComboEditor(Fg, this);
    cmbAct->setObjectName(QStringLiteral("cmbAct"));
    cmbAct->hide();
    SetupGrid();
    LoadLists();
    resize(ui::twips(8400), ui::twips(6000));
    finishLayout(ui::layout::Row{ui::layout::Field("Purchase Rate :", txtPurRate),
                                 ui::layout::Field("Sales Rate :", txtSalRate), ui::layout::Stretch{}});
    ui::setTabOrder(this, {"dtpDate", "txtPurRate", "txtSalRate", "Fg", "cmdEdit", "cmdDelete", "CmdSearch", "cmdSave",
                           "cmdCancel"});
}

void frmPrdRate::SetupGrid()
{
    const auto rate = [](const QString& caption) {
        return ui::GridColumn{.caption = caption, .width = ui::twips(1300), .alignment = Qt::AlignRight,
                              .editor = ui::ColumnEditor::Text, .keys = ui::EditorKeys::Number, .decimals = 2};
    };
    Fg->setColumns(QStringLiteral("Sr."),
                   {
                       {.caption = QStringLiteral("Party Code"), .width = ui::twips(1400), .editor = ui::ColumnEditor::Text,
                        .commit = [this](ui::GridCommit& c) { return CommitPartyCode(c); }},
                       {.caption = QStringLiteral("Party Name"), .width = ui::twips(3200), .editor = ui::ColumnEditor::Combo,
                        .combo = cmbAct, .dataCol = ColActId, .commitWhenLeft = true,
                        .commit = [this](ui::GridCommit& c) { return commitPartyName(c); }},
                       rate(QStringLiteral("Purchase rate")),
                       rate(QStringLiteral("Sales Rate")),
                       {.caption = QString(), .hidden = true},
                   });
    // Rows are at least as tall as the combo editor, so the editor fits inside a cell.
    Fg->setRowHeightMin(cmbAct->sizeHint().height());
    // A rate cell is refused until its line has a party id, so no rate is ever entered for a line
    // without a party.
    Fg->setEditableHook([this](int row, int col) {
        if ((col == ColPur || col == ColSal) && Fg->textMatrix(row, ColActId).isEmpty()) {
            ShowMessage(QStringLiteral("Please select the party first."), MsgOkOnly, QStringLiteral("Validation message"));
            return false;
        }
        return true;
    });
}

void frmPrdRate::LoadLists()
{
    // The party list holds this company's accounts by name; a read error is reported and the list
    // may stay empty.
    if (db::Error e = ui::fillItems(cmbAct, m_books.masters,
                                    QStringLiteral("SELECT ActName, ActId FROM ActMst WHERE NewID = ? ORDER BY ActName"),
                                    {m_books.newId}))
        showError(QStringLiteral("(Reading parties) "), e);
}

void frmPrdRate::clearGrid()
{
    Fg->clear();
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

// With no dated rates at all, the boxes are emptied and view mode is turned off. Otherwise the
// latest day is shown together with its set. A read error is reported and the method goes on.
void frmPrdRate::ResetForm()
{
    clearGrid();
    db::Error e;
    const QDate latest = LatestRateDate(m_books, productId(), &e);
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
    // The day shown is taken from the picker first, so the set loaded and the day later saved or
    // deleted match.
    setDateShown(dtpDate->value());
    db::Error e;
    const RateSet set = LoadRatesOfDate(m_books, productId(), dateShown(), &e);
    if (e)
        showError(QStringLiteral("(Reading rates) "), e);
    txtPurRate->setText(set.hasGeneral ? twoDecimals(set.purRate) : QString());
    txtSalRate->setText(set.hasGeneral ? twoDecimals(set.salRate) : QString());
    clearGrid();
    // Holds one line per party plus two more. With 3 parties there are 5 rows: row 0 holds no
    // party, rows 1 to 3 hold the parties, and row 4 is the entry line numbered 4. With no
    // parties, the entry line is row 1.
    Fg->setRows(set.parties.size() + 2);
    int r = 0;
    for (const PartyRateLine& p : set.parties) {
        ++r;
        Fg->setTextMatrix(r, ColSr, QString::number(r));
        lineBinding().write(*Fg, r, p);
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

SaveResult frmPrdRate::saveSet(const QDate& day)
{
    RateSet set;
    set.purRate = text::val(txtPurRate->text());
    set.salRate = text::val(txtSalRate->text());
    for (int r = 1; r <= Fg->rows() - 2; ++r) // the last line is the entry line
        set.parties << lineBinding().read(*Fg, r);
    return SaveRates(m_books, productId(), day, set);
}

DateSearchDialog* frmPrdRate::newSearchDialog()
{
    return new frmSearchRate(m_books, dtpDate, this);
}

// An empty code removes the party and its line. Otherwise the upper-cased and trimmed code is
// matched against this company's codes, taking the lowest ActId. A missing match or an id below 1
// refuses the commit; a match fills the hidden id and the name.
bool frmPrdRate::CommitPartyCode(ui::GridCommit& c)
{
    const QString code = text::upTrim(c.text);
    if (code.isEmpty()) {
        removeParty(c.row, true);
        return true;
    }
    db::Error e;
    const auto row = m_books.masters.one(QStringLiteral("SELECT ActId, ActName FROM ActMst WHERE NewID = ? "
                                                 "AND UPPER(TRIM(ActUsrCode1)) = ? ORDER BY ActId LIMIT 1"),
                                  {m_books.newId, code}, &e);
    if (e) {
        showError(QStringLiteral("(Reading the party) "), e);
        return false;
    }
    if (!row || row->toInt(QStringLiteral("ActId")) < 1) {
        ShowMessage(QStringLiteral("There is no party with this code!"), MsgOkOnly, QStringLiteral("Validation message"));
        return false;
    }
    Fg->setTextMatrix(c.row, ColActId, row->text(QStringLiteral("ActId")));
    Fg->setTextMatrix(c.row, ColName, row->text(QStringLiteral("ActName")));
    return true;
}

// Looks up this company's account by its upper-cased and trimmed name, taking the lowest ActId. A
// read error or a missing name refuses the commit.
bool frmPrdRate::commitPartyName(ui::GridCommit& c)
{
    if (c.text.trimmed().isEmpty()) {
        // Enter clears the line's party; leaving the list also takes the line away.
        removeParty(c.row, c.reason != ui::CommitReason::Enter);
        return true;
    }
    db::Error e;
    const auto row = m_books.masters.one(QStringLiteral("SELECT ActId, ActUsrCode1 FROM ActMst WHERE NewID = ? "
                                                 "AND UPPER(TRIM(ActName)) = ? ORDER BY ActId LIMIT 1"),
                                  {m_books.newId, text::upTrim(c.text)}, &e);
    if (e) {
        showError(QStringLiteral("(Reading the party) "), e);
        return false;
    }
    if (!row) {
        ShowMessage(QStringLiteral("The following party not found in master.") + QLatin1Char('\n') + c.text, MsgOkOnly,
                    QStringLiteral("Informative message"));
        return false;
    }
    // The id of the account of that name, whichever list item the text matched.
    c.listIndex = qMax(c.listIndex, 0);
    c.itemData = row->toInt(QStringLiteral("ActId"));
    Fg->setTextMatrix(c.row, ColCode, row->text(QStringLiteral("ActUsrCode1")));
    return true;
}

// Clears the line's code, name and id. The line itself is removed only when asked and when it is
// not the last row, so the entry line is always kept; with 5 rows, row 4 stays.
void frmPrdRate::removeParty(int row, bool deleteLine)
{
    Fg->setTextMatrix(row, ColCode, QString());
    Fg->setTextMatrix(row, ColName, QString());
    Fg->setTextMatrix(row, ColActId, QString());
    if (deleteLine && row < Fg->rows() - 1)
        Fg->removeRow(row);
}
