// Every report dialog opens with the keys in its first field, on a real X display with a window
// manager and without one: the first control of its tab chain, a field of its own above the output
// options (Screen, Printer, File and the file name come last). A dialog with nothing but the output
// opens on the option chosen.

#include "app/wiring.h"
#include "core/globals.h"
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
#include "support/modal.h"
#include "support/session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiSubWindow>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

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

// The first control the Tab key reaches from the window itself, as the window system walks it.
QWidget* firstInTabChain(QWidget* form)
{
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (form->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(form)
            && w->isEnabled())
            return ui::controlOf(w);
    return nullptr;
}

bool isOutputOption(QWidget* w)
{
    static const QSet<QString> output = {QStringLiteral("optScreen"), QStringLiteral("optPrinter"), QStringLiteral("optFile"),
                                         QStringLiteral("txtFileName"), QStringLiteral("TxtFilename"), QStringLiteral("OptDest")};
    return w && output.contains(w->objectName());
}

// Whether the dialog has a field of its own (above its output).
bool hasOwnField(QWidget* form)
{
    QWidget* body = form->findChild<QWidget*>(QStringLiteral("fraBody"));
    bool found = false;
    if (body)
        ui::visitControls(body, [&](QWidget* w) {
            if (w != body && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(form) && w->isEnabled()
                && !isOutputOption(w))
                found = true;
        });
    return found;
}

// The main window as the program shows it, given the keyboard by the window system (without a
// window manager nothing else would).
class ReportFocus : public testsupport::DemoBooks {
protected:
    void SetUp() override
    {
        DemoBooks::SetUp();
        if (HasFatalFailure())
            return;
        wireApplication();
        main = new MDIInv;
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == main; }, 5000));
        main->GrantAllMenus();
    }
    void TearDown() override
    {
        ui::setUnloadAsked(main->loadedWindows());
        delete main;
        flush();
    }
    static void flush()
    {
        uitest::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        uitest::settle();
    }
    MDIInv* main = nullptr;
};

TEST_F(ReportFocus, EveryReportDialogOpensWithTheKeysInItsFirstField)
{
    const QStringList names = reportForms();
    ASSERT_GT(names.size(), 25);
    QStringList faults;
    int opened = 0;
    for (const QString& name : names)
        for (const int kind : kindsOf(name)) {
            const QString what = QStringLiteral("%1 (kind %2)").arg(name).arg(kind);
            // A box a dialog shows as it loads is answered; the dialog still opens.
            ModalAnswerer boxes;
            boxes.allowUnused();
            boxes.answer(ui::Answer::Ok);
            gRptDocId = kind;
            QWidget* form = createForm(name, s.windowBooks(), kind);
            if (!form) {
                faults << what + QStringLiteral(": not made");
                continue;
            }
            main->showChild(form);
            flush();
            ++opened;
            QWidget* window = form->window();
            if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 5000)) {
                faults << what + QStringLiteral(": its window never took the keys");
            } else {
                // The control with the keys; an editable list that drops itself on the focus has them
                // back once its list goes.
                QWidget* focused = QApplication::activePopupWidget() ? ui::FormBase::of(form)->activeControl()
                                                                     : ui::controlOf(QApplication::focusWidget());
                QWidget* first = firstInTabChain(form);
                const QString at = focused ? focused->objectName() : QStringLiteral("nothing");
                if (!focused || focused != first)
                    faults << what + QStringLiteral(": the keys go to %1, the first of its tab chain is %2")
                                         .arg(at, first ? first->objectName() : QStringLiteral("nothing"));
                else if (hasOwnField(form) && isOutputOption(focused))
                    faults << what + QStringLiteral(": opens on its output option %1").arg(at);
                else if (!hasOwnField(form) && !(qobject_cast<QAbstractButton*>(focused)
                                                 && qobject_cast<QAbstractButton*>(focused)->isChecked()))
                    faults << what + QStringLiteral(": opens on %1, not on the output chosen").arg(at);
            }
            ui::setUnloadAsked(main->loadedWindows());
            for (QWidget* w : main->loadedWindows()) {
                if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                    sub->close();
                else
                    w->close();
            }
            flush();
        }
    EXPECT_GT(opened, 40);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " dialogs:\n" << qPrintable(faults.join(u'\n'));
}

} // namespace
