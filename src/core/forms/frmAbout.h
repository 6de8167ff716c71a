/*
 * Declares the About dialog, whose only button, Command1, is created as a member.
 */
#pragma once
// "About": who made the program.

#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QPushButton>

class frmAbout : public ui::FormDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    QPushButton* Command1 = ui::make<QPushButton>(this, "Command1", "&Ok");
};
