#pragma once
// "Shortage of Stock" (FrmShortStk, kind 82) and "Excess Of Stock" (FrmExcsStk, kind 83): a
// prefix, a number, a date and the stock entry grid; the browse buttons and the nine buttons of a
// document's life. The two windows differ only in their kind record. The rules are in
// adjustments/stockadjustment.h.

#include "adjustments/forms/stockentrygrid.h"
#include "adjustments/stockadjustment.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/states.h"

#include <QLineEdit>
#include <QPushButton>

// What sets the two windows apart.
struct StockAdjustmentKind {
    int docId = kShortageKind;
    QString formName;
    QString caption;
    QString deleteQuestion;
    std::function<StockEntryPolicy(const Books&, std::function<QDate()> documentDate)> policy;
};
const StockAdjustmentKind& shortageKind();
const StockAdjustmentKind& excessKind();

class StockAdjustmentForm : public ui::Form {
    Q_OBJECT
    // The document on the screen (0 for none); the search dialog writes its choice here.
    Q_PROPERTY(qint64 lngSF1Id READ lngSF1Id WRITE setLngSF1Id)
    // The document last shown or saved: what Print and Save&Print print.
    Q_PROPERTY(qint64 lngTemp READ lngTemp)
public:
    StockAdjustmentForm(const StockAdjustmentKind& kind, const Books& books, QWidget* parent = nullptr);

    // Up and down triangles, as the other document windows show them.
    QPushButton* cmdUp = ui::make<QPushButton>(this, "cmdUp", QString(QChar(0x25B2)));
    QPushButton* cmdDown = ui::make<QPushButton>(this, "cmdDown", QString(QChar(0x25BC)));
    QLineEdit* TxtDocPrefix = ui::make<QLineEdit>(this, "TxtDocPrefix");
    QLineEdit* TxtDocNo = ui::make<QLineEdit>(this, "TxtDocNo");
    ui::DatePicker* DTPDate = ui::make<ui::DatePicker>(this, "DTPDate");
    StockEntryGrid* Fg;
    QPushButton* CmdNew = ui::make<QPushButton>(this, "CmdNew", "&New");
    QPushButton* CmdEdit = ui::make<QPushButton>(this, "CmdEdit", "&Edit");
    QPushButton* CmdDelete = ui::make<QPushButton>(this, "CmdDelete", "&Delete");
    QPushButton* CmdSearch = ui::make<QPushButton>(this, "CmdSearch", "Sea&rch");
    QPushButton* CmdPrint = ui::make<QPushButton>(this, "CmdPrint", "&Print");
    QPushButton* CmdSave = ui::make<QPushButton>(this, "CmdSave", "&Save");
    QPushButton* CmdsavePrint = ui::make<QPushButton>(this, "CmdsavePrint", "S&ave&&Print");
    QPushButton* CmdCancel = ui::make<QPushButton>(this, "CmdCancel", "&Cancel");
    QPushButton* CmdClose = ui::make<QPushButton>(this, "CmdClose", "C&lose");

    qint64 lngSF1Id() const { return m_lngSF1Id; }
    void setLngSF1Id(qint64 id) { m_lngSF1Id = id; }
    qint64 lngTemp() const { return m_lngTemp; }
    bool blnNew() const { return m_newMode; }
    bool blnSaved() const { return m_saved; }
    bool blnBrowseOpen() const { return m_series.isOpen(); }

    // Nothing shown, a stored document shown, a new one typed, a stored one edited.
    enum class DocState { Empty, Showing, New, Editing };
    DocState state() const { return m_states.current(); }

public slots:
    void CmdNew_Click();
    void CmdEdit_Click();
    void CmdDelete_Click();
    void CmdSearch_Click();
    void CmdPrint_Click();
    void CmdSave_Click();
    void CmdsavePrint_Click();
    void CmdCancel_Click();
    void CmdClose_Click();
    void cmdUp_Click();
    void cmdDown_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    StockEntryGrid* makeGrid(const StockAdjustmentKind& kind, const Books& books);
    void ResetForm();
    void clearToEmpty();
    void applyState(DocState state);
    void proposeNumber();
    void TxtDocNo_Validate(bool& cancel);
    bool ShowDocument(qint64 sf1Id);
    void restoreNumber();
    bool ValidateDocument(StockAdjustment& doc);
    bool SaveDocument();
    bool DeleteDocument();
    void printDocument();
    void browse(DocumentSeries::Direction direction);
    void reportError(const db::Error& e);

    StockAdjustmentKind m_kind;
    Books m_books;
    ui::StateTableOf<DocState> m_states;
    StockAdjustment m_doc;   // the document on the screen as it was read
    qint64 m_lngSF1Id = 0;
    qint64 m_lngTemp = 0;
    bool m_newMode = false;  // blnNew
    bool m_saved = false;    // blnSaved
    DocumentSeries m_series; // blnBrowseOpen: the series is open
};

class FrmShortStk : public StockAdjustmentForm {
    Q_OBJECT
public:
    explicit FrmShortStk(QWidget* parent = nullptr);
    FrmShortStk(const Books& books, QWidget* parent = nullptr) : StockAdjustmentForm(shortageKind(), books, parent) {}
};

class FrmExcsStk : public StockAdjustmentForm {
    Q_OBJECT
public:
    explicit FrmExcsStk(QWidget* parent = nullptr);
    FrmExcsStk(const Books& books, QWidget* parent = nullptr) : StockAdjustmentForm(excessKind(), books, parent) {}
};
