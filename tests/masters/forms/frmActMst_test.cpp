// The account master as a user and a document form drive it, and its search dialog.

#include "core/globals.h"
#include "formsfixture.h"
#include "masters/forms/frmActMst.h"
#include "masters/forms/frmSrchAct.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listview.h"

#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>

namespace {

// Opens the account master in the main window's MDI area and reads back which of its buttons and
// entry boxes a user could use. It also answers the account search dialog by row name.
class AccountMasterTest : public MastersFormsFixture {
protected:
    // Takes the form from frmActMst::instance for the window's books and shows it. The flush lets
    // the form's loading run before a test asserts on it.
    frmActMst* open()
    {
        auto* f = frmActMst::instance(s().windowBooks(), main->mdiArea());
        ui::showForm(f);
        flush();
        return f;
    }

    // Returns the object names of the enabled buttons in this fixed order, so every expected list
    // in the tests follows it: New, Edit, Del, Search, Save, Cancel, Close.
    QStringList buttonsOn(frmActMst* f)
    {
        return enabledOf({f->CmdNew, f->CmdEdit, f->cmdDel, f->CmdSearch, f->CmdSave, f->CmdCancel, f->CmdClose});
    }
    QStringList entryOn(frmActMst* f) { return enabledOf({f->txtActName, f->txtActCode, f->cmbGrp}); }

    // Answers the search dialog with the account of that name, or with Close.
    static std::function<void(QWidget*)> choose(const QString& name)
    {
        // The name is captured by value because the lambda runs later, once the modal dialog is
        // up. An empty name means close the dialog without choosing.
        return [name](QWidget* dialog) {
            auto* d = qobject_cast<frmSrchAct*>(dialog);
            ASSERT_TRUE(d);
            if (name.isEmpty()) {
                d->cmdClose->click();
                return;
            }
            // Every row whose first column equals the name becomes current, so with duplicates the
            // last one wins. With no match, Select is pressed with whatever row was already
            // current.
            for (int r = 0; r < d->lvS->rowCount(); ++r)
                if (d->lvS->text(r, 0) == name)
                    d->lvS->setCurrentRow(r);
            d->cmdSelect->click();
        };
    }

    void search(frmActMst* f, const QString& name)
    {
        // The answerer lives until search returns, so it also handles boxes raised while the flush
        // runs.
        ModalAnswerer boxes;
        boxes.answer(choose(name));
        uitest::click(f->CmdSearch);
        flush();
    }

