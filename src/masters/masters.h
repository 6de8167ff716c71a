#pragma once
// The masters' rules: the product, group, account, rate, tax and print-format records and their
// saves. Each save takes an open transaction on the company's masters file.
#include "masters/addproduct.h"
#include "masters/product.h"
#include "masters/actmst.h"
#include "masters/datedsets.h"
#include "masters/prdrate.h"
#include "masters/prdtax.h"
#include "masters/yearfiles.h"
