#pragma once
// The stock-document form: one window for every kind, set apart by its kind's settings record.
// Header boxes, the line grid `Fg` and the extra-field grid `fgExtra`, and the buttons of a
// document's life. The rules (checks, save, reading a document) are in documents/store.

#include "documents/form/linegrid.h"
#include "documents/form/linkdialogs.h"
#include "documents/store/browse.h"
#include "documents/store/documentstore.h"
#include "documents/store/kindsettings.h"
#include "documents/store/stockstore.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/states.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <memory>

class StockDocumentForm : public ui::Form, public LinkReceiver {
    Q_OBJECT
    // The stock header a kind's own pick list chose (its search section writes it here).
    Q_PROPERTY(qint64 lngSF1Id READ lngSF1Id WRITE setLngSF1Id)
public:
    // Makes the kind's line grid; without one the form embeds the receipt grid.
    using GridMaker = std::function<std::unique_ptr<DocumentLineGrid>(QWidget* form, const Books& books)>;
    // Makes the family's own part of the header, given the line grid it may drive.
    using SectionMaker =
        std::function<std::unique_ptr<DocumentHeaderSection>(QWidget* form, const Books& books, DocumentLineGrid* lines)>;
    // The form works on the books it is handed and hands them to its grid, section and dialogs.
    StockDocumentForm(const Books& books, const DocumentKindSettings& kind, GridMaker lineGrid = {},
                      QWidget* parent = nullptr);
    StockDocumentForm(const Books& books, const DocumentKindSettings& kind, GridMaker lineGrid,
                      SectionMaker headerSection, QWidget* parent = nullptr);
    ~StockDocumentForm() override;

    const DocumentKindSettings& kind() const { return m_kind; }

    // Up and down triangles: the arrows the browse buttons have always shown.
    QPushButton* cmdUp = ui::make<QPushButton>(this, "cmdUp", QString(QChar(0x25B2)));
    QPushButton* cmdDown = ui::make<QPushButton>(this, "cmdDown", QString(QChar(0x25BC)));
    QLineEdit* TxtDocPrefix = ui::make<QLineEdit>(this, "TxtDocPrefix");
    QLineEdit* TxtDocNo = ui::make<QLineEdit>(this, "TxtDocNo");
    ui::DatePicker* DTPDate = ui::make<ui::DatePicker>(this, "DTPDate");
    QLineEdit* TxtParty = ui::make<QLineEdit>(this, "TxtParty");
    ui::ComboBox* CboParty = ui::make<ui::ComboBox>(this, "CboParty");
    QLineEdit* TxtOrderNo = ui::make<QLineEdit>(this, "TxtOrderNo");
    ui::DatePicker* DTPOrderDate = ui::make<ui::DatePicker>(this, "DTPOrderDate");
    QLineEdit* txtInvNo = ui::make<QLineEdit>(this, "txtInvNo");
    ui::DatePicker* DtpInvDate = ui::make<ui::DatePicker>(this, "DtpInvDate");
    ui::ComboBox* CboType = ui::make<ui::ComboBox>(this, "CboType");
    QLineEdit* txtDCNo = ui::make<QLineEdit>(this, "txtDCNo");
    ui::DatePicker* dtpDCDate = ui::make<ui::DatePicker>(this, "dtpDCDate");
    QLineEdit* txtLRNo = ui::make<QLineEdit>(this, "txtLRNo");
    ui::DatePicker* DTPLRDate = ui::make<ui::DatePicker>(this, "DTPLRDate");
    QLineEdit* txtVehNo = ui::make<QLineEdit>(this, "txtVehNo");
    QLineEdit* txtTnpt = ui::make<QLineEdit>(this, "txtTnpt");
    QPlainTextEdit* txtRmk = ui::make<QPlainTextEdit>(this, "txtRmk");
    QLabel* LblNet = ui::make<QLabel>(this, "LblNet"); // the line grid's Net total, where the kind shows it
    QPushButton* CmdNew = ui::make<QPushButton>(this, "CmdNew", "&New");
    QPushButton* CmdEdit = ui::make<QPushButton>(this, "CmdEdit", "&Edit");
    QPushButton* CmdDelete = ui::make<QPushButton>(this, "CmdDelete", "&Delete");
    QPushButton* CmdSearch = ui::make<QPushButton>(this, "CmdSearch", "Sea&rch");
    QPushButton* CmdPrint = ui::make<QPushButton>(this, "CmdPrint", "&Print");
    QPushButton* CmdSave = ui::make<QPushButton>(this, "CmdSave", "&Save");
    QPushButton* CmdsavePrint = ui::make<QPushButton>(this, "CmdsavePrint", "S&ave && Print");
    QPushButton* CmdCancel = ui::make<QPushButton>(this, "CmdCancel", "&Cancel");
    QPushButton* CmdClose = ui::make<QPushButton>(this, "CmdClose", "C&lose");
    QPushButton* CmdLink = ui::make<QPushButton>(this, "CmdLink", "Load From Lin&k");