    // Keeps only text, icon and title, so comparisons with a Message ignore the other fields of a
    // box, such as its default button.
    static Message seen(const SeenModal& m) { return {m.text, m.icon, m.title}; }
};

TEST_F(AccountMasterTest, DocumentFormAddsAPartyThatItFindsAfterwards)
{
    // Account 57 is the highest id, so the party added next is expected to get id 58.
    addAccount(57, QStringLiteral("EXISTING PARTY"));
    // The document form passes a lower-case name with an apostrophe and a group by name. The form
    // is expected to upper-case the name, keep it read-only and open straight in entry mode.
    frmActMst* f = frmActMst::AddNewParty(s().windowBooks(), QStringLiteral("kapil o'brien traders"), QStringLiteral("Sundry Debtors"));
    flush();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Account Master"));
    // No second MDI window is opened for the form.
    EXPECT_TRUE(main->mdiArea()->subWindowList().size() == 1);
    EXPECT_EQ(f->txtActName->text(), QStringLiteral("KAPIL O'BRIEN TRADERS"));
    EXPECT_TRUE(f->txtActName->isReadOnly());
    EXPECT_EQ(f->cmbGrp->text(), QStringLiteral("Sundry Debtors"));
    EXPECT_EQ(f->lblId->text(), QStringLiteral("58"));
    EXPECT_EQ(buttonsOn(f), (QStringList{"CmdSave", "CmdCancel", "CmdClose"}));
    EXPECT_EQ(entryOn(f), (QStringList{"txtActName", "txtActCode", "cmbGrp"}));
    EXPECT_TRUE(f->FrameActMst->isEnabled()); // Sundry Debtors is an ASST group
    EXPECT_TRUE(f->CboMType->isEnabled());
    EXPECT_EQ(uitest::focused(), f->txtActName);

    // The name cannot be changed; the rest is typed as usual (an apostrophe never goes in).
    uitest::type(QStringLiteral("x"));
    // Focus is on the read-only name box, so the typed "x" is expected to leave the name
    // unchanged.
    EXPECT_EQ(f->txtActName->text(), QStringLiteral("KAPIL O'BRIEN TRADERS"));
    typeInto(f->txtActCode, QStringLiteral("K'1"));
    // "K'1" typed into the code box ends as "K1": the apostrophe is filtered out.
    EXPECT_EQ(f->txtActCode->text(), QStringLiteral("K1"));
    typeInto(f->detailBox(QStringLiteral("TxtCity")), QStringLiteral("Pune"));
    // List index 2 is expected to be stored as MType 3 in the detail row checked below.
    f->CboMType->setListIndex(2);
    ModalAnswerer boxes;
    uitest::click(f->CmdSave);
    flush();
    // A complete entry saves without any message box.
    EXPECT_TRUE(boxes.seen().isEmpty());
    // Group id 4 is Sundry Debtors. NewID and OldId are both written as 1.
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT ActId, ActName, ActUsrCode1, ActGrpId, NewID, OldId FROM ActMst "
                                               "WHERE ActId = 58")),
              QStringList{"58|KAPIL O'BRIEN TRADERS|K1|4|1|1"});
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT MCity, MType FROM ActDet WHERE ActId = 58")),
              QStringList{"Pune|3"});
    // Back to browse; the caller's lock stays while the window is open.
    EXPECT_EQ(buttonsOn(f), (QStringList{"CmdNew", "CmdSearch", "CmdClose"}));
    EXPECT_TRUE(entryOn(f).isEmpty());
    // After saving, the id label is emptied along with the entry boxes.
    EXPECT_TRUE(f->lblId->text().isEmpty());
    EXPECT_TRUE(f->txtActName->isReadOnly());

    // The document form's look-up by the trimmed upper-case name and the group's type.
    EXPECT_EQ(rows(s().masters,
                   QStringLiteral("SELECT a.ActId FROM ActMst a JOIN ActGrpMst g ON g.ActGrpId = a.ActGrpId "
                                  "WHERE a.NewID = ? AND TRIM(UPPER(a.ActName)) = ? AND g.ActGrpType = 'ASST'"),
                   {1, QStringLiteral("KAPIL O'BRIEN TRADERS")}),
              QStringList{"58"});

    // A second party while the window shows another account reuses it, emptied; the group by id.
    search(f, QStringLiteral("KAPIL O'BRIEN TRADERS"));
    // The search has loaded the saved account with its details, so the window is showing an
    // account when the second AddNewParty arrives.
    EXPECT_EQ(f->detailBox(QStringLiteral("TxtCity"))->text(), QStringLiteral("Pune"));
    // Given group id 5 instead of a name, AddNewParty returns the same form pointer rather than
    // opening another window.
    EXPECT_EQ(frmActMst::AddNewParty(s().windowBooks(), QStringLiteral("second"), qint64(5)), f);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(f->txtActName->text(), QStringLiteral("SECOND"));
    EXPECT_EQ(f->cmbGrp->text(), QStringLiteral("Sundry Creditors"));
    // The next id is one above the 58 just saved.
    EXPECT_EQ(f->lblId->text(), QStringLiteral("59"));
    // The previously shown account's city and code must not leak into the new party.
    EXPECT_TRUE(f->detailBox(QStringLiteral("TxtCity"))->text().isEmpty());
    EXPECT_TRUE(f->txtActCode->text().isEmpty());
}

