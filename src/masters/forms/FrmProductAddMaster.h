#pragma once
// "Add/Edit Product Add Master": adds products to a sub group or edits one, with its name parts,
// units, types, decimals, levels, headings, extra-field values and sources. The product tree
// opens it modally by its registered name: it sets blnAdd (and intId for an edit, then calls
// TxtDisplay) as properties, shows the form as its child, and reads blnAddOk when it closes. A new
// product's sub group comes from the tree's selected node (its property selectedKey), unless
// strNodeKey names one.

#include "core/books.h"
#include "masters/product.h"
#include "platform/ui/combobox.h"
#include "platform/ui/form.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/layout.h"
#include "platform/ui/states.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>

class FrmProductAddMaster : public ui::FormDialog {
    Q_OBJECT
    Q_PROPERTY(bool blnAdd MEMBER blnAdd)
    Q_PROPERTY(bool blnAddOk MEMBER blnAddOk)
    Q_PROPERTY(qint64 intId MEMBER intId)

public:
    explicit FrmProductAddMaster(const Books& books, QWidget* parent = nullptr);

    // Hand-over with the product tree.
    bool blnAdd = true;       // read at load: add (true) or edit
    bool blnAddOk = false;    // true once a product was saved
    qint64 intId = 0;         // the product edited
    QString strNodeKey;       // a node's key: "'S12'" a sub group, "'P7'" a product

    // Loads the product intId into the form (loading the form first).
    Q_INVOKABLE void TxtDisplay();

    // Declared in tab order.
    ui::ComboBox* cboMGroup = ui::make<ui::ComboBox>(this, QStringLiteral("cboMGroup"));
    ui::ComboBox* CboGroup = ui::make<ui::ComboBox>(this, QStringLiteral("CboGroup"));
    QLineEdit* txtCode = ui::make<QLineEdit>(this, QStringLiteral("txtCode"));
    ui::ComboBox* cmbPrd1 = ui::make<ui::ComboBox>(this, QStringLiteral("cmbPrd1"));
    ui::ComboBox* cmbPrd2 = ui::make<ui::ComboBox>(this, QStringLiteral("cmbPrd2"));
    ui::ComboBox* cmbPrd3 = ui::make<ui::ComboBox>(this, QStringLiteral("cmbPrd3"));
    ui::ComboBox* cmbPrd4 = ui::make<ui::ComboBox>(this, QStringLiteral("cmbPrd4"));
    ui::ComboBox* cmbPrd5 = ui::make<ui::ComboBox>(this, QStringLiteral("cmbPrd5"));
    QLineEdit* TxtName = ui::make<QLineEdit>(this, QStringLiteral("TxtName"));
    ui::ComboBox* CboType = ui::make<ui::ComboBox>(this, QStringLiteral("CboType"));
    ui::ComboBox* CboUnit = ui::make<ui::ComboBox>(this, QStringLiteral("CboUnit"));
    ui::ComboBox* cmbUnit2 = ui::make<ui::ComboBox>(this, QStringLiteral("cmbUnit2"));
    QLineEdit* txtConv = ui::make<QLineEdit>(this, QStringLiteral("txtConv"));
    ui::ComboBox* CmbPrdType = ui::make<ui::ComboBox>(this, QStringLiteral("CmbPrdType"));
    QLineEdit* txtDecimalQty = ui::make<QLineEdit>(this, QStringLiteral("txtDecimalQty"));
    QLineEdit* txtDecimalRate = ui::make<QLineEdit>(this, QStringLiteral("txtDecimalRate"));
    QLineEdit* TxtMinLvl = ui::make<QLineEdit>(this, QStringLiteral("TxtMinLvl"));
    QLineEdit* txtMaxLvl = ui::make<QLineEdit>(this, QStringLiteral("txtMaxLvl"));
    QLineEdit* TxtRecord = ui::make<QLineEdit>(this, QStringLiteral("TxtRecord"));
    QLineEdit* TxtTrfCls = ui::make<QLineEdit>(this, QStringLiteral("TxtTrfCls"));
    QLineEdit* TxtChptHd = ui::make<QLineEdit>(this, QStringLiteral("TxtChptHd"));
    QLineEdit* txtSpec = ui::make<QLineEdit>(this, QStringLiteral("txtSpec"));
    QCheckBox* ChEnbCtrl = ui::make<QCheckBox>(this, QStringLiteral("ChEnbCtrl"), QStringLiteral("Enable &Number Control"));
    ui::EntryGrid* Fg = ui::make<ui::EntryGrid>(this, QStringLiteral("Fg"));
    ui::EntryGrid* fgSource = ui::make<ui::EntryGrid>(this, QStringLiteral("fgSource"));
    QPushButton* CmdSave = ui::make<QPushButton>(this, QStringLiteral("CmdSave"), QStringLiteral("&Save"));
    QPushButton* CmdCancel = ui::make<QPushButton>(this, QStringLiteral("CmdCancel"), QStringLiteral("&Cancel"));
    // The grids' floating editors; DTPDate and txtSGrid are the source grid's own.
    ui::GridComboEditor* cmbVal = nullptr;
    ui::GridComboEditor* cmbAct = nullptr;
    ui::DatePicker* DTPDate = nullptr;
    ui::GridTextEditor* txtSGrid = nullptr;
    ui::GridTextEditor* txtGrid = nullptr;
    // The captions of the name parts (the company's own, else the design's).
    QLabel* lbl1 = ui::make<QLabel>(this, QStringLiteral("lbl1"), QStringLiteral("Unit"));
    QLabel* lbl2 = ui::make<QLabel>(this, QStringLiteral("lbl2"), QStringLiteral("Type"));
    QLabel* lbl3 = ui::make<QLabel>(this, QStringLiteral("lbl3"), QStringLiteral("Min Level"));
    QLabel* lbl4 = ui::make<QLabel>(this, QStringLiteral("lbl4"), QStringLiteral("Record"));
    QLabel* lbl5 = ui::make<QLabel>(this, QStringLiteral("lbl5"), QStringLiteral("Max Level"));

    ui::ComboBox* cmbPrd(int part) const { return QList<ui::ComboBox*>{cmbPrd1, cmbPrd2, cmbPrd3, cmbPrd4, cmbPrd5}.value(part - 1); }
    QLabel* lbl(int part) const { return QList<QLabel*>{lbl1, lbl2, lbl3, lbl4, lbl5}.value(part - 1); }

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
    QString groupCode() const; // of the sub group m_groupId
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

    // The group lists: open while adding, locked while editing.
    ui::StateTable m_groups{this,
                            {
                                {QStringLiteral("add"), {.enabled = {"cboMGroup", "CboGroup"}}},
                                {QStringLiteral("edit"),
                                 {.enabled = {"cboMGroup", "CboGroup"}, .locked = {"cboMGroup", "CboGroup"}}},
                            }};

    const Books m_books;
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
