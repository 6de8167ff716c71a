/*
 * Declares the report window, whose controls are created as member initializers.
 */
#pragma once
// "Account Master Report": offers the output choice only; Ok prints nothing.

#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

class frmActMstRp : public ui::Form {
    Q_OBJECT
public:
    explicit frmActMstRp(QWidget* parent = nullptr);

    // Declared before the options because members are initialized in declaration order and each
    // option uses Frame1 as its parent.
    QGroupBox* Frame1 = ui::make<QGroupBox>(this, "Frame1");
    QRadioButton* Option1 = ui::make<QRadioButton>(Frame1, "Option1", "&Screen");
    QRadioButton* Option2 = ui::make<QRadioButton>(Frame1, "Option2", "&Printer");
    QRadioButton* Option3 = ui::make<QRadioButton>(Frame1, "Option3", "&File");
    QPushButton* cmdOk = ui::make<QPushButton>(this, "cmdOk", "&Ok");
    QPushButton* cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
};
