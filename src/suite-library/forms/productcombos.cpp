/*
 * Adds items to combo boxes: either one given combo, or every open product combo across the
 * application.
 */
#include "suite-library/forms/productcombos.h"

#include <QApplication>
#include <QComboBox>

void AddComboItem(QComboBox* combo, const QString& text, qint64 itemData)
{
    if (itemData > 0)
        combo->addItem(text, itemData);
    else
        combo->addItem(text);
}

void AddToProductCombos(qint64 itemData, const QString& text)
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* combo = qobject_cast<QComboBox*>(w);
        if (!combo)
            continue;
        const QString name = combo->objectName().toUpper();
        // Upper-casing the object name makes the match ignore case.
        if (name == u"CBOPRD" || name == u"CMBPRD")
            combo->addItem(text, itemData);
    }
}
