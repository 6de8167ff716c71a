// A new item reaches the product combo of every open window, whatever the case of its name.

#include "suite-library/forms/productcombos.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The combo box belongs to the given parent, which deletes it, so the tests free nothing
// themselves.
QComboBox* combo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

TEST(ProductCombos, EveryOpenProductComboTakesTheItem)
{
    QWidget one, two;
    QComboBox* a = combo(&one, "CboPrd");
    // Matching ignores case and accepts both prefixes: CboPrd and cmbprd both take the item, but
    // cboUnit does not.
    QComboBox* b = combo(&two, "cmbprd");
    QComboBox* other = combo(&two, "cboUnit");
    auto* edit = new QLineEdit(&two);
    // This widget has a product combo's name but is a line edit, so it is skipped and its text
    // stays empty.
    edit->setObjectName(QStringLiteral("cboPrd")); // not a combo box
    a->addItem(QStringLiteral("Bolt"), 3);
    AddToProductCombos(0, QStringLiteral("Nut"));
    for (QComboBox* c : {a, b}) {
        // The first combo already held Bolt, so it ends with two items, while the second ends with
        // one.
        ASSERT_EQ(c->count(), c == a ? 2 : 1);
        EXPECT_EQ(c->itemText(c->count() - 1), QStringLiteral("Nut"));
        // Unlike AddComboItem, this stores an id of 0 as item data.
        EXPECT_EQ(c->itemData(c->count() - 1), QVariant(qint64(0))); // given even when 0
    }
    EXPECT_EQ(other->count(), 0);
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST(ProductCombos, ItemDataOnlyAboveZero)
{
    QComboBox c;
    // Only the id 7 is above zero, so only the first item gets data; for 0 and -1 the data stays
    // an invalid QVariant.
    AddComboItem(&c, QStringLiteral("A"), 7);
    AddComboItem(&c, QStringLiteral("B"), 0);
    AddComboItem(&c, QStringLiteral("C"), -1);
    ASSERT_EQ(c.count(), 3);
    EXPECT_EQ(c.itemData(0), QVariant(qint64(7)));
    EXPECT_FALSE(c.itemData(1).isValid());
    EXPECT_FALSE(c.itemData(2).isValid());
}

} // namespace
