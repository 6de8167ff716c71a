#pragma once
// A tree view whose nodes carry a unique key, a text and a Tag, kept in the order they were added
// (the node index order), with optional check boxes. Only the user's ticks raise nodeChecked; the
// caller decides there what a tick passes on (to the children, the parents, ...) and sets those
// ticks with setChecked, which raises nothing.

#include <QHash>
#include <QTreeWidget>

namespace ui {

class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);

    // Adds a node under the node of parentKey (a root node when it is empty). nullptr when the key
    // is already taken or the parent is not there.
    QTreeWidgetItem* addNode(const QString& parentKey, const QString& key, const QString& text);
    QTreeWidgetItem* node(const QString& key) const { return m_byKey.value(key); }
    QString key(const QTreeWidgetItem* node) const;
    QString nodeTag(const QTreeWidgetItem* node) const;
    void setNodeTag(QTreeWidgetItem* node, const QString& tag);
    // Nodes in index order (the order added).
    int nodeCount() const { return m_nodes.size(); }
    QTreeWidgetItem* nodeAt(int index) const { return m_nodes.value(index); }
    const QList<QTreeWidgetItem*>& nodes() const { return m_nodes; }
    void clearNodes();

    void setCheckBoxes(bool on);
    bool checkBoxes() const { return m_checkBoxes; }
    bool isChecked(const QTreeWidgetItem* node) const;
    void setChecked(QTreeWidgetItem* node, bool checked);

signals:
    void nodeChecked(QTreeWidgetItem* node);

private:
    QHash<QString, QTreeWidgetItem*> m_byKey;
    QList<QTreeWidgetItem*> m_nodes;
    bool m_checkBoxes = false;
    bool m_silent = false;
};

} // namespace ui
