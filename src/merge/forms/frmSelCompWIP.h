#pragma once
// "Select Company": the companies and financial years of another installation, to pick one year of
// one company as the source of a merge. Showing it makes sure the open company has account 29.

#include "core/books.h"
#include "platform/db/connection.h"
#include "platform/ui/form.h"
#include "platform/ui/controls.h"
#include "platform/ui/layout.h"
#include "platform/ui/treeview.h"

#include <QLabel>
#include <QPushButton>

class frmSelCompWIP : public ui::FormDialog {
    Q_OBJECT
public:
    explicit frmSelCompWIP(const Books& books, QWidget* parent = nullptr);

    QLabel* Image1 = ui::make<QLabel>(this, "Image1");
    ui::TreeView* TvwNewOld = ui::make<ui::TreeView>(this, "TvwNewOld");
    QPushButton* cmdOk = ui::make<QPushButton>(this, "cmdOk", "OK");
    QPushButton* cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "Cancel");

    // Opens the source folder's system file, read-only and checked; a file refused is named in a
    // message and false comes back (the window is then not to be shown).
    bool OpenConnection(const QString& StrPath);
    void FillCompanyTree();
    // The key of the node last clicked or collapsed; "" when the window opened.
    QString selKey() const { return strSelKey; }
    // The choice: both at least 1 once a year was confirmed, else 0.
    int srcNewId() const { return m_srcNewId; }
    int srcOldId() const { return m_srcOldId; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdOk_Click();
    void ensureTds();
    Books m_books;
    db::Connection cnSelSys;
    QString m_path; // its file, named in messages
    QString strSelKey;
    int m_srcNewId = 0;
    int m_srcOldId = 0;
    bool m_filled = false;
};
