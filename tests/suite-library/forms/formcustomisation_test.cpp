// A company's customisation applied to a real entry form, and the combo fillers.

#include "suite-library/forms/formcustomisation.h"

#include "core/messages.h"
#include "documents/form/StockDocumentForm.h"
#include "documents/grn/grnkinds.h"
#include "platform/ui/flexgrid.h"
#include "support/session.h"

#include <QApplication>
#include <QComboBox>
#include <QSqlField>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <memory>

namespace {

class CustomisedForm : public ::testing::Test {
protected:
    // The form is built for the first plain GRN kind, then shown and given one pass of the event
    // loop before any test. The hidden states compared later are therefore those of a displayed
    // form.
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        ASSERT_FALSE(plainGrnKinds().isEmpty());
        const DocumentKindSettings& kind = plainGrnKinds().front();
        docId = kind.docId;
        form = std::make_unique<StockDocumentForm>(s.windowBooks(), kind);
        form->show();
        QApplication::processEvents();
    }
    bool hidden(const char* name) const
    {
        // A missing control fails the test and reads as not hidden.
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w && w->isHidden();
    }
    ui::FlexGrid* grid() const { return form->findChild<ui::FlexGrid*>(QStringLiteral("Fg")); }
    // Which children are hidden, by name.
    QStringList hiddenNames() const
    {
        QStringList out;
        for (QWidget* w : form->findChildren<QWidget*>())
            if (!w->objectName().isEmpty() && w->isHidden())
                out << w->objectName();
        return out;
    }

    testsupport::Session s;
    std::unique_ptr<StockDocumentForm> form;
    int docId = 0;
};

TEST_F(CustomisedForm, SwitchesHideNamedControlsAndColumns)
{
    ASSERT_TRUE(grid());
    ASSERT_GT(grid()->cols(), 3);
    // The names hidden at the start and every column width are kept, so later calls can be
    // compared with the form's own starting state.
    const QStringList before = hiddenNames();
    QList<int> widths;
    for (int c = 0; c < grid()->cols(); ++c)
        widths << grid()->colWidth(c);
    ASSERT_GT(widths[0], 0);
    ASSERT_GT(widths[3], 0);
    MessageCollector messages;
    ApplyFormCustomisation(form.get(), s.books(), docId); // no switches: nothing changes
    EXPECT_EQ(hiddenNames(), before);

    // Definition 1 belongs to this kind and definition 2 to DocId + 1000, so definition 2's
    // txtDCNo switch must leave this form alone.
    s.settings.exec(QStringLiteral("INSERT INTO FormDef1 (FormDef1Id, NewId, DocId) VALUES (1, ?, ?), (2, ?, ?)"),
                    {s.newId(), docId, s.newId(), docId + 1000});
    s.settings.exec(QStringLiteral(
        "INSERT INTO FormDef2 (FormDef2Id, FormDef1Id, CtrlType, CtrlName, CtrlLblName, Ctrlname2, Required) VALUES "
        "(1, 1, 'TXT', 'TXTRMK', 'LblRmk', '', 0), "  // a control and its label, in other capitals
        "(2, 1, 'TXT', 'txtLRNo', '', 'DTPLRDate', 0), "
        "(3, 1, 'FG', '', '', '3', 0), "
        "(4, 1, 'FG', '', '', '2', 1), "               // shown: the width stays
        "(5, 1, 'TXT', 'NoSuchControl', '', '', 0), "
        "(6, 2, 'TXT', 'txtDCNo', '', '', 0)"));       // another kind's
    ApplyFormCustomisation(form.get(), s.books(), docId);
    // The unknown control name is passed over without a message.
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'\n').toStdString();
    for (const char* name : {"txtRmk", "lblRmk", "txtLRNo", "DTPLRDate"})
        EXPECT_TRUE(hidden(name)) << name;
    EXPECT_FALSE(hidden("txtDCNo"));
    // For FG, Ctrlname2 is the column index, and a hidden column gets width 0. Columns 1 and 2
    // keep their widths.
    EXPECT_EQ(grid()->colWidth(3), 0);
    EXPECT_EQ(grid()->colWidth(2), widths[2]);
    EXPECT_EQ(grid()->colWidth(1), widths[1]);

    // A switch that shows what an earlier call hid; a column index that is no number is column 0.
    s.settings.exec(QStringLiteral("UPDATE FormDef2 SET Required = 1 WHERE FormDef2Id = 1"));
    s.settings.exec(QStringLiteral("UPDATE FormDef2 SET Ctrlname2 = 'x' WHERE FormDef2Id = 3"));
    // The call reapplies every switch: Required 1 shows txtRmk and lblRmk again, and the
    // non-numeric index hides column 0.
    ApplyFormCustomisation(form.get(), s.books(), docId);
    EXPECT_FALSE(hidden("txtRmk"));
    EXPECT_FALSE(hidden("lblRmk"));
    EXPECT_EQ(grid()->colWidth(0), 0);
}

