#pragma once
// The skeleton of the three "Search Product" dialogs: name and code search (all three), name
// parts, extra fields and source (the multi-product and full searches), tick boxes (the
// multi-product search). The choice goes back in gSelPrdId and, from the multi-product search,
// gSelPrdList; closing by the window's close box changes neither.

#include "masters/productsearch.h"
#include "platform/db/connection.h"
#include "core/books.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QRadioButton>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class ComboBox;
class EntryGrid;
struct GridCommit;
class GridTextEditor;
class ListView;
}

class ProductSearchDialog : public ui::FormDialog {
    Q_OBJECT
public:
    enum class Variant { Multi, All, NameCode };

    ui::ControlArray<QRadioButton> optPrdSel{this, QStringLiteral("optPrdSel"),
                                             {QStringLiteral("Product &Name"), QStringLiteral("Product &Code")}};
    QLineEdit* txtPrdName = nullptr;
    QLineEdit* txtPrdCode = nullptr;
    ui::ListView* lvwPrd = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* Label1 = nullptr;
    // The parts, extra-field and source searches (not in the name-and-code search).
    QGroupBox* fr1 = nullptr;
    ui::ComboBox* cmbPrd(int part) const { return m_cmbPrd.value(part - 1); } // 1 to 5
    QLabel* lbl(int part) const { return m_lbl.value(part - 1); }
    QPushButton* cmdShow1 = nullptr;
    QGroupBox* fr2 = nullptr;
    ui::EntryGrid* Fg = nullptr;
    ui::GridTextEditor* txtGrid = nullptr;
    QPushButton* cmdShow2 = nullptr;
    QGroupBox* fr3 = nullptr;
    QLineEdit* txtPrdSrc = nullptr;
    ui::ComboBox* cmbPrdSrc = nullptr;
    QCheckBox* ChSelAll = nullptr; // the multi-product search only

    // The product the list has made current (0 none).
    qint64 currentProduct() const { return m_current; }

protected:
    ProductSearchDialog(const Books& books, Variant variant, QWidget* parent);
    void keyPress(int& ascii) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void LoadLists();
    void SetupGrid();
    void fill(const QList<ProductHit>& hits, bool unsorted);
    void searchBox(SearchField field, bool& cancel);
    void partLeft(int part, bool& cancel);
    void cmdShow1_Click();
    bool commitValue(ui::GridCommit& c);
    void cmdShow2_Click();
    void sourceLeft(bool byCode, bool& cancel);
    void ShowSourceProducts();
    void ChSelAll_Click();
    void makeSelectedCurrent();
    qint64 selectedId() const;
    void cmdOk_Click();
    void cmdCancel_Click();
    void pickSelected();

    const int m_newId; // the company searched
    Variant m_variant;
    db::Connection m_cn; // the dialog's own connection, or the shared one
    QList<ui::ComboBox*> m_cmbPrd;
    QList<QLabel*> m_lbl;
    qint64 m_current = 0;
};
