#include "masters/forms/frmActMst.h"

#include "core/forms/appframe.h"
#include "core/forms/controlhelpers.h"
#include "core/globals.h"
#include "core/messages.h"
#include "masters/forms/frmSrchAct.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit* box(QWidget* parent, const QString& name, int maxLength)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(name);
    t->setMaxLength(maxLength);
    SelectAllText(t);
    ui::onKeyPress(t, [](int& ascii) {
        if (ascii == 39)
            ascii = 0;
    });
    return t;
}

} // namespace

frmActMst::frmActMst(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmActMst"));
    setWindowTitle(QStringLiteral("Account Master"));
    ui::setMdiFrame(this, ui::MdiFrame::Fixed);
    placeTwips(600, 300, 8700, 7000);

    lblId = new QLabel(this);
    lblId->setObjectName(QStringLiteral("lblId"));
    lblId->setFrameShape(QFrame::Panel);
    lblId->setFrameShadow(QFrame::Sunken);
    lblId->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    txtActName = box(this, QStringLiteral("txtActName"), 50);
    ui::onKeyPress(txtActName, [](int& ascii) {
        if (ascii >= 'a' && ascii <= 'z')
            ascii -= 32;
    });
    txtActCode = box(this, QStringLiteral("txtActCode"), 15);
    cmbGrp = new ui::ComboBox(this, ui::ComboBox::DropDownList);
    cmbGrp->setObjectName(QStringLiteral("cmbGrp"));
    CboMType = new ui::ComboBox(this, ui::ComboBox::DropDownList);
    CboMType->setObjectName(QStringLiteral("CboMType"));
    ui::onKeyPress(CboMType, [](int& ascii) { ascii = 0; });
    for (ui::ComboBox* c : {cmbGrp, CboMType})
        ui::onGotFocus(c, [] { ui::sendKey(Qt::Key_F4); });
    connect(cmbGrp, &ui::ComboBox::clicked, this, [this] { GroupChosen(); });

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("Id"), this), 0, 0);
    head->addWidget(lblId, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Account Name"), this), 1, 0);
    head->addWidget(txtActName, 1, 1, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Account Code"), this), 2, 0);
    head->addWidget(txtActCode, 2, 1);
    head->addWidget(new QLabel(QStringLiteral("Under Group"), this), 2, 2);
    head->addWidget(cmbGrp, 2, 3);

    FrameActMst = new QGroupBox(this);
    FrameActMst->setObjectName(QStringLiteral("FrameActMst"));
    auto* frame = new QGridLayout(FrameActMst);
    int i = 0;
    for (const AccountDetailField& f : AccountDetailFields()) {
        QLineEdit* t = box(FrameActMst, f.box, f.maxLength);
        m_details.insert(f.box, t);
        frame->addWidget(new QLabel(f.caption, FrameActMst), i / 2, (i % 2) * 2);
        frame->addWidget(t, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    auto* type = new QHBoxLayout;
    type->addWidget(new QLabel(QStringLiteral("Type"), this));
    type->addWidget(CboMType);
    type->addStretch();

    CmdNew = button(this, "CmdNew", QStringLiteral("&New"));
    CmdEdit = button(this, "CmdEdit", QStringLiteral("&Edit"));
    cmdDel = button(this, "cmdDel", QStringLiteral("&Delete"));
    CmdSearch = button(this, "CmdSearch", QStringLiteral("Sea&rch"));
    CmdSave = button(this, "CmdSave", QStringLiteral("&Save"));
    CmdCancel = button(this, "CmdCancel", QStringLiteral("&Cancel"));
    CmdClose = button(this, "CmdClose", QStringLiteral("C&lose"));
    ui::setCausesValidation(CmdCancel, false);
    ui::setCausesValidation(CmdClose, false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {CmdNew, CmdEdit, cmdDel, CmdSearch, CmdSave, CmdCancel, CmdClose})
        buttons->addWidget(b);
    connect(CmdNew, &QPushButton::clicked, this, [this] { CmdNew_Click(); });
    connect(CmdEdit, &QPushButton::clicked, this, [this] { CmdEdit_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(CmdSearch, &QPushButton::clicked, this, [this] { CmdSearch_Click(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] {
        ResetForm();
        CmdNew->setFocus();
    });
    connect(CmdClose, &QPushButton::clicked, this, [this] { unload(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(FrameActMst);
    layout->addLayout(type);
    layout->addLayout(buttons);
    QList<QWidget*> order = {txtActName, txtActCode, cmbGrp};
    for (const AccountDetailField& f : AccountDetailFields())
        order << m_details.value(f.box);
    order << CboMType << CmdNew << CmdEdit << cmdDel << CmdSearch << CmdSave << CmdCancel << CmdClose;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Load: the type list and the detail frame wait for New or Edit and for a group with details.
    CboMType->setEnabled(false);
    FrameActMst->setEnabled(false);
    db::Error e;
    m_cn = db::Connection::openExisting(strMasterDb, &e);
    m_cnSys = cnSys;
    ResetForm();
    const QList<db::Row> groups = m_cn.all(
        QStringLiteral("SELECT ActGrpName, ActGrpId FROM ActGrpMst WHERE NewId = ? ORDER BY ActGrpName"), {gNewId}, &e);
    if (e)
        showError(QStringLiteral("(Reading account groups) "), e);
    for (const db::Row& g : groups)
        cmbGrp->addItem(g.text(QStringLiteral("ActGrpName")), g.toInt(QStringLiteral("ActGrpId")));
    if (groups.isEmpty()) {
        if (!e)
            ShowMessage(QStringLiteral("There is no group defined. First add some group then proceed"), MsgInformation,
                        QStringLiteral("Information message"));
    } else {
        for (const QString& t : AccountPartyTypes())
            CboMType->addItem(t);
    }
    cmbGrp->setListIndex(-1);
}

frmActMst* frmActMst::AddNewParty(const QString& partyName, const QString& groupName)
{
    QMdiArea* area = nullptr;
    if (AppFrame* frame = AppFrame::instance())
        area = frame->frameWindow()->findChild<QMdiArea*>();
    frmActMst* f = ui::instance<frmActMst>(area);
    // An open window may still show another account: none of its details go onto the new one.
    f->ResetForm();
    f->txtActName->setText(partyName.toUpper());
    f->txtActName->setReadOnly(true);
    f->cmbGrp->setText(groupName);
    f->CmdNew_Click();
    ui::showForm(f);
    f->txtActName->setFocus();
    return f;
}

frmActMst* frmActMst::AddNewParty(const QString& partyName, qint64 groupId)
{
    db::Error e;
    const QString name = cnMaster.scalar(QStringLiteral("SELECT ActGrpName FROM ActGrpMst WHERE ActGrpId = ?"),
                                         {groupId}, &e)
                             .toString();
    if (e)
        ReportSaveError(QStringLiteral("(Reading the group) "), e);
    return AddNewParty(partyName, name);
}

void frmActMst::setButtons(bool newOn, bool editOn, bool deleteOn, bool searchOn, bool saveOn, bool cancelOn)
{
    CmdNew->setEnabled(newOn);
    CmdEdit->setEnabled(editOn);
    cmdDel->setEnabled(deleteOn);
    CmdSearch->setEnabled(searchOn);
    CmdSave->setEnabled(saveOn);
    CmdCancel->setEnabled(cancelOn);
    CmdClose->setEnabled(true);
}

void frmActMst::setEntryEnabled(bool on)
{
    txtActName->setEnabled(on);
    txtActCode->setEnabled(on);
    cmbGrp->setEnabled(on);
}

void frmActMst::ResetForm()
{
    setButtons(true, false, false, true, false, false);
    m_addMode = false;
    m_shown.reset();
    lblId->clear();
    txtActName->clear();
    txtActCode->clear();
    for (QLineEdit* t : std::as_const(m_details))
        t->clear();
    setEntryEnabled(false);
    cmbGrp->setListIndex(-1);
    CboMType->setListIndex(-1);
}

void frmActMst::GroupChosen()
{
    const int i = cmbGrp->listIndex();
    if (i < 0)
        return;
    db::Error e;
    const QString type = m_cn.scalar(QStringLiteral("SELECT ActGrpType FROM ActGrpMst WHERE ActGrpId = ?"),
                                     {cmbGrp->itemData(i)}, &e)
                             .toString()
                             .trimmed()
                             .toUpper();
    if (e)
        showError(QStringLiteral("(Reading the group) "), e);
    // Once open the frame stays open: details already typed are not locked away.
    if (GroupTypeHasDetails(type))
        FrameActMst->setEnabled(true);
}

void frmActMst::CmdNew_Click()
{
    m_addMode = true;
    m_shown.reset();
    setEntryEnabled(true);
    setButtons(false, false, false, false, true, true);
    const qint64 id = NextAccountId(m_cn);
    lblId->setText(id > 0 ? QString::number(id) : QString());
    CboMType->setEnabled(true);
    txtActName->setFocus();
}

AccountRecord frmActMst::accountFromControls() const
{
    AccountRecord r;
    r.actId = lblId->text().toLongLong();
    r.actName = txtActName->text();
    r.actCode = txtActCode->text();
    const int g = cmbGrp->listIndex();
    r.grpId = g >= 0 ? cmbGrp->itemData(g) : 0;
    for (const AccountDetailField& f : AccountDetailFields())
        r.details.insert(f.column, m_details.value(f.box)->text());
    const int t = AccountPartyTypes().indexOf(CboMType->text());
    r.mType = t >= 0 ? t + 1 : 0;
    if (m_shown) {
        r.asRead = m_shown->asRead;
        r.detailsAsRead = m_shown->detailsAsRead;
    }
    return r;
}

QWidget* frmActMst::focusFor(const QString& column) const
{
    if (column == u"ActGrpId")
        return cmbGrp;
    if (column == u"ActUsrCode1")
        return txtActCode;
    return txtActName;
}

void frmActMst::showError(const QString& tag, const db::Error& e)
{
    ReportSaveError(tag, e);
}

void frmActMst::CmdSave_Click()
{
    AccountRecord r = accountFromControls();
    const SaveResult result = SaveInTransaction(m_cn, [&] { return SaveAccount(m_cn, r, m_addMode); },
                                                QStringLiteral("(Saving the account) "));
    if (m_addMode && r.actId > 0)
        lblId->setText(QString::number(r.actId));
    switch (result.outcome) {
    case SaveResult::Saved:
        ResetForm();
        return;
    case SaveResult::Refused:
        focusFor(result.field)->setFocus();
        return;
    case SaveResult::RowChanged:
        // Shown again as it now is (or gone), for the user to edit again.
        ShowAccount();
        setButtons(false, true, true, true, false, true);
        setEntryEnabled(false);
        return;
    case SaveResult::Failed:
        return; // reported; what was typed stays
    }
}

void frmActMst::CmdSearch_Click()
{
    {
        frmSrchAct search(this, m_cn);
        search.exec();
    }
    if (lblId->text().isEmpty())
        return;
    ShowAccount();
    setButtons(false, true, true, true, false, true);
}

void frmActMst::ShowAccount()
{
    db::Error e;
    std::optional<AccountRecord> r = LoadAccount(m_cn, lblId->text().toLongLong(), &e);
    if (e) {
        showError(QStringLiteral("(Reading the account) "), e);
        return;
    }
    // The previous account's details never stay behind on this one.
    for (QLineEdit* t : std::as_const(m_details))
        t->clear();
    CboMType->setListIndex(-1);
    m_shown = r;
    if (!r) {
        ShowMessage(QStringLiteral("Some body else might have deleted this record.") + QLatin1Char('\n')
                    + QStringLiteral("Please search once again"));
        lblId->clear();
        return;
    }
    txtActName->setText(r->actName);
    txtActCode->setText(r->actCode);
    cmbGrp->setListIndex(cmbGrp->findItemData(r->grpId));
    for (const AccountDetailField& f : AccountDetailFields())
        m_details.value(f.box)->setText(r->details.value(f.column));
    CboMType->setListIndex(r->mType - 1);
}

bool frmActMst::reservedRefused()
{
    if (lblId->text().toLongLong() > kLastReservedAccount)
        return false;
    ShowMessage(QStringLiteral("Upto 30 are reserved accounts, those cannot be edited or deleted."), MsgInformation,
                QStringLiteral("Validation message"));
    return true;
}

void frmActMst::CmdEdit_Click()
{
    if (reservedRefused())
        return;
    m_addMode = false;
    setEntryEnabled(true);
    setButtons(false, false, false, false, true, true);
    txtActName->setFocus();
    CboMType->setEnabled(true);
}

void frmActMst::cmdDel_Click()
{
    if (reservedRefused())
        return;
    const qint64 id = lblId->text().toLongLong();
    if (!CheckAccountUnused(m_cn, m_cnSys, id))
        return;
    if (ShowMessage(QStringLiteral("Are you sure you want to delete?"), MsgYesNo | MsgDefaultButton2,
                    QStringLiteral("Warning"))
        != MsgYes)
        return;
    const SaveResult result = SaveInTransaction(m_cn, [&] { return DeleteAccount(m_cn, m_cnSys, id); },
                                                QStringLiteral("(Deleting the account) "));
    // Deleted, or gone meanwhile: back to browse. In use or failed: reported, nothing changes.
    if (result.saved() || result.field == u"ActId")
        ResetForm();
}
