// Every stock-document kind of every family registers its window: a family whose save anchors a
// step at a name its steps lack (a misspelt name) is refused here with a program error.

#include "core/messages.h"
#include "documents/dc-process/processchallan.h"
#include "documents/dc/dckinds.h"
#include "documents/dc-process/forms/dcprocessforms.h"
#include "documents/dc/forms/dcforms.h"
#include "documents/dc/resalekind.h"
#include "documents/gdn/forms/gdnforms.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/grn-process/forms/processforms.h"
#include "documents/grn-process/processkind.h"
#include "documents/grn-return/forms/returnforms.h"
#include "documents/grn-return/returnkind.h"
#include "documents/grn-valued/forms/valuedforms.h"
#include "documents/grn-valued/valuedkinds.h"
#include "documents/grn/forms/grnforms.h"
#include "documents/grn/grnkinds.h"
#include "documents/store/stockwriter.h"
#include "production/forms/productionforms.h"
#include "production/pdnkinds.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(KindRegistration, EveryStockDocumentKindRegistersItsWindowWithoutAProgramError)
{
    // Collects messages raised during registration; none are expected.
    MessageCollector messages;
    QSet<QString> registered;
    // Records only the form name; the factory is dropped, so no window is built.
    const AddForm add = [&](const FormKey& key, FormFactory) { registered.insert(key.name); };
    registerGrnForms(add);
    registerGdnForms(add);
    registerValuedGrnForms(add);
    registerGrnProcessForms(add);
    registerGrnReturnForms(add);
    registerDcForms(add);
    registerDcProcessForms(add);
    registerProductionForms(add);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();

    // Gathers every kind from each family, plus the four single kinds.
    QList<DocumentKindSettings> kinds = plainGrnKinds() + dispatchKinds() + valuedReceiptKinds() + salesChallanKinds()
                                        + productionKinds() + bomProductionKinds();
    kinds << processGrnKind() << processReturnKind() << resaleChallanKind() << processChallanKind();
    for (const DocumentKindSettings& kind : kinds) {
        // Each kind's formName must have been registered by one of the calls above.
        EXPECT_TRUE(registered.contains(kind.formName)) << kind.formName.toStdString();
        // Only kinds with writer steps are checked for step anchors.
        if (kind.rules.writerSteps) {
            // Any anchors missed are joined with commas, so an empty string means every anchor
            // matched.
            EXPECT_EQ(kind.rules.writerSteps->missedAnchors().join(u','), QString()) << kind.formName.toStdString();
        }
    }
}

} // namespace
