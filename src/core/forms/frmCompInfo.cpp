#include "core/forms/frmCompInfo.h"

#include "core/forms/appframe.h"
#include "core/company.h"
#include "core/globals.h"
#include "core/messages.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

frmCompInfo::frmCompInfo(QWidget* parent) : ui::Form(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmCompInfo"));
    setNotCompanyWindow(this);
    setProperty("freeStanding", true);
    setWindowTitle(QStringLiteral("Company Information"));
    auto* grid = new QGridLayout;
    const int perColumn = 11;
    int i = 0;
    for (const Field& f : kFields) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(f.box));
        m_boxes.insert(edit->objectName(), edit);
        const int row = i % perColumn, col = (i / perColumn) * 2;
        if (*f.label) {
            auto* label = new QLabel(QString::fromLatin1(f.label), this);
            label->setBuddy(edit);
            grid->addWidget(label, row, col);
        }
        grid->addWidget(edit, row, col + 1);
        ++i;
    }
    auto* periodLabel = new QLabel(QStringLiteral("Accounting period "), this);
    DTPicker1 = new QDateEdit(this);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    grid->addWidget(periodLabel, perColumn, 0);
    grid->addWidget(DTPicker1, perColumn, 1);

    cmdsave = new QPushButton(QStringLiteral("&Save"), this);
    cmdsave->setObjectName(QStringLiteral("cmdsave"));
    cmdclose = new QPushButton(QStringLiteral("C&lose"), this);
    cmdclose->setObjectName(QStringLiteral("cmdclose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdsave);
    buttons->addWidget(cmdclose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    placeTwips(1000, 0, 9375, 6870);

    connect(box(QStringLiteral("txtname")), &QLineEdit::textChanged, this,
            [this](const QString& t) { cmdsave->setEnabled(!t.isEmpty()); });
    connect(cmdsave, &QPushButton::clicked, this, &frmCompInfo::save);
    connect(cmdclose, &QPushButton::clicked, this, [this] { unload(); });

    m_cn = db::Connection::openExisting(strSysDb);
    m_companyId = gNewId;
    search();
    cmdsave->setEnabled(!box(QStringLiteral("txtname"))->text().isEmpty());
}

void frmCompInfo::search()
{
    m_details = ReadCompanyDetails(m_cn, m_companyId);
    if (m_details.values.isEmpty())
        return;
    for (const Field& f : kFields)
        box(QString::fromLatin1(f.box))->setText(m_details.values.value(QString::fromLatin1(f.column)));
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
    CompanyDetails details = m_details;
    details.companyId = m_companyId;
    for (const Field& f : kFields)
        details.values.insert(QString::fromLatin1(f.column), box(QString::fromLatin1(f.box))->text());
    const SaveResult r = SaveInTransaction(m_cn, [&] { return SaveCompanyDetails(m_cn, details); },
                                           ReportCompanyDetailsError);
    if (r.outcome == SaveResult::RowChanged) {
        search(); // as it now is
        return;
    }
    if (!r.saved())
        return;
    m_details = ReadCompanyDetails(m_cn, m_companyId); // what is stored now is what the next save compares
    ShowMessage(QStringLiteral("Record Saved"));
}
