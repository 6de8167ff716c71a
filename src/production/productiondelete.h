#pragma once
// Editing and deleting a stored production document: the guard on documents another save wrote,
// and the delete that takes the work-in-process rows and a receipt's automatic issue with it.

#include "core/books.h"
#include "core/saves.h"
#include "documents/store/stockdocument.h"

// Whether a document may be edited or deleted by hand: a receipt that another program's save wrote
// (a System row names it) and an issue with a bill that its receipt wrote may not, and say so; an
// issue a plain receipt wrote may (behind the password), and so may a receipt with a bill. A
// look-up that failed is reported and refuses.
bool AutomaticEntryAllowsChange(const Books& ctx, qint64 spId, int kind);

// Deletes the document inside the caller's transaction through the store's delete (the links'
// check run again there), with its work-in-process header, lines and tie; for a receipt also the
// automatic issue its save wrote (every row of it, when its System row still names it) and every
// System row naming the document. The weighted-average ledger of the products its lines and its
// automatic issue's counted in is rebuilt without them. Not saved: the caller rolls back, so
// nothing of it is gone.
SaveResult DeleteProductionDocument(const StockDocument& doc, const Books& ctx);
