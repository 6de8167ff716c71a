/*
 * Shows one document's bill-wise adjustment in a dialog and copies the clerk's edits back into the
 * merge::BillAdjustment it holds. PopGrid loads the model for a mode and fills the grid unless the
 * load is None. Each edit of the Amt. Adjusted column passes through setAdjusted, while the tick
 * box and Auto Adjust change the model before showAmounts repaints every amount from it. Grid row
 * 0 is the header, so model row i is grid row i + 1 throughout. Saving runs the model's save
 * inside a transaction, then closes the window.
 */
#include "merge/forms/FrmBilAdjDoc.h"

#include "core/messages.h"
#include "core/queries.h"
#include "platform/text/values.h"
#include "platform/ui/events.h"

#include <QScrollBar>
#include <QTableWidget>

namespace {

QString amountText(double v)
{
    return FormatDecimal(v, 0);
}

} // namespace

FrmBilAdjDoc::FrmBilAdjDoc(const Books& books, QWidget* parent) : ui::FormDialog(parent), m_books(books)
{
    setObjectName(QStringLiteral("FrmBilAdjDoc"));
    setWindowTitle(QStringLiteral("Bill Wise Adjustment"));
    Frame1->setTitle(QStringLiteral("Current Document Amount"));

    ui::placeTwips(lblPreAmt, 5370, 270, 660, 195); // hidden: it only keeps the earlier amount
    lblPreAmt->hide();

    // All four amount labels and the account label share the sunken, light-yellow panel look; only
    // the amounts are right-aligned below.
    for (QLabel* l : {lblAccount, lblTotal, lblAdjBy, lblAdjust, lblUnAdjust}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAutoFillBackground(true);
        QPalette yellow = l->palette();
        yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
        l->setPalette(yellow);
    }
    for (QLabel* l : {lblTotal, lblAdjBy, lblAdjust, lblUnAdjust})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The captions keep the widths their blanks give them; only the amount adjusted is typed in.
    ui::GridColumn adjusted{.caption = QStringLiteral("Amt. Adjusted    "),
                            .alignment = Qt::AlignRight,
                            .editor = ui::ColumnEditor::Text,
                            .keys = ui::EditorKeys::Number,
                            .decimals = 2,
                            .emptyTextCommits = true,
                            .commit = [this](ui::GridCommit& c) { return commitAdjusted(c); }};
    // Column 6 is the only one with an editor. The three hidden columns hold each row's item id,
    // adjustment id and optional earlier value, written by showAdjustment.
    Fg->setColumns(QStringLiteral("SrNo "),
                   {{.caption = QStringLiteral("Date            ")},
                    {.caption = QStringLiteral("Doc No           ")},
                    {.caption = QStringLiteral("Type            ")},
                    {.caption = QStringLiteral("Amount            "), .alignment = Qt::AlignRight},
                    {.caption = QStringLiteral("Dr/Cr    ")},
                    adjusted,
                    {.caption = QStringLiteral("   "), .hidden = true},
                    {.caption = QStringLiteral("   "), .hidden = true},
                    {.caption = QStringLiteral("   "), .hidden = true}});
    Fg->setEntryRow(false);
    Fg->setEnterToNextRow(true);
    Fg->setCurrentCellColor(ui::CurrentCellColor);
    // While the whole amount is on account, no cell can be edited.
    Fg->setEditableHook([this](int, int) { return !ChZero->isChecked(); });
    txtGrid = Fg->textEditor();
    Fg->setRowHeightMin(qMax(Fg->rowHeightMin(), txtGrid->sizeHint().height()));
    // Until PopGrid fills it, the grid shows one row numbered 1 under the header.
    Fg->setRows(2);
    Fg->setTextMatrix(1, 0, QStringLiteral("1"));

    lblTotal->setText(QStringLiteral("0.00"));
    lblAdjust->setText(QStringLiteral("0.00"));
    lblUnAdjust->setText(QStringLiteral("0.00"));

    connect(ChZero, &QCheckBox::toggled, this, &FrmBilAdjDoc::ChZero_Click);
    connect(CmdAdjust, &QPushButton::clicked, this, &FrmBilAdjDoc::CmdAdjust_Click);
    connect(CmdSaveClose, &QPushButton::clicked, this, [this] { CmdSaveClose_Click(); });

    // The amounts keep their width; the grid is never narrower than its columns.
    for (QLabel* l : {lblTotal, lblAdjBy, lblAdjust, lblUnAdjust})
        l->setMinimumWidth(ui::twips(2295));
    // The minimum width is the sum of the column widths plus both frame edges and a vertical
    // scroll bar, so no column is cut off when the scroll bar appears.
    int columns = 2 * Fg->table()->frameWidth() + Fg->table()->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < Fg->cols(); ++c)
        columns += Fg->colWidth(c);
    Fg->setMinimumWidth(columns);
    using namespace ui::layout;
    Grid{Label1, lblTotal, br, Label5, lblAdjBy, br, Label2, lblAdjust, br, Label3, lblUnAdjust}.columnStretch(1, 1).attachTo(Frame1);
    Column{Grid{lblAcc, lblAccount}.columnStretch(1, 1), Fg, ChZero,
           Row{Frame1, Stretch{}, Column{Stretch{}, CmdAdjust, CmdSaveClose}}}
        .attachTo(this);
    placeTwips(1500, 1200, 9165, 6495);
}

