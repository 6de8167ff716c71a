/*
 * Builds the pending and executed link report dialogs: one over a period with party, product, job
 * work and colour marks, and one for a single document. Both use LinkBox, which holds the chosen
 * link and keeps focus in its box until a known link name is taken. On Ok each dialog checks its
 * entries, copies them into values and gives runReport one lambda that fills the run and one that
 * builds the report. registerLinkReportForms maps four form names onto the two classes.
 */
#include "reports/links/forms/linkreportforms.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/parties.h"
#include "masters/lookup.h"
#include "platform/ui/codename.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"

#include <QButtonGroup>
#include <memory>

using namespace ui::layout;
using links::Figure;

namespace {

const QString kValidation = QStringLiteral("Validation Message");

void informative(const db::Error& e)
{
    ShowMessage(e.description, MsgExclamation, QStringLiteral("Informative message"));
}


} // namespace

LinkBox::LinkBox(QWidget* form, const Books& books)
    : CboLink(ui::make<ui::ComboBox>(form, QStringLiteral("CboLink"))),
      lblPend(ui::make<QLabel>(form, QStringLiteral("lblPend"))),
      lblBaseMdl(ui::make<QLabel>(form, QStringLiteral("lblBaseMdl")))
{
    lblPend->setText(QStringLiteral("Pending"));
    CboLink->setEditable(true);
    db::Error e;
    for (const QString& name : links::LinkNames(books, &e))
        CboLink->addItem(name);
    if (e)
        informative(e);
    // No item starts selected, so the box is empty until a link is picked or typed.
    CboLink->setListIndex(-1);
    ui::dropApostrophe(CboLink);
    // Sending F4 when the box gets focus opens its list.
    ui::onGotFocus(CboLink, [] { ui::sendKey(Qt::Key_F4); });
    // The check Close skips runs when the keys go on past Close: until a link is chosen they
    // stay in the box, Close aside.
    ui::onValidate(CboLink, [this, books](bool& cancel) { cancel = !take(books); });
}

bool LinkBox::take(const Books& books)
{
    const QString name = CboLink->text();
    if (name.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Select Link Name."), MsgInformation, kValidation);
        return false;
    }
    db::Error e;
    const links::ChosenLink found = links::LinkByName(books, name, &e);
    if (e) {
        informative(e);
        return false;
    }
    // A result with agQDefId 0 is treated as no link of that name.
    if (found.agQDefId == 0) {
        ShowMessage(QStringLiteral("Link Name not found."), MsgInformation, kValidation);
        return false;
    }
    // other is worked out before m_link is replaced. changed runs only when the link differs, so
    // taking the same name again keeps, for example, the document RptPendLinkDoc has found.
    const bool other = found.agQDefId != m_link.agQDefId;
    m_link = found;
    ui::setTag(CboLink, QString::number(found.agQDefId));
    lblBaseMdl->setText(found.kindName);
    if (other && changed)
        changed();
    return true;
}

bool LinkBox::check() const
{
    // Only a link that has been taken with a positive id passes. Otherwise focus goes back to the
    // box.
    if (m_link.agQDefId > 0)
        return true;
    ShowMessage(QStringLiteral("Select Link Name."), MsgInformation, kValidation);
    CboLink->setFocus();
    return false;
}

