/*
 * Fills a company with invented sample data and builds the showcase companies. addDemoData reads
 * the year's first day from the system file. It writes the masters and the settings, each in its
 * own committed transaction. Then, in one year-file transaction, it writes the orders, the opening
 * stock and four months of receipts and dispatches. Products, parties and orders are named by
 * fixed ids that equal their positions in the tables below, so rows may be appended but not
 * reordered. addShowcaseCompanies repeats the whole setup for each showcase entry, then rewrites
 * one option character and the company's SysSet row.
 */
#include "setup/demo.h"

#include "adjustments/openingstock.h"
#include "core/messages.h"
#include "documents/store/lookups.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/store/stockrows.h"
#include "documents/store/stockstore.h"
#include "documents/store/stockwriter.h"

#include "platform/db/connection.h"
#include "platform/db/rowwriter.h"

#include <QDir>
#include <QHash>
#include <QVariant>

namespace setup {

namespace {

// Every name below is invented.

struct Party {
    // The ActId. Starting at 31 keeps clear of the reserved accounts 1 to 30, and each entry's id
    // is one more than the last.
    int id;
    const char* name;
    const char* code;
    // Must be an ActGrpMst id already in the masters file, since the INSERT takes ActType from
    // that group's row.
    int group; // 5 suppliers, 4 customers, 17 job workers
    const char* address;
    const char* city;
    const char* pin;
    const char* state;
    const char* phone;
    const char* mobile;
    int type; // 1 manufacturer, 2 importer, 3 supplier, 4 none
};
const Party kParties[] = {
    {31, "SHREE BALAJI STEEL TRADERS", "SBST", 5, "Shop 7, Loha Bazar, Ganj Peth", "Pune", "411042", "Maharashtra",
     "020-2645 1180", "98220 41180", 3},
    {32, "DECCAN BEARING HOUSE", "DBH", 5, "22 Nagdevi Cross Lane", "Mumbai", "400003", "Maharashtra",
     "022-2342 7761", "98200 77610", 2},
    {33, "NAVKAR FASTENERS", "NAVF", 5, "Gala 4, Kasarwadi Industrial Estate", "Pune", "411034", "Maharashtra",
     "020-2714 3302", "93710 33020", 1},
    {34, "SAHYADRI CASTINGS PVT LTD", "SCPL", 5, "Plot B-19, Shiroli MIDC", "Kolhapur", "416122", "Maharashtra",
     "0230-246 8812", "94220 68812", 1},
    {35, "PRAGATI LUBRICANTS", "PRLB", 5, "12 Ambad Link Road", "Nashik", "422010", "Maharashtra", "0253-238 1145",
     "98230 11450", 3},
    {36, "GODAVARI PUMPS LTD", "GPL", 4, "E-41, Chikalthana MIDC", "Aurangabad", "431006", "Maharashtra",
     "0240-248 5520", "98901 55200", 4},
    {37, "MALWA AGRO MACHINERY", "MAM", 4, "88 Sanwer Road Industrial Area", "Indore", "452015", "Madhya Pradesh",
     "0731-272 0419", "98260 20419", 4},
    {38, "KRISHNA VALLEY SUGAR WORKS", "KVSW", 4, "At Post Digraj, Tal. Miraj", "Sangli", "416305", "Maharashtra",
     "0233-262 1107", "94230 21107", 4},
    {39, "RATHI CONVEYORS PVT LTD", "RCPL", 4, "W-12, Hingna MIDC", "Nagpur", "440016", "Maharashtra",
     "0712-252 9034", "98220 29034", 4},
    {40, "ANAND HEAT TREATERS", "AHT", 17, "S. No. 121, Bhosari Gaothan", "Pune", "411039", "Maharashtra",
     "020-2712 6645", "98906 66450", 4},
    {41, "SAI ELECTROPLATERS", "SEP", 17, "Shed 3, Sector 10, PCNTDA", "Pune", "411026", "Maharashtra",
     "020-2713 9021", "97640 90210", 4},
};

struct Unit {
    int id;
    const char* name;
    const char* shortName;
};
// Ids start at 2 because unit 1 (Numbers) is written with the company's master rows. Products with
// unit 1 use that row.
const Unit kUnits[] = {{2, "Kilogram", "Kg"}, {3, "Metre", "Mtr"}, {4, "Litre", "Ltr"}, {5, "Set", "Set"},
                       {6, "Piece", "Pcs"},   {7, "Box", "Box"},   {8, "Sheet", "Sht"}};

struct MainGroup {
    int id;
    const char* name;
};
// Each main group's code is its id as two digits, e.g. "01".
const MainGroup kMainGroups[] = {
    {1, "RAW MATERIAL"}, {2, "BOUGHT OUT ITEMS"}, {3, "CONSUMABLES"}, {4, "FINISHED GOODS"}};

struct SubGroup {
    int id;
    int main;
    const char* name;
};
// A sub group's code is its main group's two digits followed by its serial within that main group.
// For example, FASTENERS (id 5) is the second of main 2, giving "0202".
const SubGroup kSubGroups[] = {
    {1, 1, "STEEL BARS & ROUNDS"}, {2, 1, "SHEETS & PLATES"},  {3, 1, "CASTINGS & FORGINGS"},
    {4, 2, "BEARINGS"},            {5, 2, "FASTENERS"},        {6, 2, "SEALS & O-RINGS"},
    {7, 3, "CUTTING TOOLS"},       {8, 3, "OILS & LUBRICANTS"}, {9, 3, "PACKING MATERIAL"},
    {10, 4, "GEAR BOXES"},         {11, 4, "COUPLINGS"},       {12, 4, "PUMP SPARES"},
};

struct Product {
    // A kSubGroups id. It picks both the PrdGrpId and the code prefix.
    int group;          // sub group
    // An empty part is left out of the composed name and stored as part id 0.
    const char* parts[3]; // item, size, grade or make
    int unit;
    int kind;           // Prdtype: 1 raw, 2 semi, 3 finished, 4 service
    int type;           // PrdType id of the document-definition file
    int qtyDecimals;
    int rateDecimals;
    double minLevel, maxLevel, reorder;
    const char* tariff;
    // Bought items carry a purchase rate and made items a sales rate. The opening stock prices a
    // made item at 0.6 times its sales rate.
    double purRate, salRate;
    // A party ActId; a non-zero value writes one PrdSource row.
    int supplier;       // 0 none
};
// A product's position, counted from 1, becomes its PrdId. The bills and orders use these
// positions: 29 is the size-50 worm gear box, 31 the worm shaft and 33 the flexible coupling.
const Product kProducts[] = {
    {1, {"MS ROUND BAR", "25 MM", "EN8"}, 2, 1, 1, 3, 2, 200, 1500, 500, "72142090", 62.50, 0, 31},
    {1, {"MS ROUND BAR", "40 MM", "EN8"}, 2, 1, 1, 3, 2, 300, 2000, 600, "72142090", 61.75, 0, 31},
    {1, {"ALLOY STEEL ROUND", "32 MM", "EN24"}, 2, 1, 1, 3, 2, 100, 800, 250, "72283019", 118.00, 0, 31},
    {1, {"BRIGHT BAR", "20 MM", "EN1A"}, 2, 1, 1, 3, 2, 100, 600, 200, "72155090", 74.20, 0, 31},
    {2, {"MS PLATE", "10 MM", "IS 2062"}, 2, 1, 1, 3, 2, 250, 2500, 800, "72085110", 58.40, 0, 31},
    {2, {"MS SHEET", "2 MM", "CRCA"}, 8, 1, 1, 0, 2, 20, 200, 50, "72091790", 1450.00, 0, 31},
    {3, {"GEAR BOX HOUSING", "SIZE 50", "CI FG 260"}, 6, 1, 1, 0, 2, 20, 150, 40, "73251000", 1850.00, 0, 34},
    {3, {"GEAR BOX HOUSING", "SIZE 63", "CI FG 260"}, 6, 1, 1, 0, 2, 10, 100, 30, "73251000", 2650.00, 0, 34},
    {3, {"COUPLING HALF", "FC 100", "CI FG 200"}, 6, 1, 1, 0, 2, 40, 300, 80, "73251000", 420.00, 0, 34},
    {3, {"WORM WHEEL BLANK", "SIZE 50", "PB 2"}, 6, 1, 1, 0, 2, 20, 150, 40, "74199930", 1320.00, 0, 34},
    {4, {"BALL BEARING", "6204 ZZ", "NBC"}, 1, 1, 2, 0, 2, 50, 400, 100, "84821011", 96.00, 0, 32},
    {4, {"BALL BEARING", "6305 ZZ", "NBC"}, 1, 1, 2, 0, 2, 40, 300, 80, "84821011", 182.00, 0, 32},
    {4, {"TAPER ROLLER BEARING", "30206", "SKF"}, 1, 1, 2, 0, 2, 20, 200, 50, "84822011", 415.00, 0, 32},
    {5, {"HEX BOLT", "M10 X 40", "8.8"}, 1, 1, 2, 0, 2, 500, 5000, 1000, "73181500", 6.80, 0, 33},
    {5, {"HEX BOLT", "M12 X 50", "8.8"}, 1, 1, 2, 0, 2, 500, 4000, 1000, "73181500", 10.40, 0, 33},
    {5, {"HEX NUT", "M12", "8"}, 1, 1, 2, 0, 2, 1000, 8000, 2000, "73181600", 2.10, 0, 33},
    {5, {"SPRING WASHER", "M12", "SS"}, 7, 1, 2, 0, 2, 5, 40, 10, "73182100", 240.00, 0, 33},
    {6, {"OIL SEAL", "35 X 52 X 7", "NBR"}, 1, 1, 2, 0, 2, 50, 500, 120, "40169320", 28.50, 0, 32},
    {6, {"O-RING", "60 X 3", "VITON"}, 1, 1, 2, 0, 2, 50, 500, 120, "40169390", 19.00, 0, 32},
    {6, {"RUBBER BUSH", "FC 100", "NEOPRENE"}, 1, 1, 2, 0, 2, 100, 800, 200, "40169990", 14.75, 0, 33},
    {7, {"CARBIDE INSERT", "CNMG 120408", ""}, 1, 1, 5, 0, 2, 20, 200, 50, "82090090", 310.00, 0, 0},
    {7, {"HSS DRILL", "10.5 MM", ""}, 1, 1, 5, 0, 2, 10, 60, 20, "82075000", 145.00, 0, 0},
    {7, {"GRINDING WHEEL", "200 X 25 X 31.75", "A60"}, 1, 1, 5, 0, 2, 5, 30, 10, "68042210", 780.00, 0, 0},
    {8, {"GEAR OIL", "EP 220", ""}, 4, 1, 5, 2, 2, 50, 400, 100, "27101980", 168.00, 0, 35},
    {8, {"CUTTING OIL", "SOLUBLE", ""}, 4, 1, 5, 2, 2, 40, 300, 80, "34031900", 132.00, 0, 35},
    {8, {"GREASE", "LITHIUM EP 2", ""}, 2, 1, 5, 2, 2, 20, 150, 40, "27101990", 205.00, 0, 35},
    {9, {"WOODEN BOX", "600 X 400 X 400", ""}, 1, 1, 6, 0, 2, 10, 80, 20, "44151000", 650.00, 0, 0},
    {9, {"CORRUGATED BOX", "5 PLY", ""}, 1, 1, 6, 0, 2, 50, 500, 100, "48191010", 38.00, 0, 0},
    {10, {"WORM GEAR BOX", "SIZE 50", "RATIO 20:1"}, 1, 3, 4, 0, 2, 5, 40, 10, "84834000", 0, 9850.00, 0},
    {10, {"WORM GEAR BOX", "SIZE 63", "RATIO 30:1"}, 1, 3, 4, 0, 2, 3, 30, 8, "84834000", 0, 14200.00, 0},
    {10, {"WORM SHAFT", "SIZE 50", "EN24"}, 1, 2, 3, 0, 2, 10, 80, 20, "84834000", 0, 1450.00, 0},
    {10, {"WORM WHEEL", "SIZE 50", "PB 2"}, 1, 2, 3, 0, 2, 10, 80, 20, "84834000", 0, 2150.00, 0},
    {11, {"FLEXIBLE COUPLING", "FC 100", ""}, 5, 3, 4, 0, 2, 10, 100, 25, "84836090", 0, 1750.00, 0},
    {11, {"GEAR COUPLING", "GC 3", ""}, 5, 3, 4, 0, 2, 5, 40, 10, "84836090", 0, 6400.00, 0},
    {12, {"PUMP SHAFT", "32 MM", "EN24"}, 1, 3, 4, 0, 2, 10, 100, 25, "84139190", 0, 1980.00, 0},
    {12, {"IMPELLER", "200 MM", "CI"}, 1, 3, 4, 0, 2, 10, 80, 20, "84139190", 0, 2760.00, 0},
    {12, {"SHAFT SLEEVE", "38 MM", "SS 410"}, 1, 3, 4, 0, 2, 20, 150, 40, "84139190", 0, 640.00, 0},
};

// Bills of materials: the output product (by index above), its quantity, and the inputs.
struct BomLine {
    int product;
    double qty;
};
struct Bom {
    int output;
    double qty;
    QList<BomLine> inputs;
    // The bill's DocDate is firstDay plus this many months. With 0 the bill is dated the year's
    // first day.
    int fromMonth = 0; // months after the first day of the year the bill applies from
};

// Orders the suite's order programs made at the year's start, open and offered whole to the
// documents drawn from them (a goods receipt from a purchase order, a sales dispatch from a sales
// order). Products are positions in kProducts, counted from 1.
struct OrderLine {
    int product;
    double qty;
    double rate;
};
struct Order {
    int docId; // 1 sales order, 2 purchase order
    const char* prefix;
    int party;
    QList<OrderLine> lines;
};
// Kinds are numbered separately. The purchase orders get numbers 1 to 3 and the sales orders 1 and
// 2, all with the same date.
const Order kOrders[] = {
    {2, "PO/", 33, {{14, 1000, 6.80}, {16, 2000, 2.10}, {20, 400, 14.75}}},
    {2, "PO/", 34, {{7, 20, 1850.00}, {10, 20, 1320.00}}},
    {2, "PO/", 32, {{11, 100, 96.00}, {18, 100, 28.50}, {13, 20, 415.00}}},
    // The gear boxes a clerk's first batch makes, at the customer's own price.
    {1, "SO/", 36, {{29, 7, 9600.00}, {33, 20, 1750.00}}},
    {1, "SO/", 37, {{34, 4, 6400.00}, {36, 6, 2760.00}}},
};

// A negative count from exec fails, and the file path is put before the message.
bool exec(const db::Connection& c, const QString& sql, const db::Params& params, QString* error)
{
    db::Error e;
    if (c.exec(sql, params, &e) < 0) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(c.path(), e.description);
        return false;
    }
    return true;
}

// Joins the non-empty parts with '-'. For example, {"MS ROUND BAR", "25 MM", "EN8"} gives "MS
// ROUND BAR-25 MM-EN8", and an insert with no grade ends after its size.
QString composedName(const Product& p)
{
    QString name = QString::fromLatin1(p.parts[0]);
    for (int i = 1; i < 3; ++i)
        if (*p.parts[i])
            name += QLatin1Char('-') + QString::fromLatin1(p.parts[i]);
    return name;
}

// Looks a name part up in its list, adding it when missing; the part lists are shared by products.
qint64 partId(const db::Connection& c, int list, int newId, const QString& text, QString* error)
{
    // An empty part needs no row; 0 stands for it in PrdMst.
    if (text.isEmpty())
        return 0;
    const QString table = QStringLiteral("PrdMst%1").arg(list);
    const QString id = QStringLiteral("PrdId%1").arg(list);
    const QString name = QStringLiteral("PrdName%1").arg(list);
    db::Error e;
    // A part already written for the company is reused, so products that share a size or make
    // point to one row.
    const QVariant found = c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE NewID = ? AND %3 = ?").arg(id, table, name),
                                    {newId, text}, &e);
    if (found.isValid())
        return found.toLongLong();
    // On failure returns -1, which writeMasters treats as a stop.
    const qint64 next = db::NextKey(c, table, id, &e);
    if (e) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(c.path(), e.description);
        return -1;
    }
    if (!exec(c, QStringLiteral("INSERT INTO %1 (%2, NewID, %3) VALUES (?, ?, ?)").arg(table, id, name),
              {next, newId, text}, error))
        return -1;
    return next;
}

