// Every report dialog opens with the keys in the control its description names first, on a real X
// display with a window manager and without one; the link reports keep the keys in the link box
// (Close aside) until a link is chosen.

#include "core/globals.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_test_util.h"
#include "reports/common/forms/printdialogs.h"
#include "reports/links/forms/linkreportforms.h"
#include "reports/production/forms/productionreportforms.h"
#include "reports/production/forms/rptmtrlrqmt.h"
#include "reports/registers/forms/registerforms.h"
#include "reports/stock/forms/ledgerforms.h"
#include "reports/stock/forms/positionforms.h"
#include "reports/stock/forms/stockforms.h"
#include "shell/MDIInv.h"
#include "shell/formregistry.h"
#include "shell/menutable.h"
#include "support/mainwindow.h"
#include "support/modal.h"
#include "support/session.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMap>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The control each dialog opens on: the first of the controls its description lists, or the one
// it says takes the focus at load.
const QMap<QString, QString>& opensOn()
{
    static const QMap<QString, QString> table = {
        // Nothing but the output: the output chosen at start.
        {"RptWIPBill", "optScreen"},
        {"RptStock", "optScreen"},
        {"RptPrdMst", "optScreen"},
        {"RptTermMst", "optScreen"},
        {"RptUnitMst", "optScreen"},
        // Production: the production reports give the focus to the to-date at load.
        {"RptPrdn", "DTPToDt"},
        {"RptPrdVar", "DTPToDt"},
        {"RptCons", "DTPFrDt"},
        {"RptIsuRecProdBom", "DTPFrDt"},
        {"rptMR", "DTPFrDt"},
        {"RptMtrlRqmt", "CboLink"},
        // The registers: the From date of their frame.
        {"RptWIPDatewise", "DTPFrDt"},
        {"RptWIPSummary", "DTPFrDt"},
        {"RptWIPPrtyWse", "DTPFrDt"},
        {"RptWIPPrdWse", "DTPFrDt"},
        {"RptWIPPrtyPrdWse", "DTPFrDt"},
        {"RptWIPPrdPrtyWse", "DTPFrDt"},
        {"RptWIPPrdGrpWse", "DTPFrDt"},
        {"RptRejDatewise", "DTPFrDt"},
        {"RptRejSummary", "DTPFrDt"},
        {"RptRejPrtyWse", "DTPFrDt"},
        {"RptRejPrdWse", "DTPFrDt"},
        {"RptRejPrtyPrdWse", "DTPFrDt"},
        {"RptRejPrdPrtyWse", "DTPFrDt"},
        // Stock reports.
        {"rptStkMntTree", "dtpStartDate"},
        {"rptStkMntTreeSel", "dtpStartDate"},
        {"rptBnkStkSt", "dtpStartDate"},
        {"RptStkPosTree", "dtpDate"},
        {"RptStkVal", "dtpDate"},
        {"RptFstMovItm", "dtpFrDt"},
        {"RptSlwMovItm", "dtpFrDt"},
        {"RptNonMovItm", "dtpFrDt"},
        {"RptStockLedger", "txtPrdId"},
        {"RptStkLdgrTree", "chSel"},
        {"RptStkLdgParty", "TxtParty"},
        {"rptStkMntDtPrd", "chkSelAll"},
        // The link reports.
        {"RptPendLink", "CboLink"},
        {"RptNonPendLink", "CboLink"},
        {"RptPendLinkDoc", "CboLink"},
        {"RptNonPendLinkDoc", "CboLink"},
    };
    return table;
}

// Every report dialog of the program: the names its report libraries register.
QStringList reportForms()
{
    QStringList names;
    const AddForm collect = [&](const FormKey& key, const FormFactory&) {
        if (!names.contains(key.name))
            names << key.name;
    };
    registerPrintDialogs(collect);
    registerProductionReportForms(collect);
    registerMaterialRequirementForms(collect);
    registerRegisterForms(collect);
    registerStockReportForms(collect);
    registerStockLedgerForms(collect);
    registerStockPositionForms(collect);
    registerLinkReportForms(collect);
    return names;
}

// The kinds a dialog is opened for: those its menu items hand over and those it registers apart;
// a dialog of any kind that no item opens, once as it comes.
QList<int> kindsOf(const QString& name)
{
    QList<int> kinds = formKinds(name);
    for (const MenuItem& item : menuTable())
        if (item.form == name && !kinds.contains(item.docId))
            kinds << item.docId;
    if (kinds.isEmpty())
        kinds << 0;
    return kinds;
}