TEST_F(AccountMasterTest, SaveChecksWithThePartsMessages)
{
    // Code K1 is taken by account 31, for the duplicate-code step below.
    addAccount(31, QStringLiteral("KAPIL TRADERS"), 4, QStringLiteral("K1"));
    frmActMst* f = open();
    EXPECT_EQ(buttonsOn(f), (QStringList{"CmdNew", "CmdSearch", "CmdClose"}));
    // The detail frame and type list stay disabled until a group with details is chosen.
    EXPECT_FALSE(f->FrameActMst->isEnabled());
    EXPECT_FALSE(f->CboMType->isEnabled());
    uitest::click(f->CmdNew);
    // The first free id after account 31 is 32.
    EXPECT_EQ(f->lblId->text(), QStringLiteral("32"));
    EXPECT_EQ(uitest::focused(), f->txtActName);

    const Message noName{QStringLiteral("Please enter Account name"), MsgInformation, QStringLiteral("Validation message")};
    const Message noGroup{QStringLiteral("Please select account group."), MsgInformation, QStringLiteral("Validation message")};
    const Message sameName{QStringLiteral("This account name already exists."), MsgInformation,
                           QStringLiteral("Validation message")};
    const Message sameCode{QStringLiteral("This code already exists."), MsgInformation, QStringLiteral("Validation message")};
    // Each step is one set of typed values, the box it should raise and where the focus must land
    // after OK.
    struct Step {
        QString name, code, group;
        Message expected;
        QWidget* focus;
    };
    // The steps run in order on the same form without reset, and a group set in one step stays for
    // the next. The duplicate-name step types "kapil traders" against the stored "KAPIL TRADERS".
    // The duplicate-code step types "k1" against the stored "K1".
    const Step steps[] = {
        {QString(), QString(), QString(), noName, f->txtActName},
        {QStringLiteral("kapil traders"), QString(), QString(), noGroup, f->cmbGrp},
        {QStringLiteral("kapil traders"), QString(), QStringLiteral("Job Workers"), sameName, f->txtActName},
        {QStringLiteral("new f'irm"), QStringLiteral("k1"), QStringLiteral("Job Workers"), sameCode, f->txtActCode},
    };
    for (const Step& st : steps) {
        typeInto(f->txtActName, st.name);
        typeInto(f->txtActCode, st.code);
        if (!st.group.isEmpty())
            f->cmbGrp->setText(st.group);
        ModalAnswerer boxes;
        // Every box raised by a refused save is answered OK.
        boxes.answer(ui::Answer::Ok);
        uitest::click(f->CmdSave);
        flush();
        // Exactly one validation box per refused save.
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(seen(boxes.seen()[0]), st.expected);
        // The focus goes to the box at fault, and the message text labels any failure.
        EXPECT_EQ(f->focusWidget(), st.focus) << st.expected.text.toStdString();
    }
    // A PRTY group leaves the details closed; the name typed in lower case went in upper case, and
    // its apostrophe did not go in.
    EXPECT_EQ(f->txtActName->text(), QStringLiteral("NEW FIRM"));
    EXPECT_FALSE(f->FrameActMst->isEnabled());
    // Clearing the code removes the duplicate so the save goes through. The empty code is stored
    // as an empty ActUsrCode1.
    typeInto(f->txtActCode, QString());
    // No answerer here, so the save is expected to raise no box at all.
    uitest::click(f->CmdSave);
    flush();
    // Group id 17 is Job Workers. Account 31 is left as it was.
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT ActId, ActName, ActUsrCode1, ActGrpId FROM ActMst WHERE ActId > 30")),
              (QStringList{"31|KAPIL TRADERS|K1|4", "32|NEW FIRM||17"}));
    // A type left unchosen writes no type of its own.
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT MType FROM ActDet WHERE ActId = 32")), QStringList{"4"});

    // Once a group with details has been chosen, the details stay open for every later group.
    uitest::click(f->CmdNew);
    // Cash-in-Hand alone does not open the details.
    f->cmbGrp->setText(QStringLiteral("Cash-in-Hand"));
    EXPECT_FALSE(f->FrameActMst->isEnabled());
    f->cmbGrp->setText(QStringLiteral("Employees"));
    EXPECT_TRUE(f->FrameActMst->isEnabled());
    // Switching back to Cash-in-Hand, and then cancelling, still leaves the frame enabled after
    // Employees had opened it.
    f->cmbGrp->setText(QStringLiteral("Cash-in-Hand"));
    uitest::click(f->CmdCancel);
    EXPECT_TRUE(f->FrameActMst->isEnabled());
}