RptPendLink::RptPendLink(const Books& books, Figure figure)
    : RunReportDialog(books, figure == Figure::Pending ? QStringLiteral("RptPendLink") : QStringLiteral("RptNonPendLink"),
                      figure == Figure::Pending ? QStringLiteral("Pending Report") : QStringLiteral("Non Pending Report"),
                      QStringLiteral("Out Put"), links::LinkTables()),
      m_figure(figure)
{
    // The pending form is 540 twips taller (6075 against 5535) to hold the single-document row,
    // which only it has.
    placeTwips(1500, 500, 6900, figure == Figure::Pending ? 6075 : 5535);
    DTPToDt->setValue(DefaultEndDate(m_books, QDate::currentDate()));
    if (figure == Figure::Executed)
        link.lblPend->setText(QStringLiteral("Executed"));
    output.optScreen->setChecked(true);

    products.optAllPrd->setText(QStringLiteral("All"));
    products.OptSelPrd->setText(QStringLiteral("Select"));

    // The party: by code or by name, an account of a party group.
    fraParty->setTitle(QStringLiteral("Party / Account"));
    CboParty->setEditable(true);
    for (const PartyEntry& p : PartyList(m_books.masters, m_books.newId))
        CboParty->addItem(p.name, p.actId);
    m_party = new ui::CodeNamePair(TxtParty, CboParty, this);
    const db::Connection masters = m_books.masters;
    const int newId = m_books.newId;
    // A query error is shown and answered as failed, no row as nothing found, and a row as its id,
    // code and name.
    auto record = [](const std::optional<MasterRecord>& r, const db::Error& e) -> ui::CodeNamePair::Lookup {
        if (e) {
            informative(e);
            return ui::CodeNamePair::failed();
        }
        if (!r)
            return std::nullopt;
        return ui::CodeNamePair::Record{r->id, r->code, r->name};
    };
    // The lambdas hold copies of the connection and the NewID. They look a party up by the typed
    // code, or by the id from the name box.
    m_party->setLookup(
        [record, masters, newId](const QString& code) {
            db::Error e;
            const auto r = PartyByCode(masters, newId, code, &e);
            return record(r, e);
        },
        [record, masters](qint64 id) {
            db::Error e;
            const auto r = PartyById(masters, id, &e);
            return record(r, e);
        });
    m_party->setNotFoundMessage(QStringLiteral("There is no party with this code."));
    m_party->setNameNotFoundMessage(QStringLiteral("There is no party with this name."), MsgInformation, kValidation);
    ui::dropApostrophe(TxtParty);
    ui::dropApostrophe(CboParty);
    ui::selectOnFocus(TxtParty);
    ui::onGotFocus(CboParty, [] { ui::sendKey(Qt::Key_F4); });
    auto* parties = new QButtonGroup(this);
    parties->addButton(OptAll);
    parties->addButton(OptSelect);
    // Leaving Select clears the pair, so no party stays behind, and both boxes are enabled only
    // under Select.
    auto follow = [this] {
        const bool selected = OptSelect->isChecked();
        if (!selected)
            m_party->clear();
        TxtParty->setEnabled(selected);
        CboParty->setEnabled(selected);
    };
    // Only OptAll's toggled is connected. In the exclusive group, choosing either button toggles
    // OptAll, so follow runs on every change.
    connect(OptAll, &QRadioButton::toggled, this, follow);
    OptAll->setChecked(true);
    follow();
    Row{OptAll, OptSelect, TxtParty, CboParty}.attachTo(fraParty);

    fraProduct->setTitle(QStringLiteral("Product"));
    Row{products.optAllPrd, products.OptSelPrd, products.txtPrdCode, products.cboProduct}.attachTo(fraProduct);

    std::vector<Item> form{Row{Field(QStringLiteral("Link Name"), link.CboLink), link.lblPend, link.lblBaseMdl}};
    if (figure == Figure::Pending) {
        // These two controls exist only on the pending form, which is why cmdOk tests chkSingle
        // before reading it.
        chkSingle = ui::make<QCheckBox>(body, QStringLiteral("chkSingle"), QStringLiteral("Show report for single ducument number"));
        txtDocNo = ui::make<QLineEdit>(body, QStringLiteral("txtDocNo"));
        txtDocNo->setEnabled(false);
        ui::selectOnFocus(txtDocNo);
        // One document: the period, the party and the marks step aside (the boxes in the frames
        // keep their state and values).
        connect(chkSingle, &QCheckBox::toggled, this, [this](bool single) {
            txtDocNo->setEnabled(single);
            if (!single)
                txtDocNo->clear();
            for (QWidget* w : std::initializer_list<QWidget*>{DTPFrDt, DTPToDt, TxtJW, TxtColor, fraParty, fraProduct})
                w->setEnabled(!single);
        });
        form.push_back(Row{chkSingle, txtDocNo});
    }
    form.push_back(fraParty);
    form.push_back(fraProduct);
    form.push_back(Row{Field(QStringLiteral("JobWork"), TxtJW, QStringLiteral("lblJW")),
                 Field(QStringLiteral("Color"), TxtColor, QStringLiteral("lblClr"))});
    form.push_back(Row{Field(QStringLiteral("From Date"), DTPFrDt, QStringLiteral("lblFrDt")),
                 Field(QStringLiteral("To Date"), DTPToDt, QStringLiteral("lblToDt")), Stretch{}});
    Column(form).attachTo(body);
}

qint64 RptPendLink::partyId() const
{
    // Under All the party is 0, meaning every party; cmdOk requires a positive id under Select.
    return OptSelect->isChecked() ? m_party->id() : 0;
}

