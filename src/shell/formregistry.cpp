/*
 * Keeps one process-wide table from form name to kind to factory, filled by registerForm, emptied
 * per name by removeForm and read by hasForm, formKinds and createForm. createForm tries the exact
 * kind, then the kind-0 factory, then the single entry for a kind-0 request; a kind-0 factory is
 * called with the kind asked for.
 */
#include "shell/formregistry.h"

#include <QHash>
#include <map>

namespace {
// name -> kind -> factory; kind 0 the factory for every kind.
QHash<QString, std::map<int, FormFactory>>& registry()
{
    static QHash<QString, std::map<int, FormFactory>> forms;
    return forms;
}
} // namespace

void registerForm(const FormKey& key, FormFactory factory)
{
    registry()[key.name].insert_or_assign(key.kind, std::move(factory));
}

bool hasForm(const QString& name)
{
    return registry().contains(name);
}

void removeForm(const QString& name)
{
    registry().remove(name);
}

QList<int> formKinds(const QString& name)
{
    QList<int> kinds;
    const auto it = registry().constFind(name);
    if (it != registry().cend())
        for (const auto& [kind, factory] : *it)
            if (kind != 0)
                kinds << kind;
    return kinds;
}

QWidget* createForm(const QString& name, const Books& books, int kind)
{
    const auto it = registry().constFind(name);
    if (it == registry().cend())
        return nullptr;
    const std::map<int, FormFactory>& kinds = *it;
    auto f = kinds.find(kind);
    if (f == kinds.end())
        f = kinds.find(0);
    // Example: a form registered only under kind 5, asked for kind 0, has no kind-0 factory but
    // one entry, so kind 5's factory runs with 5.
    if (f == kinds.end() && kind == 0 && kinds.size() == 1)
        f = kinds.begin();
    if (f == kinds.end() || !f->second)
        return nullptr;
    return f->second(books, f->first == 0 ? kind : f->first);
}