TEST_F(AccountMasterTest, SearchShowsEditsAndRefusesWhatChangedElsewhere)
{
    addAccount(31, QStringLiteral("ALPHA"), 4, QStringLiteral("A1"));
    // ALPHA gets a detail row with MType 2, which the form shows as "Importer".
    s().masters.exec(QStringLiteral("INSERT INTO ActDet (ActId, MAdd1, MCity, MType) VALUES (31, 'Line one', 'Pune', 2)"));
    addAccount(32, QStringLiteral("BETA"), 17); // no details
    // An account in group 0 must not appear in the search list.
    addAccount(33, QStringLiteral("NO GROUP"), 0);
    frmActMst* f = open();

    // The dialog lists the company's accounts with a group, by name.
    {
        ModalAnswerer boxes;
        QStringList listed;
        // The lambda fills listed by reference while the dialog is open. It then selects ALPHA by
        // its name, code and id together.
        boxes.answer([&](QWidget* dialog) {
            auto* d = qobject_cast<frmSrchAct*>(dialog);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Search Accounts"));
            EXPECT_EQ(d->lvS->headerItem()->text(0), QStringLiteral("Act Name"));
            // The id column has width 0 but its text stays readable through text(r, 2).
            EXPECT_EQ(d->lvS->colWidth(2), 0);
            for (int r = 0; r < d->lvS->rowCount(); ++r)
                listed << d->lvS->text(r, 0) + u'|' + d->lvS->text(r, 1) + u'|' + d->lvS->text(r, 2);
            d->lvS->setCurrentRow(listed.indexOf(QStringLiteral("ALPHA|A1|31")));
            d->cmdSelect->click();
        });
        uitest::click(f->CmdSearch);
        flush();
        // 30 reserved accounts plus ALPHA and BETA make 32 rows.
        EXPECT_EQ(listed.size(), 32); // the reserved accounts, ALPHA and BETA
        EXPECT_TRUE(listed.contains(QStringLiteral("BETA||32")));
        EXPECT_FALSE(listed.join(u',').contains(QStringLiteral("NO GROUP")));
        QStringList names;
        for (const QString& l : listed)
            names << l.section(u'|', 0, 0);
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        // The names must already come in the order std::sort gives them.
        EXPECT_EQ(names, sorted);
    }
    EXPECT_EQ(f->lblId->text(), QStringLiteral("31"));
    EXPECT_EQ(f->txtActName->text(), QStringLiteral("ALPHA"));
    EXPECT_EQ(f->txtActCode->text(), QStringLiteral("A1"));
    EXPECT_EQ(f->cmbGrp->text(), QStringLiteral("Sundry Debtors"));
    EXPECT_EQ(f->detailBox(QStringLiteral("TxtCity"))->text(), QStringLiteral("Pune"));
    EXPECT_EQ(f->CboMType->text(), QStringLiteral("Importer"));
    // A shown account enables Edit and Delete while the entry boxes stay locked.
    EXPECT_EQ(buttonsOn(f), (QStringList{"CmdEdit", "cmdDel", "CmdSearch", "CmdCancel", "CmdClose"}));
    EXPECT_TRUE(entryOn(f).isEmpty());

    // An account without details shows none of the previous one's.
    search(f, QStringLiteral("BETA"));
    EXPECT_EQ(f->txtActName->text(), QStringLiteral("BETA"));
    // BETA has no ActDet row, so ALPHA's city, address and type must be cleared rather than kept.
    EXPECT_TRUE(f->detailBox(QStringLiteral("TxtCity"))->text().isEmpty());
    EXPECT_TRUE(f->detailBox(QStringLiteral("TxtAdd1"))->text().isEmpty());
    EXPECT_EQ(f->CboMType->listIndex(), -1);

    // Edit and save.
    search(f, QStringLiteral("ALPHA"));
    uitest::click(f->CmdEdit);
    EXPECT_EQ(buttonsOn(f), (QStringList{"CmdSave", "CmdCancel", "CmdClose"}));
    EXPECT_EQ(uitest::focused(), f->txtActName);
    // Typed in lower case, the name is stored as "ALPHA STEEL".
    typeInto(f->txtActName, QStringLiteral("alpha steel"));
    // Only the pin is typed; the address, city and type loaded from the detail row are written
    // back unchanged.
    typeInto(f->detailBox(QStringLiteral("TxtPin")), QStringLiteral("411001"));
    uitest::click(f->CmdSave);
    flush();
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT m.ActName, d.MAdd1, d.MCity, d.MPin, d.MType FROM ActMst m "
                                               "JOIN ActDet d ON d.ActId = m.ActId WHERE m.ActId = 31")),
              QStringList{"ALPHA STEEL|Line one|Pune|411001|2"});
    EXPECT_EQ(buttonsOn(f), (QStringList{"CmdNew", "CmdSearch", "CmdClose"}));

    // Another workstation changes the account while it is being edited here: not overwritten.
    search(f, QStringLiteral("ALPHA STEEL"));
    uitest::click(f->CmdEdit);
    typeInto(f->txtActCode, QStringLiteral("A2"));
    // Only the detail row is changed behind the form's back, yet the save is still refused.
    s().masters.exec(QStringLiteral("UPDATE ActDet SET MPhoneO = '2345' WHERE ActId = 31"));
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(f->CmdSave);
        flush();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Record changed"));
    }
    // The code typed here, A2, was not written.
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT ActUsrCode1 FROM ActMst WHERE ActId = 31")), QStringList{"A1"});
    // Shown again as it now is, ready for another Edit.
    EXPECT_EQ(f->txtActCode->text(), QStringLiteral("A1"));
    // After the refusal the form reloads the account, so the other workstation's phone number
    // shows up.
    EXPECT_EQ(f->detailBox(QStringLiteral("TxtPhoneO"))->text(), QStringLiteral("2345"));
    EXPECT_EQ(buttonsOn(f), (QStringList{"CmdEdit", "cmdDel", "CmdSearch", "CmdCancel", "CmdClose"}));

    uitest::click(f->CmdCancel);
    // Cancel from view mode puts the focus on New.
    EXPECT_EQ(uitest::focused(), f->CmdNew);

    // Deleted elsewhere while being edited: not written back, and the form goes back to browse.
    addAccount(40, QStringLiteral("GAMMA"));
    search(f, QStringLiteral("GAMMA"));
    uitest::click(f->CmdEdit);
    // Only the ActMst row is removed while the form is in edit mode.
    s().masters.exec(QStringLiteral("DELETE FROM ActMst WHERE ActId = 40"));
    {
        ModalAnswerer boxes;
        // Two boxes are answered; only the second, the deleted-record message, is checked.
        boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
        uitest::click(f->CmdSave);
        flush();
        ASSERT_EQ(boxes.seen().size(), 2);
        EXPECT_EQ(boxes.seen()[1].text, QStringLiteral("Some body else might have deleted this record.\nPlease search once again"));
    }
    EXPECT_TRUE(rows(s().masters, QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = 40")).isEmpty());
    // After the failed save the form is back in browse with New and Search only.
    EXPECT_EQ(buttonsOn(f), (QStringList{"CmdNew", "CmdSearch", "CmdClose"}));

    // Deleted elsewhere before it is shown.
    {
        ModalAnswerer boxes;
        // The row is deleted after the dialog has listed it but before Select, so the form must
        // find it gone when it loads.
        boxes.answer([](QWidget* dialog) {
            auto* d = qobject_cast<frmSrchAct*>(dialog);
            cnMaster.exec(QStringLiteral("DELETE FROM ActMst WHERE ActId = 32"));
            for (int r = 0; r < d->lvS->rowCount(); ++r)
                if (d->lvS->text(r, 0) == u"BETA")
                    d->lvS->setCurrentRow(r);
            d->cmdSelect->click();
        });
        // The second answer is for the deleted-record box raised after the dialog closes.
        boxes.answer(ui::Answer::Ok);
        uitest::click(f->CmdSearch);
        flush();
        ASSERT_EQ(boxes.seen().size(), 2);
        EXPECT_EQ(boxes.seen()[1].text, QStringLiteral("Some body else might have deleted this record.\nPlease search once again"));
        EXPECT_EQ(boxes.seen()[1].icon, 0);
    }
    // Nothing is shown after the failed load.
    EXPECT_TRUE(f->lblId->text().isEmpty());
}

TEST_F(AccountMasterTest, DeleteAndTheReservedAccounts)
{
    addAccount(31, QStringLiteral("FREE PARTY"));
    // FREE PARTY has a detail row so the delete below can be checked to remove it too.
    s().masters.exec(QStringLiteral("INSERT INTO ActDet (ActId) VALUES (31)"));
    addAccount(32, QStringLiteral("BUSY PARTY"));
    // An SP row in the year data posting to Act1Id 32 gives BUSY PARTY a transaction.
    s().year.exec(QStringLiteral("INSERT INTO SP (SPId, NewID, OldId, DocId, Act1Id) VALUES (1, 1, 1, 128, 32)"));
    // The name of reserved account 30 is read from the data so the search can pick it by name.
    const QString reserved = s().masters.scalar(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = 30")).toString();
    frmActMst* f = open();
    const Message reservedBox{QStringLiteral("Upto 30 are reserved accounts, those cannot be edited or deleted."),
                              MsgInformation, QStringLiteral("Validation message")};

    search(f, reserved);
    EXPECT_EQ(f->lblId->text(), QStringLiteral("30"));
    // Edit and Delete both meet the same box and leave the entry boxes locked.
    for (QPushButton* b : {f->CmdEdit, f->cmdDel}) {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(b);
        flush();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(seen(boxes.seen()[0]), reservedBox);
        EXPECT_TRUE(entryOn(f).isEmpty());
    }
    // Closing the search empties id, name and code and leaves the buttons: Edit meets the reserved box.
    search(f, QString());
    EXPECT_TRUE(f->lblId->text().isEmpty() && f->txtActName->text().isEmpty() && f->txtActCode->text().isEmpty());
    // Edit stays enabled even though nothing is loaded.
    EXPECT_TRUE(f->CmdEdit->isEnabled());
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(f->CmdEdit);
        flush();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(seen(boxes.seen()[0]), reservedBox);
    }

    search(f, QStringLiteral("BUSY PARTY"));
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(f->cmdDel);
        flush();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text,
                  QStringLiteral(" There are some transactions posted to this account, therefore it can't be delete"));
    }
    // The refused delete leaves BUSY PARTY in place.
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = 32")), QStringList{"32"});

    search(f, QStringLiteral("FREE PARTY"));
    {
        ModalAnswerer boxes;
        // Answering No deletes nothing and keeps account 31 on screen.
        boxes.answer(ui::Answer::No);
        uitest::click(f->cmdDel);
        flush();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Are you sure you want to delete?"));
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Warning"));
        EXPECT_EQ(boxes.seen()[0].defaultButton, QStringLiteral("No"));
    }
    EXPECT_EQ(f->lblId->text(), QStringLiteral("31"));
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        uitest::click(f->cmdDel);
        flush();
        // After Yes no further box appears.
        EXPECT_EQ(boxes.seen().size(), 1);
    }
    // Deleting removes both the ActMst row and its ActDet row.
    EXPECT_TRUE(rows(s().masters, QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = 31 UNION ALL "
                                                 "SELECT ActId FROM ActDet WHERE ActId = 31")).isEmpty());
    EXPECT_EQ(buttonsOn(f), (QStringList{"CmdNew", "CmdSearch", "CmdClose"}));
    EXPECT_TRUE(f->lblId->text().isEmpty());
}

