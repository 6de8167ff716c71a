#pragma once
// The test session with the main window up, for the masters' windows: typing, clicking and the
// rows they read.

#include "app/wiring.h"
#include "masters/forms/FrmProductMaster.h"
#include "masters/mastersfixture.h"
#include "platform/ui/treeview.h"
#include "platform/ui/ui_test_util.h"
#include "shell/MDIInv.h"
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

class MastersFormsFixture : public MastersFixture {
protected:
    void SetUp() override
    {
        MastersFixture::SetUp();
        wireApplication();
        main = new MDIInv;
        ASSERT_TRUE(uitest::showActive(main));
    }
    void TearDown() override
    {
        main->close();
        delete main;
        flush();
        MastersFixture::TearDown();
    }

    static void flush()
    {
        uitest::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        uitest::settle();
    }

    // Types into a box as the user does, over what it held.
    static void typeInto(QWidget* box, const QString& text)
    {
        box->setFocus();
        uitest::settle();
        if (auto* t = qobject_cast<QLineEdit*>(box))
            t->selectAll();
        if (text.isEmpty())
            uitest::key(Qt::Key_Delete);
        else
            uitest::type(text);
    }

    static QStringList enabledOf(const QList<QWidget*>& controls)
    {
        QStringList out;
        for (QWidget* w : controls)
            if (w->isEnabled())
                out << w->objectName();
        return out;
    }

    MDIInv* main = nullptr;
};
