#include "shell/formregistry.h"

#include <QHash>

namespace {
QHash<QString, FormFactory>& registry()
{
    static QHash<QString, FormFactory> forms;
    return forms;
}
} // namespace

void registerForm(const QString& name, FormFactory factory)
{
    registry().insert(name, std::move(factory));
}

bool hasForm(const QString& name)
{
    return registry().contains(name);
}

QWidget* createForm(const QString& name, int kind)
{
    const auto it = registry().constFind(name);
    return it == registry().cend() ? nullptr : (*it)(kind);
}
