#pragma once
// "Document Print Format Definition": the graphics and text print formats the company chose for
// each printable document, and the heading printed on it.

#include "core/books.h"
#include "platform/db/connection.h"
#include "platform/ui/combobox.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

class frmPrntFrmt : public ui::Form {
    Q_OBJECT
public:
    explicit frmPrntFrmt(const Books& books, QWidget* parent = nullptr);

    QListWidget* lstPrnt = ui::make<QListWidget>(this, "lstPrnt");
    ui::ComboBox* cboPrnt = ui::make<ui::ComboBox>(this, "cboPrnt");
    QLabel* Label4 = ui::make<QLabel>(this, "Label4");
    QLineEdit* txtNewName = ui::make<QLineEdit>(this, "txtNewName");
    ui::ComboBox* cboText = ui::make<ui::ComboBox>(this, "cboText");
    QPlainTextEdit* txtPrnt = ui::make<QPlainTextEdit>(this, "txtPrnt");
    QPushButton* cmdsave = ui::make<QPushButton>(this, "cmdsave", "&Save");
    QPushButton* cmdclose = ui::make<QPushButton>(this, "cmdclose", "&Close");

    void lstPrnt_Click();
    void cboPrnt_Click();
    void cmdsave_Click();

    int documentKind() const { return m_docId; }
    qint64 graphicsId() const { return m_graphicsId; }

private:
    db::Connection m_settings; // the company's settings file
    db::Connection m_docDef;   // the document definitions
    int m_newId = 0;
    int m_docId = 0;
    qint64 m_graphicsId = 0;

    void fillDocuments();
    void fillFormats(ui::ComboBox* combo, const QString& winText);
    void reportError(const db::Error& e);
};