TEST_F(AccountMasterTest, TheSearchOffersNothingToSelectWithoutAccounts)
{
    // With every account moved to group 0, the search has nothing to list.
    s().masters.exec(QStringLiteral("UPDATE ActMst SET ActGrpId = 0"));
    frmActMst* f = open();
    ModalAnswerer boxes;
    bool selectable = true;
    boxes.answer([&](QWidget* w) {
        auto* d = qobject_cast<frmSrchAct*>(w);
        // The flag is true if any of the button, the list or a row would let the user choose; the
        // test expects none of them.
        selectable = d->cmdSelect->isEnabled() || d->lvS->isEnabled() || d->lvS->rowCount() > 0;
        uitest::key(Qt::Key_Escape); // Close
    });
    uitest::click(f->CmdSearch);
    flush();
    EXPECT_FALSE(selectable);
    EXPECT_EQ(buttonsOn(f), (QStringList{"CmdNew", "CmdSearch", "CmdClose"}));
}

TEST_F(AccountMasterTest, ACompanyWithoutGroupsIsToldSo)
{
    s().masters.exec(QStringLiteral("DELETE FROM ActGrpMst"));
    // The answerer is set up before open because the box appears while the form loads.
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    frmActMst* f = open();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(seen(boxes.seen()[0]), (Message{QStringLiteral("There is no group defined. First add some group then proceed"),
                                              MsgInformation, QStringLiteral("Information message")}));
    EXPECT_EQ(f->cmbGrp->count(), 0);
    // With no groups the type list is not filled either.
    EXPECT_EQ(f->CboMType->count(), 0);
}

