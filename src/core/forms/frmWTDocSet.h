#pragma once
// "Document Setting for WT Averate Rate": which kinds the on-demand weighted-average rate replays.

#include "core/books.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QCheckBox>
#include <QPushButton>

class frmWTDocSet : public ui::Form {
    Q_OBJECT
public:
    explicit frmWTDocSet(const Books& books, QWidget* parent = nullptr);

    // One box per document kind, in the settings' order (Index 0 to 10).
    ui::ControlArray<QCheckBox> chkDoc{this, "chkDoc", captions()};
    QPushButton* cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");

public slots:
    void cmdSave_Click();

private:
    static QStringList captions();
    void fill();

    Books m_books;
};
