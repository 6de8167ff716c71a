#pragma once
// The dialog that lists the days on which a product has a dated set (rates, taxes) and hands the
// chosen day to its form's date picker.

#include "core/books.h"
#include "masters/datedsets.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QPushButton>

namespace ui {
class DatePicker;
class ListView;
} // namespace ui

class DateSearchDialog : public ui::FormDialog {
    Q_OBJECT
public:
    ui::ListView* lvwDoc = nullptr;
    ui::ControlArray<QPushButton> cmdDoc{this, QStringLiteral("cmdDoc"), {QStringLiteral("&Ok"), QStringLiteral("&Cancel")}};
    QPushButton* cmdOk = nullptr;     // cmdDoc(0)
    QPushButton* cmdCancel = nullptr; // cmdDoc(1)

    // Fills the list with the product's days.
    void PopListView(qint64 lngPrdId);

protected:
    struct Kind {
        DatedTable table;
        QString caption;     // "Search Rate"
        QString dateCaption; // "Rate Date"
        QString noDates;     // "There is no Rate Entries for this Product."
    };
    DateSearchDialog(const Books& books, const Kind& kind, ui::DatePicker* target, QWidget* parent);

private:
    Kind m_kind;
    const Books m_books;
    ui::DatePicker* m_target;
};

class frmSearchRate : public DateSearchDialog {
    Q_OBJECT
public:
    frmSearchRate(const Books& books, ui::DatePicker* target, QWidget* parent = nullptr);
};

class frmSearchTax : public DateSearchDialog {
    Q_OBJECT
public:
    frmSearchTax(const Books& books, ui::DatePicker* target, QWidget* parent = nullptr);
};
