/*
 * Keeps each node findable two ways: by key in m_byKey and by position, in the order added, in
 * m_nodes. Each node's key and Tag are held as item data in roles of column 0. The code raises
 * m_silent around every item change it makes itself, so the itemChanged handler passes on to
 * nodeChecked only the user's ticks, and only while check boxes are on. clearNodes empties the
 * widget and both lookups together.
 */
#include "platform/ui/treeview.h"

#include <QHeaderView>

namespace ui {

namespace {
// Both roles lie past Qt::UserRole, so the key and the Tag do not collide with the text or
// check-state roles.
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int TagRole = Qt::UserRole + 2;
} // namespace

TreeView::TreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // itemChanged fires on any data change of an item, including the Tag and the check state, so
    // the handler drops those made while m_silent is set.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int col) {
        if (!m_silent && m_checkBoxes && col == 0)
            emit nodeChecked(item);
    });
}

QTreeWidgetItem* TreeView::addNode(const QString& parentKey, const QString& key, const QString& text)
{
    if (m_byKey.contains(key))
        return nullptr;
    QTreeWidgetItem* parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = m_byKey.value(parentKey);
        if (!parent)
            return nullptr;
    }
    auto* item = new QTreeWidgetItem();
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // m_silent is saved and restored rather than cleared, so a caller that had already raised it
    // finds it still raised afterwards.
    const bool saved = m_silent;
    m_silent = true;
    if (m_checkBoxes) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    m_silent = saved;
    m_byKey.insert(key, item);
    m_nodes.append(item);
    return item;
}

QString TreeView::key(const QTreeWidgetItem* node) const
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

QString TreeView::nodeTag(const QTreeWidgetItem* node) const
{
    return node ? node->data(0, TagRole).toString() : QString();
}

void TreeView::setNodeTag(QTreeWidgetItem* node, const QString& tag)
{
    if (!node)
        return;
    const bool saved = m_silent;
    m_silent = true;
    node->setData(0, TagRole, tag);
    m_silent = saved;
}

void TreeView::clearNodes()
{
    clear();
    m_byKey.clear();
    m_nodes.clear();
}

void TreeView::setCheckBoxes(bool on)
{
    m_checkBoxes = on;
    const bool saved = m_silent;
    m_silent = true;
    for (QTreeWidgetItem* it : std::as_const(m_nodes)) {
        if (on) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(0, Qt::Unchecked);
        } else {
            it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
            // Removing the CheckStateRole data removes the box itself; setting Unchecked would
            // still draw an empty box.
            it->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
    m_silent = saved;
}

bool TreeView::isChecked(const QTreeWidgetItem* node) const
{
    return node && m_checkBoxes && node->checkState(0) == Qt::Checked;
}

void TreeView::setChecked(QTreeWidgetItem* node, bool checked)
{
    if (!node || !m_checkBoxes)
        return;
    const bool saved = m_silent;
    m_silent = true;
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    m_silent = saved;
}

} // namespace ui