void RptPendLink::cmdOk_Click()
{
    if (!link.check())
        return;
    const bool single = chkSingle && chkSingle->isChecked();
    // The pending report checks only the order of the dates. The executed report goes through
    // checkYearDates.
    if (m_figure == Figure::Pending) {
        if (single && txtDocNo->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("You have selected single document report and you had not given the document number.Please "
                                       "enter the document number."),
                        MsgInformation, QStringLiteral("Validation message"));
            txtDocNo->setFocus();
            return;
        }
        if (DTPFrDt->value() > DTPToDt->value()) {
            ShowMessage(QStringLiteral("From Date Should not be Greater than To Date"), MsgInformation,
                        QStringLiteral("Vlidation Messgae"));
            return;
        }
    } else if (!checkYearDates(QStringLiteral("Vlidation Messgae"))) {
        return;
    }
    // This check still runs for a single document, when the party frame is disabled, and focus
    // moves only if the code box is enabled.
    if (OptSelect->isChecked() && m_party->id() <= 0) {
        ShowMessage(QStringLiteral("Select Party / Account Name."), MsgInformation, kValidation);
        if (TxtParty->isEnabled())
            TxtParty->setFocus();
        return;
    }
    if (!products.check() || !output.applyDestination(Cr))
        return;
    // A single document is searched over the whole financial year. Its pickers are set to the
    // year's bounds and the party stays 0, whatever was entered.
    if (single) {
        DTPFrDt->setValue(m_books.yearFrom);
        DTPToDt->setValue(m_books.yearTo);
    }
    links::LinkChoice c;
    c.figure = m_figure;
    c.agQDefId = link.link().agQDefId;
    c.from = DTPFrDt->value();
    c.to = DTPToDt->value();
    c.single = single;
    c.docNo = single ? txtDocNo->text() : QString();
    c.partyId = single ? 0 : partyId();
    c.productId = products.productId();
    c.jobWork = TxtJW->text();
    c.color = TxtColor->text();
    const QString kind = link.link().kindName;
    // "Nothing is pending." when no offer is chosen at all; offers whose marks fail list nothing, quietly.
    auto offers = std::make_shared<qint64>(0);
    runReport([c, offers](reportrun::RunWriter& w) { return links::FillLinkReport(w, c, offers.get()); },
              [this, c, kind, offers] {
                  if (m_figure == Figure::Pending && *offers == 0)
                      ShowMessage(QStringLiteral("Nothing is pending."), MsgInformation, QStringLiteral("Noting is pending"));
                  // The report is built whatever the count; only the message depends on it.
                  return links::LinkReport(m_books, run(), m_figure, kind, c.from, c.to);
              });
}

RptPendLinkDoc::RptPendLinkDoc(const Books& books, Figure figure)
    : RunReportDialog(books, figure == Figure::Pending ? QStringLiteral("RptPendLinkDoc") : QStringLiteral("RptNonPendLinkDoc"),
                      figure == Figure::Pending ? QStringLiteral("Pending Report of Single Document")
                                                : QStringLiteral("Non Pending Report of Single Document"),
                      QStringLiteral("Out Put"), links::LinkTables()),
      m_figure(figure)
{
    placeTwips(1500, 500, 6900, 3000);
    DTPFrDt->hide();
    DTPToDt->hide();
    output.optScreen->setChecked(true);
    ui::dropApostrophe(TxtDocNo);
    ui::selectOnFocus(TxtDocNo);
    // A document found under one link is not the document of another.
    link.changed = [this] { m_doc = {}; };
    // On the pending form an empty number passes without a lookup and leaves no document.
    // Otherwise the document must be found before focus can leave.
    ui::onValidate(TxtDocNo, [this](bool& cancel) {
        if (m_figure == Figure::Pending && TxtDocNo->text().trimmed().isEmpty()) {
            m_doc = {};
            return;
        }
        cancel = !findDocument();
    });
    Column{Row{Field(QStringLiteral("Link Name"), link.CboLink), link.lblPend, link.lblBaseMdl},
           Field(QStringLiteral("Document Number"), TxtDocNo, QStringLiteral("lblDocNo"))}
        .attachTo(body);
}

bool RptPendLinkDoc::findDocument()
{
    db::Error e;
    m_doc = links::DocumentByNumber(m_books, link.link(), TxtDocNo->text(), &e);
    if (e) {
        informative(e);
        return false;
    }
    if (m_doc.id > 0)
        return true;
    ShowMessage(QStringLiteral("Document not found with this number."), MsgInformation, kValidation);
    return false;
}

void RptPendLinkDoc::cmdOk_Click()
{
    if (!link.check())
        return;
    // The number is looked up again under the link chosen last.
    db::Error e;
    // A blank number gives an empty document without a query, and the id test below then refuses
    // it.
    m_doc = TxtDocNo->text().trimmed().isEmpty() ? links::LinkDocument{} : links::DocumentByNumber(m_books, link.link(), TxtDocNo->text(), &e);
    if (e) {
        informative(e);
        return;
    }
    if (m_doc.id <= 0) {
        ShowMessage(QStringLiteral("Enter document number."), MsgInformation, kValidation);
        TxtDocNo->setFocus();
        return;
    }
    if (!output.applyDestination(Cr))
        return;
    const links::ChosenLink chosen = link.link();
    // The copies keep the fill lambda off the dialog's fields; the second lambda still takes this
    // for m_books and run().
    const links::LinkDocument doc = m_doc;
    const Figure figure = m_figure;
    runReport([figure, chosen, doc](reportrun::RunWriter& w) { return links::FillLinkDocReport(w, figure, chosen, doc); },
              [this, figure, chosen] { return links::LinkDocReport(m_books, run(), figure, chosen.kindName); });
}

void registerLinkReportForms(const AddForm& add)
{
    // The int argument is not used; each class is registered under two names, one for each figure.
    add(QStringLiteral("RptPendLink"), [](const Books& books, int) { return new RptPendLink(books, Figure::Pending); });
    add(QStringLiteral("RptNonPendLink"), [](const Books& books, int) { return new RptPendLink(books, Figure::Executed); });
    add(QStringLiteral("RptPendLinkDoc"), [](const Books& books, int) { return new RptPendLinkDoc(books, Figure::Pending); });
    add(QStringLiteral("RptNonPendLinkDoc"), [](const Books& books, int) { return new RptPendLinkDoc(books, Figure::Executed); });
}
