#pragma once
// The valued receipts' section of a kind's settings record: what the non-returnable GRN and the
// GRN rejection do besides a plain receipt.

// Both kinds are one window told apart by the kind it is handed.
struct ValuedReceiptSettings {
    // A DC number is used once per party among the documents of this kind.
    bool dcOncePerParty = false;
    // The kind whose link definition's first AgQDefExt1 character says "lines only through a link"
    // for every valued receipt kind.
    int linkOnlyKind = 125;
};
