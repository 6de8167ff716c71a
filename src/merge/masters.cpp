/*
 * Copies master rows from a source installation's masters file into the open books' masters file.
 * MasterMembers lists each master table with its key, name and company columns and a Fill rule for
 * each column. For each member, MergeMember reads the source rows, looks for a destination row by
 * name or, for link definitions, by kinds, adds one with the next key when none matches, and runs
 * the member's follow step. FillColumns builds each new row, resolving references by the
 * referenced row's name through FindReference or a ReferenceCache. ColumnSizes caches each table's
 * declared column lengths so text is cut the way the column stores it.
 */
#include "merge/masters.h"
#include "merge/figures.h"
#include "merge/run.h"

#include "platform/db/columns.h"
#include "platform/db/rowwriter.h"
#include "platform/text/values.h"

#include <QRegularExpression>

namespace merge {

namespace {

// Builds the prefix for the WHERE clause, for example "NewId = ? AND " for "NewId"; when it is not
// empty, the caller must bind the company id before the name.
QString companyClause(const QString& company)
{
    return company.isEmpty() ? QString() : company + QStringLiteral(" = ? AND ");
}

// Empty text, never Null: the columns hold text.
QString text(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// Errors raised by these functions, rather than returned by the connection, carry the code -1 and
// the given text.
db::Error ownError(const QString& text)
{
    return {-1, text};
}

bool CopyAccountDetails(const QList<MemberColumn>& columns, const QVariant& sourceId, qint64 key,
                        const Books& destination, const Source& source, ColumnSizes& sizes, db::Error* error);

} // namespace

// Returns nothing on failure, 0 when no row matches, and otherwise the smallest matching key. Case
// and surrounding spaces are ignored, so " DELHI" finds "Delhi ".
std::optional<qint64> FindByName(ColumnSizes& sizes, const NameKey& where, const QString& name, qint64 companyId,
                                 db::Error* error)
{
    // A name is added cut to its column: it is looked for as it was stored.
    const std::optional<QString> stored = sizes.cut(where.table, where.name, name, error);
    if (!stored)
        return std::nullopt;
    // Table and column names come from the member table, never from data.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3UPPER(TRIM(%4)) = UPPER(TRIM(?)) ORDER BY %1 LIMIT 1")
                            .arg(where.key, where.table, companyClause(where.company), where.name);
    db::Params params;
    if (!where.company.isEmpty())
        params << companyId;
    params << *stored;
    db::Error e;
    const QVariant v = sizes.connection().scalar(sql, params, &e);
    // The caller's error is written even on success, which clears any earlier error.
    if (error)
        *error = e;
    if (e)
        return std::nullopt;
    return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

std::optional<ColumnShape> ColumnSizes::shape(const QString& table, const QString& column, db::Error* error)
{
    const QString t = table.toUpper();
    if (!m_shapes.contains(t)) {
        db::Error e;
        const QList<db::Row> info = m_cn.all(QStringLiteral("PRAGMA table_info(%1)").arg(table), {}, &e);
        if (!e && info.isEmpty())
            e = ownError(QStringLiteral("The table %1 is not in \"%2\".").arg(table, m_cn.path()));
        if (e) {
            if (error)
                *error = e;
            return std::nullopt;
        }
        // Takes the declared length from a type such as "VARCHAR(50)", giving 50; a type with no
        // length gives 0, which cut treats as no limit.
        static const QRegularExpression declared(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
        QHash<QString, ColumnShape> shapes;
        for (const db::Row& c : info) {
            const QString type = c.text(QStringLiteral("type"));
            const QRegularExpressionMatch m = declared.match(type);
            // Column names are stored in upper case, so a column is found whatever case the caller
            // uses.
            shapes.insert(c.text(QStringLiteral("name")).toUpper(),
                          {m.hasMatch() ? m.captured(1).toInt() : 0, HoldsFigures(type), c.toInt(QStringLiteral("notnull")) != 0,
                           HoldsWholeNumbers(type)});
        }
        m_shapes.insert(t, shapes);
    }
    const QHash<QString, ColumnShape>& shapes = m_shapes[t];
    const auto it = shapes.constFind(column.toUpper());
    if (it == shapes.constEnd()) {
        if (error)
            *error = ownError(QStringLiteral("The column %1.%2 is not in \"%3\".").arg(table, column, m_cn.path()));
        return std::nullopt;
    }
    if (error)
        *error = {};
    return *it;
}

std::optional<int> ColumnSizes::size(const QString& table, const QString& column, db::Error* error)
{
    const std::optional<ColumnShape> s = shape(table, column, error);
    if (!s)
        return std::nullopt;
    return s->size;
}

// Null becomes empty text. With a length of 5, "Ahmedabad" becomes "Ahmed"; with a length of 0,
// the text is kept whole.
std::optional<QString> ColumnSizes::cut(const QString& table, const QString& column, const QVariant& value, db::Error* error)
{
    const std::optional<int> n = size(table, column, error);
    if (!n)
        return std::nullopt;
    const QString s = value.isNull() ? QString() : value.toString();
    return text(*n > 0 ? s.left(*n) : s);
}

// The list is built on the first call and kept. Each table comes after the tables that its Lookup
// columns name: countries, then states, then cities, then groups, then accounts, then locations,
// then stores, godowns and cost centres.
const QList<MasterMember>& MasterMembers()
{
    // Countries, states and cities are found by name across all rows; locations are found only
    // within the destination company (NewId).
    const NameKey country{QStringLiteral("CountryMst"), QStringLiteral("CountryId"), QStringLiteral("CountryName"), {}};
    const NameKey state{QStringLiteral("StateMst"), QStringLiteral("StateId"), QStringLiteral("StateName"), {}};
    const NameKey city{QStringLiteral("CityMst"), QStringLiteral("CityId"), QStringLiteral("CityName"), {}};
    const NameKey location{QStringLiteral("LocMst"), QStringLiteral("LocId"), QStringLiteral("LocName"), QStringLiteral("NewId")};
    // A column is cut to its length unless another Fill rule is given.
    auto col = [](const char* name, Fill fill = Fill::Cut, NameKey ref = {}) {
        return MemberColumn{QString::fromLatin1(name), fill, ref};
    };
    auto cuts = [&](std::initializer_list<const char*> names) {
        QList<MemberColumn> list;
        for (const char* n : names)
            list << col(n);
        return list;
    };
    static const QList<MasterMember> members = [&] {
        QList<MasterMember> m;
        auto add = [&](const char* name, const char* table, const char* key, const char* nameColumn, const char* company,
                       const char* caption, const char* label, QList<MemberColumn> columns) -> MasterMember& {
            m << MasterMember{QString::fromLatin1(name), QString::fromLatin1(table), QString::fromLatin1(key),
                              QString::fromLatin1(nameColumn), QString::fromLatin1(company), QString::fromLatin1(caption),
                              QString::fromLatin1(label), std::move(columns)};
            return m.last();
        };
        add("ImpCountry", "CountryMst", "CountryId", "CountryName", "", "", "Countries Merged : ",
            {col("CountryCode", Fill::Code), col("CountryName")});
        add("ImpState", "StateMst", "StateId", "StateName", "", "", "States Merged : ",
            {col("StateCode", Fill::Code), col("StateName"), col("CountryId", Fill::Lookup, country)});
        add("ImpCity", "CityMst", "CityId", "CityName", "", "", "Cities Merged : ",
            {col("CityCode", Fill::Code), col("CityName"), col("StateId", Fill::Lookup, state)});
        // Both account groups and accounts hand firstKey 31 to db::NextKey when a row is added.
        add("ImpActGroup", "ActGrpMst", "ActGrpId", "ActGrpName", "NewId", "Account Group Master", "Account Groups Merged : ",
            {col("NewId", Fill::Company), col("OldId", Fill::Year), col("ActGrpName"), col("ActGrpType", Fill::AsText),
             col("ActGrpCode", Fill::Code)})
            .firstKey = 31;
        const NameKey accountGroup{QStringLiteral("ActGrpMst"), QStringLiteral("ActGrpId"), QStringLiteral("ActGrpName"),
                                   QStringLiteral("NewId")};
        MasterMember& account = add("ImpAccount", "ActMst", "ActId", "ActName", "NewId", "Account Master", "Accounts Merged : ",
                                    {col("NewId", Fill::Company), col("OldId", Fill::Year), col("ActName"),
                                     col("ActType", Fill::AsText), col("ActGrpId", Fill::Lookup, accountGroup),
                                     col("ActUsrCode1", Fill::Code), col("ActUsrCode2", Fill::Unchanged),
                                     col("Mstts", Fill::AsText)});
        account.firstKey = 31;
        // The details go to an account of the open company that has none, whether it was just
        // added or stood; the places they name are found again by name.
        QList<MemberColumn> details = cuts({"MName", "MSirName", "MAdd1", "MAdd2", "MAdd3", "MCity"});
        details << col("MCityId", Fill::Lookup, city) << col("MPin") << col("MState") << col("MStateId", Fill::Lookup, state)
                << col("MCountry") << col("MCountryId", Fill::Lookup, country);
        details << cuts({"MPhoneO", "MPhoneO1", "MPhoneO2", "MPhoneO3", "MPhoneO4", "MWLL", "MFax", "MPhoneR", "MMobile",
                         "MEmail", "MURL", "CSTNo", "BSTNo", "ExRegNo", "EccNo", "ExRng", "ExCom", "ExDiv"});
        details << col("MType", Fill::AsText);
        // Runs for every source account, whether it matched an existing account or was added, with
        // the account's destination key.
        account.follow = [details](const MasterMember&, const db::Row& src, qint64 key, const Books& destination,
                                   const Source& source, ColumnSizes& sizes, db::Error* error) {
            return CopyAccountDetails(details, src.value(QStringLiteral("ActId")), key, destination, source, sizes, error);
        };
        add("ImpTerm", "TermMst", "TermId", "TermName", "", "Term Master", "Terms Merged : ", {col("TermName")});
        add("ImpUnit", "UnitMst", "UnitId", "UnitName", "", "Unit Master", "Units Merged : ", {col("UnitName"), col("UnitsName")});
        add("ImpPrdField", "PrdFld", "PrdFldId", "PrdFldName", "NewId", "Product Field Master", "Product Fields Merged : ",
            {col("NewId", Fill::Company), col("PrdFldName"), col("PrdFldValId", Fill::AsText)});
        QList<MemberColumn> loc{col("NewId", Fill::Company), col("LocCode", Fill::Code)};
        loc << cuts({"LocName", "LocAdd1", "LocAdd2", "LocAdd3", "LocPin", "LocPhone1", "LocPhone2", "LocFax", "LocEmail",
                     "LocHead1", "LocHead2"});
        loc << col("LocCityId", Fill::Lookup, city) << col("LocStateId", Fill::Lookup, state)
            << col("LocCountryId", Fill::Lookup, country) << col("LocRmk", Fill::Empty);
        add("ImpLocation", "LocMst", "LocId", "LocName", "NewId", "Location Master", "Locations Merged : ", loc);
        add("ImpStore", "StoreMst", "StoreId", "StoreName", "NewId", "", "Stores Merged : ",
            {col("NewId", Fill::Company), col("StoreCode", Fill::Code), col("StoreName"), col("StoreRmk"),
             col("LocId", Fill::Lookup, location)});
        add("ImpGodown", "GdnMst", "GdnId", "GdnName", "NewId", "Godown Master", "Godowns Merged : ",
            {col("NewId", Fill::Company), col("GdnCode", Fill::Code), col("GdnName"), col("GdnRmk"),
             col("LocId", Fill::Lookup, location)});
        add("ImpConsigneeCat", "CngeeCat", "CatId", "Category", "", "", "Consignor Catgories Merged : ", {col("Category")});
        add("ImpNatureOfRemoval", "NatRmvMst", "NatRmvId", "NatOfRmv", "", "", "No. of Nature of Removal Merged : ",
            {col("NatOfRmv")});
        add("ImpPacking", "PackMst", "TypeId", "PackType", "", "", "Packing Methods Merged : ", {col("PackType")});
        // Sp fields keep their company id in SpFldNewId rather than NewId.
        add("ImpSpField", "SpFldMst", "SPFldId", "SpFldName", "SpFldNewId", "", "Sp Fields Merged : ",
            {col("SpFldNewId", Fill::Company), col("SpFldDocType", Fill::AsText), col("SpFldDocId", Fill::Unchanged),
             col("SpFldName"), col("SpFldValid", Fill::AsText)});
        QList<MemberColumn> link{col("NewId", Fill::Company)};
        for (const char* n : {"LinkName", "DocType1", "DocId1", "DocType2", "DocId2", "LinkBase", "BaseEdit", "NextValid"})
            link << col(n, Fill::Unchanged);
        // Link definitions have no single name to match on, so FindLink matches them by document
        // kinds and ids; apart from the company, every column is copied as it is.
        add("ImpLinkDef", "AgQDef", "AgQDefId", "LinkName", "NewId", "Link Definition", "Links Merged : ", link)
            .matchByLinkKinds = true;
        // A cost centre added gets the open user's id from the destination books.
        add("ImpCostCentre", "CostMst", "CostId", "CostName", "NewId", "Cost Center Master", "Cost Entry Merged : ",
            {col("NewId", Fill::Company), col("LocId", Fill::Lookup, location), col("CostCode", Fill::Code), col("CostName"),
             col("CostRmk"), col("CostExt", Fill::Empty), col("UserId", Fill::User)});
        return m;
    }();
    return members;
}

// A linear search by member name, such as "ImpCity"; an unknown name gives nullptr.
const MasterMember* FindMember(const QString& name)
{
    for (const MasterMember& m : MasterMembers())
        if (m.name == name)
            return &m;
    return nullptr;
}

namespace {

// The source account's detail row added to the destination account `key` when that has none.
bool CopyAccountDetails(const QList<MemberColumn>& columns, const QVariant& sourceId, qint64 key,
                        const Books& destination, const Source& source, ColumnSizes& sizes, db::Error* error)
{
    db::Error e;
    // The source detail row is read with the source account id, while the destination is checked
    // with the destination key; these two ids can differ.
    const std::optional<db::Row> src = source.masters.one(QStringLiteral("SELECT * FROM ActDet WHERE ActId = ?"), {sourceId}, &e);
    if (e) {
        if (error)
            *error = db::namingDamagedFile(e, source.masterFile);
        return false;
    }
    std::optional<db::Row> there;
    if (src)
        there = destination.masters.one(QStringLiteral("SELECT ActId FROM ActDet WHERE ActId = ?"), {key}, &e);
    // Details are added only when the source has a row and the destination account has none, so
    // existing details are never overwritten. A source account with no details returns true.
    if (!e && src && !there) {
        // The detail columns use only Cut, AsText and Lookup, so this key needs only the table.
        const NameKey self{QStringLiteral("ActDet"), QStringLiteral("ActId"), {}, {}};
        const std::optional<db::Columns> filled = FillColumns(self, columns, *src, destination, source, sizes, &e);
        if (filled)
            AddRow(destination.masters, QStringLiteral("ActDet"), QStringLiteral("ActId"), key, *filled, &e);
    }
    if (error)
        *error = e;
    return !e;
}

// The destination's link definition of the same kinds and documents: its key, 0 when none. A kind
// or class left Null is matched as Null: it is written so, and the store still offers a document
// under a definition whose target alone is Null.
std::optional<qint64> FindLink(const db::Connection& cn, int newId, const db::Row& src, db::Error* error)
{
    db::Error e;
    const QVariant v = cn.scalar(QStringLiteral("SELECT AgQDefId FROM AgQDef WHERE NewId = ? AND DocId1 IS ? "
                                                "AND UPPER(TRIM(DocType1)) IS UPPER(TRIM(?)) "
                                                "AND UPPER(TRIM(DocType2)) IS UPPER(TRIM(?)) AND DocId2 IS ? "
                                                "ORDER BY AgQDefId LIMIT 1"),
                                 {newId, src.value(QStringLiteral("DocId1")), src.value(QStringLiteral("DocType1")),
                                  src.value(QStringLiteral("DocType2")), src.value(QStringLiteral("DocId2"))},
                                 &e);
    if (error)
        *error = e;
    if (e)
        return std::nullopt;
    return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

} // namespace

// ReadReference turns the source value into a key, and nothing or 0 is passed on unchanged.
// Otherwise the referenced row's name is read from the source and found by name in the
// destination. For example, source StateId 4 gives "Gujarat", which matches the destination state
// "GUJARAT" with key 9, so 9 is returned.
std::optional<qint64> FindReference(const NameKey& ref, const QVariant& sourceId, const Books& destination,
                                    const Source& source, ColumnSizes& masterSizes, db::Error* error)
{
    const std::optional<qint64> id = ReadReference(destination.masters, sourceId, error);
    if (!id || *id == 0)
        return id;
    db::Error e;
    const QVariant name = source.masters.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(ref.name, ref.table, ref.key),
                                                {*id}, &e);
    if (e) {
        if (error)
            *error = db::namingDamagedFile(e, source.masterFile);
        return std::nullopt;
    }
    // A reference whose source row is missing or has a blank name resolves to 0, not to an error.
    if (!name.isValid() || name.isNull() || name.toString().trimmed().isEmpty())
        return 0; // a dangling reference
    return FindByName(masterSizes, ref, name.toString(), destination.newId, error);
}

// Results are cached by the key read from the source value, so each source id is resolved once per
// table and company; failures are not cached and are tried again.
std::optional<qint64> ReferenceCache::find(const NameKey& ref, const QVariant& sourceId, const Books& destination,
                                           const Source& source, db::Error* error)
{
    const std::optional<qint64> read = ReadReference(destination.masters, sourceId, error);
    if (!read)
        return std::nullopt;
    const qint64 id = *read;
    // A table looked up with and without the company answers differently.
    QHash<qint64, qint64>& keys = m_keys[ref.table.toUpper() + u'|' + ref.company.toUpper()];
    if (const auto it = keys.constFind(id); it != keys.constEnd()) {
        if (error)
            *error = {};
        return *it;
    }
    // The ColumnSizes for the destination masters is made on the first lookup that is not already
    // cached, then reused.
    if (!m_sizes)
        m_sizes.emplace(destination.masters);
    const std::optional<qint64> found = FindReference(ref, id, destination, source, *m_sizes, error);
    if (found)
        keys.insert(id, *found);
    return found;
}

// The destination group of an account, cached by account id; a Null group gives 0.
std::optional<qint64> ReferenceCache::groupOf(qint64 actId, const Books& destination, db::Error* error)
{
    if (const auto it = m_groups.constFind(actId); it != m_groups.constEnd()) {
        if (error)
            *error = {};
        return *it;
    }
    db::Error e;
    const QVariant v = destination.masters.scalar(QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = ?"), {actId}, &e);
    if (error)
        *error = e;
    if (e)
        return std::nullopt;
    const qint64 group = v.isNull() ? 0 : v.toLongLong();
    m_groups.insert(actId, group);
    return group;
}

// Columns are filled in the given order. Each value is read from the source row by column name or,
// when positions is given, by the position at the same index. The first column that fails returns
// nothing.
std::optional<db::Columns> FillColumns(const NameKey& self, const QList<MemberColumn>& columns, const db::Row& src,
                                       const Books& destination, const Source& source, ColumnSizes& sizes,
                                       db::Error* error, ReferenceCache* cache, const QList<int>* positions)
{
    auto fail = [&](const db::Error& e) -> std::optional<db::Columns> {
        if (error)
            *error = e;
        return std::nullopt;
    };
    db::Error e;
    db::Columns row;
    ColumnSizes* masterSizes = nullptr;
    std::optional<ColumnSizes> ownMasterSizes;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const MemberColumn& c = columns.at(i);
        const QVariant value = positions ? src.value(positions->at(i)) : src.value(c.column);
        switch (c.fill) {
        case Fill::Cut: {
            const std::optional<QString> text = sizes.cut(self.table, c.column, value, &e);
            if (!text)
                return fail(e);
            row.add(c.column, *text);
            break;
        }
        case Fill::AsText:
            row.add(c.column, text(value.isNull() ? QString() : value.toString()));
            break;
        case Fill::Unchanged:
            row.add(c.column, value);
            break;
        // A user code is kept only when no destination row of the same table and company already
        // has it. For example, a source code "C01" that a destination row already uses is written
        // as empty text.
        case Fill::Code: {
            const NameKey code{self.table, self.key, c.column, self.company};
            const std::optional<qint64> user = FindByName(sizes, code, value.toString(), destination.newId, &e);
            if (!user)
                return fail(e);
            const std::optional<QString> text = sizes.cut(self.table, c.column, *user > 0 ? QVariant(QString()) : value, &e);
            if (!text)
                return fail(e);
            row.add(c.column, *text);
            break;
        }
        // Without a cache, a ColumnSizes for the destination masters file is chosen once per call:
        // `sizes` when it is already that file, otherwise one made here.
        case Fill::Lookup: {
            if (!cache && !masterSizes) {
                // References are masters: looked up in the masters file, whatever file `sizes` is.
                if (sizes.connection().path() == destination.masters.path())
                    masterSizes = &sizes;
                else
                    masterSizes = &ownMasterSizes.emplace(destination.masters);
            }
            const std::optional<qint64> id = cache ? cache->find(c.ref, value, destination, source, &e)
                                                   : FindReference(c.ref, value, destination, source, *masterSizes, &e);
            if (!id)
                return fail(e);
            row.add(c.column, *id);
            break;
        }
        // Company, year and user come from the destination books, never from the source row.
        case Fill::Company:
            row.add(c.column, destination.newId);
            break;
        case Fill::Year:
            row.add(c.column, destination.oldId);
            break;
        case Fill::User:
            row.add(c.column, destination.userId);
            break;
        case Fill::Empty:
            row.add(c.column, text(QString()));
            break;
        }
    }
    if (error)
        *error = {};
    return row;
}

// The key column is written first, then the filled columns. An insert that adds anything other
// than one row, with no database error, becomes an error.
bool AddRow(const db::Connection& cn, const QString& table, const QString& keyColumn, qint64 key, const db::Columns& row,
            db::Error* error)
{
    db::Columns keyed{{keyColumn, key}};
    keyed.add(row);
    db::Error e;
    if (db::insertRow(cn, table, keyed, &e) != 1 && !e)
        e = ownError(QStringLiteral("No row was added to %1.").arg(table));
    if (error)
        *error = e;
    return !e;
}

// Returns the number of rows added; source rows that matched an existing row are not counted but
// still run the follow step. The caller must hold a transaction on the destination masters file.
std::optional<qint64> MergeMember(const MasterMember& member, const Books& destination, const Source& source,
                                  ColumnSizes& sizes, const Progress& progress, db::Error* error, StepNotes* notes,
                                  QHash<qint64, db::Row>* left)
{
    auto fail = [&](const db::Error& e) -> std::optional<qint64> {
        if (error)
            *error = e;
        return std::nullopt;
    };
    if (destination.masters.transactionDepth() == 0)
        return fail(ownError(QStringLiteral("%1 runs inside a transaction on the masters file.").arg(member.name)));
    if (!member.caption.isEmpty() && progress.caption)
        progress.caption(member.caption);

    db::Error e;
    // Source rows are limited to the source company when the member has a company column, and are
    // taken in key order.
    QString sql = QStringLiteral("SELECT * FROM %1").arg(member.table);
    db::Params params;
    if (!member.company.isEmpty()) {
        sql += QStringLiteral(" WHERE %1 = ?").arg(member.company);
        params << source.newId;
    }
    sql += QStringLiteral(" ORDER BY %1").arg(member.key);
    const QList<db::Row> rows = source.masters.all(sql, params, &e);
    if (e)
        return fail(db::namingDamagedFile(e, source.masterFile));
    if (progress.start)
        progress.start(int(rows.size()));

    // What is copied unchanged into a column of whole numbers or figures is read as that column
    // keeps it: a link's kinds read otherwise would match no definition and be added again at
    // every run.
    QList<FigurePlace> places;
    // The position comes from the first row's record; all rows come from the same query, so they
    // share the same column order.
    for (const MemberColumn& c : member.columns) {
        if (c.fill != Fill::Unchanged || rows.isEmpty())
            continue;
        const std::optional<ColumnShape> shape = sizes.shape(member.table, c.column, &e);
        if (!shape)
            return fail(e);
        const int at = rows.first().record().indexOf(c.column);
        if (at >= 0 && (shape->figures || shape->whole))
            places << FigurePlace{at, !shape->notNull, shape->whole ? std::optional<Whole>(Whole::Key) : std::nullopt};
    }

    qint64 added = 0;
    const NameKey self{member.table, member.key, member.nameColumn, member.company};
    // Each row is a copy, so ReadFigures can rewrite its values without touching the list.
    for (db::Row src : rows) {
        switch (ReadFigures(destination.masters, src, places, &e)) {
        case FigureRead::Read:
            break;
        // A refused row is noted, kept in `left` under the key that references to it read, counted
        // in the progress and skipped.
        case FigureRead::Refused:
            if (notes)
                notes->leftBehind(QStringLiteral("%1 %2 not merged: a figure of it is not allowed")
                                      .arg(member.caption.isEmpty() ? member.table : member.caption,
                                           src.text(member.nameColumn).trimmed()),
                                  0, 1);
            if (left) {
                // Keyed as the references that name it read a source key.
                const std::optional<qint64> id = ReadReference(destination.masters, src.value(member.key), &e);
                if (!id)
                    return fail(e);
                left->insert(*id, src);
            }
            if (progress.advance)
                progress.advance();
            continue;
        case FigureRead::Failed:
            return fail(e);
        }
        // An existing match keeps its key and its columns are not rewritten.
        const std::optional<qint64> found = member.matchByLinkKinds
                                                ? FindLink(destination.masters, destination.newId, src, &e)
                                                : FindByName(sizes, self, src.text(member.nameColumn),
                                                             destination.newId, &e);
        if (!found)
            return fail(e);
        qint64 key = *found;
        if (key == 0) {
            key = db::NextKey(destination.masters, member.table, member.key, &e, member.firstKey);
            // NextKey gives 0 only together with an error.
            if (key == 0)
                return fail(e);
            std::optional<db::Columns> filled = FillColumns(self, member.columns, src, destination, source, sizes, &e);
            if (!filled)
                return fail(e);
            if (!AddRow(destination.masters, member.table, member.key, key, *filled, &e))
                return fail(e);
            ++added;
        }
        // A follow step that fails stops the whole member, after the rows already added.
        if (member.follow && !member.follow(member, src, key, destination, source, sizes, &e))
            return fail(e);
        if (progress.advance)
            progress.advance();
    }
    if (error)
        *error = {};
    return added;
}

// Adds the TDS account with ActId 29 (type LIAB, group 24) inside its own transaction, only when
// no account 29 exists in any company. The change is committed only when every step succeeded.
bool EnsureTdsAccount(const Books& books, db::Error* error)
{
    db::Transaction t(books.masters);
    db::Error e;
    if (!t.active())
        e = t.error();
    std::optional<db::Row> there;
    if (!e)
        there = books.masters.one(QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = 29"), {}, &e);
    if (!e && !there) {
        const db::Columns row{{QStringLiteral("ActId"), 29},           {QStringLiteral("NewID"), books.newId},
                              {QStringLiteral("OldId"), books.oldId},  {QStringLiteral("ActName"), QStringLiteral("TDS")},
                              {QStringLiteral("ActType"), QStringLiteral("LIAB")}, {QStringLiteral("ActGrpId"), 24},
                              {QStringLiteral("ActUsrCode1"), text(QString())}, {QStringLiteral("ActUsrCode2"), 0},
                              {QStringLiteral("Mstts"), 2}};
        db::insertRow(books.masters, QStringLiteral("ActMst"), row, &e);
    }
    if (!e && !t.commit())
        e = t.error();
    if (error)
        *error = e;
    return !e;
}

} // namespace merge
