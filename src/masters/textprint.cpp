/*
 * Pads, cuts and aligns text to fixed widths for plain-text printing.
 */
#include "masters/textprint.h"

#include "core/messages.h"
#include "core/queries.h"

QString PadRight(int width, const QString& text, const QString& fill)
{
    if (text.size() > width)
        return text.left(width);
    return text + RepeatText(fill, width - int(text.size()));
}

QString AlignText(int width, QString& text, long align)
{
    // std::max keeps a negative width from reaching left(), which would return the whole text.
    if (text.size() > width)
        text = text.left(std::max(width, 0));
    const int rest = width - int(text.size());
    switch (align) {
    case 0:
        return text + Spaces(rest);
    case 1:
        return Spaces(rest) + text;
    case 2:
        // Width 10 and "abc": rest 7, three spaces on each side, a 9-character field.
        return Spaces(rest / 2) + text + Spaces(rest / 2);
    default:
        ShowMessage(QStringLiteral("Alignment value is wrong 0=Left , 1=Right , 2=Center"), MsgCritical,
                    QStringLiteral("Error"));
        return {};
    }
}
