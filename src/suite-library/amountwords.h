#pragma once
// Amounts and numbers in English words, with Indian grouping (Hundred, Thousand, Lakh, Crore, Arab,
// Kharab) or international grouping (Thousand, Million, ...), and texts laid out in fixed-width
// fields or at a position on a printed page. The words keep the blanks and spellings printed bills
// have always carried ("Fourty-", "Zero Ruppes", two blanks after a scale word).

#include <QString>

// 0 Indian rupees and paise, 1 international; any other mode gives "Conversion Value is incorrect".
// The amount is taken as currency (four decimals); the paise are its fraction at two places, half to
// even, without a carry into the rupees. An amount beyond currency's range (or not a number) gives "".
QString AmountInWords(double amount, int mode);
// AmountInWords without the currency words: "Zero", "... Point ...".
QString NumberToWords(double value, int mode);
// The words of a string of decimal digits, position by position from the left; starts with a blank
// and is not trimmed.
QString IndianGroupWords(const QString& digits);
// The digits in groups of three from the right, each group's words followed by its scale word.
QString InternationalGroupWords(const QString& digits);
// The word of a digit at a position counted from the right (1 units): the tens word at positions
// 2, 5, 7, 9, 11 and 13 (also for 10..19), else the units word; "" outside the tables.
QString DigitWord(int value, int position);

// The text cut to width, or followed by the fill repeated (width - length) times.
QString PadLeft(int width, const QString& text, const QString& fill);
// The text in a field of 2 x width characters, in whole pairs: align 0 left, 1 right, 2 centre. A text
// of odd length gets one blank first (at its end for left, at its start otherwise); a text longer
// than the field is kept whole. Another align is reported and gives "".
QString AlignTextInPairs(int width, const QString& text, int align);
// Each carriage return and the character after it become one blank; the text is changed and returned.
QString LineBreaksToSpaces(QString& text);

// The printed page PlaceText lays a text on: a measure of printed width and the current position,
// in the page's scale units.
class PrintedPage {
public:
    virtual ~PrintedPage() = default;
    // The printed width of the text; false with the error's number and description when it cannot be
    // measured (no printer installed).
    virtual bool textWidth(const QString& text, double& width, int& errNumber, QString& errDescription) = 0;
    double currentX = 0;
    double currentY = 0;
};

// Places the text in the field x..x+width at y: a text narrower than the field is aligned (0 left,
// 1 right, 2 centre) and returned whole; a wider one is cut to the longest prefix that fits and put
// at the left. A failed measure is reported and counts as the one before it (0 at first).
QString PlaceText(PrintedPage& page, int x, int width, const QString& text, int align, int y);
