#pragma once
// The link reports' dialogs: RptPendLink (pending, with one document by number) and
// RptNonPendLink (executed) over a period; RptPendLinkDoc and RptNonPendLinkDoc for one document.

#include "core/forms/appframe.h"
#include "reports/common/forms/rundialog.h"
#include "reports/links/linkreports.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace ui {
class CodeNamePair;
}

// The link box with its label of the source's kind: a name that finds no link keeps the focus,
// and no other control but Close takes it before a link is chosen.
class LinkBox {
public:
    LinkBox(QWidget* form, const Books& books);
    LinkBox(const LinkBox&) = delete;
    LinkBox& operator=(const LinkBox&) = delete;
    ui::ComboBox* CboLink;
    QLabel* lblPend;
    QLabel* lblBaseMdl;
    const links::ChosenLink& link() const { return m_link; }
    // "Select Link Name." when none was chosen.
    bool check() const;
    // Called when another link is chosen.
    std::function<void()> changed;

private:
    // The link the box names becomes the chosen one; false, with its message, when none.
    bool take(const Books& books);

    links::ChosenLink m_link;
};

class RptPendLink : public RunReportDialog {
public:
    RptPendLink(const Books& books, links::Figure figure);
    void cmdOk_Click() override;

    LinkBox link{body, m_books};
    QCheckBox* chkSingle = nullptr; // the pending report only
    QLineEdit* txtDocNo = nullptr;
    QGroupBox* fraParty = ui::make<QGroupBox>(body, QStringLiteral("fraParty"));
    QRadioButton* OptAll = ui::make<QRadioButton>(fraParty, QStringLiteral("OptAll"), QStringLiteral("All"));
    QRadioButton* OptSelect = ui::make<QRadioButton>(fraParty, QStringLiteral("OptSelect"), QStringLiteral("Select"));
    QLineEdit* TxtParty = ui::make<QLineEdit>(fraParty, QStringLiteral("TxtParty"));
    ui::ComboBox* CboParty = ui::make<ui::ComboBox>(fraParty, QStringLiteral("CboParty"));
    QGroupBox* fraProduct = ui::make<QGroupBox>(body, QStringLiteral("fraProduct"));
    ProductPick products{fraProduct, m_books};
    QLineEdit* TxtJW = ui::make<QLineEdit>(body, QStringLiteral("TxtJW"));
    QLineEdit* TxtColor = ui::make<QLineEdit>(body, QStringLiteral("TxtColor"));

    qint64 partyId() const;

private:
    links::Figure m_figure;
    ui::CodeNamePair* m_party = nullptr;
};

class RptPendLinkDoc : public RunReportDialog {
public:
    RptPendLinkDoc(const Books& books, links::Figure figure);
    void cmdOk_Click() override;

    LinkBox link{body, m_books};
    QLineEdit* TxtDocNo = ui::make<QLineEdit>(body, QStringLiteral("TxtDocNo"));

    const links::LinkDocument& document() const { return m_doc; }

private:
    // Looks the typed number up under the chosen link; false with the message when not found.
    bool findDocument();

    links::Figure m_figure;
    links::LinkDocument m_doc;
};

void registerLinkReportForms(const AddForm& add);
