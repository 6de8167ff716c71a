#pragma once
// "About": who made the program.

#include "platform/ui/form.h"

class QPushButton;

class frmAbout : public ui::FormDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    QPushButton* Command1 = nullptr;
};