// Runs inside one transaction opened by inTransaction, so a false return commits none of these
// rows.
bool writeMasters(const db::Connection& c, int newId, int oldId, const QDate& firstDay, QString* error)
{
    for (const Unit& u : kUnits)
        if (!exec(c, QStringLiteral("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (?, ?, ?)"),
                  {u.id, QString::fromLatin1(u.name), QString::fromLatin1(u.shortName)}, error))
            return false;
    // Pack type ids 1 to 5 in list order.
    const char* packs[] = {"WOODEN BOX", "CARTON", "GUNNY BAG", "LOOSE", "PALLET"};
    for (int i = 0; i < int(std::size(packs)); ++i)
        if (!exec(c, QStringLiteral("INSERT INTO PackMst (TypeId, PackType) VALUES (?, ?)"),
                  {i + 1, QString::fromLatin1(packs[i])}, error))
            return false;
    // Department ids 1 to 5, all at location 0.
    const char* depts[][2] = {{"MAC", "MACHINE SHOP"}, {"ASM", "ASSEMBLY"}, {"MNT", "MAINTENANCE"},
                              {"QC", "QUALITY CONTROL"}, {"TRM", "TOOL ROOM"}};
    for (int i = 0; i < int(std::size(depts)); ++i)
        if (!exec(c, QStringLiteral("INSERT INTO DeptMst (DeptId, NewId, LocId, DeptCode, DeptName) VALUES (?, ?, 0, ?, ?)"),
                  {i + 1, newId, QString::fromLatin1(depts[i][0]), QString::fromLatin1(depts[i][1])}, error))
            return false;

    if (!exec(c, QStringLiteral("INSERT INTO PrdCaption (PrdCaptionId, NewId, Cap1, Cap2, Cap3, Cap4, Cap5) "
                                "VALUES (1, ?, 'Item', 'Size', 'Grade / Make', 'Part 4', 'Part 5')"),
              {newId}, error))
        return false;
    // Fields 3, 4 and 5 feed the computed weight in field 8; 6 and 7 give a size range.
    const char* fields[][2] = {{"DRAWING NO.", "0"}, {"COLOUR", "0"},    {"LENGTH (MM)", "2"}, {"WIDTH (MM)", "2"},
                               {"THICKNESS (MM)", "2"}, {"SIZE FROM", "2"}, {"SIZE TO", "2"},    {"WEIGHT (KG)", "2"}};
    for (int i = 0; i < int(std::size(fields)); ++i)
        if (!exec(c, QStringLiteral("INSERT INTO PrdFld (PrdFldId, NewID, PrdFldName, PrdFldValId) VALUES (?, ?, ?, ?)"),
                  {i + 1, newId, QString::fromLatin1(fields[i][0]), QString::fromLatin1(fields[i][1])}, error))
            return false;

    // The two-digit code here is the first half of every sub group code.
    for (const MainGroup& g : kMainGroups)
        if (!exec(c, QStringLiteral("INSERT INTO PrdGrpMn (PrdGrpMnId, NewID, PrdGrpMnName, PrdGrpMnCode, PrdGrpMnRmk) "
                                    "VALUES (?, ?, ?, ?, '')"),
                  {g.id, newId, QString::fromLatin1(g.name), QStringLiteral("%1").arg(g.id, 2, 10, QLatin1Char('0'))},
                  error))
            return false;
    // subCode is filled here and read for every product's code below, so the sub groups must be
    // written before the products.
    QMap<int, QString> subCode;
    QMap<int, int> serialInMain;
    for (const SubGroup& g : kSubGroups) {
        // The serial counts within the main group, e.g. main 1 gives "0101", "0102", "0103".
        const QString code = QStringLiteral("%1%2")
                                 .arg(g.main, 2, 10, QLatin1Char('0'))
                                 .arg(++serialInMain[g.main], 2, 10, QLatin1Char('0'));
        subCode[g.id] = code;
        if (!exec(c, QStringLiteral("INSERT INTO PrdGrpMst (PrdGrpId, NewID, PrdGrpMnId, PrdGrpName, PrdGrpCode, PrdGrpRmk) "
                                    "VALUES (?, ?, ?, ?, ?, '')"),
                  {g.id, newId, g.main, QString::fromLatin1(g.name), code}, error))
            return false;
    }

    for (const Party& p : kParties) {
        QString type;
        // ActType comes from the party's group row through a subquery, so that row must already be
        // in this file.
        if (!exec(c, QStringLiteral("INSERT INTO ActMst (ActId, NewID, OldId, ActName, ActType, ActGrpId, ActUsrCode1, "
                                    "ActUsrCode2, Mstts) VALUES (?, ?, ?, ?, "
                                    "(SELECT ActGrpType FROM ActGrpMst WHERE ActGrpId = ?), ?, ?, '0', '2')"),
                  {p.id, newId, oldId, QString::fromLatin1(p.name), p.group, p.group, QString::fromLatin1(p.code)}, error))
            return false;
        if (!exec(c, QStringLiteral("INSERT INTO ActDet (ActId, MAdd1, MCity, MPin, MState, MCountry, MPhoneO, MMobile, "
                                    "MType) VALUES (?, ?, ?, ?, ?, 'India', ?, ?, ?)"),
                  {p.id, QString::fromLatin1(p.address), QString::fromLatin1(p.city), QString::fromLatin1(p.pin),
                   QString::fromLatin1(p.state), QString::fromLatin1(p.phone), QString::fromLatin1(p.mobile), p.type},
                  error))
            return false;
    }

    // Every rate, source and bill date in the masters uses the year's first day.
    const QString rateDate = firstDay.toString(Qt::ISODate);
    QMap<int, int> serialInGroup;
    qint64 prdId = 0, sourceId = 0, rateId = 0, detId = 0;
    for (const Product& p : kProducts) {
        // prdId counts from 1 in kProducts order, which keeps a PrdId equal to the position that
        // the bills, orders and demo documents use.
        ++prdId;
        qint64 parts[5] = {0, 0, 0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            parts[i] = partId(c, i + 1, newId, QString::fromLatin1(p.parts[i]), error);
            if (parts[i] < 0)
                return false;
        }
        // The code is the sub group code plus a three-digit serial within the sub group. The first
        // MS round bar gets "0101" + "001" = "0101001".
        const QString code = subCode[p.group] + QStringLiteral("%1").arg(++serialInGroup[p.group], 3, 10, QLatin1Char('0'));
        // The PrdType id as two digits, followed by the quantity decimals and the rate decimals.
        // The first product (1, 3, 2) gives "0132".
        const QString ext1 = QStringLiteral("%1%2%3").arg(p.type, 2, 10, QLatin1Char('0')).arg(p.qtyDecimals).arg(p.rateDecimals);
        // The chapter head is the tariff's first four characters, e.g. "72142090" gives "7214".
        if (!exec(c, QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdSpec, Prdtype, PrdCode, PrdGrpId, "
                                    "PrdUnit1Id, PrdTerifCls, PrdChaptHead, PrdMinLevel, PrdMaxLevel, PrdReord, PrdIdMark, "
                                    "PrdNoCtrl, PrdExt1, PrdExt2, PrdId1, PrdId2, PrdId3, PrdId4, PrdId5, Unit2Id, UnitConv, "
                                    "UserId) VALUES (?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '0', ?, '', ?, ?, ?, 0, 0, "
                                    "0, 0, -1)"),
                  {prdId, newId, composedName(p), p.kind, code, p.group, p.unit, QString::fromLatin1(p.tariff),
                   QString::fromLatin1(p.tariff).left(4), p.minLevel, p.maxLevel, p.reorder, ext1, parts[0], parts[1],
                   parts[2]},
                  error))
            return false;
        // One value row per extra field, as the product form keeps them.
        for (int f = 1; f <= 8; ++f)
            if (!exec(c, QStringLiteral("INSERT INTO PrdDetFld (PrdDetFldId, PrdId, PrdFldId, PrdFldVal) VALUES (?, ?, ?, ?)"),
                      {++detId, prdId, f,
                       f == 1 && p.kind != 1 ? QStringLiteral("VT-%1").arg(code) : QString()},
                      error))
                return false;
        // One rate row per product with ActId 0 and RateType '1'.
        if (!exec(c, QStringLiteral("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, ActId, PurRate, "
                                    "SalRate, MRP) VALUES (?, ?, ?, '1', ?, 0, ?, ?, 0)"),
                  {++rateId, newId, prdId, rateDate, p.purRate, p.salRate}, error))
            return false;
        // Only products with a supplier get a source row. Its supplier code is "S-" and the
        // product code.
        if (p.supplier &&
            !exec(c, QStringLiteral("INSERT INTO PrdSource (PrdSourceId, PrdId, PrdSourceDt, ActId, SupplCode) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                  {++sourceId, prdId, rateDate, p.supplier, QStringLiteral("S-%1").arg(code)}, error))
            return false;
    }
    // A customer's own price for the gear box.
    if (!exec(c, QStringLiteral("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, ActId, PurRate, "
                                "SalRate, MRP) VALUES (?, ?, 29, '2', ?, 36, 0, 9600, 0)"),
              {++rateId, newId, rateDate}, error))
        return false;

    // Product numbers below are positions in kProducts, counted from 1.
    const Bom boms[] = {
        {29, 1, {{7, 1}, {31, 1}, {32, 1}, {11, 2}, {18, 2}, {14, 6}, {24, 1.5}}},
        {33, 1, {{9, 2}, {20, 6}, {14, 6}}},
        {31, 1, {{3, 3.2}}},
        // A revision: from the third month the coupling takes one rubber bush more and one bolt fewer.
        {33, 1, {{9, 2}, {20, 7}, {14, 5}}, 2},
    };
    // bomId also serves as the bill's DocNo, so the bills are numbered 1 to 4.
    qint64 bomId = 0, lineId = 0;
    for (const Bom& b : boms) {
        ++bomId;
        // OPUnitId is the output product's unit, read from kProducts by position.
        if (!exec(c, QStringLiteral("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, "
                                    "OPUnitId, BOM1Ext2) VALUES (?, ?, 0, 'BOM', ?, ?, ?, ?, ?, '1')"),
                  {bomId, newId, bomId, firstDay.addMonths(b.fromMonth).toString(Qt::ISODate), b.output, b.qty,
                   kProducts[b.output - 1].unit},
                  error))
            return false;
        int sr = 0;
        // Each input line is priced at the input's purchase rate. The made worm shaft and worm
        // wheel (31, 32) have purchase rate 0.
        for (const BomLine& l : b.inputs)
            if (!exec(c, QStringLiteral("INSERT INTO BOM2 (BOM2Id, BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {++lineId, bomId, ++sr, l.product, l.qty, kProducts[l.product - 1].unit,
                       kProducts[l.product - 1].purRate},
                      error))
                return false;
    }

    // Extra header fields of the goods receipts and dispatches.
    qint64 fieldId = 0;
    // Five receipt kinds get two fields each and six dispatch kinds one, so SpFld ids run from 1
    // to 16.
    for (int kind : {166, 127, 168, 169, 167})
        for (const char* name : {"GATE ENTRY NO.", "INSPECTED BY"})
            if (!exec(c, QStringLiteral("INSERT INTO SpFldMst (SPFldId, SpFldNewId, SpFldDocType, SpFldDocId, SpFldName, "
                                        "SpFldValid) VALUES (?, ?, '1', ?, ?, '0')"),
                      {++fieldId, newId, kind, QString::fromLatin1(name)}, error))
                return false;
    for (int kind : {152, 156, 157, 158, 159, 173})
        if (!exec(c, QStringLiteral("INSERT INTO SpFldMst (SPFldId, SpFldNewId, SpFldDocType, SpFldDocId, SpFldName, "
                                    "SpFldValid) VALUES (?, ?, '1', ?, 'GATE PASS NO.', '0')"),
                  {++fieldId, newId, kind}, error))
            return false;
    return true;
}

bool writeSettings(const db::Connection& c, int newId, QString* error)
{
    // The delivery challans share one number series.
    for (int kind : {128, 130, 131})
        if (!exec(c, QStringLiteral("INSERT INTO GDNSr (NewId, GDNDocId) VALUES (?, ?)"), {newId, kind}, error))
            return false;
    return true;
}

// Opens an existing file and runs fill inside one transaction. It commits only when fill returns
// true. If the file cannot be opened, the error names the path.
template <class Fill>
bool inTransaction(const QString& path, QString* error, Fill fill)
{
    db::Error e;
    db::Connection c = db::Connection::openExisting(path, &e);
    if (!c.isOpen()) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(path, e.description);
        return false;
    }
    db::Transaction t(c);
    if (!t.active() || !fill(c))
        return false;
    if (!t.commit()) {
        if (error)
            *error = t.error().description;
        return false;
    }
    return true;
}

// A kind for writeDocuments: its docId, its number prefix, and the rules its save follows.
struct DemoKind {
    int docId;
    const char* prefix;
    KindRules rules;
};

// yearTo is the day before the same date one year on. today starts at the first day;
// writeDocuments moves it to each document's date.
Books demoBooks(const db::Connection& year, const db::Connection& masters, int newId, int oldId, const QDate& firstDay)
{
    Books ctx;
    ctx.year = year;
    ctx.masters = masters;
    ctx.newId = newId;
    ctx.oldId = oldId;
    // Matches the UserId -1 written on every demo product.
    ctx.userId = -1;
    ctx.engnDat = QStringLiteral("FY042003.MDB");
    ctx.yearFrom = firstDay;
    ctx.yearTo = firstDay.addYears(1).addDays(-1);
    ctx.today = firstDay;
    return ctx;
}

// The store's stock as the year opens: every product at its reorder level, so that the year's
// documents and a clerk's first batches of every bill find their inputs in stock (a company that
// refuses an issue above the stock never goes below nothing).
bool writeOpeningStock(const db::Connection& year, const db::Connection& masters, int newId, int oldId,
                       const QDate& firstDay, QString* error)
{
    // Every product opens at its reorder level, e.g. 500 of the first round bar at 62.50.
    const Books ctx = demoBooks(year, masters, newId, oldId, firstDay);
    QList<OpeningStockLine> lines;
    qint64 prdId = 0;
    for (const Product& p : kProducts) {
        OpeningStockLine l;
        l.productId = ++prdId;
        l.unitId = p.unit;
        l.qty = p.reorder;
        // A product with no purchase rate is priced at 0.6 of its sales rate. The size-50 gear box
        // gives 9850 × 0.6 = 5910.
        l.rate = p.purRate > 0 ? p.purRate : p.salRate * 0.6; // what is made, at its cost
        lines << l;
    }
    // The collector gathers the texts the save reports, so a refusal can be returned as one line.
    MessageCollector messages;
    if (!SaveOpeningStock(ctx, OpeningStockOwner{}, lines, {}).saved()) {
        if (error)
            *error = QStringLiteral("Opening stock: ") + messages.texts().join(u' ');
        return false;
    }
    return true;
}

// The orders, dated the year's first day, each with its offer under every link whose base is its
// kind (as the order programs write them), before any document of the year prices a receipt.
bool writeOrders(const db::Connection& year, const db::Connection& masters, int newId, int oldId, const QDate& firstDay,
                 QString* error)
{
    const Books ctx = demoBooks(year, masters, newId, oldId, firstDay);
    db::RowWriter w(year);
    // Counts orders per kind, so purchase and sales orders each start at 1.
    QHash<int, int> numbers; // kind -> the last number given
    for (const Order& o : kOrders) {
        db::Error e;
        // The order's group is the party's account group, e.g. 5 for the suppliers and 4 for the
        // customers.
        const qint64 group = masters.scalar(QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = ?"), {o.party}, &e)
                                 .toLongLong();
        QList<qint64> links;
        // Links whose base is this order kind. With the company's kLinks rows, a purchase order
        // finds link 4 and a sales order link 8.
        for (const db::Row& r : masters.all(QStringLiteral("SELECT AgQDefId FROM AgQDef WHERE NewId = ? AND DocType1 = '2' "
                                                           "AND DocId1 = ? ORDER BY AgQDefId"),
                                            {newId, o.docId}, &e))
            links << r.toInt(QStringLiteral("AgQDefId"));
        // A failed read is handed to the writer, which then reports not ok, and no further order
        // is written.
        if (e) {
            w.fail(e);
            break;
        }
        // The document amount is the sum of quantity × rate. The first purchase order gives 6800 +
        // 4200 + 5900 = 16900.
        double amount = 0;
        for (const OrderLine& l : o.lines)
            amount += l.qty * l.rate;
        const int number = ++numbers[o.docId];
        const QString date = firstDay.toString(Qt::ISODate);
        const qint64 orderId = w.key(QStringLiteral("SpOrd"), QStringLiteral("SpOrdId"));
        // A sales order's customer is its party and its consignee alike.
        w.insert(QStringLiteral("SpOrd"),
                 {{QStringLiteral("SpOrdId"), orderId},  {QStringLiteral("DocId"), o.docId},
                  {QStringLiteral("NewId"), newId},      {QStringLiteral("OldId"), oldId},
                  {QStringLiteral("SttsId"), QStringLiteral("1")}, {QStringLiteral("OrdIsOpen"), QStringLiteral("2")},
                  {QStringLiteral("DocPref"), QString::fromLatin1(o.prefix)}, {QStringLiteral("DocNo"), number},
                  {QStringLiteral("DocDate"), date},     {QStringLiteral("EffDate"), date},
                  {QStringLiteral("ActId"), o.party},    {QStringLiteral("CNTId"), o.party},
                  {QStringLiteral("GrpId"), group},      {QStringLiteral("DocAmt"), amount},
                  {QStringLiteral("UserId"), ctx.userId}});
        // Describes the order to WriteOffer. docType "2" marks an order, as in kLinks.
        OfferedDocument offered{orderId, 0, o.docId, QString::fromLatin1(o.prefix), number, date, group, o.party, amount};
        offered.docType = QStringLiteral("2");
        QList<qint64> offers;
        // One offer per link. Each offer id is kept so the order lines can be offered under it.
        for (qint64 link : links)
            offers << WriteOffer(w, ctx, link, offered);
        int srNo = 0;
        for (const OrderLine& l : o.lines) {
            ++srNo;
            w.insert(QStringLiteral("SpOrdDet"),
                     {{QStringLiteral("SPOrdDetId"), w.key(QStringLiteral("SpOrdDet"), QStringLiteral("SPOrdDetId"))},
                      {QStringLiteral("SpOrdId"), orderId}, {QStringLiteral("SrNo"), srNo},
                      {QStringLiteral("PrdId"), l.product}, {QStringLiteral("Qty"), l.qty},
                      {QStringLiteral("UnitId"), kProducts[l.product - 1].unit}, {QStringLiteral("Rate"), l.rate},
                      {QStringLiteral("PrdAmt"), l.qty * l.rate}});
            // Every line is entered under every offer with its serial, full quantity and rate, so
            // a document drawn from the order can take it whole.
            for (qint64 offer : offers)
                w.insert(QStringLiteral("LnkNew2"), stockrows::LnkNew2(w, {offer, srNo, l.product, l.qty, l.rate}));
        }
    }
    // Only a failed writer sets the error text; the return value alone reports success.
    if (!w.ok() && error)
        *error = QStringLiteral("Orders: ") + w.error().description;
    return w.ok();
}

// A few months of stock documents of the kinds given, saved as their form saves them.
bool writeDocuments(const db::Connection& year, const db::Connection& masters, int newId, int oldId,
                    const QDate& firstDay, const QList<DemoKind>& kinds, QString* error)
{
    // Not const: today follows each document's date before it is saved.
    Books ctx = demoBooks(year, masters, newId, oldId, firstDay);
    db::Error e;
    // Products are read back from the masters rather than from kProducts, so the lines use the
    // PrdId and unit actually stored.
    const QList<db::Row> products =
        masters.all(QStringLiteral("SELECT PrdId, PrdUnit1Id FROM PrdMst WHERE NewID = ? ORDER BY PrdId"), {newId}, &e);
    // An empty product list ends the run, because the line choice below divides by the list's
    // size.
    if (e || products.isEmpty()) {
        if (error)
            *error = e ? e.description : QStringLiteral("The demo firm has no products.");
        return false;
    }
    const int parties = int(std::size(kParties));
    MessageCollector messages; // a refused receipt ends the run with its message
    int n = 0;
    // Four months of six documents each, 24 in all. n runs from 0 to 23 and picks the kinds in
    // turn, so each of the six dispatch kinds gets four documents.
    for (int month = 0; month < 4; ++month)
        for (int i = 0; i < 6; ++i, ++n) {
            const DemoKind& kind = kinds.at(n % kinds.size());
            const int docId = kind.docId;
            const char* prefix = kind.prefix;
            StockDocument d;
            d.docId = docId;
            d.rules = kind.rules;
            d.docPref = QString::fromLatin1(prefix);
            // A lookup error here is left in e and stops the run at the save check below.
            d.docNo = QString::number(NextDocNo(year, newId, oldId, docId, d.docPref, &e));
            // Documents fall 2, 6, 10, 14, 18 and 22 days into each month from the given first
            // day.
            d.docDate = firstDay.addMonths(month).addDays(2 + i * 4);
            ctx.today = d.docDate;
            // Steps through the parties by 7. With 11 parties, n = 0, 1, 2 give the parties at
            // positions 0, 7 and 3 (ids 31, 38, 34).
            d.partyId = kParties[(n * 7) % parties].id;
            d.dcNo = QStringLiteral("DC/%1").arg(140 + n);
            d.dcDate = d.docDate.addDays(-1);
            d.poDate = d.lrDate = d.docDate;
            d.vehNo = QStringLiteral("MH12 %1").arg(4100 + n * 37);
            d.tptName = n % 2 ? QStringLiteral("DECCAN ROADWAYS") : QStringLiteral("SELF");
            // Each document gets 2, 3 or 4 lines as n % 3 is 0, 1 or 2.
            for (int l = 0; l < 2 + n % 3; ++l) {
                // The product position is (n × 5 + l × 3) modulo the product count, e.g. n = 1, l
                // = 2 gives position 11, the twelfth product.
                const db::Row& p = products.at((n * 5 + l * 3) % products.size());
                StockLine line;
                line.srNo = l + 1;
                line.prdId = p.toInt(QStringLiteral("PrdId"));
                line.unitId = p.toInt(QStringLiteral("PrdUnit1Id"));
                // Quantities range from 10 to 24.
                line.qty = 10 + (n + l) % 15;
                // For kinds whose accepted quantity moves stock, qty2 is 2 on every fourth line
                // and qty3 is qty1 less qty2. For example, n = 0, l = 0 gives 10, 2 and 8.
                if (kind.rules.acceptedMovesStock) {
                    line.qty1 = line.qty;
                    line.qty2 = (n + l) % 4 == 0 ? 2 : 0;
                    line.qty3 = line.qty1 - line.qty2;
                } else {
                    // Rates of 40, 55, 70 and 85 by line, only for kinds that keep rates; the
                    // article number follows the line.
                    line.rate = kind.rules.keepsRates ? 40 + l * 15 : 0;
                    line.dispatch.artNo = 1 + l;
                }
                d.lines << line;
            }
            d.extras = ExtraFieldsOfKind(masters, newId, docId, &e);
            for (ExtraFieldValue& x : d.extras)
                x.value = x.name.startsWith(u'G') ? QStringLiteral("GE-%1").arg(300 + n) : QStringLiteral("QC");
            if (e || !SaveStockDocument(d, ctx).saved()) {
                if (error)
                    *error = e ? e.description : messages.texts().join(u' ');
                return false;
            }
        }
    return true;
}

} // namespace

Company demoCompany()
{
    Company c;
    c.name = QStringLiteral("Vindhya Tool & Gear Works Pvt. Ltd.");
    c.shortName = QStringLiteral("VTGW");
    c.address1 = QStringLiteral("Plot J-27, MIDC Industrial Area");
    c.address2 = QStringLiteral("Bhosari");
    c.city = QStringLiteral("Pune");
    c.zip = QStringLiteral("411026");
    c.state = QStringLiteral("Maharashtra");
    c.phone = QStringLiteral("020-2712 4455");
    c.fax = QStringLiteral("020-2712 4456");
    c.email = QStringLiteral("stores@vindhyagear.example");
    c.url = QStringLiteral("www.vindhyagear.example");
    c.cstNo = QStringLiteral("27650418823C");
    c.sstNo = QStringLiteral("27650418823V");
    c.eccNo = QStringLiteral("AABCV4182JXM001");
    c.exRegNo = QStringLiteral("PUN/IV/0418/2009");
    c.exRange = QStringLiteral("Bhosari Range II");
    c.exDivision = QStringLiteral("Pimpri Division");
    c.exCommissionerate = QStringLiteral("Pune-I");
    return c;
}

bool addDemoData(const QString& dir, int newId, int oldId, QString* error)
{
    const QDir d(dir);
    db::Error e;
    db::Connection sys = db::Connection::openExisting(d.filePath(systemFile()), &e);
    // An unknown year gives no value and so an invalid date. This path, not the open error, is
    // what reports the missing year.
    const QDate firstDay =
        QDate::fromString(sys.scalar(QStringLiteral("SELECT OldFrDt FROM OldMst WHERE OldId = ?"), {oldId}, &e).toString(),
                          Qt::ISODate);
    if (!firstDay.isValid()) {
        if (error)
            *error = QStringLiteral("There is no financial year %1.").arg(oldId);
        return false;
    }
    // Masters and settings are committed in their own files first, because the year's documents
    // below look up products, links and extra fields in the masters.
    if (!inTransaction(d.filePath(mastersFile(newId)), error,
                       [&](const db::Connection& c) { return writeMasters(c, newId, oldId, firstDay, error); }) ||
        !inTransaction(d.filePath(settingsFile(newId)), error,
                       [&](const db::Connection& c) { return writeSettings(c, newId, error); }))
        return false;
    // Opened after the masters commit, so the lookups see the rows just written.
    const db::Connection masters = db::Connection::openExisting(d.filePath(mastersFile(newId)), &e);
    return inTransaction(d.filePath(yearFile(newId, firstDay)), error, [&](const db::Connection& c) {
        QList<DemoKind> receipts, dispatches;
        // The five receipt kinds use default rules.
        for (const auto& [docId, prefix] : {std::pair{166, "VR/"}, {127, "RS/"}, {168, "SR/"}, {169, "NM/"}, {167, "OL/"}})
            receipts.append({docId, prefix, KindRules{}});
        // Dispatch kinds are found by their form names. A name that dispatchKind does not know is
        // skipped and leaves fewer kinds in the rotation.
        for (const auto& [form, prefix] : {std::pair{"frmGDNRej", "RJ/"}, {"frmGDNLineRej", "LR/"}, {"frmGDNPrRet", "PR/"},
                                           {"frmGDNCharge", "CG/"}, {"frmGDNReturn", "RT/"}, {"frmGDNOnLoan", "LN/"}})
            if (const DocumentKindSettings* k = dispatchKind(QString::fromLatin1(form))) {
                // Made-up quantities: written as they come, without the stock test of a clerk's save.
                KindRules rules = k->rules;
                rules.issueStock = IssueStock::Untested;
                dispatches.append({k->docId, prefix, rules});
            }
        // Orders come first so their offers exist, then the opening stock, then the receipts. The
        // dispatches start a day later so they never share a date with the receipt of the same
        // slot.
        return writeOrders(c, masters, newId, oldId, firstDay, error)
            && writeOpeningStock(c, masters, newId, oldId, firstDay, error)
            && writeDocuments(c, masters, newId, oldId, firstDay, receipts, error)
            && writeDocuments(c, masters, newId, oldId, firstDay.addDays(1), dispatches, error);
    });
}

// Each entry gives a name suffix, the character put at position 8 of the company's NewRes1, and
// the SysSet.Set1 value.
const QList<ShowcaseCompany>& showcaseCompanies()
{
    // A receipt from production issues the inputs of what it receives (a sale issues only what
    // it sells: the sale's own issue to production would take the same inputs a second time);
    // an issue above the stock is refused.
    // A sale books its own production: it issues the inputs of what it sells and receives it
    // from production, so it is never short; no stock control at all.
    static const QList<ShowcaseCompany> companies = {
        {QStringLiteral(" (Automatic Production)"), u'1', QStringLiteral("2")},
        {QStringLiteral(" (No Stock Control)"), u'3', QStringLiteral("32")},
    };
    return companies;
}

bool addShowcaseCompanies(const QString& dir, const Company& firm, const QDate& from, const QDate& to,
                          const QString& editPassword, QString* error, QList<CompanyMade>* made)
{
    const QDir d(dir);
    for (const ShowcaseCompany& show : showcaseCompanies()) {
        // Each showcase company copies the firm and only adds its suffix to the name.
        Company c = firm;
        c.name += show.suffix;
        // A zero id from addCompany, or from addYear below, means failure and ends the whole run.
        // Companies made before stay.
        const int newId = addCompany(dir, c, error);
        if (newId == 0 || !setEditDeletePassword(dir, newId, editPassword, error))
            return false;
        const int oldId = addYear(dir, newId, from, to, error);
        if (oldId == 0 || !addDemoData(dir, newId, oldId, error))
            return false;
        const bool set =
            inTransaction(d.filePath(systemFile()), error,
                          [&](const db::Connection& sys) {
                              db::Error e;
                              QString options =
                                  sys.scalar(QStringLiteral("SELECT NewRes1 FROM NewMst WHERE NewId = ?"), {newId}, &e).toString();
                              // At least 8 characters are needed, since index 7 is overwritten.
                              if (e || options.size() < 8) {
                                  if (error)
                                      *error = e ? e.description : QStringLiteral("Company %1 has no options.").arg(newId);
                                  return false;
                              }
                              // Index 7 is the eighth character. Only this one character of the
                              // company's options changes.
                              options[7] = show.stockControl;
                              return exec(sys, QStringLiteral("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?"),
                                          {options, newId}, error);
                          })
            && inTransaction(d.filePath(settingsFile(newId)), error, [&](const db::Connection& settings) {
                   return exec(settings, QStringLiteral("UPDATE SysSet SET Set1 = ? WHERE NewId = ?"),
                               {show.sysSet, newId}, error);
               });
        if (!set)
            return false;
        // Lists each company's id, name and year file, taken from the same start date the year was
        // made with.
        if (made)
            made->append({newId, c.name, yearFile(newId, from)});
    }
    return true;
}

} // namespace setup