// The main window as the program shows it, given the keyboard by the window system.
class ReportFocus : public testsupport::WithMainWindow<testsupport::DemoBooks, testsupport::AllMenus,
                                                       testsupport::ActiveByWindowSystem> {
protected:
    // Opens a dialog as its menu item does; nullptr, with the fault, when it never takes the keys.
    QWidget* open(const QString& name, int kind, QString* fault)
    {
        // A box a dialog shows as it loads is answered; the dialog still opens.
        ModalAnswerer boxes;
        boxes.allowUnused();
        boxes.answer(ui::Answer::Ok);
        gRptDocId = kind;
        QWidget* form = createForm(name, s.windowBooks(), kind);
        if (!form) {
            *fault = QStringLiteral("not made");
            return nullptr;
        }
        main->showChild(form);
        flush();
        if (!uitest::activeSoon(form)) {
            *fault = QStringLiteral("its window never took the keys");
            return nullptr;
        }
        return form;
    }
    // The control with the keys: with a list dropped, the control it belongs to.
    static QWidget* keysIn(QWidget* form)
    {
        return QApplication::activePopupWidget() ? ui::FormBase::of(form)->activeControl()
                                                 : ui::controlOf(QApplication::focusWidget());
    }
    static QString nameOf(QWidget* w) { return w ? w->objectName() : QStringLiteral("nothing"); }
};

TEST_F(ReportFocus, EveryReportDialogOpensOnTheControlItsDescriptionNamesFirst)
{
    const QStringList names = reportForms();
    QStringList faults;
    for (const QString& name : names)
        if (!opensOn().contains(name))
            faults << name + QStringLiteral(": no control named to open on");
    for (auto it = opensOn().cbegin(); it != opensOn().cend(); ++it)
        if (!names.contains(it.key()))
            faults << it.key() + QStringLiteral(": not a report dialog");
    int opened = 0;
    for (const QString& name : names)
        for (const int kind : kindsOf(name)) {
            const QString what = QStringLiteral("%1 (kind %2)").arg(name).arg(kind);
            QString fault;
            if (QWidget* form = open(name, kind, &fault)) {
                ++opened;
                const QString at = nameOf(keysIn(form));
                if (at != opensOn().value(name))
                    faults << what + QStringLiteral(": opens on %1, not on %2").arg(at, opensOn().value(name));
            } else {
                faults << what + QStringLiteral(": ") + fault;
            }
            closeAll();
        }
    EXPECT_GT(opened, 40);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " dialogs:\n" << qPrintable(faults.join(u'\n'));
}

// The link reports open with the link box's list dropped; Tab, Shift+Tab and Enter reach nothing
// but the link box and Close (each refusal saying "Select Link Name.") until a link is chosen,
// and go on from the box once one is.
TEST_F(ReportFocus, LinkReportsKeepTheKeysInTheLinkBoxUntilALinkIsChosen)
{
    const QSet<QString> allowed = {QStringLiteral("CboLink"), QStringLiteral("cmdClose")};
    // Enter on Close would press it: it comes only while the box has the keys.
    const QList<Qt::Key> keys = {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Backtab,
                                 Qt::Key_Tab, Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Tab};
    for (const QString name : {"RptPendLink", "RptNonPendLink", "RptPendLinkDoc", "RptNonPendLinkDoc"}) {
        SCOPED_TRACE(name.toStdString());
        QString fault;
        QPointer<QWidget> form = open(name, 0, &fault);
        ASSERT_TRUE(form) << qPrintable(fault);
        auto* box = form->findChild<ui::ComboBox*>(QStringLiteral("CboLink"));
        ASSERT_TRUE(box);
        ASSERT_GT(box->count(), 0);
        EXPECT_EQ(nameOf(keysIn(form)), "CboLink");
        EXPECT_TRUE(box->view()->isVisible()) << "the link list is not open";
        {
            ModalAnswerer boxes;
            boxes.allowUnused();
            for (int i = 0; i < 2 * keys.size(); ++i)
                boxes.answer(ui::Answer::Ok);
            QStringList path;
            for (const Qt::Key k : keys) {
                uitest::key(k);
                ASSERT_TRUE(form) << "closed by the keys " << qPrintable(path.join(u' '));
                path << nameOf(keysIn(form));
            }
            QStringList strays;
            for (const QString& at : path)
                if (!allowed.contains(at) && !strays.contains(at))
                    strays << at;
            EXPECT_TRUE(strays.isEmpty()) << "before a link was chosen the keys reached " << qPrintable(strays.join(u' '))
                                          << " on the way " << qPrintable(path.join(u' '));
            EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Select Link Name."))) << qPrintable(boxes.texts().join(u'|'));
            for (const QString& text : boxes.texts())
                EXPECT_EQ(text, QStringLiteral("Select Link Name."));
        }
        // A link chosen: Tab goes on from the box.
        box->setFocus();
        uitest::settle();
        uitest::type(box->itemText(0));
        uitest::key(Qt::Key_Tab);
        EXPECT_NE(nameOf(keysIn(form)), "CboLink");
        EXPECT_NE(nameOf(keysIn(form)), "cmdClose");
        closeAll();
    }
}

} // namespace