    DocumentLineGrid* lineGrid() const { return m_lines.get(); }
    DocumentExtraGrid* extraGrid() const { return m_extras.get(); }
    DocumentHeaderSection* headerSection() const { return m_section.get(); }

    // Form state.
    qint64 lngTrnId() const { return m_doc.spId; }
    bool blnNew() const { return m_doc.isNew && m_newMode; }
    bool blnSaved() const { return m_saved; }
    bool blnLinked() const { return m_linked; }
    bool blnStrict() const { return m_strict; }
    QString strSttsId() const { return m_doc.sttsId; }
    // The form's states: nothing shown, a stored document shown, a new one typed, a stored one
    // edited, one drawn from a link typed.
    enum class DocState { Empty, Showing, New, Editing, Linked };
    DocState state() const { return m_states.current(); }
    bool blnBrowseOpen() const { return m_series.isOpen(); }
    // A document being typed or edited with at least one line naming a product.
    bool holdsTypedLines() const;
    bool quitAnswered() const;
    bool queryUnload() override;
    qint64 lngSF1Id() const { return m_pickedHeader; }
    void setLngSF1Id(qint64 id) { m_pickedHeader = id; }

public slots:
    void CmdNew_Click();
    // Edit, the saves and Cancel: a kind's window may do them its own way.
    virtual void CmdEdit_Click();
    virtual void CmdSave_Click();
    virtual void CmdsavePrint_Click();
    virtual void CmdCancel_Click();
    void CmdClose_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void CmdSearch_Click();
    void CmdDelete_Click();
    void CmdPrint_Click();
    // Load From Link: a link, a source document of the party and its pending lines, then linked.
    virtual void CmdLink_Click();
    // Shows the stored document (Search, browsing and the number box come here); false when it
    // could not be read.
    bool ShowDocument(qint64 spId);

public:
    // The ticked products of a Load From Link become the lines; the header takes the source's details.
    void ShowGrid(const LinkPick& pick) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The document on the screen as it was read, and the open books.
    const StockDocument& document() const { return m_doc; }
    const Books& books() const { return m_books; }
    void applyState(DocState state);
    void printDocument();
    // After a stored document was shown or the form emptied: a kind's window reads what else
    // belongs to the document on the screen.
    virtual void documentChanged() {}

private:
    void buildLayout();
    void buildNumberOnlyLayout();
    // Where the kind's documents are kept: its own store, else the SP header's.
    const DocumentStore& store() const { return StoreOf(m_kind.rules); }
    void applyHeaderVariant();
    QList<int> numberSeries(bool* failed) const;
    // The header section stands in the party's place (the party boxes hidden).
    bool sectionIsParty() const { return m_section && m_section->partySlot().code; }
    void LoadLists();
    void ResetForm();
    void SetTextLimits();
    void proposeNumber();
    void TxtDocNo_Validate(bool& cancel);
    void TxtParty_Validate(bool& cancel);
    void CboParty_Validate(bool& cancel);
    void AddNewParty(const QString& name);
    bool SaveDocument();
    StockDocument fromScreen() const;
    void toScreen(const StockDocument& doc);
    void focusFault(const CheckFault& fault);
    void selectParty(qint64 actId);
    // Browsing, searching, deleting and printing (documentbrowse.cpp).
    void browse(DocumentSeries::Direction direction);
    void noRecords(DocumentSeries::Direction direction); // the series is empty: said, and the form emptied
    bool editAllowed(bool* consumed);
    bool CanDeleteDocument();
    bool DeleteDocument();
    void restoreNumber();

    DocumentKindSettings m_kind;
    Books m_books;
    std::unique_ptr<DocumentLineGrid> m_lines;
    std::unique_ptr<DocumentExtraGrid> m_extras;
    std::unique_ptr<DocumentHeaderSection> m_section; // none: the kind has only the common boxes
    ui::StateTableOf<DocState> m_states;
    StockDocument m_doc;      // the ids and the row as read of the document on the screen
    bool m_newMode = false;   // blnNew
    bool m_saved = false;     // blnSaved
    bool m_linked = false;    // blnLinked
    bool m_strict = false;    // blnStrict
    bool m_newParty = false;  // blnNewParty (blnAddingParty)
    DocumentSeries m_series;  // blnBrowseOpen: the series is open
    bool m_linkLoaded = false; // blnLinkLoaded: the current Load From Link copied a line
    qint64 m_pickedHeader = 0; // lngSF1Id
};
