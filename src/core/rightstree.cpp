#include "core/rightstree.h"

#include <QHash>

int RightsLevel(const QString& name)
{
    if (name.isEmpty())
        return -1;
    const QChar c = name.back();
    return c >= u'0' && c <= u'5' ? c.unicode() - u'0' : -1;
}

QString RightsNodeText(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            const bool betweenSpaces = i > 0 && i + 1 < caption.size() && caption[i - 1] == u' ' && caption[i + 1] == u' ';
            if (!betweenSpaces)
                continue;
        }
        out += caption[i];
    }
    return out;
}

QList<RightsNode> BuildRightsTree(const QList<RightsItem>& menuItems, const QList<RightsItem>& otherControls)
{
    QList<RightsNode> tree;
    tree.append({kRightsRootKey, kRightsRootText, QString(), kRightsRootText});
    QSet<QString> keys{kRightsRootKey};

    QString lastOfLevel[6]; // the last node read of each level in this build
    QString topText;        // text of the last top-level node read
    for (const RightsItem& item : menuItems) {
        const int level = RightsLevel(item.name);
        if (level < 0 || keys.contains(item.name))
            continue;
        RightsNode node;
        node.key = item.name;
        node.text = RightsNodeText(item.caption);
        if (level == 0) {
            node.parentKey = kRightsRootKey;
            node.tag = item.name;
            topText = node.text;
        } else {
            // Without an item of the level above (a table out of order) it hangs under the root.
            node.parentKey = lastOfLevel[level - 1].isEmpty() ? kRightsRootKey : lastOfLevel[level - 1];
            node.tag = topText;
        }
        lastOfLevel[level] = node.key;
        keys.insert(node.key);
        tree.append(node);
    }
    for (const RightsItem& c : otherControls) {
        if (!c.name.endsWith(u'X') || keys.contains(c.name))
            continue;
        keys.insert(c.name);
        tree.append({c.name, c.caption, kRightsRootKey, c.caption});
    }
    return tree;
}

void PassOnRightsTick(const QList<RightsNode>& tree, const QString& key, QSet<QString>& ticked)
{
    const RightsNode* node = nullptr;
    QHash<QString, const RightsNode*> byKey;
    for (const RightsNode& n : tree) {
        byKey.insert(n.key, &n);
        if (n.key == key)
            node = &n;
    }
    if (!node)
        return;
    const bool on = ticked.contains(key);
    auto set = [&](const QString& k, bool value) {
        if (value)
            ticked.insert(k);
        else
            ticked.remove(k);
    };

    // Every node whose tag is this node's text follows it: a top-level node's whole menu.
    for (const RightsNode& n : tree)
        if (n.tag == node->text)
            set(n.key, on);

    const bool isRoot = node->parentKey.isEmpty();
    if (isRoot) {
        for (const RightsNode& n : tree)
            set(n.key, on);
        return;
    }
    // The ancestors are ticked either way: an item is reachable only through its menus.
    for (const RightsNode* p = byKey.value(node->parentKey); p; p = byKey.value(p->parentKey))
        ticked.insert(p->key);

    // A node with one to five children passes a tick on to them, and an untick.
    QList<QString> children;
    for (const RightsNode& n : tree)
        if (n.parentKey == key)
            children.append(n.key);
    if (!children.isEmpty() && children.size() <= 5)
        for (const QString& c : children)
            set(c, on);
}
