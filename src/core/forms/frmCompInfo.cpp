#include "core/forms/frmCompInfo.h"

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
    for (int row = 0; row < perColumn; ++row) {
        grid.push_back(pair(row));
        if (row + perColumn < int(std::size(kFields)))
            grid.push_back(pair(row + perColumn));
        grid.push_back(br);
    }
    grid.push_back(ui::layout::Field("Accounting period ", DTPicker1));
    Column{Grid(std::move(grid)), Row{Stretch{}, cmdsave, cmdclose}}.attachTo(this);
    placeTwips(1000, 0, 9375, 6870);

    connect(box(QStringLiteral("txtname")), &QLineEdit::textChanged, this,
            [this](const QString& t) { cmdsave->setEnabled(!t.isEmpty()); });
    connect(cmdsave, &QPushButton::clicked, this, &frmCompInfo::save);
    connect(cmdclose, &QPushButton::clicked, this, [this] { unload(); });

    m_cn = db::Connection::openExisting(strSysDb);
    search();
    cmdsave->setEnabled(!box(QStringLiteral("txtname"))->text().isEmpty());
}

void frmCompInfo::search()
{
    const auto row = m_cn.one(QStringLiteral("SELECT * FROM NewMst WHERE NewId = ?"), {gNewId});
    if (!row)
        return;
    for (const Field& f : kFields)
        box(QString::fromLatin1(f.box))->setText(row->text(QString::fromLatin1(f.column)));
}

void frmCompInfo::clear()
{
    for (const char* name : {"txtaddr", "txtcity", "txtcstno", "txtemail", "txtexcomm", "txtexdiv", "txtexrange", "txtfax",
                             "txtmstno", "txtphone", "txtpin", "txtregadd", "txtregcity", "txtregpin", "txtsname", "txturl",
                             "txtexrgno", "txteccno", "txtstate"})
        box(QString::fromLatin1(name))->clear();
}

void frmCompInfo::save()
{
    // The first company comes from the set-up program; without a selected company there is no
    // row to write, and saying "Record Saved" would be false.
    db::Error e;
    if (gNewId <= 0 || !m_cn.one(QStringLiteral("SELECT NewId FROM NewMst WHERE NewId = ?"), {gNewId}, &e)) {
        ShowMessage(QStringLiteral("No company is selected, so the details cannot be saved. "
                                   "Select a company first; new companies are made by the set-up program."),
                    MsgExclamation);
        return;
    }
    QStringList sets;
    db::Params values;
    for (const Field& f : kFields) {
        sets << QStringLiteral("%1 = ?").arg(QString::fromLatin1(f.column));
        values << box(QString::fromLatin1(f.box))->text();
    }
    values << gNewId;
    db::Transaction t(m_cn);
    m_cn.exec(QStringLiteral("UPDATE NewMst SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE NewId = ?"),
              values, &e);
    if (e || !t.commit()) {
        ShowMessage(QStringLiteral("The company details could not be saved.\n") + (e ? e.description : t.error().description),
                    MsgCritical);
        return;
    }
    ShowMessage(QStringLiteral("Record Saved"));
}
