#pragma once
// What the stock-document form asks of the grids it embeds: the line grid `Fg` and the
// extra-field grid `fgExtra`. The form copies the document's lines and fields in and out as the
// store's plain structs and never reads cells itself.

#include "documents/store/stockdocument.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <functional>

class QWidget;

// What a line grid's rules read of the form around it, asked when they need it.
struct LineContext {
    QDate date;            // DTPDate
    qint64 partyId = 0;    // TxtParty's tag (ActId); 0 no party
    qint64 storedId = 0;   // lngTrnId: the stored document on the form; 0 for a new one
    QString sttsId = QStringLiteral("1"); // strSttsId: "2" drawn from a link
};

class DocumentLineGrid {
public:
    virtual ~DocumentLineGrid() = default;
    // The grid control the form lays out (objectName "Fg").
    virtual QWidget* widget() = 0;
    // The filled rows in grid order, the empty entry row left out.
    virtual QList<StockLine> lines() const = 0;
    // Shows the lines and one numbered empty entry row after them.
    virtual void setLines(const QList<StockLine>& lines) = 0;
    // Lines drawn from a link; `plainQuantities`: their quantities unformatted, as some kinds
    // write them, not with the line's decimals.
    virtual void setLinkedLines(const QList<StockLine>& lines, bool plainQuantities)
    {
        (void)plainQuantities;
        setLines(lines);
    }
    // Back to one entry row numbered "1".
    virtual void clearLines() = 0;
    // A stored document in view: typed keys change nothing; arrows and clicks still move.
    virtual void setViewMode(bool on) = 0;
    // Lines drawn from a link: the product columns take no keys.
    virtual void setLinked(bool on) = 0;
    // Commits an open editor and runs the row check, as a button would; false: save nothing.
    virtual bool commitPending() = 0;
    // Makes a row current (a check's row at fault), the column staying as it is.
    virtual void setCurrentRow(int row) = 0;
    // Hides an open floating editor without committing it.
    virtual void hideEditors() = 0;
    // Where the grid reads the form's date, party, document and link status.
    virtual void setContext(std::function<LineContext()> context) { (void)context; }
    // The form shows its Net label (the total of the lines' amounts).
    virtual bool showsNet() const { return false; }
    // The form shows the grid; a kind typed in its header alone (a receipt with a bill) has none.
    virtual bool shown() const { return true; }
};

class DocumentExtraGrid {
public:
    virtual ~DocumentExtraGrid() = default;
    // The grid control the form lays out (objectName "fgExtra").
    virtual QWidget* widget() = 0;
    virtual QList<ExtraFieldValue> fields() const = 0;
    // One row per field of the kind, in the order given.
    virtual void setFields(const QList<ExtraFieldValue>& fields) = 0;
    virtual void setViewMode(bool on) = 0;
    virtual bool commitPending() = 0;
    virtual void setCurrentCell(int row, int col) = 0;
    virtual void hideEditors() = 0;
};

// A family's own part of the header (production's bill-of-materials block): laid out under the
// common boxes, its values carried on the document's `sections`. The form copies it in and out
// with the rest of the document and tells it the state; what its boxes do between is its own.
class DocumentHeaderSection {
public:
    virtual ~DocumentHeaderSection() = default;
    // A section that names a record of its own in the party's place (the challans' department):
    // its caption and boxes, laid out where the party boxes stand, which the form then hides.
    struct PartySlot {
        QString caption;
        QWidget* code = nullptr;
        QWidget* list = nullptr;
    };
    virtual PartySlot partySlot() const { return {}; }
    // The panel the form lays out under the header boxes; none for a section in the party's place.
    virtual QWidget* widget() = 0;
    // Its boxes by name in the order Tab goes through them, after the party and before the lines
    // (in the party's place: before the order number).
    virtual QStringList tabOrder() const = 0;
    // Adds its values to the document typed (the form's lines and fields are already there).
    virtual void toDocument(StockDocument& doc) const = 0;
    // Shows a stored document's values (its lines are already in the line grid).
    virtual void fromDocument(const StockDocument& doc) = 0;
    // The form emptied.
    virtual void clear() = 0;
    // A document typed (`entering`; `isNew` a new one) or only shown.
    virtual void setEntering(bool entering, bool isNew) = 0;
};
