#pragma once
// The company's edit/delete password, asked before a saved document or master is edited or
// deleted.

#include "core/books.h"

// Shows the password dialog and checks the answer against the company's edit/delete password
// (NewMst.NewRes2, a salted hash). False, with a message, for a wrong answer or when the company
// has none (an empty stored password admits nobody) or it cannot be read; false without a message
// when the dialog is cancelled. The books' user has no effect.
bool CheckEditDeletePassword(const Books& books);
