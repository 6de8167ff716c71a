#pragma once
// "Document Setting for WT Averate Rate": which kinds the on-demand weighted-average rate replays.

#include <QList>
#include "platform/ui/form.h"

class QCheckBox;
class QPushButton;

class frmWTDocSet : public ui::Form {
    Q_OBJECT
public:
    explicit frmWTDocSet(QWidget* parent = nullptr);

    // The control array chkDoc (objectName "chkDoc", property "Index" 0 to 10).
    QCheckBox* chkDoc(int index) const { return m_chkDoc.value(index); }
    QPushButton* cmdSave = nullptr;

public slots:
    void cmdSave_Click();

private:
    void fill();
    QList<QCheckBox*> m_chkDoc;
};
