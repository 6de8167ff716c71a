/*
 * Builds the three progress callbacks over one bar. Each callback holds a QPointer, so once the
 * bar has been destroyed the callbacks do nothing instead of touching it.
 */
#include "suite-library/forms/stockvaluebar.h"

#include <QPointer>
#include <QProgressBar>

StockValueProgress StockValueBar(QProgressBar* bar)
{
    const QPointer<QProgressBar> b(bar);
    return {[b](int maximum) {
                if (b) {
                    b->setMaximum(maximum);
                    b->setVisible(true);
                }
            },
            [b](int value) {
                if (b)
                    b->setValue(value);
            },
            [b] {
                if (b)
                    b->setVisible(false);
            }};
}
