/*
 * Keeps a save's named writer steps as an ordered list: add appends, while insertBefore,
 * insertAfter and replace find their anchor by name and record a name they cannot find.
 * KindRegistrable turns those recorded misses into a critical log line and a "Program error"
 * message, and KindsToRegister keeps only the kinds that pass it.
 */
#include "documents/store/stockwriter.h"

#include "core/messages.h"
#include "documents/store/kindsettings.h"

WriterSteps& WriterSteps::add(const QString& name, WriterStep step)
{
    m_steps.append({name, std::move(step)});
    return *this;
}

int WriterSteps::indexOf(const QString& name) const
{
    // Returns the first match, so with duplicate names the lookups, inserts and replace all act on
    // the earliest step.
    for (int i = 0; i < m_steps.size(); ++i)
        if (m_steps.at(i).name == name)
            return i;
    return -1;
}

// Records a miss on every failed lookup, so the same name can appear more than once in the missed
// anchors.
int WriterSteps::anchor(const QString& name)
{
    const int i = indexOf(name);
    if (i < 0)
        m_missed.append(name);
    return i;
}

bool WriterSteps::insertBefore(const QString& before, const QString& name, WriterStep step)
{
    const int i = anchor(before);
    if (i < 0)
        return false;
    m_steps.insert(i, {name, std::move(step)});
    return true;
}

bool WriterSteps::insertAfter(const QString& after, const QString& name, WriterStep step)
{
    const int i = anchor(after);
    if (i < 0)
        return false;
    // Inserting at i + 1 puts the new step right after the anchor; an anchor at the end appends.
    m_steps.insert(i + 1, {name, std::move(step)});
    return true;
}

bool WriterSteps::replace(const QString& name, WriterStep step)
{
    const int i = anchor(name);
    if (i < 0)
        return false;
    m_steps[i].run = std::move(step);
    return true;
}

WriterStep WriterSteps::step(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? WriterStep() : m_steps.at(i).run;
}

QStringList WriterSteps::names() const
{
    QStringList out;
    for (const Step& s : m_steps)
        out << s.name;
    return out;
}

bool KindRegistrable(const DocumentKindSettings& kind)
{
    // A kind with no writer steps of its own has no missed anchors and is registrable.
    const QStringList missed = kind.rules.writerSteps ? kind.rules.writerSteps->missedAnchors() : QStringList();
    if (missed.isEmpty())
        return true;
    const QString text = QStringLiteral("The window %1 (kind %2) is not registered: its save names the step \"%3\", "
                                        "which its writer steps lack.")
                             .arg(kind.formName)
                             .arg(kind.docId)
                             .arg(missed.join(QStringLiteral("\", \"")));
    qCritical("%s", qPrintable(text));
    ShowMessage(text, MsgCritical, QStringLiteral("Program error"));
    return false;
}

QList<DocumentKindSettings> KindsToRegister(const QList<DocumentKindSettings>& kinds)
{
    QList<DocumentKindSettings> out;
    // Each refused kind is reported separately and dropped, and the kept kinds stay in their given
    // order.
    for (const DocumentKindSettings& kind : kinds)
        if (KindRegistrable(kind))
            out.append(kind);
    return out;
}
