#pragma once
// The product selection of the group-tree reports: the tree of main and sub groups with check
// boxes (TvwPrd: "M" and the main group's id, "S" and the sub group's id), "Select All", the
// product-source list (cmbSource, its chosen account kept as the Tag) and the comparison list of a
// quantity filter (CboComp). A main group's tick goes down to its sub groups; the ticked sub groups
// and the source are the run's product set.

#include "reports/common/productgroups.h"
#include "platform/ui/combobox.h"
#include "platform/ui/layout.h"
#include "platform/ui/treeview.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>

class GroupTreePick {
public:
    // Fills the tree, the source list and the comparison list from the books' masters.
    GroupTreePick(QWidget* form, const Books& books);

    ui::TreeView* TvwPrd;
    QCheckBox* chSel;
    QLabel* lblSource;
    ui::ComboBox* cmbSource;
    ui::ComboBox* CboComp;

    // The ticked sub groups in tree order, and the chosen source.
    stockreport::ProductSet productSet() const;
    std::optional<stockreport::ProductSource> source() const;
    // The comparison's item data: 0 equal to, 1 less than, 2 greater than.
    int comparison() const;

    // The stock options' quantity test: the comparison and the quantity (digits only, "0" when shut)
    // are open on the option `compared` alone; `initial` is the option checked at first.
    void wireQuantityFilter(ui::ControlArray<QRadioButton>& options, int compared, int initial, QLineEdit* qty);

    // Unticks "Select All" and every node (as unticking "Select All" does).
    void untickAll();
    // Called after the user ticked or unticked a node, with its new state.
    std::function<void(bool ticked)> onNodeCheck;

private:
    void setAll(bool ticked);

    const Books& m_books;
    std::optional<stockreport::ProductSource> m_source; // the Tag
};
