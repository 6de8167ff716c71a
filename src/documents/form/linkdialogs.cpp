/*
 * Implements the two Load From Link dialogs. frmSearchLink is a PickListDialog whose rows are the
 * link definitions aimed at the document kind that PopLinks sets, and Ok leaves the chosen
 * AgQDefId in gSelId. frmPrdOrdSel lists the party's offers in LvwLnkNew1; choosing one loads its
 * pending products into the checkbox list LvwLnkNew2. synchronise copies the ticks of that list
 * into m_selection before the list is replaced and before Done, so ticks survive moving between
 * offers. Done then hands every recorded tick and the current offer's TrnId to the caller.
 * lblCustName's tag must hold the party's ActId before PopListView runs.
 */
#include "documents/form/linkdialogs.h"

#include "core/forms/controlhelpers.h"
#include "core/messages.h"
#include "core/queries.h"
#include "core/stockcommon.h"
#include "platform/text/keys.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/listview.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Shows a database error as an information message; when e holds no error nothing is shown.
void reportError(const db::Error& e)
{
    if (e)
        ShowMessage(stockdetail::errorText(QStringLiteral("(Load From Link) "), e), MsgInformation,
                    QStringLiteral("Informative message"));
}

} // namespace

// The third column is hidden (width 0) and holds the AgQDefId. idColumn 2 makes that id the
// dialog's choice, and handToSelId hands it back. The rows lambda reads m_docType and m_docId only
// when fill runs, so PopLinks must set them first.
frmSearchLink::frmSearchLink(const Books& books, QWidget* parent)
    : PickListDialog(
          {.name = QStringLiteral("frmSearchLink"),
           .caption = QStringLiteral("Select Link"),
           .left = 3000, .top = 1500, .width = 6045, .height = 6060,
           .columns = {{QStringLiteral("Link Name"), 2500}, {QStringLiteral("Base Document"), 2500},
                       {QStringLiteral("AgQDefId"), 0}},
           .idColumn = 2,
           .emptyMessage = QStringLiteral("There is no Link defined for this document."),
           .emptyTitle = QStringLiteral("Search for Document"),
           .rows = [this](db::Error* e) {
               // A link definition as a pick row: its name, its base kind's name and its id.
               QList<PickRow> rows;
               // The query's errors land in e, which fill reports after the lambda returns.
               for (const LinkDefinitionRow& l : LinksTargeting(m_books.masters, m_books.newId, m_docType, m_docId, e))
                   rows.append({.docNo = l.linkName, .date = {}, .name = l.baseName, .id = l.agQDefId});
               // Rows keep the query's order; fill makes the first of them the current row and the
               // choice.
               return rows;
           },
           .cells = [](const PickRow& r) -> QStringList { return {r.docNo, r.name, QString::number(r.id)}; },
           .handBack = handToSelId},
          parent)
    , m_books(books)
{
}

// Sets the target kind and document and fills at once. Because fill marks the list as filled,
// showing the dialog afterwards does not query again.
void frmSearchLink::PopLinks(int docType, int docId)
{
    m_docType = docType;
    m_docId = docId;
    fill();
}

