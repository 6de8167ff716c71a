/*
 * Shows and saves the current company's details. kFields maps each of the 22 line edits to its
 * column and label, and every load, save and layout loop goes through that table. The constructor
 * creates the boxes into m_boxes, which box() looks up by name, lays them out, opens the system
 * database and loads the row for gNewId. save writes the boxes' text over the row as last read
 * through SaveInTransaction, then re-reads the row so the next save compares against what is
 * stored.
 */
#include "core/forms/frmCompInfo.h"

#include "core/forms/appframe.h"
#include "core/company.h"
#include "core/globals.h"
#include "core/messages.h"
#include "platform/ui/layout.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <iterator>

namespace {
// Box, column and label, in screen order.
struct Field {
    const char* box;
    const char* column;
    const char* label;
};
// Order matters: the first 11 entries fill the left column and the rest the right. An empty label
// stands beside a second address line.
const Field kFields[] = {
    {"txtname", "NewName", "Name"},
    {"txtsname", "NewSName", "Short Name"},
    {"txtaddr", "NewAdd1", "Address"},
    {"txtAddr2", "NewAdd2", ""},
    {"txtcity", "NewCity", "City"},
    {"txtpin", "NewZip", "Pin Code"},
    {"txtstate", "NewState", "State"},
    {"txtphone", "NewPhone", "Phone"},
    {"txtfax", "NewFax", "Fax"},
    {"txtemail", "NewEmail", "Email"},
    {"txturl", "NewURL", "URL"},
    {"txtregadd", "NewROAdd1", "Registered Office Address"},
    {"txtRegAdd2", "NewROAdd2", ""},
    {"txtregcity", "NewROCity", "City"},
    {"txtregpin", "NewROZip", "Pin Code"},
    {"txtcstno", "CSTNo", "CST No."},
    {"txtmstno", "SSTNo", "LST No."},
    {"txteccno", "EccNo", "ECC No."},
    {"txtexrgno", "ExRegNo", "Excise Reg No"},
    {"txtexrange", "ExRange", "Excise Range"},
    {"txtexdiv", "ExDiv", "Excise Division"},
    {"txtexcomm", "ExComm", "Excise Commisionarate"},
};
} // namespace

frmCompInfo::frmCompInfo(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmCompInfo"));
    setNotCompanyWindow(this);
    ui::setFreeStanding(this);
    setWindowTitle(QStringLiteral("Company Information"));
    for (const Field& f : kFields)
        m_boxes.insert(QString::fromLatin1(f.box), ui::make<QLineEdit>(this, QString::fromLatin1(f.box)));
    DTPicker1 = ui::make<QDateEdit>(this, "DTPicker1");
    DTPicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cmdsave = ui::make<QPushButton>(this, "cmdsave", "&Save");
    cmdclose = ui::make<QPushButton>(this, "cmdclose", "C&lose");

    // Two columns of label-box pairs, the boxes in screen order down the first, then the second.
    using namespace ui::layout;
    const int perColumn = 11;
    std::vector<Item> grid;
    auto pair = [&](int i) {
        return ui::layout::Field(QString::fromLatin1(kFields[i].label), box(QString::fromLatin1(kFields[i].box)));
    };
    // Each grid row pairs field row with field row+11. For example, row 0 puts Name beside
    // Registered Office Address. The bound check leaves out the right cell when the table holds
    // fewer than 22 entries.
    for (int row = 0; row < perColumn; ++row) {
        grid.push_back(pair(row));
        if (row + perColumn < int(std::size(kFields)))
            grid.push_back(pair(row + perColumn));
        grid.push_back(br);
    }
    grid.push_back(ui::layout::Field("Accounting period ", DTPicker1));
    Column{Grid(std::move(grid)), Row{Stretch{}, cmdsave, cmdclose}}.attachTo(this);
    placeTwips(1000, 0, 9375, 6870);

    // Save can be pressed only while the name box holds text.
    connect(box(QStringLiteral("txtname")), &QLineEdit::textChanged, this,
            [this](const QString& t) { cmdsave->setEnabled(!t.isEmpty()); });
    connect(cmdsave, &QPushButton::clicked, this, &frmCompInfo::save);
    connect(cmdclose, &QPushButton::clicked, this, [this] { unload(); });

    m_cn = db::Connection::openExisting(strSysDb);
    m_companyId = gNewId;
    // search sets the name through setText, which fires textChanged. The explicit call below
    // covers a missing row, where no change signal is sent.
    search();
    cmdsave->setEnabled(!box(QStringLiteral("txtname"))->text().isEmpty());
}

void frmCompInfo::search()
{
    m_details = ReadCompanyDetails(m_cn, m_companyId);
    // With no stored row the boxes keep whatever they held.
    if (m_details.values.isEmpty())
        return;
    for (const Field& f : kFields)
        box(QString::fromLatin1(f.box))->setText(m_details.values.value(QString::fromLatin1(f.column)));
}

void frmCompInfo::clear()
{
    // The name and both second address lines are not in this list, so they keep their text.
    for (const char* name : {"txtaddr", "txtcity", "txtcstno", "txtemail", "txtexcomm", "txtexdiv", "txtexrange", "txtfax",
                             "txtmstno", "txtphone", "txtpin", "txtregadd", "txtregcity", "txtregpin", "txtsname", "txturl",
                             "txtexrgno", "txteccno", "txtstate"})
        box(QString::fromLatin1(name))->clear();
}

void frmCompInfo::save()
{
    // Starting from the row as read keeps any values that the form does not show.
    CompanyDetails details = m_details;
    details.companyId = m_companyId;
    for (const Field& f : kFields)
        details.values.insert(QString::fromLatin1(f.column), box(QString::fromLatin1(f.box))->text());
    const SaveResult r = SaveInTransaction(m_cn, [&] { return SaveCompanyDetails(m_cn, details); },
                                           ReportCompanyDetailsError);
    // RowChanged reloads the form from the row as it now is, replacing what was typed.
    if (r.outcome == SaveResult::RowChanged) {
        search(); // as it now is
        return;
    }
    if (!r.saved())
        return;
    m_details = ReadCompanyDetails(m_cn, m_companyId); // what is stored now is what the next save compares
    ShowMessage(QStringLiteral("Record Saved"));
}
