/*
 * Drives the Account Master window: it builds the controls, opens its own connection to the
 * masters file and moves between four states (browse, add, shown, edit) through a state table.
 * New, Search and Edit fill the controls, and Save gathers them into an AccountRecord, saves it in
 * a transaction and acts on the outcome. Delete checks reserved ids and whether the account is in
 * use before deleting under year-file locks. instance() keeps one window per name, and AddNewParty
 * reuses it to preset and lock a party name. m_shown carries the record as last read into each
 * save.
 */
#include "masters/forms/frmActMst.h"

#include "core/forms/appframe.h"
#include "core/forms/controlhelpers.h"
#include "core/messages.h"
#include "masters/forms/frmSrchAct.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/items.h"
#include "platform/ui/layout.h"
#include "platform/ui/states.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

namespace {

// Every text box of the form is made here, so each one gets the same length cap and the same two
// shared input helpers.
QLineEdit* box(QWidget* parent, const QString& name, int maxLength)
{
    auto* t = ui::make<QLineEdit>(parent, name);
    t->setMaxLength(maxLength);
    SelectAllText(t);
    ui::dropApostrophe(t);
    return t;
}

// A drop-down list that sends F4 when it gets focus, so its list opens as soon as it is entered.
ui::ComboBox* list(QWidget* parent, const QString& name)
{
    auto* c = ui::make<ui::ComboBox>(parent, name);
    c->setStyle(ui::ComboBox::DropDownList);
    ui::onGotFocus(c, [] { ui::sendKey(Qt::Key_F4); });
    return c;
}

// Add and edit both enable exactly this list, so the two entry states always offer the same
// controls.
const QStringList kEntry = {QStringLiteral("txtActName"), QStringLiteral("txtActCode"), QStringLiteral("cmbGrp"),
                            QStringLiteral("CmdSave"), QStringLiteral("CmdCancel"), QStringLiteral("CmdClose")};

} // namespace

