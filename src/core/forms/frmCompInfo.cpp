#include "core/forms/frmCompInfo.h"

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
    ui::setFreeStanding(this);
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
