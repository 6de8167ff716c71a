/*
 * Implements the three product search dialogs as one class whose Variant decides the layout and
 * the behaviour. NameCode shows only the name and code boxes. Multi and All add searches by five
 * name parts, by extra-field values typed into a grid and by product source, and Multi also adds
 * tick boxes with Select All. Every search ends in fill(), which replaces the list, sets m_current
 * to the first hit and enables Ok only when there are hits. The result goes back through
 * gSelPrdId, plus gSelPrdList when Ok is pressed in Multi, and Cancel clears both.
 */
#include "masters/forms/productsearchdialog.h"

#include "core/forms/controlhelpers.h"
#include "core/handover.h"
#include "core/messages.h"
#include "platform/text/keys.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/grideditors.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/layout.h"
#include "platform/ui/listview.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Validation Message");

void validationMessage(const QString& text)
{
    ShowMessage(text, MsgInformation, kTitle);
}

} // namespace

ProductSearchDialog::ProductSearchDialog(const Books& books, Variant variant, QWidget* parent)
    : ui::FormDialog(parent), m_newId(books.newId), m_variant(variant)
{
    setWindowTitle(QStringLiteral("Search Product"));
    // NameCode gets the narrow window, and the other two get the wide one that holds the search
    // frames.
    if (m_variant == Variant::NameCode)
        placeTwips(2500, 1000, 7905, 6810);
    else
        placeTwips(0, 1100, 11910, 7005);
    build();
    // The list and Ok stay disabled until a search fills the list.
    lvwPrd->setEnabled(false);
    cmdOk->setEnabled(false);
    // The full search reads the shared connection; the others open one of their own.
    m_cn = m_variant == Variant::All ? books.masters : db::Connection::openExisting(books.masterFile);
    // Only the full variants create the part combos, the source boxes and the grid, so NameCode
    // never touches them.
    if (m_variant != Variant::NameCode) {
        SetupGrid();
        LoadLists();
    }
    // The focus is deferred to the event loop so the name box takes it once the dialog is up.
    QTimer::singleShot(0, txtPrdName, [this] { txtPrdName->setFocus(); });
}

