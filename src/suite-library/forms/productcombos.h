#pragma once
// Putting a new item into combo boxes: one given, or the product combo of every open window.

#include <QString>

class QComboBox;

// Adds the text as a new item; itemData above 0 becomes the item's data, otherwise it has none.
void AddComboItem(QComboBox* combo, const QString& text, qint64 itemData);

// Adds the text, with itemData as its data whatever its value, to every combo box of the
// application whose object name, case aside, is "cboPrd" or "cmbPrd"; other controls stay as they are.
void AddToProductCombos(qint64 itemData, const QString& text);
