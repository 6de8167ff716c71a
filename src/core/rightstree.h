#pragma once
// The rights tree that the rights editor shows: built from a window's menu items in definition
// order, without widgets, so the rules can be checked on the real menu table.
//
// A menu item whose name ends in a digit from "0" to "5" is a node, the digit being its level: "0"
// hangs under the root, d under the last item of level d - 1 read before it (wherever that lies).
// A control named ...X (capital) hangs under the root with its Tag as text and tag.

#include <QList>
#include <QSet>
#include <QString>

inline const QString kRightsRootKey = QStringLiteral("M");
inline const QString kRightsRootText = QStringLiteral("MainMenu");

struct RightsNode {
    QString key;        // the item's name ("M" for the root)
    QString text;       // its caption without access keys
    QString parentKey;  // empty for the root
    QString tag;        // a top-level node: its name; deeper: the text of its top-level node
};

// A menu item or control of the section window: its name and its caption (a control: its Tag).
struct RightsItem {
    QString name;
    QString caption;
};

// The level of a menu item in the tree (the trailing digit 0 to 5); -1 when it is not in the tree.
int RightsLevel(const QString& name);

// A caption as the tree shows it: every "&" removed except one standing between two spaces.
QString RightsNodeText(const QString& caption);

// The root, the menu nodes in definition order, then the ...X controls.
QList<RightsNode> BuildRightsTree(const QList<RightsItem>& menuItems, const QList<RightsItem>& otherControls = {});

// What one tick or untick by the user passes on. `ticked` holds the ticked keys with the user's
// change already in it; it comes back with the change passed on.
void PassOnRightsTick(const QList<RightsNode>& tree, const QString& key, QSet<QString>& ticked);
