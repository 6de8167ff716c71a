/*
 * Lets the user choose, for each printable document, a graphics print format, a text print format
 * and a printed heading, and saves that choice to the company's settings file. The constructor
 * lays out the form, opens the settings connection and a read-only definitions connection, and, if
 * both open, lists the documents and selects the first. Selecting a document sets m_docId, refills
 * both format combos and preselects the saved choices. Picking a graphics format sets m_graphicsId
 * and shows its description, file and heading. Save gathers these values into a PrintFormatChoice
 * and writes it in one transaction.
 */
#include "masters/forms/frmPrntFrmt.h"

#include "core/forms/controlhelpers.h"
#include "core/messages.h"
#include "masters/printformats.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/states.h"

frmPrntFrmt::frmPrntFrmt(const Books& books, QWidget* parent) : ui::Form(parent), m_newId(books.newId)
{
    setObjectName(QStringLiteral("frmPrntFrmt"));
    // The form frees itself when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Document Print Format Definition"));
    cboPrnt->setStyle(ui::ComboBox::DropDownList);
    txtPrnt->setTabChangesFocus(true);
    // The description box only displays the chosen format's text, and Tab leaves the box instead
    // of being typed into it.
    ui::setLocked(txtPrnt, true);
    for (QWidget* w : std::initializer_list<QWidget*>{cboPrnt, txtNewName, cboText})
        w->setMinimumWidth(ui::twips(3600));

    using namespace ui::layout;
    Column{
        Row{Column{QStringLiteral("Document Name"), lstPrnt},
            Column{Fields{Field(QStringLiteral("Graphics Print Format"), cboPrnt),
                          Field(QStringLiteral("File:"), Label4),
                          Field(QStringLiteral("New Name"), txtNewName),
                          Field(QStringLiteral("Text Print Format"), cboText)},
                   QStringLiteral("Print Format Description"), txtPrnt}},
        Row{Stretch{}, cmdsave, cmdclose},
    }.attachTo(this);
    setCancelButton(cmdclose);
    // Close works without validating the control that is being left.
    ui::setCausesValidation(cmdclose, false);

    connect(lstPrnt, &QListWidget::currentRowChanged, this, [this] { lstPrnt_Click(); });
    connect(cboPrnt, &ui::ComboBox::clicked, this, [this] { cboPrnt_Click(); });
    // Leaving the graphics combo stores its item's id, or 0 with nothing selected, so m_graphicsId
    // follows the list index however it changed, not only after a click.
    ui::onLostFocus(cboPrnt, [this] {
        const int i = cboPrnt->listIndex();
        m_graphicsId = i < 0 ? 0 : cboPrnt->itemData(i);
    });
    connect(cmdsave, &QPushButton::clicked, this, [this] { cmdsave_Click(); });
    connect(cmdclose, &QPushButton::clicked, this, [this] { unload(); });

    db::Error e;
    m_settings = db::Connection::openExisting(books.settings.path(), &e);
    // The definitions are opened only if the settings opened. On either error the message is shown
    // and the form stays with no document listed.
    if (!e)
        m_docDef = db::Connection::openExisting(books.docDef.path(), &e, db::OpenMode::ReadOnly);
    if (e) {
        reportError(e);
        return;
    }
    fillDocuments();
}

void frmPrntFrmt::reportError(const db::Error& e)
{
    // Shows the error's number, a space and its description.
    ShowMessage(QString::number(e.number) + u' ' + e.description, MsgCritical, QStringLiteral("Print Format"));
}

void frmPrntFrmt::fillDocuments()
{
    db::Error e;
    const QStringList names = PrintableDocumentNames(m_docDef, &e);
    if (e)
        return reportError(e);
    if (names.isEmpty()) {
        ShowMessage(QStringLiteral("Sorry no records"), MsgOkOnly, QStringLiteral("Print Format"));
        return;
    }
    lstPrnt->addItems(names);
    // Selecting row 0 emits currentRowChanged, which runs lstPrnt_Click for the first document.
    lstPrnt->setCurrentRow(0);
}

