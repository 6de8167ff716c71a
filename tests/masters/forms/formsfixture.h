#pragma once
// The test session with the main window up, for the masters' windows: typing, clicking and the
// rows they read.

#include "masters/forms/FrmProductMaster.h"
#include "masters/mastersfixture.h"
#include "platform/ui/treeview.h"
#include "platform/ui/ui_test_util.h"
#include "support/mainwindow.h"
#include "support/modal.h"

#include <QLineEdit>
#include <QPushButton>

// Clicks a node of the product tree as the user does, its branch opened first.
inline void clickNode(FrmProductMaster* f, const QString& key)
{
    QTreeWidgetItem* n = f->TView1->node(key);
    ASSERT_TRUE(n) << key.toStdString();
    for (QTreeWidgetItem* p = n->parent(); p; p = p->parent())
        p->setExpanded(true);
    f->TView1->scrollToItem(n);
    QTest::mouseClick(f->TView1->viewport(), Qt::LeftButton, {}, f->TView1->visualItemRect(n).center());
    uitest::settle();
}

class MastersFormsFixture : public testsupport::WithMainWindow<MastersFixture> {
protected:
    static QStringList enabledOf(const QList<QWidget*>& controls)
    {
        QStringList out;
        for (QWidget* w : controls)
            if (w->isEnabled())
                out << w->objectName();
        return out;
    }
};