TEST_F(AccountMasterTest, EnterLeadsAClerkThroughTheBoxes)
{
    frmActMst* f = open();
    uitest::click(f->CmdNew);
    uitest::type(QStringLiteral("ravi steels"));
    uitest::key(Qt::Key_Return);
    EXPECT_EQ(uitest::focused(), f->txtActCode);
    uitest::type(QStringLiteral("R7"));
    uitest::key(Qt::Key_Return);
    // The group list drops down as it gets the focus; Down and Enter choose and move on.
    EXPECT_EQ(f->focusWidget(), f->cmbGrp);
    EXPECT_TRUE(QApplication::activePopupWidget());
    // The loop presses Down once more than the item's index, for example four times for index 3.
    const int debtors = f->cmbGrp->findText(QStringLiteral("Sundry Debtors"));
    for (int i = 0; i <= debtors; ++i)
        uitest::key(Qt::Key_Down);
    uitest::key(Qt::Key_Return);
    flush();
    EXPECT_EQ(f->cmbGrp->text(), QStringLiteral("Sundry Debtors"));
    // Sundry Debtors opens the details, so Enter moves on into the first address box.
    EXPECT_EQ(uitest::focused(), f->detailBox(QStringLiteral("TxtAdd1")));
    uitest::type(QStringLiteral("12 Mill Road"));
    uitest::key(Qt::Key_Return);
    EXPECT_EQ(uitest::focused(), f->detailBox(QStringLiteral("TxtAdd2")));
    uitest::click(f->CmdSave);
    flush();
    // No accounts exist beyond the reserved ones, so the new account gets id 31.
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT m.ActName, m.ActUsrCode1, m.ActGrpId, d.MAdd1 FROM ActMst m "
                                               "JOIN ActDet d ON d.ActId = m.ActId WHERE m.ActId = 31")),
              QStringList{"RAVI STEELS|R7|4|12 Mill Road"});
}

} // namespace
