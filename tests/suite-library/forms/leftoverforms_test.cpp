// The small routines over windows: the status label's colour, the rights tree's ticks, the company
// boxes and the account master opened for a new party.

#include "suite-library/forms/leftoverforms.h"

#include "core/forms/UserMngInv.h"
#include "core/forms/frmCompInfo.h"
#include "core/globals.h"
#include "masters/forms/frmActMst.h"
#include "platform/ui/combobox.h"
#include "support/mainwindow.h"
#include "support/modal.h"
#include "support/session.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Every test on this fixture stops in SetUp, reporting the session's own error text, when the
// session failed to open, so no test body runs against a half-built session.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(s.ok()) << s.error().toStdString(); }
    testsupport::Session s;
};

class LeftoverForms : public testsupport::WithMainWindow<SessionTest> {};

TEST(ToggleStatusColour, EachIndexItsOwnFlag)
{
    QWidget window;
    auto* label = new QLabel(&window);
    label->setObjectName(QStringLiteral("lblStts"));
    const QColor red(255, 0, 0), green(0, 255, 0);
    // Reads the Window role of the label's palette, which is the colour painted behind the label
    // once autoFillBackground is on.
    const auto colour = [&] { return label->palette().color(QPalette::Window); };
    // Each status index keeps its own flag, and each call flips it: the first call on 26 gives
    // green, the second red, the third green again; 6 starts at green by itself; 3 is not a status
    // index, so the colour stays where it was.
    ToggleStatusColour(&window, 26);
    EXPECT_EQ(colour(), green);
    EXPECT_TRUE(label->autoFillBackground());
    ToggleStatusColour(&window, 26);
    EXPECT_EQ(colour(), red);
    ToggleStatusColour(&window, 6); // its own flag: green first
    EXPECT_EQ(colour(), green);
    ToggleStatusColour(&window, 3); // not a status index
    EXPECT_EQ(colour(), green);
    ToggleStatusColour(&window, 26);
    EXPECT_EQ(colour(), green);
    // The bare window has no label, yet its call still flips index 6's flag, from green to red, so
    // the next call on the labelled window flips it back to green.
    QWidget bare; // no label: the flag still turns
    ToggleStatusColour(&bare, 6);
    ToggleStatusColour(&window, 6);
    EXPECT_EQ(colour(), green);
}

TEST_F(LeftoverForms, RightsTreeUntickedFromAnIndex)
{
    UserMngInv rights(s.windowBooks());
    ui::TreeView* tree = rights.TreeView1;
    // Starts from an empty, checkable tree so that the five nodes added below are the only ones
    // and their order is known.
    tree->clearNodes();
    tree->setCheckBoxes(true);
    const char* tags[] = {"A", "B", "A", "A", "B"};
    for (int i = 0; i < 5; ++i) {
        QTreeWidgetItem* n = tree->addNode(QString(), QStringLiteral("k%1").arg(i + 1), QStringLiteral("n%1").arg(i + 1));
        tree->setNodeTag(n, QString::fromLatin1(tags[i]));
        tree->setChecked(n, true);
    }
    // Builds one character per node in tree order, x for ticked and a dot for unticked, so a whole
    // tick pattern is compared at once.
    const auto ticked = [&] {
        QString out;
        for (QTreeWidgetItem* n : tree->nodes())
            out += tree->isChecked(n) ? u'x' : u'.';
        return out;
    };
    // The given node's tag A picks the nodes, and the index counts from 1: nodes 3 and 4 (tags A,
    // A) are unticked, while node 1, although it is A, stays ticked.
    UncheckNodesFrom(rights, tree->nodeAt(0), 3); // the A nodes from index 3 on
    EXPECT_EQ(ticked(), QStringLiteral("xx..x"));
    // Index 1 starts at the first node, so both B nodes are unticked, nodes 2 and 5, including the
    // given node itself.
    UncheckNodesFrom(rights, tree->nodeAt(4), 1); // every B node, the given one too
    EXPECT_EQ(ticked(), QStringLiteral("x...."));
}

TEST_F(LeftoverForms, CompanyBoxesEmptied)
{
    frmCompInfo company;
    for (const char* name : {"txtaddr", "txtcity", "txtstate"})
        company.box(QString::fromLatin1(name))->setText(QStringLiteral("x"));
    ClearCompanyBoxes(company);
    // Streaming the name makes a failure show which of the three boxes kept its text.
    for (const char* name : {"txtaddr", "txtcity", "txtstate"})
        EXPECT_TRUE(company.box(QString::fromLatin1(name))->text().isEmpty()) << name;
}

TEST_F(LeftoverForms, NewPartyOnTheModulesConnection)
{
    // The group name for id 5 is read straight from the masters connection, so that the second
    // half can compare it with what the form shows.
    const QString group = s.masters.scalar(QStringLiteral("SELECT ActGrpName FROM ActGrpMst WHERE ActGrpId = 5")).toString();
    // An empty name here would let the second half's comparison pass against an empty combo, so
    // the test stops instead.
    ASSERT_FALSE(group.isEmpty());
    {
        // Not opened yet: the group read fails and says so; the name is still put in.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        frmActMst* f = AddNewParty(s.windowBooks(), QStringLiteral("sharma jewellers"), 5);
        flush();
        ASSERT_TRUE(f);
        // Exactly one dialog appears: the failed group read, whose title starts with the internal
        // error text.
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.seen()[0].title.startsWith(QStringLiteral("Vantrel internal error")));
        // The party name is put in upper case and locked, even though the group read failed and
        // left the group combo empty.
        EXPECT_EQ(f->txtActName->text(), QStringLiteral("SHARMA JEWELLERS"));
        EXPECT_TRUE(f->txtActName->isReadOnly());
        EXPECT_TRUE(f->cmbGrp->text().isEmpty());
    }
    // With the connection opened, the same call raises no dialog and fills the group combo with
    // the name read at the start.
    OpenMasterConnection(s.windowBooks());
    ModalAnswerer boxes;
    frmActMst* f = AddNewParty(s.windowBooks(), QStringLiteral("Rao bullion"), 5);
    flush();
    EXPECT_TRUE(boxes.seen().isEmpty());
    EXPECT_EQ(f->txtActName->text(), QStringLiteral("RAO BULLION"));
    EXPECT_EQ(f->cmbGrp->text(), group);
    EXPECT_TRUE(f->isVisible());
}

} // namespace