void ProductSearchDialog::build()
{
    using namespace ui::layout;
    const bool full = m_variant != Variant::NameCode;
    txtPrdName = ui::make<QLineEdit>(this, QStringLiteral("txtPrdName"));
    txtPrdCode = ui::make<QLineEdit>(this, QStringLiteral("txtPrdCode"));
    // Option 0 enables only the name box, and option 1 enables only the code box.
    optPrdSel.on(&QRadioButton::clicked, [this](int index) {
        txtPrdName->setEnabled(index == 0);
        txtPrdCode->setEnabled(index == 1);
    });
    for (auto [box, field] : {std::pair{txtPrdName, SearchField::Name}, std::pair{txtPrdCode, SearchField::Code}}) {
        // Plain copies of the bindings are captured, so each box's handlers keep their own box and
        // field. A key that AcceptSearchKey refuses is zeroed, and leaving the box runs its
        // search.
        QLineEdit* b = box;
        ui::onKeyPress(b, [b](int& a) {
            if (!AcceptSearchKey(b->text(), a))
                a = 0;
        });
        const SearchField f = field;
        ui::onValidate(b, [this, f](bool& cancel) { searchBox(f, cancel); });
    }

    lvwPrd = ui::make<ui::ListView>(this, QStringLiteral("lvwPrd"));
    const bool narrow = m_variant == Variant::NameCode;
    lvwPrd->addColumn(QStringLiteral("Product Code"), ui::twips(narrow ? 1500 : 1200));
    lvwPrd->addColumn(QStringLiteral("Product Name"), ui::twips(narrow ? 5400 : 4000));
    // A width of 0 hides the id column, and column 2 is read back as the product id.
    lvwPrd->addColumn(QStringLiteral("Product Id "), 0);
    lvwPrd->setGridLines(true);
    // Only Multi shows tick boxes, and its extended selection lets several rows be selected at
    // once.
    if (m_variant == Variant::Multi) {
        lvwPrd->setCheckBoxes(true);
        lvwPrd->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    // NameCode wires no list clicks, so its result comes only from the current row when Ok or
    // Enter is pressed.
    if (m_variant != Variant::NameCode) {
        connect(lvwPrd, &QTreeWidget::itemClicked, this, [this] { makeSelectedCurrent(); });
        // Row changes made in code, such as by fill(), are ignored because the list lacks the
        // focus then, so only the user's moves update m_current.
        connect(lvwPrd, &QTreeWidget::currentItemChanged, this, [this] {
            if (lvwPrd->hasFocus())
                makeSelectedCurrent(); // the navigation keys
        });
        connect(lvwPrd, &QTreeWidget::itemDoubleClicked, this, [this] { pickSelected(); });
    }

    cmdOk = ui::make<QPushButton>(this, QStringLiteral("cmdOk"), QStringLiteral("&Ok"));
    connect(cmdOk, &QPushButton::clicked, this, &ProductSearchDialog::cmdOk_Click);
    cmdCancel = ui::make<QPushButton>(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    // Cancel works without validating the box being left, so a bad search text cannot keep the
    // dialog open.
    ui::setCausesValidation(cmdCancel, false);
    connect(cmdCancel, &QPushButton::clicked, this, &ProductSearchDialog::cmdCancel_Click);
    setCancelButton(cmdCancel);

    Label1 = ui::make<QLabel>(this, QStringLiteral("Label1"));
    Label1->setText(QStringLiteral(
        "Type * in start & type some text, then press ENTER key, this will search products containing the text you "
        "typed. Type numbers of ? in start, & type some text, then press ENTER key, this will search the products by "
        "matching the text you typed from the position, after numbers of ? you typed."));
    Label1->setWordWrap(true);
    Label1->setFrameShape(QFrame::Box);
    Label1->setAutoFillBackground(true);
    Label1->setPalette(QToolTip::palette());

    std::vector<Item> left = {Grid{optPrdSel(0), txtPrdName, br, optPrdSel(1), txtPrdCode}};
    // The tab order is built by object name alongside the layout, in the order the controls are
    // added.
    QStringList order = {QStringLiteral("optPrdSel(0)"), QStringLiteral("txtPrdName"), QStringLiteral("optPrdSel(1)"),
                         QStringLiteral("txtPrdCode")};
    if (full) {
        fr1 = ui::make<QGroupBox>(this, QStringLiteral("fr1"));
        fr1->setTitle(QStringLiteral("Product Parts"));
        const QStringList captions = {QStringLiteral("Unit"), QStringLiteral("Type"), QStringLiteral("Min Level"),
                                      QStringLiteral("Record"), QStringLiteral("Max Level")};
        // Each combo's tag starts empty and later holds the id of the part that was found, which
        // the Show button reads. Entering a combo sends F4 so its list opens.
        for (int k = 1; k <= 5; ++k) {
            auto* l = ui::make<QLabel>(fr1, QStringLiteral("lbl%1").arg(k), captions[k - 1]);
            auto* c = ui::make<ui::ComboBox>(fr1, QStringLiteral("cmbPrd%1").arg(k));
            ui::setTag(c, QString());
            ui::onGotFocus(c, [] { ui::sendKey(Qt::Key_F4); });
            ui::dropApostrophe(c);
            ui::onValidate(c, [this, k](bool& cancel) { partLeft(k, cancel); });
            m_lbl << l;
            m_cmbPrd << c;
            order << c->objectName();
        }
        cmdShow1 = ui::make<QPushButton>(fr1, QStringLiteral("cmdShow1"), QStringLiteral("Show"));
        connect(cmdShow1, &QPushButton::clicked, this, &ProductSearchDialog::cmdShow1_Click);
        Grid{lbl(1), lbl(2), lbl(3), br, cmbPrd(1), cmbPrd(2), cmbPrd(3), br,
             lbl(4), lbl(5), br, cmbPrd(4), cmbPrd(5), cmdShow1}.attachTo(fr1);

        fr2 = ui::make<QGroupBox>(this, QStringLiteral("fr2"));
        fr2->setTitle(QStringLiteral("Extra Filelds"));
        Fg = ui::make<ui::EntryGrid>(fr2, QStringLiteral("Fg"));
        Fg->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        Fg->setMinimumHeight(ui::twips(1000));
        cmdShow2 = ui::make<QPushButton>(fr2, QStringLiteral("cmdShow2"), QStringLiteral("Show"));
        connect(cmdShow2, &QPushButton::clicked, this, &ProductSearchDialog::cmdShow2_Click);
        Row{Fg, Column{Stretch{}, cmdShow2}}.attachTo(fr2);

        fr3 = ui::make<QGroupBox>(this, QStringLiteral("fr3"));
        fr3->setTitle(QStringLiteral("Product Source"));
        txtPrdSrc = ui::make<QLineEdit>(fr3, QStringLiteral("txtPrdSrc"));
        ui::setTag(txtPrdSrc, QString());
        SelectAllText(txtPrdSrc);
        ui::dropApostrophe(txtPrdSrc);
        // Leaving the code box looks the source up by code, and leaving the combo looks it up by
        // name.
        ui::onValidate(txtPrdSrc, [this](bool& cancel) { sourceLeft(true, cancel); });
        cmbPrdSrc = ui::make<ui::ComboBox>(fr3, QStringLiteral("cmbPrdSrc"));
        ui::onGotFocus(cmbPrdSrc, [] { ui::sendKey(Qt::Key_F4); });
        ui::dropApostrophe(cmbPrdSrc);
        ui::onValidate(cmbPrdSrc, [this](bool& cancel) { sourceLeft(false, cancel); });
        Row{txtPrdSrc, cmbPrdSrc}.attachTo(fr3);

        left.insert(left.end(), {fr1, fr2, fr3});
        order << QStringLiteral("cmdShow1") << QStringLiteral("Fg") << QStringLiteral("cmdShow2")
              << QStringLiteral("txtPrdSrc") << QStringLiteral("cmbPrdSrc");
    } else {
        // The stretch pushes the help label to the bottom of the narrow layout.
        left.push_back(Stretch{});
    }
    left.push_back(Label1);
    order << QStringLiteral("lvwPrd") << QStringLiteral("cmdOk") << QStringLiteral("cmdCancel");

    std::vector<Item> buttons;
    if (m_variant == Variant::Multi) {
        ChSelAll = ui::make<QCheckBox>(this, QStringLiteral("ChSelAll"), QStringLiteral("&Select All"));
        connect(ChSelAll, &QCheckBox::clicked, this, &ProductSearchDialog::ChSelAll_Click);
        buttons.push_back(ChSelAll);
        order << QStringLiteral("ChSelAll");
    }
    buttons.insert(buttons.end(), {Stretch{}, cmdOk, cmdCancel});
    Row{Column(std::move(left)), Column{lvwPrd, Row(std::move(buttons))}}.attachTo(this);
    ui::setTabOrder(this, order);
}

// Sr. is column 0, so the value is in column 2, PrdFldId in column 3 and FldValid in column 4,
// which are the indices used throughout this file.
void ProductSearchDialog::SetupGrid()
{
    // The blanks behind the headings give the columns their widths.
    Fg->setColumns(QStringLiteral("Sr."),
                   {
                       {.caption = QStringLiteral("Extra Field") + QString(33, u' '), .locked = true},
                       {.caption = QStringLiteral("value") + QString(45, u' '),
                        .editor = ui::ColumnEditor::Text,
                        .emptyTextCommits = true,
                        .commit = [this](ui::GridCommit& c) { return commitValue(c); }},
                       {.caption = QStringLiteral("PrdFldId"), .hidden = true},
                       {.caption = QStringLiteral("FldValid"), .hidden = true},
                   });
    // Only the value of a field with a known validation code can be typed.
    Fg->setEditableHook([this](int row, int col) { return col == 2 && ExtraFieldEditable(Fg->textMatrix(row, 4)); });
    // The grid's text editor is filtered here, so eventFilter can drop characters that the row's
    // validation code refuses.
    txtGrid = Fg->textEditor();
    txtGrid->setObjectName(QStringLiteral("txtGrid"));
    txtGrid->installEventFilter(this);
    // Enter in the full search's grid also moves the focus on; the multi-product search keeps it.
    if (m_variant != Variant::Multi)
        ui::setTag(Fg, QString());
}

bool ProductSearchDialog::commitValue(ui::GridCommit& c)
{
    // Only Enter stores a value; leaving the editor any other way drops it.
    if (c.reason != ui::CommitReason::Enter) {
        // Returning the cell's current text keeps the old value.
        c.cellText = Fg->textMatrix(c.row, c.col);
        return true;
    }
    // The text is filtered character by character against the row's code in column 4, so each
    // refused character is dropped and the rest are kept in order.
    const QString code = Fg->textMatrix(c.row, 4);
    c.cellText.clear();
    for (QChar ch : c.text)
        if (GridKeyAccepted(code, ch))
            c.cellText += ch;
    return true;
}

bool ProductSearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The cell editor takes the characters of its row's validation code.
    if (watched == txtGrid && event->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(event)->text();
        // Only single printable characters are checked, and Enter, arrows and other keys pass
        // through. Returning true swallows the refused character.
        if (t.size() == 1 && t[0].isPrint() && !GridKeyAccepted(Fg->textMatrix(Fg->row(), 4), t[0]))
            return true;
    }
    return ui::FormDialog::eventFilter(watched, event);
}

void ProductSearchDialog::LoadLists()
{
    const SearchLists lists = LoadSearchLists(m_cn, m_newId);
    cmbPrdSrc->clear();
    for (const QString& name : lists.sources)
        cmbPrdSrc->addItem(name);
    cmbPrdSrc->setListIndex(-1);
    for (int k = 1; k <= 5; ++k) {
        // With no captions loaded, the labels keep their default text, and parts.value gives an
        // empty list for any part that did not come back.
        if (lists.captions)
            lbl(k)->setText(lists.captions->value(k - 1));
        cmbPrd(k)->clear();
        for (const QString& name : lists.parts.value(k - 1))
            cmbPrd(k)->addItem(name);
        cmbPrd(k)->setListIndex(-1);
    }
    // Row 0 is the header. Field i goes to row i+1 with an empty value, its id in column 3 and its
    // validation code in column 4.
    Fg->setRows(1 + int(lists.fields.size()));
    for (int i = 0; i < lists.fields.size(); ++i) {
        const ProductFieldValue& f = lists.fields[i];
        Fg->setTextMatrix(i + 1, 0, QString::number(i + 1));
        Fg->setTextMatrix(i + 1, 1, f.name);
        Fg->setTextMatrix(i + 1, 2, QString());
        Fg->setTextMatrix(i + 1, 3, QString::number(f.fieldId));
        Fg->setTextMatrix(i + 1, 4, f.code);
    }
}

void ProductSearchDialog::fill(const QList<ProductHit>& hits, bool unsorted)
{
    lvwPrd->clearRows();
    // The part, field and source searches turn sorting off so the hits keep their order, while the
    // name and code search leaves the sorting as it is.
    if (unsorted)
        lvwPrd->setSorted(false);
    for (const ProductHit& h : hits)
        lvwPrd->addRow({h.code, h.name, QString::number(h.id)});
    const bool any = lvwPrd->rowCount() > 0;
    // m_current is the first hit's id, or 0 with no hits, so Ok returns the first hit unless the
    // user moves to another row.
    m_current = any ? lvwPrd->text(0, 2).toLongLong() : 0;
    lvwPrd->setEnabled(any);
    cmdOk->setEnabled(any);
    // In Multi, the new rows take the current state of Select All.
    if (ChSelAll)
        for (int r = 0; r < lvwPrd->rowCount(); ++r)
            lvwPrd->setChecked(r, ChSelAll->isChecked());
}

void ProductSearchDialog::searchBox(SearchField field, bool& cancel)
{
    const QString text = (field == SearchField::Name ? txtPrdName : txtPrdCode)->text();
    // An empty box searches nothing in the full variants, but NameCode still checks the pattern
    // and searches with it.
    if (text.isEmpty() && m_variant != Variant::NameCode)
        return;
    // A pattern that does not parse refuses leaving the box, so the focus stays in it.
    if (!BuildPatternSearch(field, text).ok) {
        validationMessage(QStringLiteral("Selection Criteria string is not correct."));
        cancel = true;
        return;
    }
    fill(SearchProducts(m_cn, m_newId, field, text), false);
}

void ProductSearchDialog::partLeft(int part, bool& cancel)
{
    ui::ComboBox* c = cmbPrd(part);
    const QString x = c->text();
    // The tag holds the part's id. It is empty when the combo is empty, the found id when found,
    // and 0 when not found, in which case leaving the combo is refused.
    if (x.isEmpty()) {
        ui::setTag(c, QString());
    } else {
        const auto found = FindNamePart(m_cn, part, m_newId, x);
        const qint64 id = found ? found->id : 0;
        ui::setTag(c, QString::number(id));
        if (id == 0) {
            validationMessage(lbl(part)->text() + QStringLiteral(" not found."));
            cancel = true;
            return;
        }
    }
    // Show stays enabled while any of the five tags holds a nonzero id. For example, finding only
    // part 2 enables it, and clearing that combo disables it again.
    bool any = false;
    for (int k = 1; k <= 5; ++k)
        any = any || ui::tag(cmbPrd(k)).toLongLong() != 0;
    cmdShow1->setEnabled(any);
}

void ProductSearchDialog::cmdShow1_Click()
{
    // Empty or unfound parts go in as 0, so exactly five ids are sent in part order.
    QList<qint64> parts;
    for (int k = 1; k <= 5; ++k)
        parts << ui::tag(cmbPrd(k)).toLongLong();
    fill(SearchByParts(m_cn, m_newId, parts), true);
}

void ProductSearchDialog::cmdShow2_Click()
{
    QList<FieldValue> values;
    // Only rows with a typed value are sent, as pairs of field id and value.
    for (int r = 1; r < Fg->rows(); ++r)
        if (!Fg->textMatrix(r, 2).isEmpty())
            values << FieldValue{Fg->textMatrix(r, 3).toLongLong(), Fg->textMatrix(r, 2)};
    fill(SearchByExtraFields(m_cn, m_newId, values), true);
}

void ProductSearchDialog::sourceLeft(bool byCode, bool& cancel)
{
    const QString s = byCode ? txtPrdSrc->text() : cmbPrdSrc->text();
    // Clearing the combo also clears the code box and its tag. Clearing only the code box leaves
    // the tag as it was, so an earlier source id stays.
    if (s.isEmpty()) {
        if (!byCode) {
            txtPrdSrc->clear();
            ui::setTag(txtPrdSrc, QString());
        }
        return;
    }
    const QString notFound = byCode ? QStringLiteral("Source Code not found.") : QStringLiteral("Source Name not found.");
    const SourceAccount acc = byCode ? FindSourceAccountByCode(m_cn, m_newId, s) : FindSourceAccountByName(m_cn, m_newId, s);
    if (acc.result != SourceAccountLookup::Found) {
        validationMessage(notFound);
        // A code no account has lets the focus go; an account outside the party groups keeps it.
        cancel = acc.result == SourceAccountLookup::WrongGroup;
        return;
    }
    // On a find, both boxes show the account, and the code box's tag stores its id for
    // ShowSourceProducts.
    cmbPrdSrc->setText(acc.name);
    txtPrdSrc->setText(acc.code);
    ui::setTag(txtPrdSrc, QString::number(acc.actId));
    ShowSourceProducts();
}

void ProductSearchDialog::ShowSourceProducts()
{
    fill(SearchBySource(m_cn, m_newId, ui::tag(txtPrdSrc).toLongLong()), true);
}

void ProductSearchDialog::ChSelAll_Click()
{
    for (int r = 0; r < lvwPrd->rowCount(); ++r)
        lvwPrd->setChecked(r, ChSelAll->isChecked());
}

qint64 ProductSearchDialog::selectedId() const
{
    const int r = lvwPrd->currentRow();
    // Reads the hidden id column of the current row, or returns 0 when there is no current row.
    return r >= 0 ? lvwPrd->text(r, 2).toLongLong() : 0;
}

void ProductSearchDialog::makeSelectedCurrent()
{
    if (lvwPrd->currentRow() >= 0)
        m_current = selectedId();
}

void ProductSearchDialog::keyPress(int& ascii)
{
    // Enter in the list picks its selected row.
    if (ascii == text::key::Enter && activeControl() == lvwPrd) {
        // Zeroing the key keeps Enter from reaching the dialog's default handling.
        ascii = 0;
        pickSelected();
    }
}

void ProductSearchDialog::pickSelected()
{
    if (lvwPrd->currentRow() < 0)
        return;
    // A pick sets only gSelPrdId, even in Multi, because gSelPrdList is written only by Ok.
    gSelPrdId = selectedId();
    accept();
}

void ProductSearchDialog::cmdOk_Click()
{
    if (m_variant == Variant::Multi) {
        QList<qint64> ticked;
        // Ticked rows are collected in list order, whatever the current row is.
        for (int r = 0; r < lvwPrd->rowCount(); ++r)
            if (lvwPrd->isChecked(r))
                ticked << lvwPrd->text(r, 2).toLongLong();
        gSelPrdList = JoinIds(ticked);
    }
    // NameCode returns the row that is current when Ok is pressed. The others return m_current,
    // which is set by fill() or by the user's last move.
    gSelPrdId = m_variant == Variant::NameCode ? selectedId() : m_current;
    accept();
}

void ProductSearchDialog::cmdCancel_Click()
{
    // Cancel clears the list only in Multi, and it always resets gSelPrdId to 0.
    if (m_variant == Variant::Multi)
        gSelPrdList.clear();
    gSelPrdId = 0;
    reject();
}