TEST_F(CustomisedForm, EntryFieldsFollowTheDefinition)
{
    {
        MessageCollector quiet;
        // The defaults write the entry definitions, and the scoped collector takes their
        // completion message.
        ASSERT_TRUE(SetDefaultCustomisation(s.system, s.settings, s.newId(), s.oldId()).saved());
    }
    // The definition stored for DocId 7 is moved to this form's kind so SetEntryFormFields finds
    // it.
    s.settings.exec(QStringLiteral("UPDATE EntFrmDef SET DocId = ? WHERE DocId = 7"), {docId});
    SetEntryFormFields(form.get(), s.books(), docId); // order number and LR hidden, challan shown
    for (const char* name : {"TxtOrderNo", "DTPOrderDate", "lblOrdNo", "lblOrdDt", "txtLRNo", "DTPLRDate"})
        EXPECT_TRUE(hidden(name)) << name;
    for (const char* name : {"txtDCNo", "dtpDCDate", "lblDCNo", "lblDCDt", "txtRmk", "lblRmk"})
        EXPECT_FALSE(hidden(name)) << name;

    SetEntryFormFields(form.get(), s.books(), docId + 1000); // no definition: every field shown
    for (const char* name : {"TxtOrderNo", "lblOrdNo", "txtLRNo", "DTPLRDate", "txtDCNo"})
        EXPECT_FALSE(hidden(name)) << name;
}

TEST(FormCustomisationErrors, AFormWithoutTheGridReportsAndGoesOn)
{
    // A bare window with one child named txtX and no grid called Fg.
    QWidget window;
    auto* box = new QWidget(&window);
    box->setObjectName(QStringLiteral("txtX"));
    MessageCollector messages;
    // This overload takes the switches directly. The FG switch fails for want of a grid and is
    // reported once. The TXT switch after it still hides txtX, matched despite the different
    // capitals.
    ApplyFormCustomisation(&window, {{QStringLiteral("FG"), {}, {}, QStringLiteral("2"), 0},
                                     {QStringLiteral("TXT"), QStringLiteral("TXTX"), {}, {}, 0}});
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("Update customisation settings: ")));
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Informative message"));
    EXPECT_TRUE(box->isHidden());
}

TEST(NameLists, TenNamesAtATime)
{
    QList<db::Row> rows;
    for (int i = 1; i <= 25; ++i) {
        QSqlRecord r;
        r.append(QSqlField(QStringLiteral("PrdName"), QMetaType(QMetaType::QString)));
        r.append(QSqlField(QStringLiteral("UnitsName"), QMetaType(QMetaType::QString)));
        r.setValue(0, QStringLiteral("P%1").arg(i));
        if (i != 2)
            r.setValue(1, QStringLiteral("U%1").arg(i)); // row 2 has no unit name
        rows.append(db::Row(r));
    }
    RowSet rs(rows);
    QComboBox combo;
    combo.addItem(QStringLiteral("kept"));
    // Each call adds at most ten names from the row set's current row onward and moves past them,
    // keeping the combo's existing items. The first call gives 1 + 10 = 11 items and bookmark 10;
    // two more calls add 10 and the last 5, for 26 items at the end.
    FillPrdNameList(&combo, rs);
    EXPECT_EQ(combo.count(), 11);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("P1"));
    EXPECT_EQ(rs.bookmark(), 10);
    FillPrdNameList(&combo, rs);
    FillPrdNameList(&combo, rs);
    EXPECT_EQ(combo.count(), 26);
    EXPECT_EQ(combo.itemText(25), QStringLiteral("P25"));
    EXPECT_TRUE(rs.eof());

    rs.moveFirst();
    QComboBox units;
    // Read again from the first row, row 2's missing unit becomes an empty item, so item i still
    // matches row i + 1.
    FillUnitNameList(&units, rs);
    EXPECT_EQ(units.itemText(1), QString());
    EXPECT_EQ(units.itemText(9), QStringLiteral("U10"));
}

} // namespace
