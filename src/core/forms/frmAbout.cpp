/*
 * Builds the modal About box: a rich-text label headed by the main caption, with a single OK
 * button under it.
 */
#include "core/forms/frmAbout.h"

#include "core/forms/appframe.h"
#include "core/session.h"

frmAbout::frmAbout(QWidget* parent) : ui::FormDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setNotCompanyWindow(this);
    setWindowTitle(QStringLiteral("About"));
    auto* text = new QLabel(this);
    text->setTextFormat(Qt::RichText);
    text->setText(QStringLiteral("<h3>%1</h3>"
                                 "<p><b>Developed by:</b><br>Vantrel Software Services<br>"
                                 "Phone: see your installation documents<br>"
                                 "E-mail and web: see your installation documents</p>"
                                 "<p><b>Our other software products include following</b></p>"
                                 "<ol><li>PALMOR-ERP (Accounts)</li><li>PALMOR-ERP (Sales)</li>"
                                 "<li>PALMOR-ERP (Purchase)</li><li>PALMOR-ERP (Payroll)</li></ol>")
                      .arg(MainCaption()));
    using namespace ui::layout;
    Column{text, Stretch{}, Row{Stretch{}, Command1}}.attachTo(this);
    // Command1 is both the default and the cancel button, so Enter and Escape both close the box
    // through accept.
    setDefaultButton(Command1);
    setCancelButton(Command1);
    placeTwips(1200, 1000, 9060, 7095);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}