frmActMst::frmActMst(const Books& books, QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmActMst"));
    setWindowTitle(QStringLiteral("Account Master"));
    ui::setMdiFrame(this, ui::MdiFrame::Fixed);
    placeTwips(600, 300, 8700, 7000);

    // Made in tab order: name, code, group, the details, the type, the buttons.
    lblId = ui::make<QLabel>(this, QStringLiteral("lblId"));
    lblId->setFrameShape(QFrame::Panel);
    lblId->setFrameShadow(QFrame::Sunken);
    lblId->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    txtActName = box(this, QStringLiteral("txtActName"), 50);
    // Apostrophes are dropped first, then lower-case letters are shifted by 32 to upper case, e.g.
    // 'a' (97) becomes 'A' (65), so names are always typed in capitals.
    ui::onKeyPress(txtActName, [](int& ascii) {
        ui::dropApostrophe(ascii);
        if (ascii >= 'a' && ascii <= 'z')
            ascii -= 32;
    });
    txtActCode = box(this, QStringLiteral("txtActCode"), 15);
    cmbGrp = list(this, QStringLiteral("cmbGrp"));
    connect(cmbGrp, &ui::ComboBox::clicked, this, [this] { GroupChosen(); });
    FrameActMst = ui::make<QGroupBox>(this, QStringLiteral("FrameActMst"));
    std::vector<ui::layout::Item> details;
    // One box is made per detail field and kept in m_details under its box name; a break follows
    // every second field, so when the size reaches 2, 4, 6 and so on the fields sit two to a row.
    for (const AccountDetailField& f : AccountDetailFields()) {
        QLineEdit* t = box(FrameActMst, f.box, f.maxLength);
        m_details.insert(f.box, t);
        details.push_back(ui::layout::Field(f.caption, t));
        if (m_details.size() % 2 == 0)
            details.push_back(ui::layout::br);
    }
    CboMType = list(this, QStringLiteral("CboMType"));
    // Every key is zeroed, so a type can only be picked from the list and never typed.
    ui::onKeyPress(CboMType, [](int& ascii) { ascii = 0; });
    CmdNew = ui::make<QPushButton>(this, QStringLiteral("CmdNew"), QStringLiteral("&New"));
    CmdEdit = ui::make<QPushButton>(this, QStringLiteral("CmdEdit"), QStringLiteral("&Edit"));
    cmdDel = ui::make<QPushButton>(this, QStringLiteral("cmdDel"), QStringLiteral("&Delete"));
    CmdSearch = ui::make<QPushButton>(this, QStringLiteral("CmdSearch"), QStringLiteral("Sea&rch"));
    CmdSave = ui::make<QPushButton>(this, QStringLiteral("CmdSave"), QStringLiteral("&Save"));
    CmdCancel = ui::make<QPushButton>(this, QStringLiteral("CmdCancel"), QStringLiteral("&Cancel"));
    CmdClose = ui::make<QPushButton>(this, QStringLiteral("CmdClose"), QStringLiteral("C&lose"));
    // Cancel and Close skip validation, so they still work while an entry box holds something
    // invalid.
    ui::setCausesValidation(CmdCancel, false);
    ui::setCausesValidation(CmdClose, false);
    connect(CmdNew, &QPushButton::clicked, this, [this] { CmdNew_Click(); });
    connect(CmdEdit, &QPushButton::clicked, this, [this] { CmdEdit_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(CmdSearch, &QPushButton::clicked, this, [this] { CmdSearch_Click(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    // Cancel drops whatever was typed, returns to browse and hands focus to New.
    connect(CmdCancel, &QPushButton::clicked, this, [this] {
        ResetForm();
        CmdNew->setFocus();
    });
    connect(CmdClose, &QPushButton::clicked, this, [this] { unload(); });

    {
        using namespace ui::layout;
        Grid(std::move(details)).attachTo(FrameActMst);
        Column{
            Grid{Field("Id", lblId), br, "Account Name", Span{txtActName, 3}, br, Field("Account Code", txtActCode),
                 Field("Under Group", cmbGrp)},
            FrameActMst,
            Row{Field("Type", CboMType), Stretch{}},
            Row{CmdNew, CmdEdit, cmdDel, CmdSearch, CmdSave, CmdCancel, CmdClose},
        }
            .attachTo(this);
    }
    // The four states; the type list and the detail frame are outside them (New and Edit open the
    // one, a group with details the other, and nothing closes them again).
    m_states = std::make_unique<ui::StateTable>(
        this, std::initializer_list<std::pair<QString, ui::StateTable::State>>{
                  {QStringLiteral("browse"), {.enabled = {"CmdNew", "CmdSearch", "CmdClose"}}},
                  {QStringLiteral("add"), {.enabled = kEntry}},
                  {QStringLiteral("shown"), {.enabled = {"CmdEdit", "cmdDel", "CmdSearch", "CmdCancel", "CmdClose"}}},
                  {QStringLiteral("edit"), {.enabled = kEntry}},
              });

    // Load: the type list and the detail frame wait for New or Edit and for a group with details.
    CboMType->setEnabled(false);
    FrameActMst->setEnabled(false);
    db::Error e;
    m_cn = db::Connection::openExisting(books.masterFile, &e);
    m_books = books;
    // The copy's masters are switched to the connection opened above, so SaveAccount and the
    // delete work through this window's connection and not the caller's.
    m_books.masters = m_cn; // the window's own connection: its saves commit there
    ResetForm();
    // Only this company's groups (newId) are listed; a read error is reported, and an empty result
    // tells the user to add a group first.
    if (db::Error fe = ui::fillItems(cmbGrp, m_cn,
                                     QStringLiteral("SELECT ActGrpName, ActGrpId FROM ActGrpMst WHERE NewId = ? "
                                                    "ORDER BY ActGrpName"),
                                     {m_books.newId})) {
        showError(QStringLiteral("(Reading account groups) "), fe);
    } else if (cmbGrp->count() == 0) {
        ShowMessage(QStringLiteral("There is no group defined. First add some group then proceed"), MsgInformation,
                    QStringLiteral("Information message"));
    }
    // Types are added only when there is at least one group, so with no groups the type list stays
    // empty.
    if (cmbGrp->count() > 0)
        for (const QString& t : AccountPartyTypes())
            CboMType->addItem(t);
    // Starts with no group selected, so GroupChosen has nothing to read until the user picks one.
    cmbGrp->setListIndex(-1);
}

frmActMst::~frmActMst() = default;

// The state table enables txtActName in add and edit because it is in kEntry, so the lock has to
// be applied again after every state change.
void frmActMst::setState(const QString& state)
{
    m_states->apply(state);
    // The caller's lock on the name lasts as long as the window.
    if (m_nameLocked)
        ui::setLocked(txtActName, true);
}

// An already registered window is returned as it is, even when other books are passed. Otherwise a
// new window is made that deletes itself on close, is placed in the MDI area unless it is
// free-standing or no area was given, and is registered under its name.
frmActMst* frmActMst::instance(const Books& books, QMdiArea* area)
{
    const QString name = QStringLiteral("frmActMst");
    if (auto* existing = qobject_cast<frmActMst*>(ui::loadedInstance(name)))
        return existing;
    auto* form = new frmActMst(books);
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (area && !ui::isFreeStanding(form))
        ui::addToMdi(form, area);
    ui::registerInstance(name, form);
    return form;
}

frmActMst* frmActMst::AddNewParty(const Books& books, const QString& partyName, const QString& groupName)
{
    QMdiArea* area = nullptr;
    // Without an app frame, area stays null and a new window is not added to any MDI area.
    if (AppFrame* frame = AppFrame::instance())
        area = frame->frameWindow()->findChild<QMdiArea*>();
    frmActMst* f = instance(books, area);
    // An open window may still show another account: none of its details go onto the new one.
    f->ResetForm();
    f->txtActName->setText(partyName.toUpper());
    // Nothing shown here clears this flag, so the name stays locked for the rest of the window's
    // life.
    f->m_nameLocked = true;
    ui::setLocked(f->txtActName, true);
    f->cmbGrp->setText(groupName);
    f->CmdNew_Click();
    ui::showForm(f);
    f->txtActName->setFocus();
    return f;
}

frmActMst* frmActMst::AddNewParty(const Books& books, const QString& partyName, qint64 groupId)
{
    db::Error e;
    // The group's name is looked up by id; an error is reported, but the call still goes on with
    // whatever name came back.
    const QString name = books.masters.scalar(QStringLiteral("SELECT ActGrpName FROM ActGrpMst WHERE ActGrpId = ?"),
                                         {groupId}, &e)
                             .toString();
    if (e)
        ReportSaveError(QStringLiteral("(Reading the group) "), e);
    return AddNewParty(books, partyName, name);
}

// Returns to browse, leaves add mode, forgets the shown record and empties every input, but does
// not disable the type list or the detail frame.
void frmActMst::ResetForm()
{
    setState(QStringLiteral("browse"));
    m_addMode = false;
    m_shown.reset();
    lblId->clear();
    txtActName->clear();
    txtActCode->clear();
    for (QLineEdit* t : std::as_const(m_details))
        t->clear();
    cmbGrp->setListIndex(-1);
    CboMType->setListIndex(-1);
}

// Reads the chosen group's type, trimmed and upper-cased, and opens the detail frame when that
// type has details; with no selection it does nothing.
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
    setState(QStringLiteral("add"));
    // An id of 0 or below is shown as an empty label and not as a number.
    const qint64 id = NextAccountId(m_cn);
    lblId->setText(id > 0 ? QString::number(id) : QString());
    CboMType->setEnabled(true);
    txtActName->setFocus();
}

// Builds the record from the controls. grpId is 0 when no group is chosen. mType is the type's
// position in AccountPartyTypes plus one, so the second type gives 2 and text not in the list
// gives 0, which is the reverse of ShowAccount's mType - 1. The as-read values are copied in only
// when an account was shown.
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

// Maps a refused column to the control that holds it; any other column sends focus to the name.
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

// Saves in one transaction on the window's connection. In add mode the id that SaveAccount put
// into r is shown whatever the outcome.
void frmActMst::CmdSave_Click()
{
    AccountRecord r = accountFromControls();
    const SaveResult result = SaveInTransaction(m_cn, [&] { return SaveAccount(m_books, r, m_addMode); },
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
        // Shown again as it now is, for the user to edit again; an account gone meanwhile leaves
        // the form in its browse state.
        ShowAccount();
        if (lblId->text().isEmpty())
            ResetForm();
        else
            setState(QStringLiteral("shown"));
        return;
    case SaveResult::Failed:
        return; // reported; what was typed stays
    }
}

void frmActMst::CmdSearch_Click()
{
    {
        // Kept in its own scope, so the dialog is destroyed before lblId is read; the form goes on
        // only if lblId holds an id once the dialog is closed.
        frmSrchAct search(this, m_cn, m_books.newId);
        search.exec();
    }
    if (lblId->text().isEmpty())
        return;
    ShowAccount();
    setState(QStringLiteral("shown"));
}

// Loads the account whose id is in lblId. On a read error it returns with the controls untouched.
// The details and type are cleared before checking for a missing row, and a missing row empties
// lblId, which CmdSave_Click's RowChanged case uses to fall back to browse.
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
    // An mType of 0 gives index -1, which leaves no type selected.
    CboMType->setListIndex(r->mType - 1);
}

// Ids up to kLastReservedAccount are refused with a message. An empty label converts to 0, so it
// is refused too.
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
    setState(QStringLiteral("edit"));
    txtActName->setFocus();
    CboMType->setEnabled(true);
}

// The steps run in order: the reserved check, then the in-use check, then a Yes/No confirmation
// that defaults to No, and only then the delete, which runs with the year files locked.
void frmActMst::cmdDel_Click()
{
    if (reservedRefused())
        return;
    const qint64 id = lblId->text().toLongLong();
    if (!CheckAccountUnused(m_books, id))
        return;
    if (ShowMessage(QStringLiteral("Are you sure you want to delete?"), MsgYesNo | MsgDefaultButton2,
                    QStringLiteral("Warning"))
        != MsgYes)
        return;
    const SaveResult result = DeleteWithYearFilesLocked(
        m_books, [&](const YearFileLocks& years) { return DeleteAccount(m_books, id, years); },
        QStringLiteral("(Deleting the account) "));
    // Deleted, or gone meanwhile: back to browse. In use or failed: reported, nothing changes.
    if (result.saved() || result.field == u"ActId")
        ResetForm();
}
