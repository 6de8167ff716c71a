/*
 * Binds a code box and a name combo so that both show one record and the pair holds its id. A
 * typed code goes through the form's byCode look-up, a typed name is matched to a combo item, and
 * a chosen item goes through the form's byId look-up. Every record that is found ends in show,
 * which fills both controls and emits changed only when the id differs. m_showing stops show's own
 * change of the combo's selection from coming back through nameChosen. Without setLookup, no code
 * or id is ever found.
 */
#include "platform/ui/codename.h"

#include "platform/ui/combobox.h"
#include "platform/ui/events.h"
#include "platform/ui/msgbox.h"

#include <QLineEdit>

namespace ui {

// With no parent given, the code box owns the pair, so the pair is deleted with that box.
CodeNamePair::CodeNamePair(QLineEdit* code, ComboBox* name, QObject* parent)
    : QObject(parent ? parent : code), m_code(code), m_name(name)
{
    onValidate(code, [this](bool& cancel) { codeValidate(cancel); });
    onValidate(name, [this](bool& cancel) { nameValidate(cancel); });
    connect(name, &ComboBox::clicked, this, &CodeNamePair::nameChosen);
}

void CodeNamePair::setLookup(std::function<Lookup(const QString&)> byCode, std::function<Lookup(qint64)> byId)
{
    m_byCode = std::move(byCode);
    m_byId = std::move(byId);
}

void CodeNamePair::setNotFoundMessage(const QString& text, int style, const QString& title)
{
    m_message = text;
    m_style = style;
    m_title = title;
}

void CodeNamePair::setNameNotFoundMessage(const QString& text, int style, const QString& title)
{
    m_nameMessage = text;
    m_nameStyle = style;
    m_nameTitle = title;
}

void CodeNamePair::setAddNew(std::function<qint64(const QString&)> addNew)
{
    m_addNew = std::move(addNew);
}

void CodeNamePair::show(const Record& r)
{
    // setListIndex below emits clicked, which reaches nameChosen; the flag makes nameChosen return
    // instead of calling setId again.
    m_showing = true;
    m_code->setText(r.code);
    m_shownCode = r.code;
    // An id of 0 or less, as from clear, never searches the list; a record whose id no item has
    // leaves an editable combo showing its name and a list combo showing no item.
    const int i = r.id > 0 ? m_name->findItemData(r.id) : -1;
    if (i >= 0)
        m_name->setListIndex(i);
    else if (m_name->isEditable())
        m_name->setText(r.name);
    else
        m_name->setListIndex(-1);
    m_showing = false;
    // Showing the same id again with another code or name emits nothing.
    if (m_id != r.id) {
        m_id = r.id;
        emit changed(m_id);
    }
}

void CodeNamePair::clear()
{
    show(Record{});
}

bool CodeNamePair::setId(qint64 id)
{
    if (id <= 0) {
        clear();
        return true;
    }
    // Without byId, every positive id reads as not found; failed() has id -1 and also gives false.
    const Lookup r = m_byId ? m_byId(id) : Lookup();
    if (!r || r->id <= 0)
        return false;
    show(*r);
    return true;
}

bool CodeNamePair::notFound(const QString& code)
{
    if (!m_message.isEmpty())
        MsgBox(m_message, m_style, m_title);
    if (!m_addNew)
        return false;
    // The new record is shown through setId, so byId must find the new id or the caller still
    // cancels.
    const qint64 id = m_addNew(code);
    return id > 0 && setId(id);
}

void CodeNamePair::codeValidate(bool& cancel)
{
    const QString code = m_code->text().trimmed();
    if (code.isEmpty()) {
        clear();
        return;
    }
    // An unedited code of the record already held is not looked up again.
    if (m_id > 0 && code == m_shownCode)
        return;
    const Lookup r = m_byCode ? m_byCode(code) : Lookup();
    if (r && r->id > 0) {
        show(*r);
        return;
    }
    // failed() cancels without the not-found message, since the look-up has already said why;
    // cancelling selects the code for retyping.
    if ((r && r->id < 0) || !notFound(code)) {
        cancel = true;
        m_code->selectAll();
    }
}

void CodeNamePair::nameValidate(bool& cancel)
{
    const QString typed = m_name->text().trimmed();
    if (typed.isEmpty()) {
        if (m_name->isEditable())
            clear();
        return;
    }
    if (m_name->listIndex() >= 0)
        return;
    // A name is matched trimmed and in any capitals, as a clerk types it: the item of that name
    // is taken and shown as the list holds it.
    const int i = m_name->nameIndex(typed);
    if (i >= 0 && setId(m_name->itemData(i)))
        return;
    // The one-argument setter leaves m_nameStyle empty, so its message uses the code's style and
    // title.
    const QString& message = m_nameMessage.isEmpty() ? m_message : m_nameMessage;
    if (!message.isEmpty()) {
        if (m_nameStyle)
            MsgBox(message, *m_nameStyle, m_nameTitle);
        else
            MsgBox(message, m_style, m_title);
    }
    cancel = true;
}

void CodeNamePair::nameChosen()
{
    if (m_showing)
        return;
    const int i = m_name->listIndex();
    if (i < 0)
        return;
    if (!setId(m_name->itemData(i))) {
        // A name without a record (gone since the list was filled): nothing is held.
        m_code->clear();
        m_shownCode.clear();
        if (m_id != 0) {
            m_id = 0;
            emit changed(0);
        }
    }
}

} // namespace ui
