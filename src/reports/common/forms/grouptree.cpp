/*
 * Builds the product-selection controls of the group-tree report forms on a given form: a
 * checkable tree of main groups and their sub groups, a Select All box, a product-source list
 * checked on leaving, and the comparison list of a quantity filter. The constructor fills every
 * list from the books once. After that, the chosen source lives only in m_source, which only the
 * source list's validation sets, and the ticks live in the tree. productSet reads both back when a
 * report runs.
 */
#include "reports/common/forms/grouptree.h"

#include "core/messages.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"

GroupTreePick::GroupTreePick(QWidget* form, const Books& books)
    : TvwPrd(ui::make<ui::TreeView>(form, QStringLiteral("TvwPrd"))),
      chSel(ui::make<QCheckBox>(form, QStringLiteral("chSel"), QStringLiteral("Select All"))),
      lblSource(ui::make<QLabel>(form, QStringLiteral("lblSource"), QStringLiteral("Product Source "))),
      cmbSource(ui::make<ui::ComboBox>(form, QStringLiteral("cmbSource"))),
      CboComp(ui::make<ui::ComboBox>(form, QStringLiteral("CboComp"))),
      m_books(books)
{
    CboComp->setStyle(ui::ComboBox::DropDownList);
    // comparison() returns this item data rather than the index, so each code stays tied to its
    // words even if the list order changes.
    CboComp->addItem(QStringLiteral("Equal To"), 0);
    CboComp->addItem(QStringLiteral("Less Than"), 1);
    CboComp->addItem(QStringLiteral("Greater Than"), 2);
    CboComp->setListIndex(0);

    cmbSource->setEditable(true);
    // One error object collects the loading errors of both the source list and the tree, and it is
    // reported once, after both are filled.
    db::Error e;
    for (const stockreport::ProductSource& s : stockreport::ProductSources(books, &e))
        cmbSource->addItem(s.name, s.actId);
    // Index -1 selects no item, which matches m_source starting unset.
    cmbSource->setListIndex(-1);
    ui::dropApostrophe(cmbSource);
    ui::onGotFocus(cmbSource, [] { ui::sendKey(Qt::Key_F4); });
    // Leaving the list: no text is no source; a name must be a product source's, shown as stored.
    ui::onValidate(cmbSource, [this](bool& cancel) {
        const QString typed = cmbSource->text();
        if (typed.trimmed().isEmpty()) {
            m_source.reset();
            return;
        }
        db::Error err;
        const auto found = stockreport::FindProductSource(m_books, typed, &err);
        if (!found) {
            ShowMessage(err ? err.description : QStringLiteral("Product Source not found."), MsgInformation,
                        QStringLiteral("Validation Message"));
            // Cancelling keeps the focus in the list, and m_source keeps its earlier choice until
            // a valid name or an empty text is left.
            cancel = true;
            return;
        }
        m_source = found;
        cmbSource->setText(found->name);
    });

    TvwPrd->setCheckBoxes(true);
    TvwPrd->setHeaderHidden(true);
    for (const stockreport::MainGroup& m : stockreport::ProductGroups(books, &e)) {
        // The key prefix tells the kinds apart: main group 7 becomes "M7" and its sub group 12
        // becomes "S12". The tick handler and productSet rely on these prefixes.
        const QString mainKey = QStringLiteral("M%1").arg(m.id);
        TvwPrd->addNode({}, mainKey, m.name);
        for (const stockreport::SubGroup& s : m.subGroups)
            TvwPrd->addNode(mainKey, QStringLiteral("S%1").arg(s.id), s.name);
    }
    TvwPrd->expandAll();
    if (e)
        ShowMessage(e.description, MsgExclamation, QStringLiteral("Informative message"));
    // A main group's tick goes to its sub groups; a sub group's tick stays its own.
    QObject::connect(TvwPrd, &ui::TreeView::nodeChecked, form, [this](QTreeWidgetItem* node) {
        const bool ticked = TvwPrd->isChecked(node);
        // Only a main node passes its state down. Unticking M7 unticks every sub group under it,
        // whatever each one was before.
        if (TvwPrd->key(node).startsWith(u'M'))
            for (int i = 0; i < node->childCount(); ++i)
                TvwPrd->setChecked(node->child(i), ticked);
        // onNodeCheck is optional; a form that needs no notice leaves it empty.
        if (onNodeCheck)
            onNodeCheck(ticked);
    });
    QObject::connect(chSel, &QCheckBox::clicked, form, [this](bool ticked) { setAll(ticked); });
}

void GroupTreePick::setAll(bool ticked)
{
    // nodes() covers main and sub nodes alike, so every tick in the tree follows.
    for (QTreeWidgetItem* node : TvwPrd->nodes())
        TvwPrd->setChecked(node, ticked);
}

void GroupTreePick::untickAll()
{
    chSel->setChecked(false);
    setAll(false);
}

stockreport::ProductSet GroupTreePick::productSet() const
{
    stockreport::ProductSet set;
    for (QTreeWidgetItem* node : TvwPrd->nodes()) {
        const QString key = TvwPrd->key(node);
        // Main nodes are skipped and count only through their sub groups: "S12" adds 12, while
        // "M7" adds nothing.
        if (key.startsWith(u'S') && TvwPrd->isChecked(node))
            set.subGroups << key.mid(1).toLongLong();
    }
    // With no source chosen, the set carries 0 as its source id.
    set.sourceId = m_source ? m_source->actId : 0;
    return set;
}

std::optional<stockreport::ProductSource> GroupTreePick::source() const
{
    return m_source;
}

int GroupTreePick::comparison() const
{
    const int i = CboComp->listIndex();
    // With nothing selected (-1), the answer is 0, the same as Equal To.
    return i >= 0 ? int(CboComp->itemData(i)) : 0;
}

void GroupTreePick::wireQuantityFilter(ui::ControlArray<QRadioButton>& options, int compared, int initial, QLineEdit* qty)
{
    options.on(&QRadioButton::toggled, [this, compared, qty](int index, bool on) {
        // Each change of option is handled once, by the option switched on, not again by the one
        // switched off.
        if (!on)
            return;
        CboComp->setEnabled(index == compared);
        qty->setEnabled(index == compared);
        if (index != compared)
            qty->setText(QStringLiteral("0"));
    });
    // The states and the text are set again below, because no toggled signal comes if this option
    // was already checked.
    options(initial)->setChecked(true);
    CboComp->setEnabled(initial == compared);
    qty->setEnabled(initial == compared);
    qty->setText(QStringLiteral("0"));
    ui::selectOnFocus(qty);
    ui::onKeyPress(qty, [](int& ascii) {
        // Only digits, 8 (backspace) and 13 (Enter) pass; any other key is dropped by setting it
        // to 0.
        if (!(ascii >= '0' && ascii <= '9') && ascii != 8 && ascii != 13)
            ascii = 0;
    });
}
