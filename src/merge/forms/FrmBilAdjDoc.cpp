#include "merge/forms/FrmBilAdjDoc.h"

#include "core/messages.h"
#include "core/queries.h"
#include "platform/text/values.h"
#include "platform/ui/events.h"

#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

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

    ui::placeTwips(lblAcc, 300, 300, 600, 195);
    ui::placeTwips(lblAccount, 990, 240, 6900, 300);
    ui::placeTwips(Fg, 270, 630, 8625, 3465);
    ui::placeTwips(ChZero, 330, 4200, 3735, 315);
    ui::placeTwips(Frame1, 330, 4620, 5985, 1635);
    ui::placeTwips(Label1, 240, 300, 2700, 240);
    ui::placeTwips(lblTotal, 3000, 240, 2295, 300);
    ui::placeTwips(Label5, 240, 600, 2700, 240);
    ui::placeTwips(lblAdjBy, 3000, 570, 2295, 300);
    ui::placeTwips(Label2, 240, 900, 2700, 240);
    ui::placeTwips(lblAdjust, 3000, 900, 2295, 300);
    ui::placeTwips(Label3, 240, 1200, 2700, 240);
    ui::placeTwips(lblUnAdjust, 3000, 1230, 2295, 300);
    ui::placeTwips(lblPreAmt, 5370, 270, 660, 195);
    ui::placeTwips(CmdAdjust, 6450, 4920, 1815, 405);
    ui::placeTwips(CmdSaveClose, 6450, 5400, 1815, 405);
    lblPreAmt->hide();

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
    Fg->setEditableHook([this](int, int) { return !ChZero->isChecked(); });
    txtGrid = Fg->textEditor();
    Fg->setRowHeightMin(qMax(Fg->rowHeightMin(), txtGrid->sizeHint().height()));
    Fg->setRows(2);
    Fg->setTextMatrix(1, 0, QStringLiteral("1"));

    lblTotal->setText(QStringLiteral("0.00"));
    lblAdjust->setText(QStringLiteral("0.00"));
    lblUnAdjust->setText(QStringLiteral("0.00"));

    connect(ChZero, &QCheckBox::toggled, this, &FrmBilAdjDoc::ChZero_Click);
    connect(CmdAdjust, &QPushButton::clicked, this, &FrmBilAdjDoc::CmdAdjust_Click);
    connect(CmdSaveClose, &QPushButton::clicked, this, [this] { CmdSaveClose_Click(); });

    placeTwips(1500, 1200, 9165, 6495);
    fitToFont();
}

void FrmBilAdjDoc::fitToFont()
{
    // The controls keep their places but never lose their ends to a wider font than the twips were
    // drawn for: captions grow, what stands right of them moves over, the window grows with them.
    for (QWidget* w : std::initializer_list<QWidget*>{lblAcc, Label1, Label5, Label2, Label3, ChZero})
        w->resize(std::max(w->width(), w->sizeHint().width()), w->height());
    const int gap = ui::twips(90);
    if (const int shift = lblAcc->geometry().right() + gap - lblAccount->x(); shift > 0)
        lblAccount->move(lblAccount->x() + shift, lblAccount->y());
    int captions = 0;
    for (QLabel* l : {Label1, Label5, Label2, Label3})
        captions = std::max(captions, l->geometry().right());
    if (const int shift = captions + gap - lblTotal->x(); shift > 0) {
        for (QLabel* l : {lblTotal, lblAdjBy, lblAdjust, lblUnAdjust})
            l->move(l->x() + shift, l->y());
        Frame1->resize(Frame1->width() + shift, Frame1->height());
    }
    int columns = 2 * Fg->table()->frameWidth() + Fg->table()->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < Fg->cols(); ++c)
        columns += Fg->colWidth(c);
    Fg->resize(std::max(Fg->width(), columns), Fg->height());
    if (const int shift = Frame1->geometry().right() + ui::twips(135) - CmdAdjust->x(); shift > 0)
        for (QPushButton* b : {CmdAdjust, CmdSaveClose})
            b->move(b->x() + shift, b->y());
    const int right = std::max({Fg->geometry().right(), CmdAdjust->geometry().right(), lblAccount->geometry().right()})
        + ui::twips(270);
    if (width() < right)
        resize(right, height());
}

bool FrmBilAdjDoc::PopGrid(const merge::BillDoc& doc, const QString& mode, db::Error* error)
{
    std::optional<merge::BillAdjustment> a = merge::PopGrid(m_books, doc, mode, error);
    if (!a)
        return false;
    m_adj = *a;
    if (m_adj.load != merge::AdjLoad::None)
        showAdjustment();
    return true;
}

void FrmBilAdjDoc::showAdjustment()
{
    lblAccount->setText(m_adj.accountName);
    lblPreAmt->setText(QString::number(m_adj.preAmt));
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
        Fg->setTextMatrix(row, 9, r.earlier ? QString::number(*r.earlier) : QString());
    }
    if (Fg->rows() > 1)
        Fg->setCurrentCell(1, 6);
    showAmounts();
}

void FrmBilAdjDoc::showAmounts()
{
    for (int i = 0; i < m_adj.rows.size(); ++i)
        Fg->setTextMatrix(i + 1, 6, amountText(m_adj.rows.at(i).adjusted));
    lblTotal->setText(amountText(m_adj.total));
    lblAdjBy->setText(m_adj.load == merge::AdjLoad::Reopen ? amountText(m_adj.adjBy) : QString());
    lblAdjust->setText(amountText(m_adj.adjust));
    lblUnAdjust->setText(amountText(m_adj.unAdjust));
}

bool FrmBilAdjDoc::commitAdjusted(ui::GridCommit& c)
{
    const int i = c.row - 1;
    if (i < 0 || i >= m_adj.rows.size())
        return false;
    const merge::BillAdjustment::EditCheck check = m_adj.setAdjusted(i, text::val(c.text));
    if (check != merge::BillAdjustment::EditOk) {
        ShowMessage(merge::BillAdjustment::editMessage(check), MsgInformation, QStringLiteral("Validation Message"));
        return false;
    }
    c.cellText = amountText(m_adj.rows.at(i).adjusted);
    lblAdjust->setText(amountText(m_adj.adjust));
    lblUnAdjust->setText(amountText(m_adj.unAdjust));
    return true;
}

void FrmBilAdjDoc::ChZero_Click(bool ticked)
{
    if (ticked && Fg->openEditor())
        Fg->abandonEdit();
    m_adj.setAllOnAccount(ticked);
    showAmounts();
    CmdAdjust->setEnabled(!ticked);
}

void FrmBilAdjDoc::CmdAdjust_Click()
{
    m_adj.autoAdjust();
    showAmounts();
}

SaveResult FrmBilAdjDoc::CmdSaveClose_Click()
{
    if (!Fg->commitPending())
        return SaveResult::refused();
    int failedRow = -1;
    const SaveResult r = SaveInTransaction(
        m_books.year, [&] { return merge::SaveAdjustment(m_books, m_adj, &failedRow); }, &merge::ReportBillWiseError);
    if (r.saved()) {
        unload();
    } else if (failedRow >= 0) {
        Fg->setFocus();
        Fg->setRow(failedRow + 1);
    }
    return r;
}

void FrmBilAdjDoc::keyDown(int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_F12) {
        key = 0;
        CmdSaveClose->click();
    }
}
