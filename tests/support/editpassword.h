#pragma once
// Answers the edit/delete password box as the user does: types the password and presses OK.
//
//   ModalAnswerer boxes;
//   answerEditDeletePassword(boxes, "Del 9");
//   uitest::click(form->CmdEdit);

#include "core/forms/frmEdtDelPass.h"
#include "platform/ui/ui_test_util.h"
#include "support/modal.h"

#include <gtest/gtest.h>

inline ModalAnswerer& answerEditDeletePassword(ModalAnswerer& boxes, const QString& password)
{
    return boxes.answer([password](QWidget* w) {
        auto* d = qobject_cast<frmEdtDelPass*>(w);
        ASSERT_TRUE(d);
        d->txtPassword->setText(password);
        uitest::click(d->cmdOK);
    });
}
