#pragma once
// "Merge": brings one company and year of another installation into the open ones. The user
// points it at the other program folder, picks the company and year there, ticks what to merge
// and presses OK; the run writes KMerge.log and the window closes.

#include "core/books.h"
#include "merge/source.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/statusbar.h"

#include <QCheckBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <memory>
#include <optional>

class frmMergeWIP : public ui::Form {
    Q_OBJECT
public:
    explicit frmMergeWIP(const Books& books);
    ~frmMergeWIP() override;

    QLabel* Label1 = ui::make<QLabel>(this, "Label1", "Seelct Path of Source Data :");
    ui::ComboBox* Drive1 = ui::make<ui::ComboBox>(this, "Drive1");
    QTreeView* Dir1 = ui::make<QTreeView>(this, "Dir1");
    QLabel* lblComp = ui::make<QLabel>(this, "lblComp", "Import From Company :");
    QPushButton* CmdSelComp = ui::make<QPushButton>(this, "CmdSelComp", "Selec&t Company ...");
    QLabel* lblCompName = ui::make<QLabel>(this, "lblCompName");
    QLabel* Picture1 = ui::make<QLabel>(this, "Picture1");
    ui::ProgressBar* PrgBar1 = ui::make<ui::ProgressBar>(this, "PrgBar1");
    ui::ProgressBar* PrgBar2 = ui::make<ui::ProgressBar>(this, "PrgBar2");
    QGroupBox* Frame1 = ui::make<QGroupBox>(this, "Frame1");
    QCheckBox* ChMaster = ui::make<QCheckBox>(Frame1, "ChMaster", "Masters");
    QCheckBox* ChTrans = ui::make<QCheckBox>(Frame1, "ChTrans", "Transactions");
    // The twenty family boxes, each gating one family of documents or vouchers, made in the order
    // of the table of families (frmMergeWIP.cpp) that names, captions and places them.
    QCheckBox *ChDC = nullptr, *ChGRN = nullptr, *ChSale = nullptr, *ChPur = nullptr, *ChSalRet = nullptr,
              *ChPurRet = nullptr, *ChOpBal = nullptr, *ChOpStk = nullptr, *ChQuot = nullptr, *ChExStk = nullptr,
              *ChShStk = nullptr, *ChSO = nullptr, *ChPO = nullptr, *ChCashDep = nullptr, *ChCashWi = nullptr,
              *ChReceipt = nullptr, *ChPayment = nullptr, *ChJV = nullptr, *ChDr = nullptr, *ChCr = nullptr;
    const QList<QCheckBox*> m_familyBoxes = makeFamilyBoxes();
    QPushButton* CmdOk = ui::make<QPushButton>(this, "CmdOk", "&Ok");
    QPushButton* CmdCancel = ui::make<QPushButton>(this, "CmdCancel", "&Cancel");
    ui::ComboBox* CboCompName = ui::make<ui::ComboBox>(this, "CboCompName");

    // The twenty family boxes in their order.
    QList<QCheckBox*> familyBoxes() const { return m_familyBoxes; }

    // The folder the next Select Company takes: the one highlighted in Dir1, else the open one.
    QString selectedFolder() const;
    void setFolder(const QString& path);

    // The source picked, if any (strAppPath, intSrcNewId, intSrcOldId and the connections).
    const std::optional<merge::Source>& source() const { return m_source; }

    // The hidden company list: the source's companies other than the open one.
    void FillCompanyCombo();

    void CmdSelComp_Click();
    void CmdOk_Click();

    // A run cannot be stopped: the window stays until it ends.
    bool queryUnload() override { return !m_running; }

private:
    class InputHeld;
    // Makes the family boxes on Frame1, after ChTrans in the tab order, and sets their members.
    QList<QCheckBox*> makeFamilyBoxes();
    void ChTrans_Click(bool ticked);
    Books m_books;
    QFileSystemModel* m_dirs = nullptr;
    QString m_root;
    std::optional<merge::Source> m_source;
    bool m_running = false;
    std::unique_ptr<InputHeld> m_inputHeld; // while the run goes on
};