// Builds the offer list, the product list, Select All, Reset, Done and Close, and wires their
// events.
frmPrdOrdSel::frmPrdOrdSel(const Books& books, QWidget* parent) : ui::FormDialog(parent), m_books(books)
{
    setObjectName(QStringLiteral("frmPrdOrdSel"));
    setWindowTitle(QStringLiteral("Product Selection"));
    lblCust = ui::make<QLabel>(this, QStringLiteral("lblCust"), QStringLiteral("Customer Name"));
    lblCustName = ui::make<QLabel>(this, QStringLiteral("lblCustName"));
    LvwLnkNew1 = ui::make<ui::ListView>(this, QStringLiteral("LvwLnkNew1"));
    LvwLnkNew2 = ui::make<ui::ListView>(this, QStringLiteral("LvwLnkNew2"));
    ChSelAll = ui::make<QCheckBox>(this, QStringLiteral("ChSelAll"), QStringLiteral("Select All"));
    CmdReset = ui::make<QPushButton>(this, QStringLiteral("CmdReset"), QStringLiteral("&Reset"));
    CmdDone = ui::make<QPushButton>(this, QStringLiteral("CmdDone"), QStringLiteral("&Done"));
    CmdClose = ui::make<QPushButton>(this, QStringLiteral("CmdClose"), QStringLiteral("&Close"));
    // Close is the cancel button and does not cause validation, so moving to it does not first run
    // the lists' validate handlers (pickOffer, synchronise).
    setCancelButton(CmdClose);
    ui::setCausesValidation(CmdClose, false);

    for (ui::ListView* l : {LvwLnkNew1, LvwLnkNew2})
        l->setGridLines(true);
    // Only the product list carries check boxes; the offer list is chosen by its current row.
    LvwLnkNew2->setCheckBoxes(true);
    LvwLnkNew1->addColumn(QStringLiteral("SrNo"), ui::twips(700));
    LvwLnkNew1->addColumn(QStringLiteral("Document Date"), ui::twips(2000));
    LvwLnkNew1->addColumn(QStringLiteral("Document Number"), ui::twips(3000));
    // Hidden columns: pickOffer reads column 3 (LnkNew1Id) and CmdDone_Click reads column 4
    // (TrnId).
    LvwLnkNew1->addColumn(QStringLiteral("LnkNew1Id"), 0);
    LvwLnkNew1->addColumn(QStringLiteral("TrnId"), 0);
    LvwLnkNew2->addColumn(QStringLiteral("SrNo"), ui::twips(700));
    LvwLnkNew2->addColumn(QStringLiteral("Product Code"), ui::twips(1500));
    LvwLnkNew2->addColumn(QStringLiteral("Product Name"), ui::twips(3500));
    LvwLnkNew2->addColumn(QStringLiteral("Balance Qty"), ui::twips(1500));
    LvwLnkNew2->addColumn(QStringLiteral("Rate"), ui::twips(2000));
    // These hidden key columns take indexes 5 to 8. Rows for products whose line was not found
    // leave them empty.
    for (const char* hidden : {"PrdId", "LnkNew2Id", "LnkNew1Id", "POSrNo"})
        LvwLnkNew2->addColumn(QString::fromLatin1(hidden), 0);

    // Clicking an offer shows its pending products in the lower list.
    connect(LvwLnkNew1, &QTreeWidget::itemClicked, this, [this] { pickOffer(); });
    // Keys other than Enter are left untouched; Enter first selects the highlighted item if it is
    // not already selected.
    ui::onKeyPress(LvwLnkNew1, [this](int& a) {
        if (a != text::key::Enter)
            return;
        // Enter takes the document the list highlights, as Space would, before moving on.
        if (QTreeWidgetItem* it = LvwLnkNew1->currentItem(); it && !it->isSelected())
            it->setSelected(true);
        pickOffer();
    });
    // Leaving the offer list shows the current offer, and leaving the product list records its
    // ticks, so neither step depends on a click.
    ui::onValidate(LvwLnkNew1, [this](bool&) { pickOffer(); });
    ui::onValidate(LvwLnkNew2, [this](bool&) { synchronise(); });
    connect(ChSelAll, &QCheckBox::clicked, this, [this] { ChSelAll_Click(); });
    connect(CmdReset, &QPushButton::clicked, this, [this] { CmdReset_Click(); });
    connect(CmdDone, &QPushButton::clicked, this, [this] { CmdDone_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { reject(); });

    using namespace ui::layout;
    // Party label and name on top, the two lists, then Select All on the left and the three
    // buttons on the right.
    Column{Row{lblCust, lblCustName, Stretch{}}, LvwLnkNew1, LvwLnkNew2,
           Row{ChSelAll, Stretch{}, CmdReset, CmdDone, CmdClose}}
        .attachTo(this);
    ui::setTabOrder(this, {"LvwLnkNew1", "LvwLnkNew2", "ChSelAll", "CmdReset", "CmdDone", "CmdClose"});
    placeTwips(1000, 1200, 10140, 6660);
}

// oldId is not used. The party is read from lblCustName's tag, its ActName is shown, and its
// offers of this link up to `date` are loaded from the year's books into LvwLnkNew1.
void frmPrdOrdSel::PopListView(qint64 agQDefId, int newId, int /*oldId*/, const QDate& date, LinkReceiver* caller)
{
    m_agQDefId = agQDefId;
    m_newId = newId;
    m_caller = caller;
    const qint64 actId = qint64(text::val(ui::tag(lblCustName)));
    lblCustName->setText(GetValue(m_books.masters, QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {actId}).toString());
    db::Error e;
    const QList<LinkOfferRow> offers = PartyOffers(m_books.year, agQDefId, newId, actId, date, &e);
    reportError(e);
    LvwLnkNew1->clearRows();
    // With no offers, "No record found." appears only when nothing failed, because reportError has
    // already shown any error.
    if (offers.isEmpty()) {
        if (!e)
            ShowMessage(QStringLiteral("No record found."), MsgInformation, QStringLiteral("Validation Message"));
        // Every control is cleared and disabled, then Close alone is enabled again so the dialog
        // can still be left.
        ClearAndDisableControls(this);
        CmdClose->setEnabled(true);
        return;
    }
    // Serial numbers start at 1 and follow the order the offers came back in.
    int n = 0;
    for (const LinkOfferRow& o : offers)
        LvwLnkNew1->addRow({QString::number(++n), text::formatDate(o.docDate, QStringLiteral("dd/MM/yyyy")),
                            o.docNumber, QString::number(o.lnkNew1Id), QString::number(o.trnId)});
}

// Works on the current row: it returns on an empty list or when no row is current, and an id of 0
// or below shows nothing.
void frmPrdOrdSel::pickOffer()
{
    const int row = LvwLnkNew1->currentRow();
    if (LvwLnkNew1->rowCount() == 0 || row < 0)
        return;
    const qint64 id = qint64(text::val(LvwLnkNew1->text(row, 3)));
    if (id > 0)
        ShowPendingLines(id);
}

// The order matters. synchronise first saves the ticks of the offer being replaced, because
// clearRows wipes them.
void frmPrdOrdSel::ShowPendingLines(qint64 lnkNew1Id)
{
    synchronise(); // the ticks of the products being replaced, however the list was left
    // Unsorted, row i stays paired with m_products[i]. Both synchronise and the tick restore below
    // rely on that pairing.
    LvwLnkNew2->setSorted(false);
    LvwLnkNew2->clearRows();
    bool hasLines = false;
    db::Error e;
    // A copy with newId replaced by m_newId, so m_books itself is left unchanged.
    Books books = m_books;
    books.newId = m_newId;
    m_products = PendingProducts(books, lnkNew1Id, &hasLines, &e);
    reportError(e);
    m_shown = lnkNew1Id;
    // The product list is enabled only when PendingProducts reports lines through hasLines.
    LvwLnkNew2->setEnabled(hasLines);
    int n = 0;
    for (const PendingProduct& p : m_products) {
        // A product with no detail line gets a message each time and a short row with no rate and
        // no hidden keys. synchronise never records it.
        if (!p.lineFound) {
            ShowMessage(QStringLiteral("Record not found in Detail table."), MsgInformation,
                        QStringLiteral("Validation Message"));
            LvwLnkNew2->addRow({QString::number(++n), p.code, p.name, QString::number(p.pending)});
        } else {
            LvwLnkNew2->addRow({QString::number(++n), p.code, p.name, QString::number(p.pending), p.rate,
                                QString::number(p.prdId), QString::number(p.lnkNew2Id), QString::number(p.lnkNew1Id),
                                QString::number(p.srNo)});
        }
        // A tick recorded earlier wins; otherwise Select All decides. For example, with Select All
        // on, a product seen for the first time is ticked, while one unticked on an earlier visit
        // stays unticked. n - 1 is the row just added.
        const std::optional<bool> recorded = m_selection.recorded(p);
        LvwLnkNew2->setChecked(n - 1, recorded ? *recorded : ChSelAll->isChecked());
    }
}

// Runs over the shorter of m_products and the list's rows, and pairs them by index.
void frmPrdOrdSel::synchronise()
{
    // A product whose line could not be read has no keys to draw against: it is not recorded.
    for (int i = 0; i < m_products.size() && i < LvwLnkNew2->rowCount(); ++i)
        if (m_products.at(i).lineFound)
            m_selection.record(m_products.at(i), LvwLnkNew2->isChecked(i));
}

// Ticks or unticks every row of the shown offer only, then records them. Offers not shown keep
// what they recorded.
void frmPrdOrdSel::ChSelAll_Click()
{
    for (int i = 0; i < LvwLnkNew2->rowCount(); ++i)
        LvwLnkNew2->setChecked(i, ChSelAll->isChecked());
    synchronise();
}

// Clears the ticks recorded over all offers and unticks the shown rows. Select All keeps its
// state.
void frmPrdOrdSel::CmdReset_Click()
{
    m_selection.reset();
    for (int i = 0; i < LvwLnkNew2->rowCount(); ++i)
        LvwLnkNew2->setChecked(i, false);
}

// pick.rows holds the ticked products of every offer visited, not just the shown one.
void frmPrdOrdSel::CmdDone_Click()
{
    synchronise(); // the ticks of the list shown, also when Done is pressed from the keyboard
    LinkPick pick;
    pick.rows = m_selection.ticked();
    const int row = LvwLnkNew1->currentRow();
    // The TrnId comes from the current offer row, or 0 when no row is current.
    pick.trnId = row >= 0 ? qint64(text::val(LvwLnkNew1->text(row, 4))) : 0;
    // With no caller, Done only closes the dialog and the pick is dropped.
    if (m_caller)
        m_caller->ShowGrid(pick);
    accept();
}
