#pragma once
// A stock-document form on a test session holding the store tests' masters, made, shown and typed
// into as a storekeeper does.

#include "documents/form/StockDocumentForm.h"
#include "documents/store/storefixture.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/ui_test_util.h"

#include <QLineEdit>
#include <gtest/gtest.h>

class DocumentFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        storetest::addMasters(s);
    }
    void TearDown() override { delete form; }

    // The form of a kind, made anew and shown.
    void openForm(const DocumentKindSettings& kind, StockDocumentForm::GridMaker lineGrid = {})
    {
        delete form;
        form = new StockDocumentForm(kind, std::move(lineGrid));
        ASSERT_TRUE(uitest::showActive(form));
        uitest::settle();
    }
    // Focus a box, type over what it held, and leave it with Tab.
    void enter(QWidget* box, const QString& text)
    {
        box->setFocus();
        uitest::settle();
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        uitest::type(text);
        uitest::key(Qt::Key_Tab);
    }
    ui::EntryGrid* grid() const { return form->findChild<ui::EntryGrid*>(QStringLiteral("Fg")); }

    testsupport::Session s; // messages go to real boxes, answered by ModalAnswerer
    StockDocumentForm* form = nullptr;
};