bool FrmBilAdjDoc::PopGrid(const merge::BillDoc& doc, const QString& mode, db::Error* error)
{
    std::optional<merge::BillAdjustment> a = merge::PopGrid(m_books, doc, mode, error);
    // A failed read leaves m_adj and the grid as they were.
    if (!a)
        return false;
    m_adj = *a;
    // With load None, the model is kept but nothing is shown, so the grid keeps its placeholder
    // row.
    if (m_adj.load != merge::AdjLoad::None)
        showAdjustment();
    return true;
}

void FrmBilAdjDoc::showAdjustment()
{
    lblAccount->setText(m_adj.accountName);
    lblPreAmt->setText(QString::number(m_adj.preAmt));
    // The row count is set to the header plus one row per model row, which discards rows left from
    // an earlier fill.
    Fg->setRows(1 + int(m_adj.rows.size()));
    for (int i = 0; i < m_adj.rows.size(); ++i) {
        const merge::AdjRow& r = m_adj.rows.at(i);
        const int row = i + 1;
        Fg->setTextMatrix(row, 0, QString::number(row));
        Fg->setTextMatrix(row, 1, text::formatDate(r.date, QStringLiteral("dd-MM-yyyy")));
        Fg->setTextMatrix(row, 2, r.docNo);
        Fg->setTextMatrix(row, 3, r.type);
        Fg->setTextMatrix(row, 4, amountText(r.available));
        Fg->setTextMatrix(row, 5, r.drCr);
        Fg->setTextMatrix(row, 7, QString::number(r.itemId));
        Fg->setTextMatrix(row, 8, QString::number(r.adjId));
        // An absent earlier value leaves the hidden cell empty rather than showing 0.
        Fg->setTextMatrix(row, 9, r.earlier ? QString::number(*r.earlier) : QString());
    }
    // Focus starts on the first row's Amt. Adjusted cell; with no items, no cell is selected.
    if (Fg->rows() > 1)
        Fg->setCurrentCell(1, 6);
    showAmounts();
}

// Rewrites every adjusted cell and all four totals from the model, so it follows any change that
// can move several rows at once.
void FrmBilAdjDoc::showAmounts()
{
    for (int i = 0; i < m_adj.rows.size(); ++i)
        Fg->setTextMatrix(i + 1, 6, amountText(m_adj.rows.at(i).adjusted));
    lblTotal->setText(amountText(m_adj.total));
    // Adjusted By Other Document is filled only when reopening a saved adjustment; other loads
    // leave it blank.
    lblAdjBy->setText(m_adj.load == merge::AdjLoad::Reopen ? amountText(m_adj.adjBy) : QString());
    lblAdjust->setText(amountText(m_adj.adjust));
    lblUnAdjust->setText(amountText(m_adj.unAdjust));
}

bool FrmBilAdjDoc::commitAdjusted(ui::GridCommit& c)
{
    // Grid row 1 maps to model row 0; a commit outside the model's rows returns false.
    const int i = c.row - 1;
    if (i < 0 || i >= m_adj.rows.size())
        return false;
    const merge::BillAdjustment::EditCheck check = m_adj.setAdjusted(i, text::val(c.text));
    // The model's check decides; a refusal shows its message and returns false.
    if (check != merge::BillAdjustment::EditOk) {
        ShowMessage(merge::BillAdjustment::editMessage(check), MsgInformation, QStringLiteral("Validation Message"));
        return false;
    }
    // Only the edited cell, lblAdjust and lblUnAdjust are refreshed here; showAmounts is not
    // called.
    c.cellText = amountText(m_adj.rows.at(i).adjusted);
    lblAdjust->setText(amountText(m_adj.adjust));
    lblUnAdjust->setText(amountText(m_adj.unAdjust));
    return true;
}

void FrmBilAdjDoc::ChZero_Click(bool ticked)
{
    // An open edit is abandoned before ticking, so its pending text is dropped rather than
    // committed against the model the tick rewrites.
    if (ticked && Fg->openEditor())
        Fg->abandonEdit();
    m_adj.setAllOnAccount(ticked);
    showAmounts();
    // Auto Adjust is disabled while everything is on account and enabled again on untick.
    CmdAdjust->setEnabled(!ticked);
}

void FrmBilAdjDoc::CmdAdjust_Click()
{
    m_adj.autoAdjust();
    showAmounts();
}

SaveResult FrmBilAdjDoc::CmdSaveClose_Click()
{
    // A pending cell edit is committed first; if that commit fails, nothing is saved.
    if (!Fg->commitPending())
        return SaveResult::refused();
    int failedRow = -1;
    // failedRow receives the model row that SaveAdjustment names, and stays -1 when none is named;
    // errors are reported through ReportBillWiseError.
    const SaveResult r = SaveInTransaction(
        m_books.year, [&] { return merge::SaveAdjustment(m_books, m_adj, &failedRow); }, &merge::ReportBillWiseError);
    if (r.saved()) {
        unload();
    } else if (failedRow >= 0) {
        Fg->setFocus();
        // Converts the model row to a grid row: failedRow 0 selects grid row 1.
        Fg->setRow(failedRow + 1);
    }
    return r;
}

void FrmBilAdjDoc::keyDown(int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_F12) {
        // F12 is cleared so nothing else handles it, then goes through the button, so it saves
        // exactly as a click does.
        key = 0;
        CmdSaveClose->click();
    }
}
