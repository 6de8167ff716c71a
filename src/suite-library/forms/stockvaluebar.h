#pragma once
// GetStockValue's progress on a bar of the caller's form.

#include "suite-library/groupstock.h"

class QProgressBar;

// The bar takes the number of products as its maximum and shows, follows the products, and hides
// at the end with its maximum and value as the run left them.
StockValueProgress StockValueBar(QProgressBar* bar);
