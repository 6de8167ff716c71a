// Each way a menu item opens a window gives the window its kind when it is made, and sets only
// members the window has.

#include "core/globals.h"
#include "core/messages.h"
#include "shell/MDIInv.h"
#include "shell/formregistry.h"
#include "shell/menutable.h"
#include "platform/ui/ui_test_util.h"
#include "support/mainwindow.h"

#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// What a window of several kinds saw: its kind at construction, and the members set on it.
class StandIn : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int intLocDocId MEMBER intLocDocId)
    Q_PROPERTY(int AssignId MEMBER AssignId)
    Q_PROPERTY(int intDecide MEMBER intDecide)
public:
    explicit StandIn(int kind) : kindAtConstruction(kind)
    {
        for (const char* name : {"TxtParty", "CboParty", "lblParty"})
            (new QLineEdit(this))->setObjectName(QString::fromLatin1(name));
    }
    Q_INVOKABLE void setKind(int kind) { kindsSetLater << kind; }

    int kindAtConstruction = 0;
    QList<int> kindsSetLater;
    int intLocDocId = 0, AssignId = 0, intDecide = 0;
};

// A window without any member.
class Plain : public QWidget {
    Q_OBJECT
public:
    explicit Plain(int) {}
};

// The globals as the program starts, before any company is chosen.
class StartingGlobals : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        InitGlobals();
    }
    void TearDown() override { ResetGlobals(); }
};

class MenuActionsTest : public testsupport::WithMainWindow<StartingGlobals, testsupport::AllMenus> {
protected:
    void TearDown() override
    {
        WithMainWindow::TearDown();
        // no stand-in outlives its test
        for (const QString& form : standIns)
            removeForm(form);
    }
    // Registers a stand-in under the form's name; the windows made are kept in `made`.
    void standIn(const QString& form)
    {
        standIns << form;
        removeForm(form); // in place of the real window, of every kind
        registerForm(form, [this, form](const Books&, int kind) {
            auto* w = new StandIn(kind);
            w->setObjectName(form);
            made.append(w);
            return w;
        });
    }
    StandIn* last() const { return made.isEmpty() ? nullptr : made.last().data(); }

    QList<QPointer<StandIn>> made;
    QStringList standIns;
};

TEST_F(MenuActionsTest, EveryPatternGivesTheKindAtConstruction)
{
    const struct {
        const char* item;
        const char* form;
        int kind;
        bool newWindow;
    } cases[] = {
        {"mnuGDNSal2", "frmDCSale", 128, true},        // new window, member before Show
        {"mnuGRNRej2", "frmGRNNonRet", 199, true},     // new window, member after Show
        {"mnuIsuProd1", "frmIsuRecPdn", 179, false},   // production form
        {"mnuIsuProdBOM1", "frmIsuPdnBOM", 181, true}, // new production form
        {"mnu1DtWs3", "RptWIPDatewise", 128, false},   // register by caption
        {"mnuGRNRetPrdPrt3", "RptRejPrdPrtyWse", 125, false}, // register, caption only
        {"mnuOpStkStore1", "FrmOpStkWIP", 1, false},   // opening stock, store
        {"mnuOpStkPrty1", "FrmOpStkWIP", 2, true},     // opening stock, party
    };
    for (const auto& c : cases)
        standIn(QString::fromLatin1(c.form));
    for (const auto& c : cases) {
        made.clear();
        main->trigger(QString::fromLatin1(c.item));
        ASSERT_TRUE(last()) << c.item;
        EXPECT_EQ(last()->kindAtConstruction, c.kind) << c.item;
        EXPECT_EQ(last()->objectName(), QString::fromLatin1(c.form));
        if (c.newWindow) {
            main->trigger(QString::fromLatin1(c.item));
            EXPECT_EQ(made.size(), 2) << c.item;
            EXPECT_EQ(last()->kindAtConstruction, c.kind) << c.item;
        }
    }
    // The members the items name are set too; the store's party boxes are hidden.
    for (QWidget* w : main->loadedWindows()) {
        auto* s = qobject_cast<StandIn*>(w);
        ASSERT_TRUE(s);
        if (s->objectName() == u"frmDCSale") {
            EXPECT_EQ(s->intLocDocId, 128);
        }
        if (s->objectName() == u"frmGRNNonRet") {
            EXPECT_EQ(s->AssignId, 199);
        }
        if (s->objectName() == u"FrmOpStkWIP") {
            EXPECT_EQ(s->intDecide, s->kindAtConstruction);
            EXPECT_EQ(s->findChild<QWidget*>(QStringLiteral("TxtParty"))->isHidden(), s->intDecide == 1);
        }
    }
}

TEST_F(MenuActionsTest, TheOneWindowIsToldOfAnotherKind)
{
    standIn(QStringLiteral("RptWIPDatewise"));
    main->trigger(QStringLiteral("mnuIPGEN3"));
    main->trigger(QStringLiteral("mnuRPGen3"));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0]->kindAtConstruction, 179);
    EXPECT_EQ(made[0]->kindsSetLater, QList<int>{180});
}