void frmPrntFrmt::fillFormats(ui::ComboBox* combo, const QString& winText)
{
    // Signals are blocked while the combo is refilled, so clearing and adding items fires no
    // handler. The earlier blocked state is then restored, not forced off.
    const bool blocked = combo->blockSignals(true);
    combo->clear();
    db::Error e;
    // Each item's data is the format's frmtListId, which the save and the lookups use as the
    // format id.
    for (const OfferedFormat& f : OfferedFormats(m_docDef, m_docId, winText, &e))
        combo->addItem(f.userName, f.frmtListId);
    // No item is left selected here, and lstPrnt_Click selects the saved one afterwards.
    combo->setListIndex(-1);
    combo->blockSignals(blocked);
    if (e)
        reportError(e);
}

void frmPrntFrmt::lstPrnt_Click()
{
    if (!lstPrnt->currentItem())
        return;
    db::Error e;
    const auto doc = FindPrintableDocument(m_docDef, lstPrnt->currentItem()->text(), &e);
    if (e)
        return reportError(e);
    if (!doc) {
        ShowMessage(QStringLiteral("NO records"));
        return;
    }
    m_docId = doc->docId;
    // The graphics combo is filled with the "W" formats and the text combo with the "T" formats.
    fillFormats(cboPrnt, QStringLiteral("W"));
    // With no graphics formats for this document, the previous document's description and heading
    // are cleared.
    if (cboPrnt->count() == 0) {
        txtPrnt->clear();
        txtNewName->clear();
    }
    fillFormats(cboText, QStringLiteral("T"));

    const qint64 graphics = ChosenFormatId(m_settings, m_newId, GraphicsFormat, m_docId);
    SelectComboItem(cboPrnt, graphics, {});
    // If no item ends up selected for the saved graphics id, the id and both boxes are reset.
    if (cboPrnt->listIndex() < 0) {
        m_graphicsId = 0;
        txtNewName->clear();
        txtPrnt->clear();
    } else {
        m_graphicsId = cboPrnt->itemData(cboPrnt->listIndex());
    }

    const qint64 text = ChosenFormatId(m_settings, m_newId, TextFormat, m_docId);
    // The text format is looked up only for a positive saved id. It is shown by setting the
    // combo's text, so a saved id of 0, or one that is not found, shows an empty text.
    const auto textFormat = text > 0 ? FindOfferedFormat(m_docDef, text) : std::nullopt;
    cboText->setText(textFormat ? textFormat->userName : QString());

    // The file label follows the saved graphics id itself, not the combo's selection.
    const auto chosen = graphics > 0 ? FindOfferedFormat(m_docDef, graphics) : std::nullopt;
    Label4->setText(chosen ? chosen->fileName : QString());
}

void frmPrntFrmt::cboPrnt_Click()
{
    const int i = cboPrnt->listIndex();
    // A click with no item selected changes nothing.
    if (i < 0)
        return;
    const qint64 id = cboPrnt->itemData(i);
    m_graphicsId = id;
    const auto format = FindOfferedFormat(m_docDef, id);
    txtPrnt->setPlainText(format ? format->description : QString());
    // When the format is not found, the description is cleared but the file label keeps its old
    // text.
    if (format)
        Label4->setText(format->fileName);
    // The heading shown is the one saved for this document and this graphics format.
    txtNewName->setText(ChosenHeading(m_settings, m_newId, m_docId, id));
}

void frmPrntFrmt::cmdsave_Click()
{
    PrintFormatChoice choice;
    choice.newId = m_newId;
    // An empty document name is sent when no document is selected.
    choice.documentName = lstPrnt->currentItem() ? lstPrnt->currentItem()->text() : QString();
    choice.graphicsId = m_graphicsId;
    choice.heading = txtNewName->text();
    const int t = cboText->listIndex();
    // If no text format is chosen, it is saved as id 0, the same way the graphics id is 0 when
    // nothing is picked.
    choice.textId = t < 0 ? 0 : cboText->itemData(t);
    const SaveResult r = SaveInTransaction(m_settings, [&] { return SavePrintFormat(m_settings, m_docDef, choice); },
                                           QStringLiteral("(Saving print format) "));
    // Only a successful save is announced here, and failures are reported by SaveInTransaction
    // with the given prefix.
    if (r.saved())
        ShowMessage(QStringLiteral("Record saved"));
}
