/*
 * Keeps one registered window opener in a function-local static; setNewPartyWindow replaces it,
 * and OpenNewPartyWindow calls it only when one is set.
 */
#include "core/forms/newparty.h"

namespace {
NewPartyWindow& window()
{
    static NewPartyWindow w;
    return w;
}
} // namespace

void setNewPartyWindow(NewPartyWindow open)
{
    window() = std::move(open);
}

bool OpenNewPartyWindow(const Books& books, const QString& partyName, qint64 actGrpId)
{
    if (!window())
        return false;
    window()(books, partyName, actGrpId);
    return true;
}