// Issue and receipt from production: one window of each kind, each keeping the kind it was made
// for, so that both may be open at once; the item again brings its own kind's window back.
TEST_F(MenuActionsTest, EachProductionKindHasItsOwnWindow)
{
    standIn(QStringLiteral("frmIsuRecPdn"));
    for (const char* item : {"mnuIsuProd1", "mnuRecProd1", "mnuIsuProd1", "mnuRecProd1"})
        main->trigger(QString::fromLatin1(item));
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made[0]->kindAtConstruction, 179);
    EXPECT_EQ(made[1]->kindAtConstruction, 180);
    EXPECT_EQ(made[0]->kindsSetLater, QList<int>{179});
    EXPECT_EQ(made[1]->kindsSetLater, QList<int>{180});
    EXPECT_EQ(gPdnDocId, 180);
}

TEST_F(MenuActionsTest, AMemberTheWindowDoesNotHaveIsAFault)
{
    standIns << QStringLiteral("frmDCSale");
    removeForm(QStringLiteral("frmDCSale")); // in place of the real window, of every kind
    registerForm(QStringLiteral("frmDCSale"), [](const Books&, int kind) { return new Plain(kind); });
    MessageCollector messages;
    main->trigger(QStringLiteral("mnuGDNSal2"));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Program error"));
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("intLocDocId")));
}

TEST_F(MenuActionsTest, EveryMemberTheMenuNamesExistsOnItsForm)
{
    MessageCollector reads; // no company is open: what the windows fail to read is not under test
    for (const MenuItem& item : menuTable()) {
        if (item.member.isEmpty() || !hasForm(item.form))
            continue;
        std::unique_ptr<QWidget> w(createForm(item.form, OpenBooks(), item.docId));
        if (!w)
            continue;
        const QByteArray m = item.member.toLatin1();
        const QMetaObject* meta = w->metaObject();
        EXPECT_TRUE(meta->indexOfMethod(QMetaObject::normalizedSignature(m + "(int)")) >= 0
                    || meta->indexOfProperty(m.constData()) >= 0)
            << item.name.toStdString() << ": " << item.form.toStdString() << " has no " << m.constData();
    }
}

// A window of several kinds registers each under its name: the kind picks the factory, a form of
// one registered kind opens without one, and a kind nobody registered opens nothing.
TEST_F(MenuActionsTest, TheRegistryFindsAFormByNameAndKind)
{
    const QString form = QStringLiteral("frmGRNNonRet");
    standIns << form;
    QList<int> madeFor;
    for (int kind : {125, 199})
        registerForm({form, kind}, [&madeFor, kind](const Books&, int given) {
            madeFor << kind * 1000 + given;
            return new StandIn(given);
        });
    EXPECT_EQ(formKinds(form), (QList<int>{125, 199}));
    for (int kind : {199, 125})
        std::unique_ptr<QWidget>(createForm(form, OpenBooks(), kind));
    EXPECT_EQ(madeFor, (QList<int>{199199, 125125}));
    EXPECT_EQ(createForm(form, OpenBooks(), 128), nullptr);

    const QString single = QStringLiteral("frmGDNRej");
    standIns << single;
    registerForm({single, 156}, [](const Books&, int given) { return new StandIn(given); });
    std::unique_ptr<QWidget> w(createForm(single, OpenBooks()));
    ASSERT_TRUE(w);
    EXPECT_EQ(static_cast<StandIn*>(w.get())->kindAtConstruction, 156);
}

// Every built window that menu items open for more than one kind takes the kind at construction
// and, where one window serves them all, is told of another kind through setKind.
TEST_F(MenuActionsTest, EveryWindowOfSeveralKindsTakesItsKinds)
{
    QHash<QString, QSet<int>> kinds;
    QSet<QString> oneWindow;
    for (const MenuItem& item : menuTable()) {
        if (item.form.isEmpty() || item.docId == 0)
            continue;
        kinds[item.form].insert(item.docId);
        if (item.action != MenuAction::NewForm && item.action != MenuAction::NewProductionForm
            && item.action != MenuAction::OpeningStockParty)
            oneWindow.insert(item.form);
    }
    MessageCollector reads; // no company is open: what the windows fail to read is not under test
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        if (it->size() < 2 || !hasForm(it.key()))
            continue;
        for (int kind : *it) {
            std::unique_ptr<QWidget> w(createForm(it.key(), OpenBooks(), kind));
            ASSERT_TRUE(w) << it.key().toStdString() << " " << kind;
            if (oneWindow.contains(it.key())) {
                EXPECT_GE(w->metaObject()->indexOfMethod("setKind(int)"), 0) << it.key().toStdString();
            }
        }
    }
}

} // namespace

#include "menuactions_test.moc"
