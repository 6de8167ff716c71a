#pragma once
// "Add/Edit Product Add Master": adds products to a sub group or edits one, with its name parts,
// units, types, decimals, levels, headings, extra-field values and sources. The product tree
// opens it modally by its registered name: it sets blnAdd (and intId for an edit, then calls
// TxtDisplay) as properties, shows the form as its child, and reads blnAddOk when it closes. A new
// product's sub group comes from the tree's selected node (its property selectedKey), unless
// strNodeKey names one.

#include "masters/product.h"
#include "platform/ui/form.h"

#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class ComboBox;
class DatePicker;
class EntryGrid;
class GridComboEditor;
class GridTextEditor;
struct GridCommit;
}

class FrmProductAddMaster : public ui::FormDialog {
    Q_OBJECT
    Q_PROPERTY(bool blnAdd MEMBER blnAdd)
    Q_PROPERTY(bool blnAddOk MEMBER blnAddOk)
    Q_PROPERTY(qint64 intId MEMBER intId)

public:
    explicit FrmProductAddMaster(QWidget* parent = nullptr);

    // Hand-over with the product tree.
    bool blnAdd = true;       // read at load: add (true) or edit
    bool blnAddOk = false;    // true once a product was saved
    qint64 intId = 0;         // the product edited
    QString strNodeKey;       // a node's key: "'S12'" a sub group, "'P7'" a product

    // Loads the product intId into the form (loading the form first).
    Q_INVOKABLE void TxtDisplay();

    ui::ComboBox* cboMGroup = nullptr;
    ui::ComboBox* CboGroup = nullptr;
    QLineEdit* txtCode = nullptr;
    ui::ComboBox* cmbPrd(int part) const { return m_cmbPrd.value(part - 1); } // cmbPrd1 .. cmbPrd5
    QLabel* lbl(int part) const { return m_lbl.value(part - 1); }              // lbl1 .. lbl5
    QLineEdit* TxtName = nullptr;
    ui::ComboBox* CboType = nullptr;
    ui::ComboBox* CboUnit = nullptr;
    ui::ComboBox* cmbUnit2 = nullptr;
    QLineEdit* txtConv = nullptr;
    ui::ComboBox* CmbPrdType = nullptr;
    QLineEdit* txtDecimalQty = nullptr;
    QLineEdit* txtDecimalRate = nullptr;
    QLineEdit* TxtMinLvl = nullptr;
    QLineEdit* txtMaxLvl = nullptr;
    QLineEdit* TxtRecord = nullptr;
    QLineEdit* TxtTrfCls = nullptr;
    QLineEdit* TxtChptHd = nullptr;
    QLineEdit* txtSpec = nullptr;
    QCheckBox* ChEnbCtrl = nullptr;
    ui::EntryGrid* Fg = nullptr;
    ui::EntryGrid* fgSource = nullptr;
    ui::GridComboEditor* cmbVal = nullptr;
    ui::DatePicker* DTPDate = nullptr;
    ui::GridTextEditor* txtSGrid = nullptr;
    ui::GridComboEditor* cmbAct = nullptr;
    QLineEdit* txtGrid = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void wireHeader();
    void wireExtraGrid();
    void wireSourceGrid();
    void load();
    void LoadLists();
    void fillSubGroups(qint64 mainId);
    // Shows the sub group m_groupId with its main group, and takes its code.
    void showGroup();
    void ApplyCompanyOptions();
    void ClearProductFields();
    void fillExtraGrid(qint64 prdId);
    void allocateCode();
    QString GetGroupCode() const;
    void composeName();
    bool validatePart(int part);
    void CmdSave_Click();
    void PrepareNextProduct();
    ProductRecord recordFromControls() const;
    void focusField(const QString& field, int row);
    void refreshDerivedField();
    void setSourceAccount(int row, const SourceAccount& account);
    bool commitSourceCode(ui::GridCommit& c);
    bool commitSourceAccount(ui::GridCommit& c);
    bool commitExtraValue(ui::GridCommit& c);

    QList<ui::ComboBox*> m_cmbPrd;
    QList<QLabel*> m_lbl;
    bool m_loaded = false;
    qint64 m_prdId = 0;
    qint64 m_groupId = 0;
    qint64 m_mainId = 0;
    QString m_groupCode;
    QString m_codeAllocated;
    QString m_groupShown;
    QString m_mainShown;
    int m_productTypeId = 0;
    bool m_loadedWithControl = false;
    RowAsRead m_shown;        // the product's row as shown, for the save's record check
};
